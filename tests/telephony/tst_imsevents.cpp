/*
 * Checks how the client turns IMS events into log lines and call actions. handlerLines runs
 * ims::handlerLine over a table of service, type and result values, always with dn1 "111", dn2
 * "222" and ext "x", and pins the exact text, or that no line comes back.
 * cutDoubleByteAndLongFields feeds a raw ImsEventRecord to ImsEvent::fromRecord. The middle tests
 * queue events in a ClientRig's FakeIms, drain them through a logged-in CallDesk, and check the
 * alerts, pop-ups, saved recordings and log. overTheLine takes the same road through the
 * simulator's loaded library, its HTTP hosts and the Recorder.
 */
#include "calldesk.h"
#include "officesim/demodata.h"
#include "protocol/imsrecord.h"
#include "service/codec.h"
#include "service/httpclient.h"
#include "support/strings.h"
#include "telephony/core/centrexclient.h"
#include "telephony/core/imsnames.h"
#include "telephony/core/providerconfig.h"
#include "telephony/core/recorder.h"
#include "telephony/core/recordrules.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <cstring>

using namespace tdx;
using namespace tdx::test;

namespace {

// The desk's own number: dn2 of incoming events and dn1 of outgoing ones.
const QString kDesk = QStringLiteral("0212345678");
// The caller from the demo data; the ring and SMS tests expect a company name to be found for this
// number.
const QString kCaller = QString::fromLatin1(officesim::Demo::kFormattedCaller);

// Builds an ImsEvent by aggregate initialisation in field order service, type, result, dn1, dn2,
// ext; ev(25, 1, 0) is an event with empty numbers and extra info.
ImsEvent ev(int service, int type, int result = 0, const QString &dn1 = {}, const QString &dn2 = {},
            const QString &ext = {}) {
    return {service, type, result, dn1, dn2, ext};
}

// One call of the save-recording callback; the defaulted == lets QCOMPARE compare whole lists of
// them.
struct Saved {
    QString other, own, address;
    // As passed to the callback; the tests expect 0 for an incoming call and 1 for an outgoing
    // one.
    int direction;
    bool operator==(const Saved &o) const = default;
};

} // namespace

class TestImsEvents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is one event; the expected text depends on service, type and result together, so
    // the same type gives different lines under different services.
    void handlerLines_data() {
        QTest::addColumn<int>("service");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("result");
        // An empty expected string means handlerLine must return no value at all.
        QTest::addColumn<QString>("line"); // empty: no handler line
        // D1 QStringLiteral("111"), D2 QStringLiteral("222"), X QStringLiteral("x"); a failure is
        // Result 16925 (CLIF_FC_IMS_INVALID_DN).
        const char *f = "16925-CLIF_FC_IMS_INVALID_DN";
        // Rows are named "service/type/result", e.g. "1/770/16925", so a failing row shows its
        // event.
        auto row = [](int s, int t, int r, const QString &l) {
            QTest::addRow("%d/%d/%d", s, t, r) << s << t << r << l;
        };
        // A failure cause reads "number-name"; a zero result reads "0-SUCCESS", as in the 771
        // rows.
        const QString cause = QString::fromLatin1(f);
        // Type 1 with a failure result gives only the cause.
        row(1, 1, 16925, QStringLiteral(">>>> [ClickCall] Cause[") + cause + QStringLiteral("]"));
        // Type 769 shows ext as the service status.
        row(1, 769, 0, QStringLiteral("**** [ClickCall] 서비스 상태 : x"));
        // Start events: a failure line opens with ">>>>" and adds cause and ext, a success opens
        // with "****"; both carry "[dn1->dn2]".
        row(1, 770, 16925,
            QStringLiteral(">>>> [ClickCall] 서비스 시작 실패. [111->222] Cause[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(1, 770, 0, QStringLiteral("**** [ClickCall] 서비스 시작 성공 [111->222]"));
        row(1, 771, 0,
            QStringLiteral("**** [ClickCall] 서비스 종료. 종료원인[0-SUCCESS] 추가정보[x]"));
        row(1, 773, 0, QStringLiteral("**** [clickCall] <111>번이 전화를 받았습니다."));
        row(1, 775, 16925,
            QStringLiteral(">>>> [ClickCall] 녹음 시작 실패. [111->222] Cause[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(1, 775, 0, QStringLiteral("**** [ClickCall] 녹음 시작 성공 [111->222]"));
        row(1, 776, 16925,
            QStringLiteral(">>>> [ClickCall] 녹음 종료 실패. [111->222] Cause[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(1, 776, 0, QStringLiteral("**** [ClickCall] 녹음 종료"));
        // Type 772 is not handled under service 1: the line names the type as an unexpected event.
        row(1, 772, 0,
            QStringLiteral(">>>> [ClickCall] 잘못된 이벤트 수신. EvtType[772-EVT_READY_SERVICE]"));
        row(2, 1, 16925,
            QStringLiteral(">>>> [SEND_SMS] SMS 전송 실패. Cause[") + cause + QStringLiteral("]"));
        row(2, 1, 0, QStringLiteral("**** [SEND_SMS] SMS 전송 성공"));
        // Incoming notices open with "====" and show the numbers as "<dn1-> dn2>".
        row(3, 1, 0, QStringLiteral("==== [RECV_SMS] SMS 수신 <111-> 222> 메시지[x]"));
        row(4, 1, 16925, QStringLiteral(">>>> [TTS_RS] Cause[") + cause + QStringLiteral("]"));
        row(5, 1, 16925, QStringLiteral(">>>> [TTS_MSG] Cause[") + cause + QStringLiteral("]"));
        row(6, 1, 16925, QStringLiteral(">>>> [TTS_AUTH] Cause[") + cause + QStringLiteral("]"));
        row(4, 770, 16925,
            QStringLiteral(">>>> [TTS_RS] 서비스 시작 실패. Cause[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(4, 770, 0, QStringLiteral("**** [TTS_RS] 서비스 시작 성공"));
        row(5, 770, 0, QStringLiteral("**** [TTS_MSG] 서비스 시작 성공"));
        row(6, 770, 16925,
            QStringLiteral(">>>> [TTS_AUTH] 서비스 시작 실패. Cause[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(5, 771, 0,
            QStringLiteral("**** [TTS_MSG] 서비스 종료. 종료원인[0-SUCCESS] 추가정보[x]"));
        row(6, 771, 16925,
            QStringLiteral("**** [TTS_AUTH] 서비스 종료. 종료원인[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(1, 771, 16925,
            QStringLiteral("**** [ClickCall] 서비스 종료. 종료원인[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(5, 770, 16925,
            QStringLiteral(">>>> [TTS_MSG] 서비스 시작 실패. Cause[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(6, 770, 0, QStringLiteral("**** [TTS_AUTH] 서비스 시작 성공"));
        row(4, 771, 16925,
            QStringLiteral("**** [TTS_RS] 서비스 종료. 종료원인[") + cause +
                QStringLiteral("] 추가정보[x]"));
        // Answer results under service 4 show DTMF from ext on success, and the cause on failure.
        row(4, 773, 16925,
            QStringLiteral("**** [TTS_RS] 응답 결과 실패. Dn[111] 오류원인[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(4, 773, 0, QStringLiteral("**** [TTS_RS] 응답 결과 성공. Dn[111] DTMF[x]"));
        row(5, 773, 16925,
            QStringLiteral("**** [TTS_MSG] 응답 결과 실패. Dn[111] 오류원인[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(5, 773, 0, QStringLiteral("**** [TTS_MSG] 응답 결과 성공. Dn[111] ExtInfo[x]"));
        // The same type 773 handled for services 4 and 5 is an unexpected event for service 6.
        row(6, 773, 0,
            QStringLiteral(">>>> [TTS_AUTH] 잘못된 이벤트 수신. EvtType[773-EVT_ANSWER]"));
        row(5, 2, 0, QStringLiteral(">>>> [TTS_MSG] 잘못된 이벤트 수신. EvtType[2-EVT_SYS_FAULT]"));
        row(7, 1, 0, QStringLiteral("==== [CIDN] 전화 수신 <111-> 222>"));
        row(8, 1, 16925, QStringLiteral(">>>> [TERM_REC] Cause[") + cause + QStringLiteral("]"));
        row(8, 769, 0, QStringLiteral("**** [TERM_REC] 서비스 상태 : x"));
        row(8, 770, 16925,
            QStringLiteral(">>>> [TERM_REC] 서비스 시작 실패. [111->222] Cause[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(8, 770, 0, QStringLiteral("**** [TERM_REC] 서비스 시작 성공 [111->222]"));
        row(8, 771, 0,
            QStringLiteral("**** [TERM_REC] 서비스 종료. 종료원인[0-SUCCESS] 추가정보[x]"));
        row(8, 772, 0, QStringLiteral("**** [TERM_REC] 착신녹취 준비"));
        // Under service 8 a failed recording start gives a short line without the cause.
        row(8, 775, 16925, QStringLiteral("**** [TERM_REC] 녹음 실패"));
        row(8, 775, 0, QStringLiteral("**** [TERM_REC] 녹음 시작. 파일명[x]"));
        row(8, 776, 0, QStringLiteral("**** [TERM_REC] 녹음 종료. 파일명[x]"));
        row(8, 780, 0,
            QStringLiteral(">>>> [TERM_REC] 잘못된 이벤트 수신. EvtType[780-EVT_REQUEST_SERVICE]"));
        row(9, 1, 0, QStringLiteral("==== [ABS_NOTI] 부재중 전화 수신 <111-> 222> 수신시간[x]"));
        // A call-forward failure omits the Dn; the success row below includes dn2.
        row(10, 1, 16925,
            QStringLiteral("**** [CALL_FWD] 착신전환 설정 결과 Cause[") + cause +
                QStringLiteral("] ExtInfo[x]"));
        row(10, 1, 0,
            QStringLiteral(
                "**** [CALL_FWD] 착신전환 설정 결과 Cause[0-SUCCESS] Dn[222] ExtInfo[x]"));
        row(11, 1, 0,
            QStringLiteral(
                "**** [ORIGCALL_START_NOTI] 발신통화시작 통보 수신. [111->222] 호 통화시간[x]"));
        row(12, 1, 0,
            QStringLiteral(
                "**** [ORIGCALL_START_NOTI] 발신통화종료 통보 수신. [111->222] 호 종료시간[x]"));
        row(13, 1, 0,
            QStringLiteral(
                "**** [TERMCALL_START_NOTI] 착신통화시작 통보 수신. [111->222] 호 통화시간[x]"));
        row(14, 1, 0,
            QStringLiteral(
                "**** [TERMCALL_START_NOTI] 착신통화종료 통보 수신. [111->222] 호 종료시간[x]"));
        row(15, 1, 16925,
            QStringLiteral(">>>> [CALL_TRANSFER] Cause[") + cause + QStringLiteral("]"));
        // Service 15 start success and failure differ only in wording; both use "****".
        row(15, 770, 16925, QStringLiteral("**** [CALL_TRANSFER] 돌려주기 실패 [111->222]"));
        row(15, 770, 0, QStringLiteral("**** [CALL_TRANSFER] 돌려주기 성공 [111->222]"));
        row(15, 771, 0, QStringLiteral("**** [CALL_TRANSFER] 돌려주기 종료 [111->222]"));
        // Result 32783 on an end event keeps "****" and no ext, while 16925 switches to ">>>>" and
        // adds ext, so the line depends on the result value, not just on it being nonzero.
        row(15, 771, 32783,
            QStringLiteral(
                "**** [CALL_TRANSFER] 돌려주기 종료 [111->222] 결과[32783-API_FC_FAIL]"));
        row(15, 771, 16925,
            QStringLiteral(">>>> [CALL_TRANSFER] 돌려주기 종료 [111->222] 결과[") + cause +
                QStringLiteral("] 추가정보[x]"));
        row(15, 772, 0, QStringLiteral("**** [CALL_TRANSFER] 돌려주기 준비"));
        row(15, 773, 0, QStringLiteral("**** [CALL_TRANSFER] 돌려주기 세션 변경[111]"));
        row(15, 780, 16925, QStringLiteral("**** [CALL_TRANSFER] 돌려주기 요청에 대한 개시 실패"));
        row(15, 780, 0, QStringLiteral("**** [CALL_TRANSFER] 돌려주기 요청에 대한 개시 성공"));
        row(15, 769, 0,
            QStringLiteral(
                ">>>> [CALL_TRANSFER] 잘못된 이벤트 수신. EvtType[769-EVT_CALL_STATUS]"));
        row(16, 1, 16925,
            QStringLiteral(">>>> [CALL_PICKUP] Cause[") + cause + QStringLiteral("]"));
        // These rows pin the text exactly as handlerLine produces it, brackets included.
        row(16, 771, 16925,
            QStringLiteral(">>>> [CALL_PICKUP] 서비스 종료. 종료원인[") + cause +
                QStringLiteral(" 추가정보[x]"));
        row(16, 770, 0,
            QStringLiteral(
                ">>>> [CALL_PICKUP] 잘못된 이벤트 수신. EvtType[770-EVT_START_SERVICE]"));
        row(17, 1, 0, QStringLiteral("**** [SEND_MMS] MMS 전송 성공. 추가정보[x]"));
        row(18, 1, 0, QStringLiteral("==== [RECV_MMS] MMS 수신 <111-> 222> 다운로드 경로[x]"));
        row(19, 1, 0, QStringLiteral("==== [CALL_BUSY_NOTI] 통화중 알림 <111-> 222> 호 상태[x]"));
        // This notice prints the numbers the other way round, "<222-> 111>".
        row(20, 1, 0, QStringLiteral("==== [CTR_NOTI] 돌려주기 알림 <222-> 111>"));
        row(21, 1, 0, QStringLiteral("==== [CPU_NOTI] 당겨받기 알림 <111-> 222>"));
        row(22, 1, 0, QStringLiteral("**** [IMS_SVC_GET_SERVICE_INFO] 가용 서비스 조회 성공"));
        // As with service 15, 32783 and 16925 give different prefixes for the same failure.
        row(22, 1, 32783, QStringLiteral("**** [IMS_SVC_GET_SERVICE_INFO] 가용 서비스 조회 실패"));
        row(22, 1, 16925, QStringLiteral(">>>> [IMS_SVC_GET_SERVICE_INFO] 가용 서비스 조회 실패"));
        // Service 30 events carry no bracketed service tag.
        row(30, 0, 0, QStringLiteral(">>>> 요청시간이 초과하였습니다."));
        row(30, 256, 0, QStringLiteral("==== OpenAPI 서버와 연결 중입니다."));
        row(30, 257, 0, QStringLiteral("**** OpenAPI 서버와 연결되었습니다."));
        row(30, 258, 0, QStringLiteral("**** OpenAPI 서버와 연결이 종료되었습니다."));
        row(30, 259, 16925,
            QStringLiteral("**** OpenAPI 서버와 연결에 실패하였습니다. Cause[") + cause);
        row(30, 260, 16925,
            QStringLiteral(">>>> 로그인 실패했습니다. Cause[") + cause + QStringLiteral("]"));
        row(30, 260, 0, QStringLiteral("**** 로그인에 성공했습니다."));
        row(30, 261, 16925,
            QStringLiteral(">>>> 로그아웃에 실패했습니다. Cause[") + cause + QStringLiteral("]"));
        row(30, 261, 0, QStringLiteral("**** 로그아웃에 성공했습니다."));
        row(30, 262, 0, QStringLiteral("**** 부재중 설정/해제 성공"));
        row(30, 265, 16925,
            QStringLiteral(">>>> 모니터링 전화번호 등록 실패 Dn[x Cause[") + cause +
                QStringLiteral("]"));
        row(30, 265, 0, QStringLiteral("**** 모니터링 전화번호 등록 성공 Dn[x]"));
        row(30, 266, 16925,
            QStringLiteral(">>>> 모니터링 전화번호 삭제 실패 Dn[x Cause[") + cause +
                QStringLiteral("]"));
        row(30, 266, 0, QStringLiteral("**** 모니터링 전화번호 삭제 성공 Dn[x]"));
        row(30, 512, 16925,
            QStringLiteral(">>>> SMS 전송에 실패했습니다. Cause[") + cause + QStringLiteral("]"));
        row(30, 512, 0, QStringLiteral("**** SMS로 인증번호를 전송했습니다."));
        row(30, 513, 16925,
            QStringLiteral(">>>> TTS인증번호 전송에 실패했습니다. Cause[") + cause +
                QStringLiteral("]"));
        row(30, 513, 0, QStringLiteral("**** 고객님의 전화번호로 TTS인증번호를 전송했습니다."));
        row(30, 528, 16925,
            QStringLiteral(">>>> 사용자 등록에 실패했습니다. Cause[") + cause +
                QStringLiteral("]"));
        row(30, 528, 0, QStringLiteral("**** 사용자 등록에 성공했습니다."));
        row(30, 529, 16925,
            QStringLiteral(">>>> 비밀번호 변경에 실패했습니다. Cause[") + cause +
                QStringLiteral("]"));
        row(30, 529, 0, QStringLiteral("**** 비밀번호 변경에 성공했습니다."));
        row(30, 768, 0, QStringLiteral("==== [SVCINFO] Info[x]"));
        // Types 263, 264 and 530 under service 30, service 25 and service 0 all give no line.
        row(30, 263, 0, QString());
        row(30, 264, 0, QString());
        row(30, 530, 0, QString());
        row(25, 1, 0, QString());
        row(0, 1, 0, QString());
    }
    // Both compares are needed: value_or alone cannot tell an empty line from no line.
    void handlerLines() {
        QFETCH(int, service);
        QFETCH(int, type);
        QFETCH(int, result);
        QFETCH(QString, line);
        const std::optional<QString> got =
            ims::handlerLine(ev(service, type, result, QStringLiteral("111"), QStringLiteral("222"),
                                QStringLiteral("x")));
        QCOMPARE(got.value_or(QString()), line);
        QCOMPARE(got.has_value(), !line.isEmpty());
    }

    void cutDoubleByteAndLongFields() {
        // Value-initialised, so every field not written below stays zero.
        ImsEventRecord r{};
        r.Service = 7;
        // 30 ASCII digits and then a Hangul syllable whose second byte is the 32nd: cut off.
        const QByteArray dn = QByteArray(30, '1') + "\xb0\xa1";
        std::memcpy(r.Dn1, dn.constData(), size_t(dn.size()));
        const QByteArray ext = QByteArray(1500, 'a');
        // Copies exactly sizeof ExtInfo bytes, leaving no terminator inside the field.
        std::memcpy(r.ExtInfo, ext.constData(), sizeof r.ExtInfo); // not terminated
        const ImsEvent e = ImsEvent::fromRecord(r);
        QCOMPARE(e.dn1, QString(30, QLatin1Char('1')));
        // 1023 characters from the unterminated field shows reading stops inside it rather than
        // running on.
        QCOMPARE(e.extInfo.size(), qsizetype(1023));
        // No replacement character: the half character was dropped, not decoded.
        QVERIFY(!e.dn1.contains(QChar(0xFFFD)));
    }

    // ---- the call actions, events from an in-process library

    void incomingAnsweredAndEnded() {
        // Each test owns a fresh rig and desk, so events and logs from one test never reach
        // another.
        ClientRig rig(20);
        CallDesk d(rig);
        // Logged in first; the events below are drained only by a logged-in desk.
        QVERIFY(d.login(true));
        QList<Saved> saved;
        // Captures each save instead of writing a recording.
        d.imsCalls.setSaveRecording(
            [&](const QString &o, const QString &own, const QString &a, int dir) {
                saved << Saved{o, own, a, dir};
            });
        FakeIms &ims = rig.fakeIms;
        // Caller id, answer, the recording's stop with its address in ext, then the call's end.
        ims.events << ev(7, 1, 0, kCaller, kDesk)
                   << ev(13, 1, 0, kCaller, kDesk, QStringLiteral("0"))
                   << ev(8, 776, 0, kCaller, kDesk, QStringLiteral("http://127.0.0.1/r/1.wav"))
                   << ev(14, 1, 0, kCaller, kDesk, QStringLiteral("0"));
        // Handles every queued event before returning.
        d.drainFakeIms();
        // The ring alert names the company found for the caller.
        QCOMPARE(d.alerts.ringing.first().company, QStringLiteral("(주)오목교물산(대표번호)"));
        // Pop-ups are (number, direction) pairs: one incoming pop-up, made at the answer.
        QCOMPARE(d.calls.popups, (QList<QPair<QString, int>>{{kCaller, 0}}));
        // The answer event makes the client start recording through the library.
        QVERIFY(ims.calls.contains(QStringLiteral("TermRec_Start")));
        // The save happens at the call's end, with the address from the 776 event.
        QCOMPARE(saved,
                 (QList<Saved>{{kCaller, kDesk, QStringLiteral("http://127.0.0.1/r/1.wav"), 0}}));
        // One ring alert close, at the answer or the end.
        QCOMPARE(d.alerts.closes, 1);
        // "busyCall" entries are written for missed calls; an answered call writes none.
        QVERIFY(d.kinds(QStringLiteral("busyCall")).isEmpty());
        // The address went with its save: the next call's end saves nothing of it.
        QVERIFY(d.imsCalls.recordingAddress().isEmpty());
        // A second call with no recording event.
        ims.events << ev(7, 1, 0, QStringLiteral("01099990000"), kDesk)
                   << ev(13, 1, 0, QStringLiteral("01099990000"), kDesk)
                   << ev(14, 1, 0, QStringLiteral("01099990000"), kDesk);
        d.drainFakeIms();
        // Still one: the second call's end saved nothing.
        QCOMPARE(saved.size(), 1);
        // The log: each event's line followed by its handler's line.
        const QStringList log = d.line.imsLog();
        // The CIDN handler line, built from the numbers as they appear in the event.
        const qsizetype cid = log.indexOf(QStringLiteral("==== [CIDN] 전화 수신 <") + kCaller +
                                          QStringLiteral("-> ") + kDesk + QLatin1Char('>'));
        // cid > 1 so both lines checked before it exist.
        QVERIFY(cid > 1);
        QVERIFY(log[cid - 1].contains(QStringLiteral("Service[7-IMS_SVC_CID]")));
        // Each drained event is logged as the library call, then the event's fields, then the
        // handler's line.
        QCOMPARE(log[cid - 2], QStringLiteral("<API> IMS_GetEvent(pstEvt);"));
    }

    // A poll tick while a ring's lookup waits for the service (the window restored from the
    // tray starts the timer): it waits for the cycle that runs, so the call ends after its ring.
    void aPollNeverRunsInsideItself() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login(true));
        FakeIms &ims = rig.fakeIms;
        ims.events << ev(7, 1, 0, kCaller, kDesk) << ev(14, 1, 0, kCaller, kDesk);
        bool inQueue = false;
        int alertsAtEnd = -1;
        // On the ring, note whether an event cycle is under way and queue another poll for the
        // next turn of the event loop, which lands while the ring's lookup waits.
        connect(&d.call, &CallState::ringing, this, [&] {
            inQueue = d.line.events().busy();
            QTimer::singleShot(0, &d.line, [&] { d.line.onImsPoll(); });
        });
        // The number of ring alerts when the call ends; equal to the final count, it shows no ring
        // was handled after the end.
        connect(&d.call, &CallState::ended, this,
                [&] { alertsAtEnd = int(d.alerts.ringing.size()); });
        // A cycle stops after its time budget: the next ticks take what is left.
        for (int tick = 0; tick < 5 && !ims.events.isEmpty(); ++tick)
            d.line.onImsPoll();
        // The extra poll did not lose events.
        QVERIFY(ims.events.isEmpty());
        // The ring was handled inside a running cycle.
        QVERIFY(inQueue);
        QCOMPARE(alertsAtEnd, int(d.alerts.ringing.size()));
        QVERIFY(alertsAtEnd > 0);
        QCOMPARE(d.alerts.closes, 1);
        // The end closed the ring alert.
        QVERIFY(!d.alerts.shown);
        // The poll timer stays active after the nested tick.
        QVERIFY(d.poll.isActive());
    }

    void missedClickCallAndSms() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login(true));
        QList<Saved> saved;
        d.imsCalls.setSaveRecording(
            [&](const QString &o, const QString &own, const QString &a, int dir) {
                saved << Saved{o, own, a, dir};
            });
        FakeIms &ims = rig.fakeIms;
        // Missed: caller id, then the end without an answer.
        ims.events << ev(7, 1, 0, QStringLiteral("01055554444"), kDesk)
                   << ev(14, 1, 16901, QStringLiteral("01055554444"), kDesk);
        d.drainFakeIms();
        // The missed call gives one "busyCall" entry and a missed count of one, and no recording
        // save.
        QCOMPARE(d.kinds(QStringLiteral("busyCall")).size(), 1);
        QCOMPARE(rig.ctx.view.missedCalls().value(), 1);
        QVERIFY(saved.isEmpty());

        // A click-call: outgoing, its pop-up, the recording address from the stop event.
        ims.events << ev(1, 770, 0, kDesk, QStringLiteral("01077778888"))
                   << ev(11, 1, 0, kDesk, QStringLiteral("01077778888"))
                   << ev(1, 771, 0, kDesk, QStringLiteral("01077778888"),
                         QStringLiteral("stop http://127.0.0.1/r/2.wav"))
                   << ev(12, 1, 0, kDesk, QStringLiteral("01077778888"));
        d.drainFakeIms();
        // Outgoing pop-ups carry direction 1 and the called number.
        QCOMPARE(d.calls.popups.last(), qMakePair(QStringLiteral("01077778888"), 1));
        QCOMPARE(saved, (QList<Saved>{{QStringLiteral("01077778888"), kDesk,
                                       QStringLiteral("http://127.0.0.1/r/2.wav"), 1}}));
        // A stop event without a recording empties the address; an incoming stop without one
        // leaves it; an address without "http://" is taken whole.
        ims.events << ev(1, 771, 0, kDesk, QStringLiteral("01077778888"),
                         QStringLiteral("rec.wav"));
        d.drainFakeIms();
        QCOMPARE(d.imsCalls.recordingAddress(), QStringLiteral("rec.wav"));
        // An incoming recording stop whose ext has no address leaves the address as it was.
        ims.events << ev(8, 776, 0, kCaller, kDesk, QStringLiteral("no file"));
        d.drainFakeIms();
        QCOMPARE(d.imsCalls.recordingAddress(), QStringLiteral("rec.wav"));
        // A click-call stop with "stop" alone empties it.
        ims.events << ev(1, 771, 0, kDesk, QStringLiteral("01077778888"), QStringLiteral("stop"));
        d.drainFakeIms();
        QVERIFY(d.imsCalls.recordingAddress().isEmpty());

        // An address announced after its call's end is not the next caller's recording.
        ims.events << ev(8, 776, 0, kCaller, kDesk, QStringLiteral("http://127.0.0.1/r/3.wav"))
                   << ev(7, 1, 0, kCaller, kDesk);
        d.drainFakeIms();
        QVERIFY(d.imsCalls.recordingAddress().isEmpty());
        // A call dialled on the handset after an incoming one: no click-call events, still
        // outgoing.
        ims.events << ev(14, 1, 0, kCaller, kDesk)
                   << ev(11, 1, 0, kDesk, QStringLiteral("01066667777"));
        d.drainFakeIms();
        // Still an outgoing pop-up, direction 1.
        QCOMPARE(d.calls.popups.last(), qMakePair(QStringLiteral("01066667777"), 1));

        // A received SMS: the sender looked up first, then the alert and the report.
        ims.events << ev(3, 1, 0, kCaller, kDesk, QStringLiteral("세금\r\n확인"));
        d.drainFakeIms();
        QCOMPARE(d.alerts.sms.size(), 1);
        // The SMS alert has the company name without the suffix the ring alert shows.
        QCOMPARE(d.alerts.sms[0].company, QStringLiteral("(주)오목교물산"));
        // The report stores the line break as "||": "세금\r\n확인" becomes "세금||확인".
        QCOMPARE(rig.sim.journal()
                     .withKind(QStringLiteral("received_sms"))
                     .last()
                     .field(QStringLiteral("smsmsg")),
                 QStringLiteral("세금||확인"));

        // A service the client does not know: "Unknown" and nothing else.
        ims.events << ev(25, 1, 0);
        d.drainFakeIms();
        // The event line names it "Unknown"; handlerLines shows it gets no handler line.
        QVERIFY(d.line.imsLog().last().contains(QStringLiteral("Service[25-Unknown]")));
    }

    void anEventStorm() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login(true));
        // 400 SMS-send events, each with its index as dn2 so the order can be checked.
        for (int i = 0; i < 400; ++i)
            rig.fakeIms.events << ev(2, 1, 0, kDesk, QString::number(i));
        // A 10 ms timer; QTRY_VERIFY spins the event loop so the polls run between other events.
        d.poll.setInterval(10);
        d.poll.start();
        // Drained in bounded batches while the window's events keep running, none lost.
        QTRY_VERIFY(rig.fakeIms.events.isEmpty());
        // Each event gave exactly one handler line.
        QCOMPARE(d.line.imsLog().count(QStringLiteral("**** [SEND_SMS] SMS 전송 성공")), 400);
        // In the order they came.
        QStringList order;
        // Picks the Dn2 value out of each service-2 event line: "Dn2[17]" gives at + 4 to the next
        // ']', i.e. "17".
        for (const QString &line : d.line.imsLog()) {
            const qsizetype at = line.indexOf(QStringLiteral("Dn2["));
            if (line.contains(QStringLiteral("Service[2-")) && at >= 0)
                order << line.mid(at + 4, line.indexOf(QLatin1Char(']'), at) - at - 4);
        }
        QStringList expected;
        for (int i = 0; i < 400; ++i)
            expected << QString::number(i);
        // Handled in the order queued, none dropped or repeated.
        QCOMPARE(order, expected);
    }

    // ---- the whole road through officesim's line and our library

    void overTheLine() {
        ClientRig rig(20);
        // Loads the simulator's IMS library in place of FakeIms.
        LoadedImsLibrary lib(rig.sim.imsLibrary());
        // On a load failure the test stops with the loader's error text.
        QVERIFY2(lib.available(), qPrintable(lib.errorString()));
        CallDesk d(rig, &lib);
        const QString id = QStringLiteral("tandrivox0212345678sk");
        const QString pw = kDesk + QString::fromLatin1(provider::kSkbPasswordSuffix);
        // Registers the user in the simulator's store: id, the desk number followed by the
        // provider's password suffix, and the desk number.
        rig.sim.server().store().exec(QStringLiteral("INSERT INTO ims_users VALUES (?, ?, ?)"),
                                      {id, pw, kDesk});
        // The library is initialised with the application key before the desk logs in.
        lib.IMS_Init(QString::fromLatin1(provider::kImsApplicationKey));
        QVERIFY(d.login(true, id));
        d.poll.setInterval(20);
        d.poll.start();
        // Login completes asynchronously: wait for its success line in the log.
        QTRY_VERIFY(d.line.imsLog().contains(QStringLiteral("**** 로그인에 성공했습니다.")));
        // A successful login shows no telephony notice; the wrong password below does.
        QVERIFY(!rig.ctx.notices.shown(NoticeBoard::Notice::Telephony));

        // The recordings are saved as the client saves them: into the dated local tree, and the
        // service told their names.
        CentrexClient centrex(rig.ctx);
        Recorder recorder(rig.ctx, d.call, centrex);
        QList<Saved> saved;
        d.imsCalls.setSaveRecording(
            [&](const QString &o, const QString &own, const QString &a, int dir) {
                saved << Saved{o, own, a, dir};
                // Both records the save and stores it as the client does.
                recorder.saveSkb(o, own, a, dir);
            });
        QVERIFY(d.sim().call(kCaller, kDesk, true));
        QTRY_VERIFY(!d.alerts.ringing.isEmpty());
        QTRY_COMPARE(d.alerts.ringing.last().company, QStringLiteral("(주)오목교물산(대표번호)"));
        QVERIFY(d.sim().answer(kDesk));
        QTRY_COMPARE(d.calls.popups.size(), 1);
        // Waits for the library to start recording before the hangup.
        QTest::qWait(300); // the library's recording starts
        QVERIFY(d.sim().hangup(kCaller));
        // The hangup leads to one save of an incoming call.
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(saved[0].other, kCaller);
        QCOMPARE(saved[0].own, kDesk);
        QCOMPARE(saved[0].direction, 0);
        QVERIFY2(saved[0].address.endsWith(QStringLiteral(".wav")), qPrintable(saved[0].address));
        // Fetches the recording over the simulator's hosts with a 5000 ms timeout; a WAV body
        // starts with "RIFF".
        const HttpReply wav = HttpClient(rig.sim.hosts()).get(QUrl(saved[0].address), 5000);
        QVERIFY(wav.ok && wav.body.startsWith("RIFF"));
        // The service was told the file once: c_flag "1" for this incoming call, with a name
        // holding the caller's number.
        const auto reported = rig.sim.journal().withKind(QStringLiteral("update_recordFile"));
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported[0].field(QStringLiteral("c_flag")), QStringLiteral("1"));
        const QString name = reported[0].field(QStringLiteral("c_recordFile"));
        QVERIFY2(name.contains(kCaller) && name.endsWith(QStringLiteral(".wav")), qPrintable(name));
        // The file kept in the dated local tree for this desk and day holds the same bytes as the
        // fetched recording.
        QFile stored(QDir(records::tree(rig.app.path(), kDesk, rig.clock.today())).filePath(name));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), wav.body);
        // The ring alert closes once the call is done.
        QTRY_VERIFY(!d.alerts.shown);

        // A click-to-call, recorded: outgoing, its pop-up, its recording saved too.
        rig.ctx.view.setAutoRecord(true);
        rig.clock.advanceSecs(60);
        // Dials through the line; the pop-up and save follow from the library's events.
        d.line.dial(QStringLiteral("0299998888"));
        // The person called picks up once the line has placed the call (asked once: the answer
        // is an action, not a state to poll).
        QVERIFY(QTest::qWaitFor([&] { return d.sim().answer(QStringLiteral("0299998888")); }));
        QTRY_COMPARE(d.calls.popups.size(), 2);
        QCOMPARE(d.calls.popups.last(), qMakePair(QStringLiteral("0299998888"), 1));
        QTest::qWait(300);
        QVERIFY(d.sim().hangup(QStringLiteral("0299998888")));
        QTRY_COMPARE(saved.size(), 2);
        // The outgoing save has direction 1 and its report c_flag "0".
        QCOMPARE(saved[1].direction, 1);
        QTRY_COMPARE(rig.sim.journal().withKind(QStringLiteral("update_recordFile")).size(), 2);
        QCOMPARE(rig.sim.journal()
                     .withKind(QStringLiteral("update_recordFile"))
                     .last()
                     .field(QStringLiteral("c_flag")),
                 QStringLiteral("0"));

        // Missed.
        QVERIFY(d.sim().call(QStringLiteral("01055554444"), kDesk, true));
        QTRY_VERIFY(d.alerts.shown);
        QVERIFY(d.sim().hangup(QStringLiteral("01055554444")));
        QTRY_COMPARE(d.kinds(QStringLiteral("busyCall")).size(), 1);

        // A received SMS in Korean.
        QVERIFY(d.sim().sms(kCaller, kDesk, QStringLiteral("세금계산서 확인")));
        QTRY_COMPARE(d.alerts.sms.size(), 1);
        QCOMPARE(d.alerts.sms[0].detail, QStringLiteral("세금계산서 확인"));

        // A login with a wrong password shows the notice.
        lib.IMS_Login(id, QStringLiteral("wrong"));
        QTRY_VERIFY(rig.ctx.notices.shown(NoticeBoard::Notice::Telephony));
        // The failure's handler line is the last logged.
        QVERIFY(d.line.imsLog().last().startsWith(QStringLiteral(">>>> 로그인 실패했습니다.")));
    }
};

// QTEST_MAIN runs each private slot as a test; the moc include is needed because a Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(TestImsEvents)
#include "tst_imsevents.moc"
