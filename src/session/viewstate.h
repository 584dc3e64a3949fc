#pragma once

#include <QObject>
#include <QTimer>

namespace tdx {

// A number the left strip shows on a tab's button (nothing at zero).
class Counter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int value() const { return m_value; }
    void set(int n) {
        if (n == m_value)
            return;
        m_value = n;
        Q_EMIT changed(n);
    }

Q_SIGNALS:
    void changed(int n);

private:
    int m_value = 0;
};

// The main view's state that features act on without reaching for the window: whether it takes
// input, the loading panel, and the two boxes of its bottom bar. The window observes it.
class ViewState : public QObject {
    Q_OBJECT
public:
    explicit ViewState(QObject *parent = nullptr);

    // set_state: the main view and its page control take input or not.
    void set_state(bool on);
    bool enabled() const { return m_enabled; }

    void showLoading();
    // Also stops the loading guard.
    void hideLoading();
    bool loadingVisible() const { return m_loading; }
    // `t_loading`: 5000 ms, once: the view comes back and loading hides, for a long action that
    // never ends itself (opening a customer card).
    void startLoadingGuard() { m_loadingGuard.start(); }
    QTimer &loadingGuard() { return m_loadingGuard; }

    // The auto-record box ("녹취") and the all-incoming-calls box ("모든수신").
    void setAutoRecord(bool on);
    bool autoRecord() const { return m_autoRecord; }
    void setAllIncomingCalls(bool on);
    bool allIncomingCalls() const { return m_allIncoming; }

    // The badges of the left strip: missed calls since the calls tab was last opened, and the
    // notification count.
    Counter &missedCalls() { return m_missed; }
    Counter &notificationCount() { return m_notifications; }

    // The user's name as the main view shows it (after "myname").
    void setUserName(const QString &name) { Q_EMIT userNameChanged(name); }
    // The provider the login view shows (true: SK Broadband). The user's choice of LG U+ goes
    // the other way: chooseLgu() asks the line to change.
    void setProvider(bool skBroadband) { Q_EMIT providerChanged(skBroadband); }
    void chooseLgu() { Q_EMIT lguChosen(); }

    // Whether the ringing alert is on the screen (the user may close it): a colleague's ring
    // does not replace the user's own caller while it shows.
    void setRingingAlertShown(bool shown) { m_ringingAlert = shown; }
    bool ringingAlertShown() const { return m_ringingAlert; }

    // A feature met a state the program cannot go on from (the service refused the request code,
    // the customer list could not be rebuilt): the window performs the common exit.
    void requestExit() { Q_EMIT exitRequested(); }
    // A feature met a state the session cannot go on from: the window logs out (after the
    // feature's own step has ended).
    void requestLogout() { Q_EMIT logoutRequested(); }
    // A tab that cannot show its list gives way to the customers tab.
    void requestCustomersTab() { Q_EMIT customersTabRequested(); }

Q_SIGNALS:
    void enabledChanged(bool on);
    void loadingChanged(bool shown);
    void autoRecordChanged(bool on);
    void allIncomingCallsChanged(bool on);
    void exitRequested();
    void logoutRequested();
    void customersTabRequested();
    void userNameChanged(const QString &name);
    void providerChanged(bool skBroadband);
    void lguChosen();

private:
    QTimer m_loadingGuard;
    bool m_enabled = true;
    bool m_loading = false;
    bool m_autoRecord = false;
    bool m_allIncoming = false;
    Counter m_missed;
    Counter m_notifications;
    bool m_ringingAlert = false;
};

// A long action: the main view takes no input (and shows loading) until the scope ends.
class BusyScope {
public:
    enum class Loading { Hidden, Shown };
    explicit BusyScope(ViewState &view, Loading loading = Loading::Hidden);
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    ViewState &m_view;
    bool m_loading;
};

} // namespace tdx
