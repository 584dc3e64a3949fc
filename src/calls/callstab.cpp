/*
 * Paints and drives the calls list. CallDelegate draws three kinds of rows, told apart by the
 * model's KindRole: date headers, calls and a trailing "more" panel. Its static partRect and hit
 * share one geometry, so a click resolves to exactly the part that was drawn there. CallsTab puts
 * a list view over a CallListModel and fills it from CallHistory, through reload and loadMore,
 * which call remove_callhistory_control and display_callhistory_data. Clicks reach the tab through
 * an event filter on the viewport and become a page load, a new-customer request or a confirmed
 * call-back signal, while set_call_rs keeps the ListSlider in step with the scroll bar.
 */
#include "calls/callstab.h"

#include "calls/core/calltext.h"
#include "session/appcontext.h"
#include "widgets/paintedlist.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace tdx {

namespace {
// Colours as the list gives them.
const QColor kBand(0xE5, 0xE5, 0xE5);
const QColor kMemo(0x63, 0x63, 0x63);
const QColor kTime(0x99, 0x99, 0x99);
const QColor kSeparator(0xE7, 0xE7, 0xE7);
const QColor kMorePanel(0x35, 0x46, 0x7A);
const QColor kMoreText(0xF1, 0xF8, 0xD9);

// Every delegate decision starts from the kind the model stores as an int under KindRole.
CallListModel::Kind kindOf(const QModelIndex &index) {
    return CallListModel::Kind(index.data(CallListModel::KindRole).toInt());
}
} // namespace

// ---------------------------------------------------------------- delegate

CallDelegate::CallDelegate(QString programDir, QObject *parent)
    : QStyledItemDelegate(parent), m_pictures(std::move(programDir)) {}

// The width always follows the view; only the height depends on the kind. Call rows leave the
// switch and take kCallHeight (80), so every path returns a size.
QSize CallDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    switch (kindOf(index)) {
    case CallListModel::Kind::Header:
        return {option.rect.width(), kHeaderHeight};
    case CallListModel::Kind::More:
        return {option.rect.width(), kMoreHeight};
    case CallListModel::Kind::Call:
        break;
    }
    return {option.rect.width(), kCallHeight};
}

// Offsets are relative to the row's top-left corner. For example, a call row at (0,160) without a
// memo puts the name at (58,184,190,22) and the call-back button at (260,172,32,32). Only Name
// depends on withMemo, and Part::None gives an empty rectangle that contains no point.
QRect CallDelegate::partRect(Part part, const QRect &r, bool withMemo) {
    switch (part) {
    case Part::Name:
        // Without a memo the name sits 10 pixels lower.
        return {r.left() + 58, r.top() + (withMemo ? 14 : 24), 190, 22};
    case Part::CallBack:
        return {r.left() + 260, r.top() + 12, 32, 32};
    case Part::More:
        return {r.left() + 10, r.top() + 10, r.width() - 20, 32};
    case Part::None:
        break;
    }
    return {};
}

// Header rows never react, and a "more" row reacts only inside its panel. For call rows the memo
// flag is read from MemoRole just as paint reads it, so the name rectangle tested is the one
// drawn.
CallDelegate::Part CallDelegate::hit(const QModelIndex &index, const QRect &row,
                                     const QPoint &pos) {
    switch (kindOf(index)) {
    case CallListModel::Kind::More:
        return partRect(Part::More, row).contains(pos) ? Part::More : Part::None;
    case CallListModel::Kind::Header:
        return Part::None;
    case CallListModel::Kind::Call:
        break;
    }
    const bool memo = !index.data(CallListModel::MemoRole).toString().isEmpty();
    if (partRect(Part::CallBack, row).contains(pos))
        return Part::CallBack;
    if (partRect(Part::Name, row, memo).contains(pos))
        return Part::Name;
    return Part::None;
}

// save and restore bracket all pen, brush and font changes, so nothing leaks into the next row.
// Each row is first cleared to white.
void CallDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(r, Qt::white);
    const QString text = index.data(Qt::DisplayRole).toString();
    switch (kindOf(index)) {
    case CallListModel::Kind::Header: {
        // The band is inset 8 pixels at the top and 6 at the bottom, so a 40-pixel header shows a
        // 26-pixel band.
        p->fillRect(r.adjusted(0, 8, 0, -6), kBand);
        QFont f = option.font;
        f.setPointSize(9);
        p->setFont(f);
        p->setPen(QColor(0x44, 0x44, 0x44));
        p->drawText(r.adjusted(0, 8, 0, -6), Qt::AlignCenter, text);
        break;
    }
    case CallListModel::Kind::More: {
        const QRect panel = partRect(Part::More, r);
        p->fillRect(panel, kMorePanel);
        QFont f = option.font;
        f.setPixelSize(16);
        p->setFont(f);
        p->setPen(kMoreText);
        p->drawText(panel, Qt::AlignCenter, text);
        break;
    }
    case CallListModel::Kind::Call: {
        const QRect pic(r.left() + 10, r.top() + 16, 40, 40);
        const QString file = index.data(CallListModel::PictureRole).toString();
        const QPixmap &pix = m_pictures(file);
        // A null pixmap means the picture file could not be loaded. The fallback takes its
        // direction from the file name: "send" gives the outgoing arrow, and "fail" or "busy"
        // gives the red circle.
        if (!pix.isNull()) {
            p->drawPixmap(pic, pix);
        } else {
            // Drawn when the picture is not installed: an arrow out, in, crossed or missed.
            const bool out = file.contains(QLatin1String("send"));
            const bool failed =
                file.contains(QLatin1String("fail")) || file.contains(QLatin1String("busy"));
            p->setPen(Qt::NoPen);
            p->setBrush(failed ? QColor(0xe0, 0x39, 0x3e) : QColor(0x4a, 0x6f, 0xa5));
            p->drawEllipse(pic.adjusted(4, 4, -4, -4));
            p->setPen(Qt::white);
            p->drawText(pic, Qt::AlignCenter, out ? QStringLiteral("↗") : QStringLiteral("↙"));
        }
        const QString memo = index.data(CallListModel::MemoRole).toString();
        QFont bold(option.font);
        bold.setPointSize(10);
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(QColor(0x22, 0x22, 0x22));
        // This uses the same memo test as hit, so the clickable name matches the drawn one.
        const QRect name = partRect(Part::Name, r, !memo.isEmpty());
        p->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(bold).elidedText(text, Qt::ElideRight, name.width()));
        QFont small(option.font);
        small.setPointSize(8);
        p->setFont(small);
        if (!memo.isEmpty()) {
            p->setPen(kMemo);
            // The memo line sits 4 pixels under the name. With a memo the name ends at top+35, so
            // the memo fills top+39 to top+56.
            p->drawText(QRect(name.left(), name.bottom() + 4, name.width(), 18),
                        Qt::AlignLeft | Qt::AlignVCenter, memo);
        }
        const QRect back = partRect(Part::CallBack, r);
        const QPixmap &tel = m_pictures(QStringLiteral("img/tel.gif"));
        if (!tel.isNull()) {
            p->drawPixmap(back, tel);
        } else {
            p->setPen(QColor(0x4a, 0x6f, 0xa5));
            p->drawRoundedRect(back.adjusted(0, 0, -1, -1), 5, 5);
            p->drawText(back, Qt::AlignCenter, QStringLiteral("☎"));
        }
        p->setPen(kTime);
        // The call-back button ends at top+43, so the time is centred in an 80-pixel box from
        // top+47.
        p->drawText(QRect(r.left() + 238, back.bottom() + 4, 80, 18), Qt::AlignCenter,
                    index.data(CallListModel::TimeRole).toString());
        // The model answers false when the next row is a date header, so the band takes the place
        // of the line.
        if (index.data(CallListModel::SeparatorRole).toBool()) {
            p->setPen(kSeparator);
            p->drawLine(r.left() + 10, r.bottom(), r.right() - 10, r.bottom());
        }
        break;
    }
    }
    p->restore();
}

// ---------------------------------------------------------------- tab

CallsTab::CallsTab(AppContext &ctx, CallHistory &history, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_history(history) {
    setObjectName(QStringLiteral("callsTab"));
    auto *body = new QHBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_view = paintedList(QStringLiteral("callList"), this);
    m_view->setModel(&m_model);
    // The delegate is parented to the view, so it is destroyed with it.
    m_view->setItemDelegate(new CallDelegate(m_ctx.folders.program, m_view));
    // Presses on the viewport go to eventFilter, which does all click handling.
    m_view->viewport()->installEventFilter(this);
    m_slider = new ListSlider(m_view, QStringLiteral("callSlider"), this);
    body->addWidget(m_view, 1);
    body->addWidget(m_slider);

    // Both a scroll and a change of range (rows added or removed) realign the slider.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CallsTab::set_call_rs);
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CallsTab::set_call_rs);
}

void CallsTab::reload() {
    // The missed-call count is zeroed before the list is rebuilt.
    m_ctx.view.missedCalls().set(0);
    {
        // The busy state lasts only for the rebuild and ends before focus returns to the list.
        BusyScope busy(m_ctx.view);
        remove_callhistory_control();
        m_history.loadFirst();
        display_callhistory_data();
    }
    m_view->setFocus();
}

void CallsTab::loadMore() {
    // While the loading indicator shows, a second request is refused.
    if (m_ctx.view.loadingVisible())
        return;
    QScrollBar *bar = m_view->verticalScrollBar();
    // The scroll position is saved and restored around the append, even when no page arrived, and
    // then the slider is realigned.
    const int position = bar->value();
    if (m_history.loadMore())
        display_callhistory_data();
    bar->setValue(position);
    set_call_rs();
}

void CallsTab::remove_callhistory_control() {
    // guard reports a failure through its result. A failure here ends the session through a logout
    // request.
    if (!m_ctx.mainFrm().guard(QStringLiteral("remove_callhistory_control"), [&] {
            m_model.clear();
            m_history.reset();
        })) {
        m_ctx.prompter.message(
            QStringLiteral("화면갱신중 오류가 발생하였습니다. 관리자에게 문의하세요."),
            QStringLiteral("오류"), Prompter::Icon::Error);
        m_ctx.view.requestLogout();
    }
}

void CallsTab::display_callhistory_data() {
    if (!m_ctx.mainFrm().guard(QStringLiteral("display_callhistory_data"), [&] {
            // Only the rows that CallHistory marked new are appended, and the "more" row follows
            // hasMore after each page.
            if (m_history.total() > 0) {
                m_view->setUpdatesEnabled(false);
                m_model.appendPage(m_history.page(), m_ctx.clock.today(), m_history.newRows());
                m_model.setMore(m_history.hasMore());
                m_view->setUpdatesEnabled(true);
            }
            set_call_rs();
        })) {
        // Updates are switched back on here as well, so a failure in the middle of an append does
        // not leave the view frozen. The user is then sent to the customers tab.
        m_view->setUpdatesEnabled(true);
        m_ctx.prompter.message(QStringLiteral("데이터 로딩 오류입니다. 다시 시도해주세요."),
                               QStringLiteral("오류"), Prompter::Icon::Error);
        m_ctx.view.requestCustomersTab();
    }
}

void CallsTab::set_call_rs() {
    // A failure while the slider follows is left to guard and not reported further.
    m_ctx.mainFrm().guard(QStringLiteral("set_call_rs"), [&] { m_slider->follow(); });
}

QRect CallsTab::partRect(int row, CallDelegate::Part part) const {
    const QModelIndex index = m_model.index(row);
    const bool memo = !index.data(CallListModel::MemoRole).toString().isEmpty();
    // This is the same geometry as the delegate, in viewport coordinates taken from visualRect.
    return CallDelegate::partRect(part, m_view->visualRect(index), memo);
}

bool CallsTab::eventFilter(QObject *watched, QEvent *event) {
    // Every press on the viewport is consumed, right-button presses included, so the view's own
    // selection handling never sees one. Focus is moved first.
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_view->setFocus();
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton)
            onClick(me->position().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CallsTab::onClick(const QPoint &pos) {
    const QModelIndex index = m_view->indexAt(pos);
    // A press below the last row hits no index and is ignored.
    if (!index.isValid())
        return;
    switch (CallDelegate::hit(index, m_view->visualRect(index), pos)) {
    case CallDelegate::Part::More:
        loadMore();
        break;
    case CallDelegate::Part::Name:
        // Only calls from a number without a company, per NewNumberRole, ask for a new customer.
        if (index.data(CallListModel::NewNumberRole).toBool())
            Q_EMIT newCustomerRequested(index.data(CallListModel::DialRole).toString());
        break;
    case CallDelegate::Part::CallBack: {
        const QString number = index.data(CallListModel::DialRole).toString();
        // A row with no dialable number does nothing, and a dialable one needs the user's
        // confirmation before the signal.
        if (number.isEmpty())
            break;
        if (m_ctx.prompter.confirm(QStringLiteral("통화를 하시겠습니까?"),
                                   QStringLiteral("전화걸기")))
            Q_EMIT callBackRequested(number);
        break;
    }
    case CallDelegate::Part::None:
        break;
    }
}

} // namespace tdx
