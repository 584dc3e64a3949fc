#pragma once

#include "telephony/core/eventqueue.h"
#include "telephony/core/imslibrary.h"
#include "telephony/core/lgucontrol.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

namespace tdx {

struct AppContext;

// The telephone line of the session, whichever provider the installation uses: the provider
// login, the LG U+ login result, command and network errors with the reconnect timer, the
// SK Broadband registration and event poll, click-to-call and the password-age check.
class TelephonySession : public QObject {
    Q_OBJECT
public:
    struct Timers {
        QTimer &uplusConnect; // 3000 ms, LG U+ reconnect
        QTimer &iConnect;     // 30000 ms, connectivity probe
        QTimer &tEvent;       // 100 ms, SK Broadband event poll
    };
    // What the registration window gives back when it registered a user.
    struct Registration {
        QString id;
        QString phone;
    };
    using Register = std::function<std::optional<Registration>(const QString &phone)>;

    // reg: the registration window (a modal dialog of the feature's).
    TelephonySession(AppContext &ctx, LguControl &lgu, ImsLibrary &ims, Timers timers, Register reg,
                     QObject *parent = nullptr);

    // uplus_login: the provider login of the login sequence; throws when it cannot be started.
    void login();
    // The LG U+ control logs out (logout and exit paths).
    void logout();
    // Exit with SK Broadband: closes the library and saves its event log.
    void close();
    // Provider-neutral click-to-call; no check of the number is made here.
    void dial(const QString &number);

    // At a show with SK Broadband selected: the library gets the application key. A library that
    // is missing or does not offer its functions is reported and shown; false then.
    bool initImsLibrary();
    // Every event of either provider reaches its handler through this queue, one at a time.
    EventQueue &events() { return m_events; }
    // Adds lines to the SK Broadband event log (a handler's line follows its event's line).
    void imsLogLine(const QString &line) { m_imsLog << line; }
    // How long a login may take before the user is told the line is not there.
    void setLoginWatch(int ms) { m_loginWatch.setInterval(ms); }
    // The Centrex web login's answer (empty on failure).
    QString chk_pass_1year();

    QString ownExtension() const { return m_extension; }
    const QStringList &imsLog() const { return m_imsLog; }
    int connectivityFailures() const { return m_failures; }
    void resetConnectivityFailures() { m_failures = 0; }
    // The registration window; tests replace it.
    void setRegister(Register r) { m_register = std::move(r); }
    LguControl &control() { return m_lgu; }
    ImsLibrary &library() { return m_ims; }

    // The event handlers (public so a test can raise them as the control would).
    void onLoginResult(const QString &payload);
    void onCommandError(const QString &name, const QString &value);
    void onNetworkError();
    void onReconnectTick();
    void onImsPoll();
    // i_connect's tick: whether the network reaches the service host.
    void probe();

Q_SIGNALS:
    // Every event the poll takes from the library (the call handling listens here).
    void imsEvent(const tdx::ImsEvent &event);

private:
    static constexpr int kPollBatch = 50;
    static constexpr int kPollBudgetMs = 50;
    void logImsEvent(const ImsEvent &event);
    bool skBroadband() const;
    void handleLoginResult(const QString &payload);

    AppContext &m_ctx;
    LguControl &m_lgu;
    ImsLibrary &m_ims;
    Timers m_timers;
    Register m_register;
    QString m_extension;
    bool m_commandErrorShown = false;
    QStringList m_imsLog{QStringLiteral("Memo3")};
    int m_failures = 0;
    bool m_probeNoticeShown = false;
    EventQueue m_events;
    bool m_polling = false; // an SK Broadband poll cycle runs
    // After a login: no login result in time means the line cannot be reached.
    QTimer m_loginWatch;
};

} // namespace tdx
