#pragma once

#include "mainwindow/mainview.h"
#include "session/appcontext.h"
#include "session/feature.h"
#include "session/loginflow.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <functional>

class QLabel;
class QMenu;

namespace tdx {

class LoginView;

// The main window: the frame of the login view and the main view, built from what the features
// contribute, the tray icon, the red notices over either view, and the session's turns (login,
// logout, exit, the desktop's notices). What the features do lives in them.
class TmainFrm : public QWidget, public LoginWindow {
    Q_OBJECT
public:
    using Uses = MainView::Uses;
    TmainFrm(AppContext &ctx, Features features, Uses uses, QWidget *parent = nullptr);
    ~TmainFrm() override;

    // Window creation (FormCreate): hd.code, the tray icon, the features' own creation steps.
    void FormCreate();
    // Before anything is destroyed (FormDestroy): the font goes, the tray icon goes.
    void shutdown();

    LoginFlow &loginFlow() { return m_flow; }

    // Whether the desktop shows our tray icon (a closed window can come back only through it).
    std::function<bool()> trayAvailable;

    // ---- session
    void login();      // Button2Click
    void askLogout();  // i_logoutClick
    void logout();     // without asking (the settings button)
    void askExit();    // N1Click, the tray's "종료하기"
    void commonExit(); // remove the tray icon, log the control out, end
    void hideToTray();
    void onNotice(const QByteArray &data); // a second start's copy-data notice
    void onSessionChange(int code, int sessionId);
    void onSuspendQuery();
    void openSettings(); // Label18Click
    void selectTab(int tab);

    // LoginWindow
    void focusField(Field field) override;
    void showLoginNotice(bool shown) override;
    void showMainView() override;
    void showLoginView() override;
    void showAndRestore() override;

    // ---- state for tests
    bool loginViewShown() const;
    bool mainViewShown() const;
    const QStringList &sessionLog() const { return m_sessionLog; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    QMenu *trayMenu() const { return m_trayMenu; }
    // The settings page the last "설정" opened.
    QWidget *settingsPage() const { return m_settingsPage; }
    MainView &mainView() { return *m_mainView; }

Q_SIGNALS:
    // The process should end (main() quits the application; tests watch it).
    void exitRequested();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void FormShow();
    void firstShowWork();
    void FormActivate();
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void buildNotices();
    void placeNotices();
    void showNotice(NoticeBoard::Notice notice);
    void restored();
    void exitProgram(bool byUser);

    AppContext &m_ctx;
    Features m_features;
    LoginFlow m_flow;
    LoginView *m_loginView = nullptr;
    MainView *m_mainView = nullptr;
    QLabel *m_notices[3] = {};
    QPointer<QWidget> m_settingsPage;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QStringList m_sessionLog;
    bool m_firstShowDone = false;
    bool m_shutDown = false;
};

} // namespace tdx
