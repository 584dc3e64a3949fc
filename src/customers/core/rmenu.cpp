/*
 * Pure helpers for the customer context menu: picture paths by item and state, a hit test for
 * whether the pointer still covers the menu, placement of a second pop-up, and parsing of a mobile
 * list.
 */
#include "customers/core/rmenu.h"

namespace tdx::rmenu {

QString picture(int item, bool highlighted, bool bookmarked) {
    // Item 5 swaps its number for 55 when bookmarked, giving "img/rn55.gif", or "img/rn55_.gif"
    // when also highlighted.
    const QString n =
        item == kBookmarkItem && bookmarked ? QStringLiteral("55") : QString::number(item);
    return QStringLiteral("img/rn") + n + (highlighted ? QStringLiteral("_") : QString()) +
           QStringLiteral(".gif");
}

bool keepsOpen(const QPoint &pointer, const QRect &menu, const QRect &second) {
    int left = menu.left();
    int right = menu.right();
    // Only the horizontal span grows to take in an open second pop-up; the vertical bounds stay
    // the menu's own.
    if (!second.isEmpty()) {
        left = std::min(left, second.left());
        right = std::max(right, second.right());
    }
    return pointer.x() >= left && pointer.x() <= right && pointer.y() >= menu.top() &&
           pointer.y() <= menu.bottom();
}

QPoint beside(const QRect &item, const QSize &popup, const QSize &screen) {
    // Example: item left 300, width 168, pop-up width 200, screen width 600: 500 > 432, so x =
    // 100, returned as 95.
    const int x = item.left() + popup.width() > screen.width() - item.width()
                      ? item.left() - popup.width()
                      : item.left() + item.width();
    const int y =
        item.top() + popup.height() > screen.height() ? item.top() - popup.height() : item.top();
    return {x - 5, y};
}

QStringList mobileNumbers(const QString &mobiles) {
    const QStringList parts = mobiles.split(QLatin1Char(','));
    QStringList out;
    // Starting at index 1 and stepping by two keeps only the odd positions: "Home,111,Work,222"
    // gives 111 and 222; blank numbers are dropped.
    for (qsizetype i = 1; i < parts.size(); i += 2)
        if (!parts[i].trimmed().isEmpty())
            out << parts[i].trimmed();
    return out;
}

} // namespace tdx::rmenu
