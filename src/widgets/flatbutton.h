#pragma once

#include <QPushButton>

namespace tdx {

// A flat push button of the views: a pointing hand, never taking the keyboard focus from the
// field the user is typing in.
QPushButton *flatButton(const QString &text, const QString &objectName, QWidget *parent);

} // namespace tdx
