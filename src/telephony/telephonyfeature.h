#pragma once

#include "platform/gui/embeddedbrowser.h"
#include "session/actions.h"
#include "session/callstate.h"
#include "session/feature.h"
#include "session/loginflow.h"
#include "telephony/core/callhandler.h"
#include "telephony/core/centrexclient.h"
#include "telephony/core/imsevents.h"
#include "telephony/core/recorder.h"
#include "telephony/core/recordingtrigger.h"
#include "telephony/core/telephonysession.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

namespace tdx {

struct AppContext;

// The telephone line: provider selection and login, the provider's events, recording, the
// Centrex web session, and the windows of registration and password renewal. It owns the line's
// timers under their names.
class TelephonyFeature : public QObject, public Feature {
    Q_OBJECT
public:
    struct Uses {
        CallState &call; // driven by the line's events
        CallerDirectory &callers;
        NotificationActions &notifications;
    };
    TelephonyFeature(AppContext &ctx, LguControl &lgu, ImsLibrary &ims, Uses uses,
                     QObject *parent = nullptr);
    ~TelephonyFeature() override;

    // At every show of the main window: normalises "u_sk"; true when SK Broadband serves the
    // line (its poll then runs and the library has its application key).
    bool selectProvider();
    // The LG U+ picture of the login view: LG U+ from the next login on.
    void chooseLgu();

    // Login steps.
    void login();
    bool passwordRenewalDue();
    void openPasswordWindow();
    // The Centrex password window; tests replace it.
    std::function<void(const QString &phone)> passwordWindow;

    TelephonySession &session() { return m_session; }
    CallState &call() { return m_call; }
    Recorder &recorder() { return m_recorder; }
    CentrexClient &centrex() { return m_centrex; }
    // The Centrex web window of the session (none before the first need).
    class TcentrexFrm *centrexWindow() const;
    // The web session at login (`t_openCentrex`), and the main view's "u+ 로그인" (Label30Click).
    void openCentrexSession();
    void manualCentrexLogin();
    // The main window's close button hides the Centrex window first.
    void hideCentrexWindow();
    void setBrowserFactory(BrowserFactory browsers) { m_browsers = std::move(browsers); }
    CallHandler &calls() { return m_handler; }
    ImsCalls &imsCalls() { return m_ims; }

    // What other features ask of the line (see LineActions).
    void dial(const QString &number);
    void transferCall(const QString &target);
    void stopCallRecording();
    void sendPeerMessage(const QString &target, const QString &text);
    void sendSms(const QString &numbers, const QString &message, const LineActions::SmsDone &done);

    // Feature
    QList<LinkContribution> links() override;
    QList<SettingsContribution> settingsPages() override;
    void windowCreated(QWidget &window) override;
    void windowShown() override;
    void firstActivation() override;
    void windowRestored() override;
    void windowHidden() override;
    void exiting(bool byUser) override;
    void sessionStarted() override;
    void sessionEnded() override;
    void shutdown() override;

    // The Centrex site could not be reached at login: tried again after this long, twice as long
    // each time up to the most.
    static constexpr int kCentrexRetryMs = 5000;
    static constexpr int kCentrexRetryMaxMs = 300000;

private:
    QTimer *makeTimer(const char *name, int interval);
    void retireCentrexWindow();
    // The web session's login page came (or not): the notice and the next try.
    void centrexReached(bool reached);

    AppContext &m_ctx;
    Uses m_uses;
    QPointer<QWidget> m_dialogParent;
    QTimer *m_uplusConnect;
    QTimer *m_iConnect;
    QTimer *m_event;
    QTimer *m_inner;
    QTimer *m_startRecord;
    QTimer *m_stopRecord;
    QTimer *m_chkCentrex;
    QTimer *m_openCentrex;
    QTimer *m_retryCentrex;
    TelephonySession m_session;
    CallState &m_call;
    CallHandler m_handler;
    ImsCalls m_ims;
    CentrexClient m_centrex;
    Recorder m_recorder;
    RecordingTrigger m_recordingTrigger;
    BrowserFactory m_browsers;
    QPointer<class TcentrexFrm> m_centrexFrm;
    QPointer<class SettingsPanel> m_settingsPanel;
    bool m_libraryReady = false;
    bool m_shown = false;
    bool m_shutDown = false;
    bool m_centrexUnreachable = false;
    int m_centrexDelay = kCentrexRetryMs;
};

} // namespace tdx
