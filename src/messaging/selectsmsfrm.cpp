/*
 * Implements the recipient picker. fill parses the customer's mobile list into m_mobiles and shows
 * one check box per entry, up to six. Image1Click gathers the ticked numbers and passes them to
 * the hand-over callback. Leaving the window hides it. The six boxes are created once and reused
 * on every fill. Both fill and Image1Click run under a Reporter guard named with the form.
 */
#include "messaging/selectsmsfrm.h"

#include "service/reporter.h"
#include "session/appcontext.h"
#include "widgets/dragarea.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tdx {

namespace {
const QString kForm = QStringLiteral("selectsmsFrm");
} // namespace

TselectsmsFrm::TselectsmsFrm(AppContext &ctx, HandOver handOver, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ctx(ctx),
      m_handOver(std::move(handOver)) {
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("거래처 휴대전화 목록"));
    setFixedWidth(260);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 5);
    layout->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("거래처 휴대전화 목록"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFixedHeight(30);
    DragArea::install(title);
    layout->addWidget(title);
    // There are exactly six entries. A list with more mobiles shows only the first six.
    for (int i = 0; i < 6; ++i) {
        m_ticks[i] = new QCheckBox(this);
        m_ticks[i]->setObjectName(QStringLiteral("tick%1").arg(i + 1));
        m_ticks[i]->setFixedHeight(41);
        layout->addWidget(m_ticks[i]);
    }
    m_confirm = new QPushButton(QStringLiteral("선택"), this);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    layout->addSpacing(5);
    layout->addWidget(m_confirm);
    connect(m_confirm, &QPushButton::clicked, this, &TselectsmsFrm::Image1Click);
    setStyleSheet(QStringLiteral("#selectsmsFrm{background:white;border:1px solid #8a93a3}"));
}

bool TselectsmsFrm::fill(const QString &mobileList) {
    bool filled = false;
    Reporter(m_ctx.service, kForm).guard(QStringLiteral("FormShow"), [&] {
        m_mobiles = sms::parseMobiles(mobileList);
        for (int i = 0; i < 6; ++i) {
            // Ticks from the previous fill are cleared, because the boxes are reused rather than
            // rebuilt.
            m_ticks[i]->setChecked(false);
            const bool shown = i < m_mobiles.size();
            m_ticks[i]->setVisible(shown);
            // Names come from the register as typed: shown as text only (a check box never
            // renders rich text).
            m_ticks[i]->setText(shown ? sms::mobileText(m_mobiles[i]) : QString());
        }
        adjustSize();
        // True only when at least one mobile was parsed.
        filled = !m_mobiles.isEmpty();
    });
    return filled;
}

int TselectsmsFrm::shownEntries() const {
    int n = 0;
    for (QCheckBox *t : m_ticks)
        n += t->isVisibleTo(this) ? 1 : 0;
    return n;
}

void TselectsmsFrm::Image1Click() {
    Reporter(m_ctx.service, kForm).guard(QStringLiteral("Image1Click"), [&] {
        QList<bool> ticked;
        for (int i = 0; i < m_mobiles.size(); ++i)
            ticked << m_ticks[i]->isChecked();
        const QString numbers = sms::tickedNumbers(m_mobiles, ticked);
        if (numbers.isEmpty()) {
            m_ctx.prompter.message(sms::kNothingTicked, sms::kNotice, Prompter::Icon::Error);
            return;
        }
        // The window hides before the hand-over. The callback's bool result is not used here.
        hide();
        m_handOver(numbers);
    });
}

void TselectsmsFrm::leaveEvent(QEvent *e) {
    QWidget::leaveEvent(e);
    // Qt also sends a leave event when the pointer moves onto a child such as a check box. Testing
    // the cursor against the frame keeps the picker open in that case and hides it only once the
    // pointer is really outside.
    if (!frameGeometry().contains(QCursor::pos()))
        hide();
}

} // namespace tdx
