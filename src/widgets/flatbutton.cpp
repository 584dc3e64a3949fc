/*
 * Makes the views' flat push buttons: named for lookup, with a pointing-hand cursor, and never
 * taking the keyboard focus.
 */
#include "widgets/flatbutton.h"

namespace tdx {

QPushButton *flatButton(const QString &text, const QString &objectName, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace tdx
