/*
 * Builds a frameless window with a title bar you can drag and an embedded browser, and places the
 * window when a page is shown. The browser's titleChanged is relayed as command, and the command
 * path limits this to the service's call pages. showPage loads the page, centres the window on its
 * owner or on the screen's work area, keeps it inside that screen and raises it. closeEvent emits
 * closed after the normal close handling.
 */
#include "widgets/pagewindow.h"

#include "widgets/clicklabel.h"
#include "widgets/dragarea.h"
#include "widgets/flatbutton.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tdx {

namespace {
constexpr int kTitleHeight = 32;
}

PageWindow::PageWindow(const QString &title, QSize size, const BrowserFactory &browsers,
                       QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(title);
    resize(size);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedHeight(kTitleHeight);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#titleBar{background:#2f5d9a} QLabel{color:white;"
                                      "font-weight:bold}"));
    DragArea::install(bar);
    auto *caption = plainLabel(bar, title);
    caption->setObjectName(QStringLiteral("titleLabel"));
    // The caption lets mouse events through, so a press on it reaches the bar and starts a drag.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *close = flatButton(QStringLiteral("✕"), QStringLiteral("closeButton"), bar);
    close->setFixedSize(24, 24);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(10, 0, 4, 0);
    barLayout->addWidget(caption, 1);
    barLayout->addWidget(close);

    m_browser = browsers(this);
    // Only the service's own call pages speak to the client.
    m_browser->setCommandPath(QStringLiteral("/brisdel/call/"));
    connect(m_browser, &EmbeddedBrowser::titleChanged, this, &PageWindow::command);

    auto *layout = new QVBoxLayout(this);
    // The one-pixel side and bottom margins let the window's blue background show as a border.
    layout->setContentsMargins(1, 0, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser->widget(), 1);
    setStyleSheet(QStringLiteral("PageWindow{background:#2f5d9a}"));
}

void PageWindow::showPage(const QUrl &page, QWidget *owner) {
    // An empty URL loads about:blank, so the page shown before does not remain.
    m_browser->navigate(page.isEmpty() ? QUrl(QStringLiteral("about:blank")) : page);
    QRect around = owner ? owner->frameGeometry() : QRect();
    // With no owner, or an owner on no screen, the primary screen is used; with no owner the
    // window is centred in that screen's work area.
    const QScreen *screen = around.isEmpty() ? nullptr : QGuiApplication::screenAt(around.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (around.isEmpty() && screen)
        around = screen->availableGeometry();
    QPoint at = around.center() - rect().center();
    // Centred on a main window at the edge of the desktop the page would start off screen: it
    // is kept inside the screen, its title bar first.
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The right edge is clamped first and the left edge last. An x of 1900 for a 400-wide
        // window on a 1920-wide area becomes 1520, and a window wider than the area keeps its left
        // edge on screen.
        at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - width())));
        at.setY(qMax(area.top(), qMin(at.y(), area.bottom() + 1 - height())));
    }
    move(at);
    show();
    raise();
}

void PageWindow::closeEvent(QCloseEvent *e) {
    QWidget::closeEvent(e);
    Q_EMIT closed();
}

} // namespace tdx
