/*
 * Owns the frameless top-level window that switches between the login view and the main view. It
 * builds both views from what every feature contributes and routes the session's turns. The
 * constructor builds the views and the red notice labels and wires their signals; FormCreate must
 * follow, to write the window-handle file, make the tray icon and let each feature hook in. Show,
 * activation and restore events fan out to every feature in turn, and the first program show
 * applies the remembered login and may queue an automatic login. Login and logout go through
 * LoginFlow, every exit goes through exitProgram (which emits exitRequested), and shutdown runs at
 * most once.
 */
#include "mainwindow/mainfrm.h"

#include "mainwindow/loginview.h"
#include "mainwindow/sessionrules.h"
#include "platform/desktop.h"
#include "widgets/popuphost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace tdx {

namespace {

const QString kFont = QStringLiteral("NanumGothic.ttf");

// Concatenates each feature's list in feature order, calling the member function through a
// pointer-to-member; with no features the result is an empty list.
template <typename T> QList<T> gather(const Features &features, QList<T> (Feature::*what)()) {
    QList<T> all;
    for (Feature &f : features)
        all += (f.*what)();
    return all;
}

} // namespace

// m_flow is built with *this while m_loginView and m_mainView are still null, so nothing may reach
// the window's LoginWindow methods until the views exist.
TmainFrm::TmainFrm(AppContext &ctx, Features features, Uses uses, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), m_ctx(ctx),
      m_features(std::move(features)), m_flow(ctx, ctx.view, *this) {
    setObjectName(Reporter::mainForm());
    setWindowTitle(QStringLiteral("Tandrivox"));
    setWindowIcon(QIcon(ctx.file(QStringLiteral("img/tandrivox.png"))));
    // The links are gathered once and handed to both views; each view keeps only those placed for
    // it.
    const QList<LinkContribution> links = gather(m_features, &Feature::links);
    m_loginView = new LoginView(ctx, m_flow, links, this);
    m_mainView = new MainView(ctx, uses, gather(m_features, &Feature::tabs), links,
                              gather(m_features, &Feature::actions), this);
    // buildNotices must come before showLoginView, because showLoginView calls placeNotices, which
    // uses m_notices.
    buildNotices();
    showLoginView();

    connect(m_loginView, &LoginView::loginRequested, this, &TmainFrm::login);
    connect(m_loginView, &LoginView::settingsRequested, this, &TmainFrm::openSettings);
    connect(m_loginView, &LoginView::exitRequested, this, [this] {
        // An exception from commonExit is reported under "종료_" plus its message instead of leaving
        // the slot.
        try {
            commonExit();
        } catch (const std::exception &e) {
            m_ctx.mainFrm().report(QStringLiteral("종료_") + QString::fromUtf8(e.what()),
                                   QStringLiteral("except"));
        }
    });
    connect(m_mainView, &MainView::logoutRequested, this, &TmainFrm::askLogout);
    // Opening settings from the main view logs out first; the settings pages then open on the
    // login view.
    connect(m_mainView, &MainView::settingsRequested, this, [this] {
        logout();
        openSettings();
    });
    connect(m_mainView, &MainView::closeRequested, this, &TmainFrm::hideToTray);
    connect(&ctx.view, &ViewState::exitRequested, this, &TmainFrm::commonExit);
    // Queued, so the logout runs after the code that emitted the request has returned, not inside
    // it.
    connect(&ctx.view, &ViewState::logoutRequested, this, &TmainFrm::logout, Qt::QueuedConnection);
    uses.popups.setFrame(this, MainView::kStripWidth);
    // This is a public std::function, so it can be reassigned. By default it asks three things:
    // the icon exists, it is visible, and the platform offers a tray.
    trayAvailable = [this] {
        return m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
    };
}

TmainFrm::~TmainFrm() {
    shutdown();
}

void TmainFrm::shutdown() {
    // std::exchange returns the old flag, so any later call (including the one from the
    // destructor) returns here at once.
    if (std::exchange(m_shutDown, true))
        return;
    // Nothing the window shows reacts any more.
    disconnect(&m_ctx.view, nullptr, this, nullptr);
    disconnect(&m_ctx.notices, nullptr, this, nullptr);
    if (m_tray)
        m_tray->hide();
    // FormDestroy: the font goes (the line logs out as its feature shuts down).
    m_ctx.mainFrm().guard(QStringLiteral("FormDestroy"),
                          [&] { m_ctx.desktop.removeFont(m_ctx.file(kFont)); });
}

// ---------------------------------------------------------------- views and notices

bool TmainFrm::loginViewShown() const {
    // isVisibleTo(this) reports the view's own state even while the whole window is hidden in the
    // tray.
    return m_loginView->isVisibleTo(this);
}
bool TmainFrm::mainViewShown() const {
    return m_mainView->isVisibleTo(this);
}

void TmainFrm::focusField(Field field) {
    m_loginView->focusField(field);
}

void TmainFrm::showLoginNotice(bool shown) {
    m_loginView->showLoginNotice(shown);
}

void TmainFrm::showLoginView() {
    m_mainView->hide();
    m_loginView->show();
    // The window takes the size of whichever view shows; for the login view that is 357 × 616.
    setFixedSize(LoginView::kSize);
    placeNotices();
}

void TmainFrm::showMainView() {
    m_loginView->hide();
    m_mainView->show();
    setFixedSize(MainView::kSize);
    placeNotices();
}

void TmainFrm::selectTab(int tab) {
    m_mainView->selectTab(tab);
}

void TmainFrm::buildNotices() {
    // showNotice indexes this array with int(notice), so the three notices are taken as 0, 1 and 2
    // in this order.
    const char *names[] = {"telephonyNotice", "centrexNotice", "serviceNotice"};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(QStringLiteral("전화서버연결 실패"), this);
        l->setObjectName(QString::fromLatin1(names[i]));
        l->setAlignment(Qt::AlignCenter);
        // Plain text, so captions from the notice board are never read as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setStyleSheet(
            QStringLiteral("background:#d9303a;color:white;font-weight:bold;border-radius:3px"));
        l->hide();
        m_notices[i] = l;
    }
    connect(&m_ctx.notices, &NoticeBoard::changed, this, &TmainFrm::showNotice);
}

// The notices stand over whichever view shows: a service that cannot be reached is told at
// the login view as well.
void TmainFrm::placeNotices() {
    const bool main = m_mainView->isVisibleTo(this);
    // For example, over the main view the labels sit at x = kStripWidth + 40 with width 270. Over
    // the login view they sit at x = 40 with width 357 − 80 = 277. The rows are at y 50, 80 and
    // 110, each 26 pixels high.
    const int left = main ? MainView::kStripWidth + 40 : 40;
    const int width = main ? 270 : LoginView::kSize.width() - 80;
    for (int i = 0; i < 3; ++i) {
        m_notices[i]->setGeometry(left, 50 + 30 * i, width, 26);
        m_notices[i]->raise();
    }
}

void TmainFrm::showNotice(NoticeBoard::Notice notice) {
    QLabel *panel = m_notices[int(notice)];
    // A notice that is no longer shown is hidden. A shown one gets its caption and hint refreshed
    // on every change.
    if (!m_ctx.notices.shown(notice)) {
        panel->hide();
        return;
    }
    panel->setText(m_ctx.notices.caption(notice));
    panel->setToolTip(m_ctx.notices.hint(notice));
    panel->raise();
    panel->show();
}

// ---------------------------------------------------------------- creation, show, activation

void TmainFrm::FormCreate() {
    // Session notices (the application-wide hook on Windows) are wired by the composition.
    QFile hd(m_ctx.file(QStringLiteral("hd.code")));
    // Writes the window id as decimal text, replacing any earlier content. If the file cannot be
    // opened, nothing is written and creation goes on.
    if (hd.open(QIODevice::WriteOnly | QIODevice::Truncate))
        hd.write(QByteArray::number(quint64(winId())));
    m_ctx.mainFrm().guard(QStringLiteral("FormCreate"), [&] { m_ctx.desktop.removeOldShortcut(); });

    // The session goes back to its defaults before any feature's windowCreated runs.
    m_ctx.session = Session{};

    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setObjectName(QStringLiteral("trayIcon"));
    m_tray->setToolTip(QStringLiteral("Tandrivox"));
    m_trayMenu = new QMenu(this);
    QAction *exit = m_trayMenu->addAction(QStringLiteral("종료하기"));
    connect(exit, &QAction::triggered, this, &TmainFrm::askExit);
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, &TmainFrm::onTrayActivated);
    // Without a system tray the icon stays hidden; trayAvailable then returns false, and
    // hideToTray minimises the window instead.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
    // Tooltip animation is turned off for the whole application.
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);

    for (Feature &f : m_features)
        f.windowCreated(*this);
}

void TmainFrm::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // A show the window system makes (a minimised window restored) is not a show of the
    // program's: only show() runs the show work.
    if (!e->spontaneous())
        FormShow();
}

void TmainFrm::FormShow() {
    for (Feature &f : m_features)
        f.windowShown();
    // The diagnostics button is visible only when running under a debugger.
    m_mainView->setDiagnosticsShown(underDebugger());
    // The first-show work runs once per window, and not at all when the session has already had
    // its first activation.
    if (!m_firstShowDone && !m_ctx.session.firstActivationDone)
        firstShowWork();
}

void TmainFrm::firstShowWork() {
    m_firstShowDone = true;
    showLoginView();
    m_ctx.mainFrm().guard(QStringLiteral("FormShow1"), [&] {
        m_ctx.desktop.firstShowSetup(QFileInfo(m_ctx.executable).fileName());
    });
    m_ctx.mainFrm().guard(QStringLiteral("FormShow2"),
                          [&] { m_ctx.desktop.addFont(QDir::current().filePath(kFont)); });
    m_ctx.mainFrm().guard(QStringLiteral("FormShow3"), [&] {
        // Because of short-circuiting, applyLoginKey runs only while the login view shows and no
        // one is logged in. A true result marks the session as an automatic login.
        if (m_loginView->isVisibleTo(this) && !m_ctx.session.loggedIn &&
            m_loginView->applyLoginKey()) {
            m_ctx.session.autoLoginRequested = true;
            // Once the window is up: the login waits on the network.
            QTimer::singleShot(0, this, &TmainFrm::login);
        }
        // The main view goes back to its first tab whether or not a login was started.
        m_mainView->resetTab();
    });
}

void TmainFrm::changeEvent(QEvent *e) {
    QWidget::changeEvent(e);
    // Every activation before the first one is handled queues a FormActivate; the check at its top
    // turns the later ones into no-ops.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() &&
        !m_ctx.session.firstActivationDone)
        QTimer::singleShot(0, this, &TmainFrm::FormActivate);
    // Any state change that leaves the window not minimised counts as a restore, including
    // maximise.
    if (e->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized))
        restored();
}

void TmainFrm::FormActivate() {
    if (m_ctx.session.firstActivationDone)
        return;
    m_ctx.session.firstActivationDone = true;
    for (Feature &f : m_features)
        f.firstActivation();
}

void TmainFrm::restored() {
    for (Feature &f : m_features)
        f.windowRestored();
}

// ---------------------------------------------------------------- login, logout and exit

void TmainFrm::login() {
    // Only the Exit outcome ends the program here; every other outcome is left to the flow and the
    // window methods it calls.
    if (m_flow.login(m_loginView->input()) == LoginFlow::Outcome::Exit)
        commonExit();
}

void TmainFrm::askLogout() {
    if (m_ctx.prompter.confirm(QStringLiteral("로그아웃 하시겠습니까?"),
                               QStringLiteral("로그아웃")))
        logout();
}

void TmainFrm::logout() {
    // A logout that fails half-way leaves no sane state to go on from: the program ends in order.
    if (!m_flow.logout())
        commonExit();
}

void TmainFrm::askExit() {
    if (m_ctx.prompter.confirm(QStringLiteral("프로그램을 종료 하시겠습니까?"),
                               QStringLiteral("종료")))
        exitProgram(true);
}

void TmainFrm::commonExit() {
    exitProgram(false);
}

// byUser is true only when the user confirmed through askExit.
void TmainFrm::exitProgram(bool byUser) {
    // One try block covers hiding the tray icon and all features, so an exception stops the
    // remaining features' exiting calls, but exitRequested is still emitted.
    try {
        if (m_tray)
            m_tray->hide();
        for (Feature &f : m_features)
            f.exiting(byUser);
    } catch (...) {
    }
    Q_EMIT exitRequested();
}

void TmainFrm::hideToTray() {
    // The features hear of the hide before the window goes.
    for (Feature &f : m_features)
        f.windowHidden();
    // Without a tray icon the window would have no way back: it is minimised instead.
    if (trayAvailable())
        hide();
    else
        showMinimized();
}

void TmainFrm::closeEvent(QCloseEvent *e) {
    // Closing only hides the window; the session goes on in the tray.
    e->ignore();
    hideToTray();
}

void TmainFrm::showAndRestore() {
    // show() runs first on a hidden window so that showEvent, and with it FormShow, runs;
    // showNormal then lifts a minimised state.
    if (!isVisible())
        show();
    showNormal();
    raise();
    activateWindow();
}

void TmainFrm::onTrayActivated(QSystemTrayIcon::ActivationReason reason) {
    m_ctx.mainFrm().guard(QStringLiteral("ClickTrayIcon"), [&] {
        // Tray hosts on Linux report a click as activation; the office PCs a double click.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            showAndRestore();
    });
}

void TmainFrm::onNotice(const QByteArray &data) {
    m_ctx.mainFrm().guard(QStringLiteral("WMCopyData"), [&] {
        // Copy-data that does not contain "Mutex" is ignored.
        if (!data.contains("Mutex"))
            return;
        if (!isVisible())
            show();
        m_ctx.prompter.message(
            QStringLiteral("중복실행을 시도하셨습니다.\r\n재실행을 하실 경우 하단 "
                           "트레이아이콘에서 프로그램을\r\n종료하시고 재실행해 주세요"),
            QStringLiteral("알림"));
        showAndRestore();
    });
}

void TmainFrm::onSessionChange(int code, int sessionId) {
    const SessionReaction r = reactToSessionChange(code, sessionId);
    // Every session change is logged; only those that end the session go on.
    m_sessionLog << r.line;
    if (!r.endsSession)
        return;
    // Order: restore, show the window, log out, tell the user, remove the font from the current
    // directory, then exit.
    restored();
    showAndRestore();
    logout();
    m_ctx.prompter.message(
        QStringLiteral("Tandrivox의 연결이 종료되었습니다. 프로그램을 재시작해 주세요"),
        QStringLiteral("알림"), Prompter::Icon::Error);
    m_ctx.desktop.removeFont(QDir::current().filePath(kFont));
    commonExit();
}

// A suspend query restores the window and logs out, but does not exit.
void TmainFrm::onSuspendQuery() {
    restored();
    showAndRestore();
    logout();
}

void TmainFrm::openSettings() {
    m_ctx.mainFrm().guard(QStringLiteral("Label18Click"), [&] {
        for (Feature &f : m_features)
            for (const SettingsContribution &page : f.settingsPages()) {
                QWidget *w = page.open(m_loginView);
                w->adjustSize();
                // Each page is centred on the login view. For example, a 300 × 200 page goes to x
                // = (357 − 300) / 2 = 28 and y = (616 − 200) / 2 = 208. A page taller than 616
                // gets y 0.
                w->move((LoginView::kSize.width() - w->width()) / 2,
                        qMax(0, (LoginView::kSize.height() - w->height()) / 2));
                w->raise();
                w->show();
                // Only the last page opened is kept; QPointer becomes null once that page is
                // destroyed.
                m_settingsPage = w;
            }
    });
}

} // namespace tdx
