/*
 * Builds a twelve-item pop-up once. The items are stacked without gaps, and item numbers outside
 * are 1-based over the 0-based m_items. An event filter on each item sends Enter and MouseMove to
 * highlight, and Leave to sleave with the cursor position. highlight swaps pictures and emits
 * secondPopupsHidden, since a second pop-up belongs to the item it was opened from. sleave hides
 * the menu unless rmenu::keepsOpen accepts the pointer against the menu and the visible second
 * pop-up. open resets the hover and the second pop-up for a new customer.
 */
#include "customers/rmenufrm.h"

#include "customers/core/rmenu.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>

namespace tdx {

namespace {
const QString kForm = QStringLiteral("rmenuFrm");
// Items are 25 or 26 pixels high: together they fill the menu's 304.
int itemTop(int index) {
    // Integer division spreads the remainder, and itemTop(kItems) equals kHeight exactly, so the
    // items fill the height with no gap. For example, a height of 304 over 12 items gives tops 0,
    // 25, 50, 76.
    return index * rmenu::kHeight / rmenu::kItems;
}
} // namespace

TrmenuFrm::TrmenuFrm(AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(kForm);
    setFixedSize(rmenu::kWidth, rmenu::kHeight);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Listed in item order: hints[i] is item i + 1's tooltip and, through showItem, also its text
    // when the picture is missing.
    static const char16_t *hints[] = {u"전화",     u"sms",        u"kakao",      u"녹취",
                                      u"즐겨찾기", u"거래처수정", u"업체별폴더", u"통계",
                                      u"그룹목록", u"그룹추가",   u"업무메모",   u"업무히스토리"};
    for (int i = 0; i < rmenu::kItems; ++i) {
        auto *item = new ClickLabel(this);
        item->setObjectName(QStringLiteral("rmenuItem%1").arg(i + 1));
        item->setToolTip(QString::fromUtf16(hints[i]));
        // Each item's height is the difference between consecutive tops, so neighbours share an
        // edge.
        item->setGeometry(0, itemTop(i), rmenu::kWidth, itemTop(i + 1) - itemTop(i));
        // Mouse tracking makes MouseMove arrive without a pressed button, so hovering alone
        // highlights.
        item->setMouseTracking(true);
        item->installEventFilter(this);
        // Receivers get the 1-based item number.
        connect(item, &ClickLabel::clicked, this, [this, i] { Q_EMIT itemClicked(i + 1); });
        m_items[i] = item;
    }
}

void TrmenuFrm::open(const State &state, const QPoint &at) {
    m_state = state;
    // 0 means no item is highlighted. highlight then has nothing to restore, and any first item
    // differs from it.
    m_hover = 0;
    m_second = nullptr;
    // Every item is redrawn with the new state, because the pictures depend on bookmarked.
    for (int i = 1; i <= rmenu::kItems; ++i)
        showItem(i, false);
    move(at);
    show();
    raise();
}

void TrmenuFrm::showItem(int n, bool highlighted) {
    // n is 1-based and must be within 1..kItems.
    ClickLabel *item = m_items[n - 1];
    // Without its picture an item shows its name, highlighted as the pictures would be.
    item->setPicture(m_ctx.file(rmenu::picture(n, highlighted, m_state.bookmarked)),
                     item->toolTip());
    item->setStyleSheet(highlighted ? QStringLiteral("background:#5d6c95;color:white")
                                    : QStringLiteral("background:white;color:black"));
}

QRect TrmenuFrm::itemRect(int n) const {
    const ClickLabel *item = m_items[n - 1];
    // The top-left corner is mapped to the screen, and the size is kept, giving the item's screen
    // rectangle.
    return QRect(item->mapToGlobal(QPoint(0, 0)), item->size());
}

void TrmenuFrm::highlight(int n) {
    m_ctx.service.guard(kForm, QStringLiteral("Image1MouseMove"), [&] {
        // Moves within the same item return here, so a second pop-up opened for that item stays.
        if (n == m_hover)
            return;
        Q_EMIT secondPopupsHidden();
        m_second = nullptr;
        if (m_hover > 0)
            showItem(m_hover, false);
        m_hover = n;
        showItem(n, true);
    });
}

void TrmenuFrm::sleave(const QPoint &pointer) {
    m_ctx.service.guard(kForm, QStringLiteral("sleave"), [&] {
        // The QPointer turns null if the pop-up is destroyed. A null or hidden pop-up counts as an
        // empty rectangle.
        const QRect second =
            m_second && m_second->isVisible() ? m_second->frameGeometry() : QRect();
        if (rmenu::keepsOpen(pointer, frameGeometry(), second))
            return;
        Q_EMIT secondPopupsHidden();
        m_second = nullptr;
        // The second pop-ups are dismissed before the menu hides, and m_second is cleared so that
        // a later sleave ignores it.
        hide();
    });
}

bool TrmenuFrm::eventFilter(QObject *watched, QEvent *event) {
    // Finds which item sent the event; break stops at the first match.
    for (int i = 0; i < rmenu::kItems; ++i) {
        if (watched != m_items[i])
            continue;
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            highlight(i + 1);
        else if (event->type() == QEvent::Leave)
            sleave(QCursor::pos());
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tdx
