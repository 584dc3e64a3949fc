/*
 * The call pop-up window: a frameless window with a title bar, a tab widget of call pages, a
 * bottom close button and a small close button kept over the active tab. setCall stores the number
 * and the flag that make_TabSeet uses for the next tab, whose embedded browser opens the service's
 * call page and passes its title changes to the CallCommands. Every tab records which call it was
 * made for, so callOver makes the pages of earlier calls stop acting on the line's call. showFirst
 * and showAgain raise the window on top, and event() lowers it again on the first activation that
 * is not one the code asked for.
 */
#include "calls/callhistoryfrm.h"

#include "calls/core/callpage.h"
#include "calls/core/calltext.h"
#include "calls/titlebar.h"
#include "session/appcontext.h"
#include "widgets/flatbutton.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace tdx {

namespace {
const QString kForm = QStringLiteral("callHistoryFrm");
const QString kTitle = QStringLiteral("상담내역");
constexpr QSize kButton(18, 18);
} // namespace

TcallHistoryFrm::TcallHistoryFrm(AppContext &ctx, CallCommands::Uses uses, BrowserFactory browsers,
                                 QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_ctx(ctx),
      m_commands(ctx, uses, this), m_browsers(std::move(browsers)) {
    setObjectName(QStringLiteral("callHistoryFrm"));
    setWindowTitle(kTitle);
    // Closing deletes the window, so its owner must treat a hidden window as gone.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 680);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeTitleBar(this, kTitle, true).bar);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("callTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setExpanding(false);
    layout->addWidget(m_tabs, 1);

    auto *bottom = flatButton(QStringLiteral("닫기"), QStringLiteral("bottomCloseButton"), this);
    bottom->setFixedHeight(30);
    connect(bottom, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(bottom);

    m_tabClose = new QToolButton(this);
    m_tabClose->setObjectName(QStringLiteral("tabCloseButton"));
    m_tabClose->setText(QStringLiteral("×"));
    m_tabClose->setFixedSize(kButton);
    m_tabClose->setAutoRaise(true);
    m_tabClose->hide();
    connect(m_tabClose, &QToolButton::clicked, this, &TcallHistoryFrm::closeActiveTab);
    // An empty tab widget has no active tab to place the button on.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_tabs->count() > 0)
            set_Closebutton();
    });
    updateTabWidth();
}

void TcallHistoryFrm::setCall(const QString &number, int direction) {
    m_cTel = number;
    // 0 (incoming) gives flag 1 and 1 (outgoing) gives 0; any other direction keeps the previous
    // flag, which is 0 in a new window.
    if (direction == 0)
        m_cFlag = 1;
    else if (direction == 1)
        m_cFlag = 0;
}

void TcallHistoryFrm::make_TabSeet() {
    // The guard is armed even when there is no number, but no tab is added then.
    m_commands.arm();
    if (m_cTel.isEmpty())
        return;
    m_ctx.service.guard(kForm, QStringLiteral("make_TabSeet"), [&] {
        const Session &s = m_ctx.session;
        // The page carries the service password: it goes over HTTPS only.
        m_lastAddress = m_ctx.hosts().service(
            Hosts::Scheme::Https, callpage::initPath({s.officeId, s.accountId, s.password, m_cTel,
                                                      s.user.number, m_cFlag}));
        auto *sheet = new QWidget(m_tabs);
        sheet->setObjectName(QStringLiteral("callSheet"));
        sheet->setStyleSheet(QStringLiteral("#callSheet{background:#D3D9E0}"));
        auto *fill = new QVBoxLayout(sheet);
        fill->setContentsMargins(0, 0, 0, 0);
        EmbeddedBrowser *page = m_browsers(sheet);
        page->setObjectName(QStringLiteral("callPage"));
        page->setCommandPath(callpage::kCommandPath);
        fill->addWidget(page->widget());
        // The call counter is captured by value: a tab made while m_call is 0 passes false once
        // callOver has raised m_call to 1.
        connect(
            page, &EmbeddedBrowser::titleChanged, &m_commands,
            [this, call = m_call](const QString &t) { m_commands.TitleChange(t, call == m_call); });
        const int at = m_tabs->addTab(sheet, calltext::shownNumber(m_cTel));
        page->navigate(m_lastAddress);
        // The tab width depends on the count, so it is recomputed after the tab is added.
        updateTabWidth();
        m_tabs->setCurrentIndex(at);
        // currentChanged fires only when the index changes, so the button is placed here as well.
        set_Closebutton();
    });
}

EmbeddedBrowser *TcallHistoryFrm::browser(int tab) const {
    QWidget *sheet = m_tabs->widget(tab);
    return sheet ? sheet->findChild<EmbeddedBrowser *>() : nullptr;
}

void TcallHistoryFrm::updateTabWidth() {
    // Sheets white, tabs red, the active tab white.
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab{width:%1px;height:%2px;background:#FF0000;color:white;"
                       "border:none;margin:0} QTabBar::tab:selected{background:white;"
                       "color:black} QTabWidget::pane{background:white}")
            .arg(callpage::tabWidth(m_tabs->count()))
            .arg(callpage::kTabHeight));
}

void TcallHistoryFrm::set_Closebutton() {
    m_ctx.service.guard(kForm, QStringLiteral("set_Closebutton"), [&] {
        const int active = m_tabs->currentIndex();
        if (active < 0) {
            m_tabClose->hide();
            return;
        }
        QTabBar *bar = m_tabs->tabBar();
        // Polishing first makes tabRect reflect the style sheet that updateTabWidth has just set.
        bar->ensurePolished();
        // The tab rectangle is mapped from the tab bar into this window, because the close button
        // is the window's child and not the bar's.
        const QRect tab(bar->mapTo(this, bar->tabRect(active).topLeft()),
                        bar->tabRect(active).size());
        m_tabClose->move(callpage::closeButtonPos(tab, m_tabClose->size()));
        m_tabClose->raise();
        m_tabClose->show();
    });
}

void TcallHistoryFrm::closeActiveTab() {
    // With a single tab left, the whole window closes and deletes itself.
    if (m_tabs->count() <= 1) {
        close();
        return;
    }
    QWidget *sheet = m_tabs->currentWidget();
    // removeTab does not delete the page, so it is deleted later, outside this click handler.
    m_tabs->removeTab(m_tabs->currentIndex());
    sheet->deleteLater();
    updateTabWidth();
    m_tabs->setCurrentIndex(0);
    set_Closebutton();
}

void TcallHistoryFrm::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (m_tabs->count() > 0)
        set_Closebutton();
}

bool TcallHistoryFrm::onTop() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TcallHistoryFrm::setOnTop(bool on) {
    if (onTop() == on)
        return;
    const QRect where = geometry();
    const bool shown = isVisible();
    if (!on && shown && windowHandle()) {
        // The user has just activated it: only the native window lets go of the top, so it is
        // not taken down and keeps the activation, its place and its size.
        overrideWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
        windowHandle()->setFlags(windowFlags());
        return;
    }
    // Changing the flag takes the window down; it comes back where it was, not activated.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    setGeometry(where);
    if (shown)
        show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TcallHistoryFrm::showFirst() {
    setOnTop(true);
    // Set before showing so that the activation requested just below does not count as the user's
    // and lower the window.
    m_expectActivation = true;
    show();
    activateWindow();
}

void TcallHistoryFrm::showAgain() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    setOnTop(true);
    // Shown without activating, so no activation is expected and the next one comes from the user.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

bool TcallHistoryFrm::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate) {
        // The activation that showing the new window asks for is not the user's.
        if (m_expectActivation)
            m_expectActivation = false;
        else if (onTop())
            QTimer::singleShot(0, this, [this] { setOnTop(false); });
    }
    return QWidget::event(e);
}

} // namespace tdx
