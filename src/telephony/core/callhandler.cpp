/*
 * Turns the LG U+ control's events into the program's reactions to calls. Each event is posted to
 * the line's event queue and handled there in turn. Rings and channel lists update the shared
 * CallState and raise the ringing alert. Channel-out ends the call and may report it as missed or
 * failed. SMS and peer messages raise alerts or refresh the notification count, and the remaining
 * events are only reported. The handler remembers whose ringing alert is showing, the user's own
 * or a colleague's. The inner timer closes a colleague's alert and lets the notification count run
 * again.
 */
#include "telephony/core/callhandler.h"

#include "service/catalogue.h"
#include "session/appcontext.h"
#include "telephony/core/calllines.h"
#include "telephony/core/telephonysession.h"

namespace tdx {

CallHandler::CallHandler(AppContext &ctx, TelephonySession &line, CallState &call, Uses uses,
                         QTimer &inner, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_line(line), m_call(call), m_uses(uses), m_inner(inner) {
    LguControl &lgu = line.control();
    EventQueue &events = line.events();
    // Each event waits for the one before it (its handler may wait for the service).
    auto queued = [this, &events](void (CallHandler::*handler)(const QString &)) {
        return [this, &events, handler](const QString &p) {
            // The posted task holds its own copy of the payload, so the handler still has it after
            // the signal's argument is gone.
            events.post([this, handler, p] { (this->*handler)(p); });
        };
    };
    connect(&lgu, &LguControl::OnSendRingEvent, this, queued(&CallHandler::onRing));
    connect(&lgu, &LguControl::OnSendChannelListEvent, this, queued(&CallHandler::onChannelList));
    connect(&lgu, &LguControl::OnSendChannelOutEvent, this, queued(&CallHandler::onChannelOut));
    connect(&lgu, &LguControl::OnSendSMSEvent, this, queued(&CallHandler::onSms));
    connect(&lgu, &LguControl::OnSendPeerMsgEvent, this, queued(&CallHandler::onPeerMessage));
    connect(&lgu, &LguControl::OnSendCommandResultEvent, this,
            queued(&CallHandler::onCommandResult));
    connect(&lgu, &LguControl::OnSendDtmfEvent, this, queued(&CallHandler::onDtmf));
    // The etc event carries a name and a value, so it gets its own wrapper; only the name is used.
    connect(&lgu, &LguControl::OnSendEtcEvent, this,
            [this, &events](const QString &n, const QString &v) {
                events.post([this, n, v] { onEtc(n, v); });
            });
    // When the colleague alert's time runs out, the timer stops, so it acts once per start, and
    // the paused count resumes.
    connect(&m_inner, &QTimer::timeout, this, [this] {
        m_inner.stop();
        closeColleagueAlert();
        m_uses.notifications.pauseCount(false);
    });
}

void CallHandler::report(const QString &form, const QString &label, const QString &state) {
    m_ctx.service.report(form, label, state);
}

// ---------------------------------------------------------------- LG U+ events

void CallHandler::onRing(const QString &payload) {
    report(QStringLiteral("sendListFrm"), QStringLiteral("RingEvent"), payload);
    const std::optional<QString> dial = calllines::payloadValue(payload, QStringLiteral("ISDIAL"));
    bool isNumber = false;
    // An ISDIAL that is missing or not a whole number leaves isNumber false, so the ring lands in
    // the unreadable branch.
    const int value = dial ? dial->trimmed().toInt(&isNumber) : 0;
    const QString number =
        calllines::payloadValue(payload, QStringLiteral("CALLERID")).value_or(QString());
    // A ring that does not say its direction is logged and left without one: it is then
    // reported neither as missed nor as failed.
    int direction = CallState::Unknown;
    if (isNumber && (value == CallState::Incoming || value == CallState::Outgoing))
        direction = value;
    else
        m_ctx.mainFrm().report(QStringLiteral("RingEvent"),
                               QStringLiteral("ISDIAL unreadable: ") + payload);
    m_call.ring(number, direction);
    // Only an incoming ring goes on to the alert and the colleagues' notice; an outgoing or
    // unknown one just updates the call state.
    if (direction != CallState::Incoming)
        return;
    m_ctx.service.clearTable1();
    ringingAlert(number);
    // Colleagues are told of a call only with its number: an empty one tells them nothing.
    if (!number.isEmpty())
        m_line.control().SendPeerMsg(QStringLiteral("0"), QString(), QStringLiteral("ALLDOMAIN"),
                                     QStringLiteral("ring") + number);
}

void CallHandler::onChannelList(const QString &payload) {
    const QString inExten =
        calllines::payloadValue(payload, QStringLiteral("INEXTEN")).value_or(QString());
    // An INEXTEN of "101" marks the call incoming; one of "null", an empty one or none marks it
    // outgoing.
    const int direction = !inExten.isEmpty() && inExten != QLatin1String("null")
                              ? CallState::Incoming
                              : CallState::Outgoing;
    // An outgoing call's number comes from CALLER2ID, an incoming one's from CALLER1ID.
    const QString number = calllines::payloadValue(payload, direction == CallState::Outgoing
                                                                ? QStringLiteral("CALLER2ID")
                                                                : QStringLiteral("CALLER1ID"))
                               .value_or(QString());
    m_call.setDirection(direction);
    m_call.setNumber(number);
    report(QStringLiteral("sendListFrm"), QStringLiteral("ListEvent"), payload);
    const QString channel =
        calllines::payloadValue(payload, QStringLiteral("CHANNEL1")).value_or(QString());
    // An outgoing call always goes on to the connection step. An incoming one goes on only when
    // CHANNEL1 contains "5060-"; otherwise the event is reported and nothing more happens.
    if (!channel.contains(QLatin1String("5060-")) && direction != CallState::Outgoing)
        return;
    m_ctx.mainFrm().guard(QStringLiteral("LGUBaseOpenApi1SendChannelListEvent"), [&] {
        // The call pop-up and the recording observe the connection.
        m_call.setConnected(number, direction);
        m_ctx.service.recording_log(number, QStringLiteral("녹취시작"));
        report(QStringLiteral("LGUBaseOpenApi1SendChannelListEvent"), QStringLiteral("ListEvent"),
               QStringLiteral("녹취시작"));
    });
}

void CallHandler::onChannelOut(const QString &) {
    m_ctx.mainFrm().report(QStringLiteral("LGUBaseOpenApi1SendChannelOutEvent"),
                           QStringLiteral("통화종료"));
    callEnded();
}

void CallHandler::onSms(const QString &payload) {
    const QString from =
        calllines::payloadValue(payload, QStringLiteral("FROM")).value_or(QString());
    const QString message =
        calllines::payloadValue(payload, QStringLiteral("MESSAGE")).value_or(QString());
    received_sms(from, message);
}

void CallHandler::onPeerMessage(const QString &payload) {
    m_ctx.mainFrm().guard(QStringLiteral("LGUBaseOpenApi1SendPeerMsgEvent"), [&] {
        const QString msg =
            calllines::payloadValue(payload, QStringLiteral("MSG")).value_or(QString());
        const QString from =
            calllines::payloadValue(payload, QStringLiteral("FROM")).value_or(QString());
        // Both notification messages only refresh the count, whoever sent them.
        if (msg == QLatin1String("igwan") || msg == QLatin1String("igwan_confirm")) {
            m_uses.notifications.refreshCount();
        } else if (msg.startsWith(QLatin1String("ring")) && m_ctx.view.allIncomingCalls() &&
                   from != m_line.ownExtension()) {
            // A colleague's ringing call is shown for 5 s, unless the user's own call rings:
            // its alert stays as it is.
            const bool ownCallRings = m_alert == AlertOwner::Own && m_ctx.view.ringingAlertShown();
            if (!ownCallRings) {
                // The number is the message with "ring" removed: "ring01012345678" gives
                // "01012345678".
                QString number = msg;
                number.remove(QStringLiteral("ring"));
                // The count pauses while the colleague's alert shows; the inner timer's timeout
                // lets it run again.
                m_uses.notifications.pauseCount(true);
                m_alert = AlertOwner::Colleague;
                showCaller(number);
                m_inner.start();
            }
        }
        // Every peer message is reported, whether or not it raised an alert.
        m_ctx.mainFrm().report(QStringLiteral("LGUBaseOpenApi1SendPeerMsgEvent"), payload);
    });
}

void CallHandler::onCommandResult(const QString &payload) {
    m_ctx.mainFrm().report(QStringLiteral("LGUBaseOpenApi1SendCommandResultEvent"), payload);
}

void CallHandler::onEtc(const QString &name, const QString &) {
    m_ctx.mainFrm().report(QStringLiteral("LGUBaseOpenApi1SendEtcEvent"), name);
}

void CallHandler::onDtmf(const QString &payload) {
    m_ctx.mainFrm().report(QStringLiteral("LGUBaseOpenApi1SendDtmfEvent"), payload);
}

// ---------------------------------------------------------------- shared steps

void CallHandler::ringingAlert(const QString &number) {
    // What a user looks at while the phone rings: the number and the known customer at once,
    // the rest when the service answers. (The count waits: it observes the ring.)
    m_inner.stop();
    // With the inner timer stopped just before, a colleague alert's timeout cannot resume the
    // count over the user's own call; the alert now belongs to the user.
    m_alert = AlertOwner::Own;
    // The report goes only when the service's answer replaced the first alert.
    if (showCaller(number))
        m_ctx.mainFrm().report(QStringLiteral("alrim_pgm"), QStringLiteral("test"));
}

// Returns false only when the service gave no rows and the loaded customers knew the number. An
// unknown number still gets the second alert, built from an empty answer.
bool CallHandler::showCaller(const QString &number) {
    const KnownCaller known = m_uses.callers.knownCaller(number);
    m_uses.notifications.showRingingAlert(calllines::ringingAtOnce(number, known));
    // No number, nothing to ask the service.
    const ResponseTable answer =
        number.isEmpty() ? ResponseTable() : m_uses.callers.lookupCaller(number);
    // A lookup that got no answer at all (the service unreachable) leaves what the loaded
    // customers said: it is still the best the user can have.
    if (answer.rowCount() == 0 && known.found)
        return false;
    m_uses.notifications.showRingingAlert(calllines::ringing(number, answer));
    return true;
}

void CallHandler::closeColleagueAlert() {
    // Only an alert this handler raised for a colleague is closed; the user's own alert stays.
    if (m_alert != AlertOwner::Colleague)
        return;
    m_ctx.mainFrm().guard(QStringLiteral("closeAlrim"), [&] { m_uses.notifications.closeAlrim(); });
    m_alert = AlertOwner::None;
}

void CallHandler::callEnded() {
    // Alert owner and timer are reset before the call state ends, so nothing of a colleague alert
    // outlives the call.
    m_alert = AlertOwner::None;
    m_inner.stop();
    // The alert goes, the count runs again and the recording is fetched: they observe the end.
    m_call.end();
    m_ctx.mainFrm().guard(QStringLiteral("LGUBaseOpenApi1SendChannelOutEvent"), [&] {
        const Fields fields{{QStringLiteral("c_tel"), m_call.number()},
                            {QStringLiteral("u_num"), m_ctx.session.user.number},
                            {QStringLiteral("c_name"), m_ctx.session.user.name}};
        // A connected call ends here: only unanswered or failed calls are sent.
        if (m_call.connected())
            return;
        // An unanswered incoming call counts as missed only when the setting asks for it: the
        // badge goes from, say, 2 to 3 and busyCall is sent.
        if (m_call.direction() == CallState::Incoming && m_ctx.settings.countMissedCalls()) {
            m_ctx.view.missedCalls().set(m_ctx.view.missedCalls().value() + 1);
            m_ctx.service.send(operation(QStringLiteral("busyCall")), fields);
        } else if (m_call.direction() == CallState::Outgoing) {
            // An unconnected outgoing call is sent as failSend; with the setting off, a missed
            // incoming call sends nothing.
            m_ctx.service.send(operation(QStringLiteral("failSend")), fields);
        }
    });
}

void CallHandler::received_sms(const QString &number, const QString &message) {
    m_ctx.mainFrm().guard(QStringLiteral("LGUBaseOpenApi1SendSMSEvent"), [&] {
        // The caller is looked up for the alert; the service gets the number and the message as
        // smsForService makes it.
        const ResponseTable answer = m_uses.callers.lookupCaller(number);
        m_uses.notifications.showSmsAlert(calllines::sms(number, message, answer));
        m_ctx.service.send(operation(QStringLiteral("received_sms")),
                           {{QStringLiteral("c_tel"), number},
                            {QStringLiteral("smsmsg"), calllines::smsForService(message)}});
    });
}

} // namespace tdx
