/*
 * Shows the notification feed as a painted list with a slider, a refresh button and a task panel
 * that floats over the list. FeedDelegate draws date markers and entries from the FeedModel roles.
 * Its static rectangle helpers are shared by paint, hit and partRect, so the clickable areas match
 * the drawn ones. Mouse presses on the list's viewport go through the event filter, which emits
 * entryClicked only for a hit on an entry's box or text. showTask fills and raises the panel,
 * whose call and SMS buttons emit requests carrying the card's numbers.
 */
#include "notifications/feedtab.h"

#include "service/textutil.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"
#include "widgets/flatbutton.h"
#include "widgets/paintedlist.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tdx {

using notifications::FeedModel;

namespace {
// The box's colours as the feed gives them (Windows colour values are blue-green-red).
QColor bgr(quint32 v) {
    // The lowest byte is red and the highest is blue: 0x0000FF gives red 255, and 0xFF0000 gives
    // blue 255.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
const QColor kBoxPen = bgr(15326415);
const QColor kBoxFill = bgr(16247518);
const QColor kBoxText = bgr(7623990);

FeedModel::Kind kindOf(const QModelIndex &index) {
    // Reads the row kind the model exposes under KindRole.
    return FeedModel::Kind(index.data(FeedModel::KindRole).toInt());
}
} // namespace

// ---------------------------------------------------------------- delegate

FeedDelegate::FeedDelegate(QString programDir, QObject *parent)
    : QStyledItemDelegate(parent), m_pictures(std::move(programDir)) {}

QFont FeedDelegate::textFont(const QFont &base) {
    // The same 9-point font is used for measuring in sizeHint and for drawing in paint, so the row
    // height fits the wrapped text.
    QFont f(base);
    f.setPointSize(9);
    return f;
}

QRect FeedDelegate::boxRect(const QRect &row) {
    // The label box has a fixed size and offset, to the right of the timeline and the clock.
    return {row.left() + 50, row.top() + 8, 55, 30};
}

QRect FeedDelegate::textRect(const QRect &row) {
    // The text column starts past the box; it takes 8 pixels off the top and 8 off the bottom.
    return {row.left() + 112, row.top() + 8, kTextWidth, row.height() - 16};
}

QRect FeedDelegate::newRect(const QRect &row) {
    // The new mark sits 2 pixels right of the text column, aligned with its top.
    return {row.left() + 112 + kTextWidth + 2, row.top() + 8, 24, 14};
}

QSize FeedDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // Date markers have a fixed height. Entries grow with their wrapped text.
    if (kindOf(index) == FeedModel::Kind::Date)
        return {option.rect.width(), kDateHeight};
    const QFontMetrics fm(textFont(option.font));
    const QRect text = fm.boundingRect(QRect(0, 0, kTextWidth, 10000), Qt::TextWordWrap,
                                       index.data(Qt::DisplayRole).toString());
    // The height is the wrapped text's height plus 16, with a minimum of 46: 60 pixels of text
    // give a row of 76.
    return {option.rect.width(), qMax(46, text.height() + 16)};
}

FeedDelegate::Part FeedDelegate::hit(const QModelIndex &index, const QRect &row,
                                     const QPoint &pos) {
    // Date markers and the margins of an entry are not clickable; the box is tested before the
    // text.
    if (kindOf(index) != FeedModel::Kind::Entry)
        return Part::None;
    if (boxRect(row).contains(pos))
        return Part::Box;
    if (textRect(row).contains(pos))
        return Part::Text;
    return Part::None;
}

void FeedDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
    const QRect r = option.rect;
    // The painter is shared across rows, so its state is saved here and restored on both return
    // paths.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(r, Qt::white);
    const QString text = index.data(Qt::DisplayRole).toString();
    // A null picture (one that could not be found) makes each part below fall back to drawing with
    // pens.
    const QPixmap &pix = m_pictures(index.data(FeedModel::PictureRole).toString());
    if (kindOf(index) == FeedModel::Kind::Date) {
        const QRect clock(r.left() + 16, r.top() + 5, 24, 24);
        if (!pix.isNull()) {
            p->drawPixmap(clock, pix);
        } else {
            p->setPen(QColor(0x35, 0x46, 0x7A));
            p->drawEllipse(clock.adjusted(3, 3, -3, -3));
        }
        QFont f(option.font);
        f.setPointSize(12);
        p->setFont(f);
        p->setPen(QColor(0x33, 0x33, 0x33));
        p->drawText(QRect(r.left() + 50, r.top(), r.width() - 56, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, text);
        p->restore();
        return;
    }
    if (!pix.isNull()) {
        // The background picture is cut to the row's width and stretched to its height.
        p->drawPixmap(QRect(r.left(), r.top(), qMin(pix.width(), r.width()), r.height()), pix);
    } else {
        // The time line the background pictures draw.
        p->setPen(QColor(0xD5, 0xDB, 0xE5));
        p->drawLine(r.left() + 28, r.top(), r.left() + 28, r.bottom());
    }
    const QRect box = boxRect(r);
    p->setPen(kBoxPen);
    p->setBrush(kBoxFill);
    // The half-pixel inset puts the 1-pixel pen on whole pixels, so the border stays sharp with
    // antialiasing on.
    p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QFont small(option.font);
    small.setPointSize(8);
    p->setFont(small);
    p->setPen(kBoxText);
    p->drawText(box, Qt::AlignCenter, index.data(FeedModel::LabelRole).toString());
    p->setFont(textFont(option.font));
    p->setPen(QColor(0x22, 0x22, 0x22));
    // Drawn as plain text: the name is the service's.
    p->drawText(textRect(r), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    // Only entries that were unread when the feed was last set get the mark.
    if (index.data(FeedModel::NewRole).toBool()) {
        const QPixmap &fresh = m_pictures(QStringLiteral("img/new.gif"));
        const QRect mark = newRect(r);
        if (!fresh.isNull()) {
            p->drawPixmap(mark.topLeft(), fresh);
        } else {
            p->setPen(QColor(0xE0, 0x39, 0x3E));
            p->setFont(small);
            p->drawText(mark, Qt::AlignCenter, QStringLiteral("N"));
        }
    }
    p->restore();
}

// ---------------------------------------------------------------- tab

FeedTab::FeedTab(AppContext &ctx, FeedModel &model, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_model(model) {
    setObjectName(QStringLiteral("notificationsTab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(8, 4, 8, 4);
    head->addStretch(1);
    QPushButton *refresh =
        flatButton(QStringLiteral("새로고침"), QStringLiteral("alrimRefreshButton"), this);
    connect(refresh, &QPushButton::clicked, this, &FeedTab::refreshRequested);
    head->addWidget(refresh);
    outer->addLayout(head);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_view = paintedList(QStringLiteral("alrimList"), this);
    m_view->setModel(&m_model);
    m_view->setItemDelegate(new FeedDelegate(m_ctx.folders.program, m_view));
    // Presses on the viewport are taken over in eventFilter.
    m_view->viewport()->installEventFilter(this);
    m_slider = new ListSlider(m_view, QStringLiteral("alrimSlider"), this);
    body->addWidget(m_view, 1);
    body->addWidget(m_slider);
    outer->addLayout(body, 1);
    // The slider follows both scrolling and range changes, so a new feed that changes the list's
    // length resizes it too.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &FeedTab::set_alrim_rs);
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &FeedTab::set_alrim_rs);
    buildPanel();
}

void FeedTab::buildPanel() {
    // A child of the tab that is not in any layout: it floats over the list and is placed by hand
    // in resizeEvent and showTask.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("taskPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#taskPanel{background:white;border:1px solid #2f5d9a}"));
    auto *v = new QVBoxLayout(m_panel);
    v->setContentsMargins(14, 12, 14, 12);
    m_sender = plainLabel(m_panel);
    m_sender->setObjectName(QStringLiteral("taskSender"));
    QFont bold = m_sender->font();
    bold.setBold(true);
    m_sender->setFont(bold);
    auto *from = new QHBoxLayout;
    from->addWidget(m_sender);
    from->addWidget(plainLabel(m_panel, QStringLiteral("의로 부터")));
    from->addStretch(1);
    v->addLayout(from);
    v->addWidget(plainLabel(m_panel, QStringLiteral("전달된 업무가 있습니다.")));
    // Each row has a fixed-width caption and a word-wrapped value label, named so it can be found;
    // the value label is returned so it can be filled later.
    auto row = [&](const QString &caption, const char *name) {
        auto *h = new QHBoxLayout;
        QLabel *c = plainLabel(m_panel, caption);
        c->setFixedWidth(70);
        QLabel *value = plainLabel(m_panel);
        value->setObjectName(QString::fromLatin1(name));
        value->setWordWrap(true);
        h->addWidget(c, 0, Qt::AlignTop);
        h->addWidget(value, 1);
        v->addLayout(h);
        return value;
    };
    m_company = row(QStringLiteral("거래처명 :"), "taskCompany");
    m_date = row(QStringLiteral("통화일시 :"), "taskDate");
    m_phone = row(QStringLiteral("전화번호 :"), "taskPhone");
    m_content = row(QStringLiteral("통화내용 : "), "taskContent");
    v->addStretch(1);
    auto *buttons = new QHBoxLayout;
    QPushButton *call =
        flatButton(QStringLiteral("전화걸기"), QStringLiteral("taskCallButton"), m_panel);
    QPushButton *sms =
        flatButton(QStringLiteral("문자보내기"), QStringLiteral("taskSmsButton"), m_panel);
    QPushButton *close =
        flatButton(QStringLiteral("닫기"), QStringLiteral("taskCloseButton"), m_panel);
    buttons->addWidget(call);
    buttons->addWidget(sms);
    buttons->addStretch(1);
    buttons->addWidget(close);
    v->addLayout(buttons);
    connect(call, &QPushButton::clicked, this, [this] {
        // The dashes shown on the panel are removed before dialling; an empty number sends
        // nothing.
        const QString number = text::removeDashes(m_phone->text());
        if (!number.isEmpty())
            Q_EMIT dialRequested(number);
    });
    connect(sms, &QPushButton::clicked, this, [this] {
        // The SMS button uses the card's mobile, not the phone shown on the panel.
        if (!m_mobile.isEmpty())
            Q_EMIT smsRequested(m_mobile);
    });
    connect(close, &QPushButton::clicked, m_panel, &QWidget::hide);
    m_panel->hide();
}

void FeedTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The panel keeps a 10-pixel margin on each side, a minimum width of 200 and a fixed height of
    // 280.
    m_panel->setGeometry(10, 40, qMax(200, width() - 20), 280);
}

void FeedTab::showTask(const notifications::TaskCard &card) {
    // Every field is overwritten, so an empty card clears what the previous task showed.
    m_sender->setText(card.sender);
    m_company->setText(card.company);
    m_date->setText(card.date);
    m_phone->setText(card.phone);
    m_content->setText(card.content);
    m_mobile = card.mobile;
    m_panel->setGeometry(10, 40, qMax(200, width() - 20), 280);
    m_panel->show();
    m_panel->raise();
}

void FeedTab::set_alrim_rs() {
    // Syncs the slider with the list, run through the main frame's guard under the name
    // "set_alrim_rs".
    m_ctx.mainFrm().guard(QStringLiteral("set_alrim_rs"), [&] { m_slider->follow(); });
}

QRect FeedTab::partRect(int row, FeedDelegate::Part part) const {
    const QRect r = m_view->visualRect(m_model.index(row));
    switch (part) {
    case FeedDelegate::Part::Box:
        return FeedDelegate::boxRect(r);
    case FeedDelegate::Part::Text:
        return FeedDelegate::textRect(r);
    case FeedDelegate::Part::None:
        break;
    }
    // For Part::None, the entry's whole row rectangle is returned.
    return r;
}

bool FeedTab::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            const QPoint pos = me->position().toPoint();
            const QModelIndex index = m_view->indexAt(pos);
            // visualRect gives the row rectangle that the delegate's part rectangles are offset
            // from, as in paint.
            if (index.isValid() && FeedDelegate::hit(index, m_view->visualRect(index), pos) !=
                                       FeedDelegate::Part::None)
                Q_EMIT entryClicked(index.row());
        }
        // Every press on the viewport is consumed, including right clicks and clicks outside an
        // entry, so the view itself never selects or focuses a row from a click.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tdx
