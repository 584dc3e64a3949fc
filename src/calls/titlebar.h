#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace tdx {

// The borderless windows of the calls feature share one title bar: the title across the top,
// dragging the window, a close button ("closeButton") and, when asked, a minimise button
// ("minimiseButton"). The bar is laid out at the top of the window's layout by the caller.
struct TitleBar {
    QWidget *bar;
    QPushButton *close;
    QPushButton *minimise; // null when not asked for
};
TitleBar makeTitleBar(QWidget *window, const QString &title, bool withMinimise = false);

} // namespace tdx
