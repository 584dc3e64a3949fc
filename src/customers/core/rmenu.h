#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The customer context menu's rules: its pictures, when the pointer has left it, where a second
// pop-up goes beside an item, and what a customer's mobile list offers.
namespace tdx::rmenu {

constexpr int kItems = 12;
constexpr int kWidth = 168;
constexpr int kHeight = 304;
constexpr int kBookmarkItem = 5;

// "img/rn" + N + ".gif", with "_" when highlighted; item 5 is "rn55" when bookmarked.
QString picture(int item, bool highlighted, bool bookmarked);
// Whether the pointer is still over the menu: inside the menu's height, and inside its width
// widened to cover the open second pop-up (an empty rectangle when none is open).
bool keepsOpen(const QPoint &pointer, const QRect &menu, const QRect &second);
// A second pop-up's top-left beside an item (all on the screen): to the right, or to the left
// when it would pass the screen's right edge, 5 pixels in; moved up by its height when it would
// pass the bottom.
QPoint beside(const QRect &item, const QSize &popup, const QSize &screen);
// "label,number,label,number,…" as its numbers.
QStringList mobileNumbers(const QString &mobiles);

} // namespace tdx::rmenu
