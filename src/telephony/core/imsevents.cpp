/*
 * Turns each IMS event from the telephony session into a log line and into changes of the call's
 * state. ims::handlerLine picks the line by the event's service and, for several services, by its
 * event type. Per-service helpers build the text from the pieces in Words, and nullopt means no
 * line. ImsCalls::handle logs that line first and then acts: a caller id rings the call and opens
 * the ringing alert, start notices update CallState, and received SMS go to CallHandler. Recording
 * addresses from click-call and terminating-record events wait in m_address until services 12 or
 * 14 hand them to m_save once.
 */
#include "telephony/core/imsevents.h"

#include "session/appcontext.h"
#include "session/callstate.h"
#include "telephony/core/callhandler.h"
#include "telephony/core/imsnames.h"
#include "telephony/core/telephonysession.h"

namespace tdx {

namespace ims {

namespace {

// The pieces the handler lines are made of.
struct Words {
    // The event is borrowed, so a Words must not outlive the ImsEvent it was built from.
    const ImsEvent &e;
    QString cause() const {
        // The numeric result joined to its name by a dash; a result of 0 gives "0-" followed by
        // resultName(0).
        return QString::number(e.result) + QLatin1Char('-') + resultName(e.result);
    }
    // "[dn1->dn2]"; with dn1 "100" and dn2 "200" it gives "[100->200]".
    QString path() const {
        return QLatin1Char('[') + e.dn1 + QStringLiteral("->") + e.dn2 + QLatin1Char(']');
    }
    // "<dn1-> dn2>" with a blank after the arrow; the same numbers give "<100-> 200>".
    QString arrow() const {
        return QLatin1Char('<') + e.dn1 + QStringLiteral("-> ") + e.dn2 + QLatin1Char('>');
    }
    // The line for an event type the service does not expect. It names the tag together with the
    // type's number and name.
    QString wrong(const char *tag) const {
        return QStringLiteral(">>>> [%1] 잘못된 이벤트 수신. EvtType[%2-%3]")
            .arg(QString::fromLatin1(tag))
            .arg(e.evtType)
            .arg(eventName(e.evtType));
    }
    // "…Cause[cause] 추가정보[X]", the failure tail of several lines.
    QString causeAndInfo() const {
        return QStringLiteral("Cause[") + cause() + QStringLiteral("] 추가정보[") + e.extInfo +
               QLatin1Char(']');
    }
    // The same tail as causeAndInfo, under the end-cause label.
    QString endCause() const {
        return QStringLiteral("종료원인[") + cause() + QStringLiteral("] 추가정보[") + e.extInfo +
               QLatin1Char(']');
    }
};

// Lines for click-call events, where ok means a result of 0. Service start, record start and
// record stop show the path on success and the cause with extra info on failure. Every other type
// falls to wrong, so this never returns nullopt.
std::optional<QString> clickCall(const Words &w) {
    const ImsEvent &e = w.e;
    const bool ok = e.result == 0;
    switch (e.evtType) {
    case 1:
        return QStringLiteral(">>>> [ClickCall] Cause[") + w.cause() + QLatin1Char(']');
    case 769:
        return QStringLiteral("**** [ClickCall] 서비스 상태 : ") + e.extInfo;
    case 770:
        return ok ? QStringLiteral("**** [ClickCall] 서비스 시작 성공 ") + w.path()
                  : QStringLiteral(">>>> [ClickCall] 서비스 시작 실패. ") + w.path() +
                        QLatin1Char(' ') + w.causeAndInfo();
    case 771:
        return QStringLiteral("**** [ClickCall] 서비스 종료. ") + w.endCause();
    case 773:
        return QStringLiteral("**** [clickCall] <") + e.dn1 +
               QStringLiteral(">번이 전화를 받았습니다.");
    case 775:
        return ok ? QStringLiteral("**** [ClickCall] 녹음 시작 성공 ") + w.path()
                  : QStringLiteral(">>>> [ClickCall] 녹음 시작 실패. ") + w.path() +
                        QLatin1Char(' ') + w.causeAndInfo();
    case 776:
        return ok ? QStringLiteral("**** [ClickCall] 녹음 종료")
                  : QStringLiteral(">>>> [ClickCall] 녹음 종료 실패. ") + w.path() +
                        QLatin1Char(' ') + w.causeAndInfo();
    default:
        return w.wrong("ClickCall");
    }
}

// Shared by three TTS services, with the tag labelling their lines. Event 773 has a result line
// only for services 4 and 5, each under its own fixed tag. A 773 under TTS_AUTH is therefore
// logged as a wrong event.
std::optional<QString> tts(const Words &w, const char *tagName) {
    const ImsEvent &e = w.e;
    const QString tag = QString::fromLatin1(tagName);
    const bool ok = e.result == 0;
    switch (e.evtType) {
    case 1:
        return QStringLiteral(">>>> [%1] Cause[").arg(tag) + w.cause() + QLatin1Char(']');
    case 770:
        return ok ? QStringLiteral("**** [%1] 서비스 시작 성공").arg(tag)
                  : QStringLiteral(">>>> [%1] 서비스 시작 실패. ").arg(tag) + w.causeAndInfo();
    case 771:
        return QStringLiteral("**** [%1] 서비스 종료. ").arg(tag) + w.endCause();
    case 773:
        if (e.service == 4)
            return ok ? QStringLiteral("**** [TTS_RS] 응답 결과 성공. Dn[") + e.dn1 +
                            QStringLiteral("] DTMF[") + e.extInfo + QLatin1Char(']')
                      : QStringLiteral("**** [TTS_RS] 응답 결과 실패. Dn[") + e.dn1 +
                            QStringLiteral("] 오류원인[") + w.cause() +
                            QStringLiteral("] 추가정보[") + e.extInfo + QLatin1Char(']');
        if (e.service == 5)
            return ok ? QStringLiteral("**** [TTS_MSG] 응답 결과 성공. Dn[") + e.dn1 +
                            QStringLiteral("] ExtInfo[") + e.extInfo + QLatin1Char(']')
                      : QStringLiteral("**** [TTS_MSG] 응답 결과 실패. Dn[") + e.dn1 +
                            QStringLiteral("] 오류원인[") + w.cause() +
                            QStringLiteral("] 추가정보[") + e.extInfo + QLatin1Char(']');
        return w.wrong(tagName);
    default:
        return w.wrong(tagName);
    }
}

// Unlike click-call, a failed record start (775) carries no cause. A record stop (776) always
// reads as a stop with the file name from extInfo, whatever the result.
std::optional<QString> termRec(const Words &w) {
    const ImsEvent &e = w.e;
    const bool ok = e.result == 0;
    switch (e.evtType) {
    case 1:
        return QStringLiteral(">>>> [TERM_REC] Cause[") + w.cause() + QLatin1Char(']');
    case 769:
        return QStringLiteral("**** [TERM_REC] 서비스 상태 : ") + e.extInfo;
    case 770:
        return ok ? QStringLiteral("**** [TERM_REC] 서비스 시작 성공 ") + w.path()
                  : QStringLiteral(">>>> [TERM_REC] 서비스 시작 실패. ") + w.path() +
                        QLatin1Char(' ') + w.causeAndInfo();
    case 771:
        return QStringLiteral("**** [TERM_REC] 서비스 종료. ") + w.endCause();
    case 772:
        return QStringLiteral("**** [TERM_REC] 착신녹취 준비");
    case 775:
        return ok ? QStringLiteral("**** [TERM_REC] 녹음 시작. 파일명[") + e.extInfo +
                        QLatin1Char(']')
                  : QStringLiteral("**** [TERM_REC] 녹음 실패");
    case 776:
        return QStringLiteral("**** [TERM_REC] 녹음 종료. 파일명[") + e.extInfo + QLatin1Char(']');
    default:
        return w.wrong("TERM_REC");
    }
}

// At 770 success and failure share the "****" prefix and differ only in the word. At 771 a result
// of 32783 keeps "****" and the cause but drops the extra info. Any other failure gets ">>>>" with
// both.
std::optional<QString> transfer(const Words &w) {
    const ImsEvent &e = w.e;
    const bool ok = e.result == 0;
    switch (e.evtType) {
    case 1:
        return QStringLiteral(">>>> [CALL_TRANSFER] Cause[") + w.cause() + QLatin1Char(']');
    case 770:
        return (ok ? QStringLiteral("**** [CALL_TRANSFER] 돌려주기 성공 ")
                   : QStringLiteral("**** [CALL_TRANSFER] 돌려주기 실패 ")) +
               w.path();
    case 771:
        if (ok)
            return QStringLiteral("**** [CALL_TRANSFER] 돌려주기 종료 ") + w.path();
        if (e.result == 32783)
            return QStringLiteral("**** [CALL_TRANSFER] 돌려주기 종료 ") + w.path() +
                   QStringLiteral(" 결과[") + w.cause() + QLatin1Char(']');
        return QStringLiteral(">>>> [CALL_TRANSFER] 돌려주기 종료 ") + w.path() +
               QStringLiteral(" 결과[") + w.cause() + QStringLiteral("] 추가정보[") + e.extInfo +
               QLatin1Char(']');
    case 772:
        return QStringLiteral("**** [CALL_TRANSFER] 돌려주기 준비");
    case 773:
        return QStringLiteral("**** [CALL_TRANSFER] 돌려주기 세션 변경[") + e.dn1 +
               QLatin1Char(']');
    case 780:
        return ok ? QStringLiteral("**** [CALL_TRANSFER] 돌려주기 요청에 대한 개시 성공")
                  : QStringLiteral("**** [CALL_TRANSFER] 돌려주기 요청에 대한 개시 실패");
    default:
        return w.wrong("CALL_TRANSFER");
    }
}

// Lines for the general events of service 30. outcome takes the failure text first: a result of 0
// returns the second text, and any other result returns the first text with the cause appended.
std::optional<QString> normal(const Words &w) {
    const ImsEvent &e = w.e;
    const bool ok = e.result == 0;
    const QString cause = QStringLiteral("Cause[") + w.cause() + QLatin1Char(']');
    auto outcome = [&](const char *failed, const char *succeeded) {
        return ok ? QString::fromUtf8(succeeded) : QString::fromUtf8(failed) + cause;
    };
    switch (e.evtType) {
    case 0:
        return QStringLiteral(">>>> 요청시간이 초과하였습니다.");
    case 256:
        return QStringLiteral("==== OpenAPI 서버와 연결 중입니다.");
    case 257:
        return QStringLiteral("**** OpenAPI 서버와 연결되었습니다.");
    case 258:
        return QStringLiteral("**** OpenAPI 서버와 연결이 종료되었습니다.");
    case 259:
        return QStringLiteral("**** OpenAPI 서버와 연결에 실패하였습니다. Cause[") + w.cause();
    case 260:
        return outcome(">>>> 로그인 실패했습니다. ", "**** 로그인에 성공했습니다.");
    case 261:
        return outcome(">>>> 로그아웃에 실패했습니다. ", "**** 로그아웃에 성공했습니다.");
    case 262:
        return outcome(">>>> 부재중 설정/해제 실패. ", "**** 부재중 설정/해제 성공");
    case 265:
        return ok ? QStringLiteral("**** 모니터링 전화번호 등록 성공 Dn[") + e.extInfo +
                        QLatin1Char(']')
                  : QStringLiteral(">>>> 모니터링 전화번호 등록 실패 Dn[") + e.extInfo +
                        QLatin1Char(' ') + cause;
    case 266:
        return ok ? QStringLiteral("**** 모니터링 전화번호 삭제 성공 Dn[") + e.extInfo +
                        QLatin1Char(']')
                  : QStringLiteral(">>>> 모니터링 전화번호 삭제 실패 Dn[") + e.extInfo +
                        QLatin1Char(' ') + cause;
    case 512:
        return outcome(">>>> SMS 전송에 실패했습니다. ", "**** SMS로 인증번호를 전송했습니다.");
    case 513:
        return outcome(">>>> TTS인증번호 전송에 실패했습니다. ",
                       "**** 고객님의 전화번호로 TTS인증번호를 전송했습니다.");
    case 528:
        return outcome(">>>> 사용자 등록에 실패했습니다. ", "**** 사용자 등록에 성공했습니다.");
    case 529:
        return outcome(">>>> 비밀번호 변경에 실패했습니다. ", "**** 비밀번호 변경에 성공했습니다.");
    case 768:
        return QStringLiteral("==== [SVCINFO] Info[") + e.extInfo + QLatin1Char(']');
    default:
        return std::nullopt; // 263 and 264 (number lists) and the rest: the event line only
    }
}

} // namespace

// Every service from 1 to 22 yields a line. Services 1, 4 to 6, 8, 15, 16 and 30 also look at the
// event type, and service 22 looks at the result. Any other service gives nullopt, and so do the
// types that normal leaves out.
std::optional<QString> handlerLine(const ImsEvent &e) {
    const Words w{e};
    const bool ok = e.result == 0;
    switch (e.service) {
    case 1:
        return clickCall(w);
    case 2:
        return ok ? QStringLiteral("**** [SEND_SMS] SMS 전송 성공")
                  : QStringLiteral(">>>> [SEND_SMS] SMS 전송 실패. Cause[") + w.cause() +
                        QLatin1Char(']');
    case 3:
        return QStringLiteral("==== [RECV_SMS] SMS 수신 ") + w.arrow() +
               QStringLiteral(" 메시지[") + e.extInfo + QLatin1Char(']');
    case 4:
        return tts(w, "TTS_RS");
    case 5:
        return tts(w, "TTS_MSG");
    case 6:
        return tts(w, "TTS_AUTH");
    case 7:
        return QStringLiteral("==== [CIDN] 전화 수신 ") + w.arrow();
    case 8:
        return termRec(w);
    case 9:
        return QStringLiteral("==== [ABS_NOTI] 부재중 전화 수신 ") + w.arrow() +
               QStringLiteral(" 수신시간[") + e.extInfo + QLatin1Char(']');
    case 10:
        // Dn[dn2] appears only on success. On failure the cause bracket is followed directly by
        // ExtInfo.
        return QStringLiteral("**** [CALL_FWD] 착신전환 설정 결과 Cause[") + w.cause() +
               (ok ? QStringLiteral("] Dn[") + e.dn2 : QString()) + QStringLiteral("] ExtInfo[") +
               e.extInfo + QLatin1Char(']');
    case 11:
        return QStringLiteral("**** [ORIGCALL_START_NOTI] 발신통화시작 통보 수신. ") + w.path() +
               QStringLiteral(" 호 통화시간[") + e.extInfo + QLatin1Char(']');
    case 12:
        return QStringLiteral("**** [ORIGCALL_START_NOTI] 발신통화종료 통보 수신. ") + w.path() +
               QStringLiteral(" 호 종료시간[") + e.extInfo + QLatin1Char(']');
    case 13:
        return QStringLiteral("**** [TERMCALL_START_NOTI] 착신통화시작 통보 수신. ") + w.path() +
               QStringLiteral(" 호 통화시간[") + e.extInfo + QLatin1Char(']');
    case 14:
        return QStringLiteral("**** [TERMCALL_START_NOTI] 착신통화종료 통보 수신. ") + w.path() +
               QStringLiteral(" 호 종료시간[") + e.extInfo + QLatin1Char(']');
    case 15:
        return transfer(w);
    case 16:
        if (e.evtType == 1)
            return QStringLiteral(">>>> [CALL_PICKUP] Cause[") + w.cause() + QLatin1Char(']');
        if (e.evtType == 771)
            return QStringLiteral(">>>> [CALL_PICKUP] 서비스 종료. 종료원인[") + w.cause() +
                   QStringLiteral(" 추가정보[") + e.extInfo + QLatin1Char(']');
        return w.wrong("CALL_PICKUP");
    case 17:
        return ok ? QStringLiteral("**** [SEND_MMS] MMS 전송 성공. 추가정보[") + e.extInfo +
                        QLatin1Char(']')
                  : QStringLiteral(">>>> [SEND_MMS] MMS 전송 실패. ") + w.causeAndInfo();
    case 18:
        return QStringLiteral("==== [RECV_MMS] MMS 수신 ") + w.arrow() +
               QStringLiteral(" 다운로드 경로[") + e.extInfo + QLatin1Char(']');
    case 19:
        return QStringLiteral("==== [CALL_BUSY_NOTI] 통화중 알림 ") + w.arrow() +
               QStringLiteral(" 호 상태[") + e.extInfo + QLatin1Char(']');
    // Here the numbers are printed dn2 first, the reverse of arrow.
    case 20:
        return QStringLiteral("==== [CTR_NOTI] 돌려주기 알림 <") + e.dn2 + QStringLiteral("-> ") +
               e.dn1 + QLatin1Char('>');
    case 21:
        return QStringLiteral("==== [CPU_NOTI] 당겨받기 알림 ") + w.arrow();
    case 22:
        if (ok)
            return QStringLiteral("**** [IMS_SVC_GET_SERVICE_INFO] 가용 서비스 조회 성공");
        // Like transfer's 771, a result of 32783 keeps the "****" prefix while other failures get
        // ">>>>".
        return e.result == 32783
                   ? QStringLiteral("**** [IMS_SVC_GET_SERVICE_INFO] 가용 서비스 조회 실패")
                   : QStringLiteral(">>>> [IMS_SVC_GET_SERVICE_INFO] 가용 서비스 조회 실패");
    case 30:
        return normal(w);
    default:
        return std::nullopt;
    }
}

} // namespace ims

// Each imsEvent is handled as the session emits it. The session, call state and handler are held
// by reference and must outlive this object.
ImsCalls::ImsCalls(AppContext &ctx, TelephonySession &line, CallState &call, CallHandler &handler,
                   QObject *parent)
    : QObject(parent), m_ctx(ctx), m_line(line), m_call(call), m_handler(handler) {
    connect(&line, &TelephonySession::imsEvent, this, &ImsCalls::handle);
}

// Hands the kept recording address to m_save with the two numbers and the call's direction. With
// no address nothing is reported. Without an m_save the address is still cleared.
void ImsCalls::save(const QString &other, const QString &own) {
    if (m_address.isEmpty())
        return;
    const QString address = m_address;
    // Saved once: a later call that brings no recording of its own never reports this one.
    m_address.clear();
    if (m_save)
        m_save(other, own, address, m_call.direction());
}

void ImsCalls::handle(const ImsEvent &e) {
    // Only events with a handler line are logged, and they are logged before any state change or
    // handler call below.
    if (const std::optional<QString> line = ims::handlerLine(e))
        m_line.imsLogLine(*line);
    switch (e.service) {
    case 1:
        // Every click-call event marks the call outgoing, whatever its type.
        m_call.setDirection(CallState::Outgoing);
        if (e.evtType == 771) {
            if (e.extInfo.contains(QLatin1String(".wav"))) {
                const qsizetype http = e.extInfo.indexOf(QLatin1String("http://"));
                m_address = http < 0 ? e.extInfo : e.extInfo.mid(http);
            } else {
                m_address.clear();
            }
        }
        break;
    case 3:
        // The sender is dn1 and the message is the extra info.
        m_handler.received_sms(e.dn1, e.extInfo);
        break;
    case 7:
        // A caller id starts an incoming call; an address announced after the last call's end
        // belongs to that call, never to this one.
        m_address.clear();
        // ring runs before ringingAlert, so the alert opens with the call already set to the
        // incoming number.
        m_call.ring(e.dn1, CallState::Incoming);
        m_handler.ringingAlert(e.dn1);
        break;
    case 8:
        if (e.evtType == 776 && e.extInfo.contains(QLatin1String(".wav")))
            m_address = e.extInfo;
        break;
    case 11:
        // An outgoing call, also one dialled on the handset (no click-call events before it).
        m_call.setLive(e.dn2, CallState::Outgoing);
        break;
    case 12:
        // Here the other party is dn2 and the own number dn1; service 14 reverses them. Unlike 14,
        // this path saves without calling callEnded.
        save(e.dn2, e.dn1);
        break;
    case 13:
        m_call.setConnected(e.dn1, CallState::Incoming);
        // Every connected incoming call asks the library to start terminating-record at once.
        m_line.library().IMS_TermRec_Start();
        break;
    case 14:
        save(e.dn1, e.dn2);
        // save runs first, so the recording is reported before the handler's end-of-call
        // reporting.
        m_handler.callEnded();
        break;
    default:
        break;
    }
}

} // namespace tdx
