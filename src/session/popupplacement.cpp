/*
 * Places a pop-up from its anchor, its size and the main view's frame.
 */
#include "session/popupplacement.h"

namespace tdx {

QPoint placePopup(PopupKind kind, const PopupAnchor &a, QSize popup, const PopupFrame &f) {
    int left;
    // Example: with a screen 1280 wide, x 1200 and a pop-up 200 wide, 1400 passes the edge, so
    // left is 1000. The strip offset below is added in both cases.
    if (f.screen.width() < a.x + popup.width()) {
        left = a.x - popup.width();
    } else {
        switch (kind) {
        case PopupKind::DiallingList:
        case PopupKind::RecipientPicker:
            left = a.x + a.anchorWidth;
            break;
        case PopupKind::ContextMenu:
            left = a.x + 50;
            break;
        case PopupKind::GroupPopup:
        default:
            left = a.x + a.groupButtonWidth;
            break;
        }
    }
    left += f.leftStripWidth - 10;
    // The same rule applies vertically, and then the list's top is added.
    int top = f.screen.height() < a.y + popup.height() ? a.y - popup.height() : a.y;
    top += f.listTop;
    return {left, top};
}

} // namespace tdx
