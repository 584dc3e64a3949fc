#pragma once

#include "session/actions.h"
#include "session/callstate.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace tdx {

struct AppContext;
class TelephonySession;

// The call handling of both providers: the LG U+ control's call events (ring, connect, end,
// colleagues' messages, received SMS) and the steps the SK Broadband client shares with them
// (the ringing alert, the end of a call, a received SMS). Every event reaches it through the
// session's queue, one at a time.
class CallHandler : public QObject {
    Q_OBJECT
public:
    struct Uses {
        CallerDirectory &callers;
        NotificationActions &notifications;
    };
    // inner: `t_inner`, a colleague's ringing alert for 5 s.
    CallHandler(AppContext &ctx, TelephonySession &line, CallState &call, Uses uses, QTimer &inner,
                QObject *parent = nullptr);

    // ---- LG U+ events
    void onRing(const QString &payload);
    void onChannelList(const QString &payload);
    void onChannelOut(const QString &payload);
    void onSms(const QString &payload);
    void onPeerMessage(const QString &payload);
    void onCommandResult(const QString &payload);
    void onEtc(const QString &name, const QString &value);
    void onDtmf(const QString &payload);

    // ---- shared with SK Broadband
    // The caller lookup and the ringing alert (alrim_pgm): shown at once with what the loaded
    // customers know, then completed from the service's answer.
    void ringingAlert(const QString &number);
    // The end of the call: a missed incoming or failed outgoing call is reported. (The alert and
    // the count observe the call's end themselves.)
    void callEnded();
    // A received SMS: the sender looked up, the SMS alert, the service told.
    void received_sms(const QString &number, const QString &message);

private:
    // The alert's lines for a caller: at once from the loaded customers, then from the
    // service's answer. False when no answer came and the loaded customers' lines stand.
    bool showCaller(const QString &number);
    void report(const QString &form, const QString &label, const QString &state);
    void closeColleagueAlert();

    AppContext &m_ctx;
    TelephonySession &m_line;
    CallState &m_call;
    Uses m_uses;
    QTimer &m_inner;
    // Whose call the ringing alert shows: the user's own ringing call is never replaced or
    // closed by a colleague's.
    enum class AlertOwner { None, Own, Colleague } m_alert = AlertOwner::None;
};

} // namespace tdx
