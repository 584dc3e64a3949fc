#pragma once

#include "platform/gui/embeddedbrowser.h"

#include <QWidget>

class QLabel;

namespace tdx {

// A small borderless window that shows one service page: a title bar that drags it, a close
// button, the page below. The page's title commands arrive through command(); what they mean is
// the owning window's business.
class PageWindow : public QWidget {
    Q_OBJECT
public:
    PageWindow(const QString &title, QSize size, const BrowserFactory &browsers,
               QWidget *parent = nullptr);

    EmbeddedBrowser &browser() { return *m_browser; }
    // Loads the page (nothing for an empty address: an earlier page must not stay on show) and
    // shows the window centred on its owner, or on the screen without one.
    void showPage(const QUrl &page, QWidget *owner = nullptr);

Q_SIGNALS:
    // A title the page set, from the host and path the page was opened on.
    void command(const QString &title);
    void closed();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    EmbeddedBrowser *m_browser;
};

} // namespace tdx
