#pragma once

#include "session/appcontext.h"
#include "session/loginflow.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QMovie;
class QPushButton;
class QStackedWidget;
class QMenu;

namespace tdx {

class CallsFeature;
class ClickLabel;
class ConsoleFeature;
class CustomersFeature;
class CustomersTab;
class MessagingFeature;
class NotificationsFeature;
class PlaceholderEdit;
class PopupHost;
class SettingsPanel;
class TelephonyFeature;

// The main window: the login view (357 × 616) and the main view (408 × 618) with the features'
// tabs, the tray icon, and the shell's own windows (settings). It composes and shows; what the
// features do lives in them.
class TmainFrm : public QWidget, public LoginView {
    Q_OBJECT
public:
    static constexpr QSize kLoginSize{357, 616};
    static constexpr QSize kMainSize{408, 618};
    static constexpr const char *kDefaultTelephonyPassword = "zekvorn5!";
    // The office id of a test office contains this; its logo click opens the test panel.
    static constexpr const char *kTestMarker = "tst";
    // Width of the main view's left menu strip.
    static constexpr int kStripWidth = 58;

    struct Features {
        CustomersFeature &customers;
        TelephonyFeature &telephony;
        CallsFeature &calls;
        MessagingFeature &messaging;
        NotificationsFeature &notifications;
        ConsoleFeature &console;
        PopupHost &popups;
    };
    TmainFrm(AppContext &ctx, Features features, QWidget *parent = nullptr);
    ~TmainFrm() override;

    // Window creation (FormCreate): hd.code, the tray icon, the telephony password defaults and
    // the SHA-512 of the telephony password.
    void FormCreate();

    // The shell's steps that later work fills in: the update check at every show and the update
    // notes at the first activation.
    std::function<void()> updateCheck;
    std::function<void()> updateNotes;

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

    // LoginView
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
    SettingsPanel *settingsPanel() const { return m_settingsPanel; }
    // The dial field's call and SMS buttons (Image39Click, Image40Click).
    void dialFieldCall();
    void dialFieldSms();

Q_SIGNALS:
    // The process should end (main() quits the application; tests watch it).
    void exitRequested();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void buildLoginView();
    void buildMainView();
    void FormShow();
    void firstShow();
    void FormActivate();
    void display_leftSide();
    void applyLoginKey();
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void showNotice(NoticeBoard::Notice notice);
    void applyState(bool on);
    void applyLoading(bool shown);

    AppContext &m_ctx;
    Features m_f;
    LoginFlow m_flow;

    QWidget *m_loginView = nullptr;
    QWidget *m_mainView = nullptr;
    ClickLabel *m_providerPicture = nullptr;
    PlaceholderEdit *m_phone = nullptr;
    PlaceholderEdit *m_id = nullptr;
    PlaceholderEdit *m_password = nullptr;
    QCheckBox *m_saveCheck = nullptr;
    QCheckBox *m_autoCheck = nullptr;
    QLabel *m_loginNotice = nullptr;
    QPushButton *m_loginButton = nullptr;

    QStackedWidget *m_pages = nullptr;
    CustomersTab *m_customersTab = nullptr;
    ClickLabel *m_tabButtons[3] = {};
    QLabel *m_userName = nullptr;
    QLabel *m_alrimBadge = nullptr;
    QLabel *m_missedBadge = nullptr;
    QCheckBox *m_recordCheck = nullptr;
    QCheckBox *m_allCallsCheck = nullptr;
    QLabel *m_notices[3] = {};
    QLabel *m_loading = nullptr;
    QMovie *m_loadingMovie = nullptr;
    QWidget *m_testPanel = nullptr;
    PlaceholderEdit *m_dial = nullptr;
    QPushButton *m_diagnostics = nullptr;
    SettingsPanel *m_settingsPanel = nullptr;

    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QStringList m_sessionLog;
    bool m_firstShowDone = false;
};

} // namespace tdx
