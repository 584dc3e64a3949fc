/*
 * Builds the six-row dialling pop-up and handles the pointer over it. The constructor makes the
 * rows once and filters events of the title bar and of each row, label and number; fill loads a
 * customer's pairs through dialling::rows, keeping each stored number apart from the text shown.
 * Entering a row highlights it, leaving hides the pop-up once the pointer is off its frame, and
 * releasing a number runs dialRow, which confirms and dials through the m_dial callback given at
 * construction.
 */
#include "calls/telfrm.h"

#include "calls/core/calltext.h"
#include "calls/titlebar.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tdx {

namespace {
// Label colour of rows that are not highlighted.
const QString kLabelColour = QStringLiteral("#2776CA");
// Background of the highlighted row.
const QString kHighlight = QStringLiteral("#5D6C95");
} // namespace

TtelFrm::TtelFrm(AppContext &ctx, std::function<void(const QString &)> dial, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ctx(ctx),
      m_dial(std::move(dial)) {
    setObjectName(QStringLiteral("telFrm"));
    setWindowTitle(QStringLiteral("거래처 통화목록"));
    // Showing the pop-up does not take the focus from the window under it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedWidth(240);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    const TitleBar title = makeTitleBar(this, QStringLiteral("거래처 통화목록"));
    // The title bar is filtered so that leaving it also runs closeIfLeft.
    title.bar->installEventFilter(this);
    // The pop-up hides; it is made once.
    disconnect(title.close, &QPushButton::clicked, this, &QWidget::close);
    connect(title.close, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(title.bar);
    for (int i = 0; i < 6; ++i) {
        m_rows[i] = new QWidget(this);
        // The names s1 to s6 are what highlight's style sheet selects with "#s%1", so the two must
        // stay matched.
        m_rows[i]->setObjectName(QStringLiteral("s%1").arg(i + 1));
        m_rows[i]->setAttribute(Qt::WA_StyledBackground);
        m_rows[i]->setFixedHeight(30);
        auto *h = new QHBoxLayout(m_rows[i]);
        h->setContentsMargins(10, 0, 10, 0);
        m_labels[i] = plainLabel(m_rows[i]);
        m_labels[i]->setObjectName(QStringLiteral("label%1").arg(i + 1));
        m_numbers[i] = plainLabel(m_rows[i]);
        m_numbers[i]->setObjectName(QStringLiteral("number%1").arg(i + 1));
        m_numbers[i]->setCursor(Qt::PointingHandCursor);
        h->addWidget(m_labels[i]);
        h->addStretch();
        h->addWidget(m_numbers[i]);
        // All three are filtered, so entering the label or the number highlights the row too, and
        // leaving any of them checks the pointer.
        for (QObject *o : {static_cast<QObject *>(m_rows[i]), static_cast<QObject *>(m_labels[i]),
                           static_cast<QObject *>(m_numbers[i])})
            o->installEventFilter(this);
        layout->addWidget(m_rows[i]);
    }
    m_none = new QLabel(QStringLiteral("등록된 전화번호가 없습니다."), this);
    m_none->setObjectName(QStringLiteral("noNumbersLabel"));
    m_none->setAlignment(Qt::AlignCenter);
    m_none->hide();
    layout->addWidget(m_none);
    setStyleSheet(QStringLiteral("#telFrm{background:white;border:1px solid #8a93a3}"));
}

void TtelFrm::fill(const QString &customer, const QStringList &pairs) {
    m_customer = customer;
    const dialling::Rows rows = dialling::rows(pairs);
    for (int i = 0; i < 6; ++i) {
        m_labels[i]->setText(rows[std::size_t(i)].label);
        m_stored[i] = rows[std::size_t(i)].number;
        // m_stored keeps the number for dialling; the label gets only its shown form.
        m_numbers[i]->setText(calltext::shownNumber(m_stored[i]));
    }
    // A customer without numbers is told so rather than shown six empty rows.
    m_none->setVisible(dialling::allEmpty(rows));
    // Reset first so highlight(0) does not return early when row 0 was lit for the previous
    // customer, and all rows are restyled.
    m_highlight = -1;
    highlight(0);
    // Shrinks or grows the pop-up as the no-numbers label shows or hides.
    adjustSize();
}

void TtelFrm::highlight(int row) {
    // Skips restyling all six rows when Enter repeats on the row already lit.
    if (row == m_highlight)
        return;
    m_highlight = row;
    for (int i = 0; i < 6; ++i) {
        const bool on = i == row;
        m_rows[i]->setStyleSheet(QStringLiteral("#s%1{background:%2}")
                                     .arg(i + 1)
                                     .arg(on ? kHighlight : QStringLiteral("white")));
        m_labels[i]->setStyleSheet(
            QStringLiteral("color:%1").arg(on ? QStringLiteral("white") : kLabelColour));
        m_numbers[i]->setStyleSheet(
            QStringLiteral("color:%1").arg(on ? QStringLiteral("white") : QStringLiteral("black")));
    }
}

void TtelFrm::dialRow(int row) {
    // The stored number is dialled, never the text on screen.
    const QString number = calltext::dialledNumber(m_stored[row]);
    if (number.isEmpty())
        return;
    // The prompter is given the shown text to ask about and the stored form to dial; when it
    // returns false the pop-up stays open.
    if (!dialling::confirmAndDial(m_ctx.prompter, m_numbers[row]->text(), number, m_dial))
        return;
    hide();
}

void TtelFrm::closeIfLeft() {
    // Leave also comes when the pointer moves from one row or label to another; it is still inside
    // the frame then, so the pop-up stays.
    if (isVisible() && !frameGeometry().contains(QCursor::pos()))
        hide();
}

void TtelFrm::leaveEvent(QEvent *e) {
    QWidget::leaveEvent(e);
    closeIfLeft();
}

bool TtelFrm::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Enter:
        for (int i = 0; i < 6; ++i)
            if (watched == m_rows[i] || watched == m_labels[i] || watched == m_numbers[i])
                highlight(i);
        break;
    case QEvent::Leave:
        closeIfLeft();
        break;
    case QEvent::MouseButtonRelease:
        for (int i = 0; i < 6; ++i)
            if (watched == m_numbers[i]) {
                dialRow(i);
                // The release is consumed once the number has been handled.
                return true;
            }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tdx
