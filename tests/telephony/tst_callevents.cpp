/*
 * Tests how the client handles call events. The first tests cover the pure rules that turn a
 * number and the service's lookup answer into alert lines (calllines::ringing and calllines::sms).
 * The rest play whole calls through officesim's line against a CallDesk whose alerts and pop-up
 * are faked. Each call test builds its own ClientRig with 20 customers and logs the desk in. It
 * then drives the line from the simulator, or calls the handler directly, and checks the alerts,
 * the call state, the recording timers and the requests officesim journaled. QTRY_ macros wait for
 * effects that arrive through the event loop.
 */
#include "calldesk.h"
#include "officesim/demodata.h"
#include "officesim/records.h"
#include "service/codec.h"
#include "service/textutil.h"
#include "support/strings.h"
#include "telephony/core/calllines.h"

#include <QtTest>
#include <memory>

using namespace tdx;
using namespace tdx::test;

namespace {

// The fields of the last request officesim received for an operation.
officesim::JournalEntry last(ClientRig &rig, const char *kind) {
    // withKind gives the journal's entries for one operation in order, so the last is the newest.
    // With none, an empty entry is returned instead.
    const auto all = rig.sim.journal().withKind(QString::fromLatin1(kind));
    return all.isEmpty() ? officesim::JournalEntry{} : all.last();
}

// Decodes the JSON with the service codec's flatten into the ResponseTable that the calllines
// functions take.
ResponseTable answer(const QByteArray &json) {
    ResponseTable t;
    flatten(json, t);
    return t;
}

// The colleague's desk of the ring group, logging in on the same line.
std::unique_ptr<SimulatedLguControl> colleagueOnLine(ClientRig &rig) {
    // A second simulated control on the same line port, logged in as the group's other desk,
    // 0212345679. Tests use it to answer group calls and to send peer messages. The unique_ptr
    // keeps it alive until the test returns.
    auto desk = std::make_unique<SimulatedLguControl>(
        QStringLiteral("127.0.0.1:%1").arg(rig.sim.server().linePort()));
    desk->Login(QStringLiteral("0212345679"), QStringLiteral("zekvorn5!"), QString());
    return desk;
}

// A demo customer's main number, stored as "02-661-3054".
const QString kCaller = QString::fromLatin1(officesim::Demo::kFormattedCaller);
// The company line the alerts show for kCaller: the company's name with the main-number suffix,
// because the caller matched the stored main number.
const QString kCallerLine = QStringLiteral("(주)오목교물산(대표번호)");

} // namespace

class TestCallEvents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- the rules of what the alerts show

    void ringingAlertLines_data() {
        // Each row holds the calling number, the service's answer, and the expected picture,
        // company line, employee line and detail. The detail is compared only when detailShown is
        // true.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("detailShown");
        // A one-customer answer with placeholders for m_gubun, m_com, m_hp, m_hp_ceo, m_tel,
        // u_name and content.
        const QByteArray row = "{\"return\":[{\"m_num\":\"7\",\"m_gubun\":\"%1\",\"m_com\":\"%2\","
                               "\"m_name\":\"kim\",\"m_hp\":\"%3\",\"m_name_ceo\":\"lee\","
                               "\"m_hp_ceo\":\"%4\",\"m_tel\":\"%5\",\"add_name\":\"park\","
                               "\"add_tel\":\"01077776666\",\"add_name_1\":\"\",\"add_tel_1\":\"\","
                               "\"add_name_2\":\"\",\"add_tel_2\":\"\",\"u_name\":\"%6\","
                               "\"content\":\"%7\"}]}";
        auto r = [&](const char *gubun, const char *com, const char *hp, const char *hpCeo,
                     const char *tel, const char *uName, const char *content) {
            // Each value is inserted after the earlier placeholders are already replaced, so only
            // a later placeholder inside a value would be touched. For example, "%2B82" goes in at
            // %5, after %2 is gone.
            return QByteArray(row)
                .replace("%1", gubun)
                .replace("%2", com)
                .replace("%3", hp)
                .replace("%4", hpCeo)
                .replace("%5", tel)
                .replace("%6", uName)
                .replace("%7", content);
        };
        const QString noreg = QStringLiteral("img/noreg.gif");
        // An empty list and a row whose result is "null" both mean an unknown number: the
        // unregistered picture and texts, and no detail.
        QTest::newRow("no row") << "0212345678" << QByteArray("{\"return\":[]}") << noreg
                                << "등록되지 않은 번호입니다."
                                << "배정된 직원이 없습니다."
                                << "" << false;
        QTest::newRow("null") << "0212345678" << QByteArray("{\"return\":[{\"result\":\"null\"}]}")
                              << noreg << "등록되지 않은 번호입니다."
                              << "배정된 직원이 없습니다."
                              << "" << false;
        // m_gubun "1" gives the personal picture and "2" the company one. The caller matches m_hp
        // even though it is stored with dashes, so the company line takes m_name.
        QTest::newRow("contact's mobile, a person")
            << "01011112222"
            << r("1", "A", "010-1111-2222", "01033334444", "0299998888", "김도윤", "지난 통화")
            << "img/personal.gif"
            << "A(kim)"
            << "배정된 직원 : 김도윤"
            << "지난 통화" << true;
        // u_name "null" gives the no-employee text and content "null" the no-recent-calls text,
        // while the detail is still shown.
        QTest::newRow("ceo's mobile, a company")
            << "01033334444" << r("2", "A", "", "01033334444", "", "null", "null")
            << "img/company.gif"
            << "A(lee)"
            << "배정된 직원이 없습니다."
            << "최근통화내역이 없습니다." << true;
        // The stored main number still matches despite brackets and blanks, giving the main-number
        // suffix. In content, the URL-encoded CR LF and the lone LF each become one blank, so
        // "a%0D%0Ab%0Ac" reads "a b c".
        QTest::newRow("main number written otherwise")
            << "0299998888" << r("2", "A", "", "", "(02) 9999 8888", "x", "a%0D%0Ab%0Ac")
            << "img/company.gif"
            << "A(대표번호)"
            << "배정된 직원 : x"
            << "a b c" << true;
        // "%2B82" is the URL-encoded "+82". The country-code form still matches the local number
        // 0299998888.
        QTest::newRow("country code form")
            << "0299998888" << r("2", "A", "", "", "%2B82 2 9999 8888", "x", "c")
            << "img/company.gif"
            << "A(대표번호)"
            << "배정된 직원 : x"
            << "c" << true;
        // When both the mobile and the main number match, the mobile wins and m_name is shown.
        QTest::newRow("mobile and main number alike: the mobile's name")
            << "0299998888" << r("2", "A", "02-9999-8888", "", "0299998888", "x", "c")
            << "img/company.gif"
            << "A(kim)"
            << "배정된 직원 : x"
            << "c" << true;
        // A match on add_tel shows add_name.
        QTest::newRow("additional number")
            << "01077776666" << r("2", "A", "", "", "", "x", "c") << "img/company.gif"
            << "A(park)"
            << "배정된 직원 : x"
            << "c" << true;
        // With no match, the company line is the bare company name.
        QTest::newRow("no number of the answer matches")
            << "0211112222" << r("2", "A", "", "", "", "x", "c") << "img/company.gif"
            << "A"
            << "배정된 직원 : x"
            << "c" << true;
        // m_com "null" leaves the company line empty.
        QTest::newRow("company null")
            << "0211112222" << r("2", "null", "", "", "", "x", "c") << "img/company.gif"
            << ""
            << "배정된 직원 : x"
            << "c" << true;
    }
    void ringingAlertLines() {
        QFETCH(QString, number);
        QFETCH(QByteArray, json);
        QFETCH(QString, picture);
        QFETCH(QString, company);
        QFETCH(QString, employee);
        QFETCH(QString, detail);
        QFETCH(bool, detailShown);
        // The number line is always the caller with dashes, whatever the answer holds; for
        // example, 01055554444 is shown as "010-5555-4444".
        const AlertLines l = calllines::ringing(number, answer(json));
        QCOMPARE(l.picture, picture);
        QCOMPARE(l.number, text::phoneWithDashes(number));
        QCOMPARE(l.company, company);
        QCOMPARE(l.employee, employee);
        QCOMPARE(l.detailShown, detailShown);
        if (detailShown)
            QCOMPARE(l.detail, detail);
    }

    void smsAlertLines() {
        // An unknown sender ("null") is unregistered, every line set anew.
        const AlertLines unknown =
            calllines::sms(QStringLiteral("01099990000"), QStringLiteral("안녕"),
                           answer("{\"return\":[{\"result\":\"null\"}]}"));
        QCOMPARE(unknown.picture, QStringLiteral("img/noreg.gif"));
        QCOMPARE(unknown.company, QStringLiteral("등록되지 않은 번호입니다."));
        QCOMPARE(unknown.employee, QStringLiteral("배정된 직원이 없습니다."));
        QVERIFY(!unknown.detailShown);
        // Nobody assigned: the service writes "null", the directory leaves it empty.
        for (const char *nobody : {"", "null"}) {
            const AlertLines known = calllines::sms(
                QStringLiteral("01011112222"), QStringLiteral("세금계산서\r\n확인"),
                answer(QByteArray(
                           "{\"return\":[{\"m_num\":\"7\",\"m_com\":\"A\",\"m_name\":\"kim\","
                           "\"m_hp\":\"010-1111-2222\",\"m_name_ceo\":\"lee\",\"m_hp_ceo\":\"\","
                           "\"u_name\":\"") +
                       nobody + "\"}]}"));
            QCOMPARE(known.picture, QStringLiteral("img/company.gif"));
            QCOMPARE(known.company, QStringLiteral("A(kim)"));
            QCOMPARE(known.employee, QStringLiteral("배정된 직원이 없습니다."));
            QCOMPARE(known.detail, QStringLiteral("세금계산서\r\n확인"));
            QVERIFY(known.detailShown);
        }
        // smsForService turns each of \v, \r and \n into "|", so "\r\n" gives two bars. The same
        // rule produces the "||" sent to the service in receivedSms.
        QCOMPARE(calllines::smsForService(QStringLiteral("a\vb\r\nc\nd")),
                 QStringLiteral("a|b||c|d"));
    }

    // ---- whole calls through the line

    void incomingAnswered() {
        // Twenty customers are loaded, enough to include the demo caller, so the first alert can
        // name it before the service answers.
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login());
        // The journal's sequence before the call, so that kindsSince sees only the requests this
        // call caused.
        const qint64 before = rig.sim.journal().lastSeq();
        QVERIFY(d.sim().call(kCaller, QStringLiteral("0212345678"), true));
        QTRY_COMPARE(d.alerts.ringing.size(), 2);
        // At once from the loaded customers, then from the service's answer.
        QCOMPARE(d.alerts.ringing[0].number, QStringLiteral("02-661-3054"));
        QCOMPARE(d.alerts.ringing[0].company, kCallerLine);
        QCOMPARE(d.alerts.ringing[1].company, kCallerLine);
        QCOMPARE(d.alerts.ringing[1].employee, QStringLiteral("배정된 직원 : 김도윤"));
        QVERIFY(d.alerts.ringing[1].detailShown);
        QCOMPARE(last(rig, "customer_tel").field(QStringLiteral("tel")), kCaller);
        QVERIFY(rig.kindsSince(before).contains(QStringLiteral("customer_tel")));
        // The desk announces an incoming ring to the group's other desks with a PEERMSG to
        // ALLDOMAIN. Its text is "ring" followed by the caller's number.
        QTRY_COMPARE(rig.sim.lineCommands(QStringLiteral("PEERMSG")),
                     QStringList{QStringLiteral("ALLDOMAIN ring") + kCaller});
        // This first pause comes from the incoming ring, through FakeAlerts::watch.
        QCOMPARE(d.alerts.pauses.first(), true);
        QCOMPARE(d.call.direction(), int(CallState::Incoming));

        QVERIFY(d.sim().answer(QStringLiteral("0212345678")));
        QTRY_COMPARE(d.calls.popups.size(), 1);
        // The pop-up gets the number and 0 as the direction of this incoming call; the outgoing
        // call in outgoingFailedAndConnected gets 1.
        QCOMPARE(d.calls.popups[0], qMakePair(kCaller, 0));
        // Connecting starts RecordingTrigger's start timer. The test checks that timer, not an
        // actual recording.
        QVERIFY(d.startRecord.isActive());
        QVERIFY(d.call.connected());
        QTRY_VERIFY(rig.todaysLogContains(QStringLiteral("sendListFrm_ListEvent_")));
        // The record log is named from the fake clock's date in yyyyMMdd form and is written in
        // CP949, hence the decode before searching it.
        const QByteArray records = rig.app.read(
            QStringLiteral("log/record_") + rig.clock.today().toString(QStringLiteral("yyyyMMdd")) +
            QStringLiteral(".txt"));
        QVERIFY(cp949::decode(records).contains(kCaller + QStringLiteral("_녹취시작")));

        QVERIFY(d.sim().hangup(QStringLiteral("0212345678")));
        QTRY_COMPARE(d.alerts.closes, 1);
        QVERIFY(d.stopRecord.isActive());
        QCOMPARE(d.alerts.pauses.last(), false);
        // An answered call counts as no missed call and sends neither busyCall nor failSend.
        QCOMPARE(rig.ctx.view.missedCalls().value(), 0);
        QVERIFY(d.kinds(QStringLiteral("busyCall")).isEmpty());
        QVERIFY(d.kinds(QStringLiteral("failSend")).isEmpty());
        QCOMPARE(d.call.lastEnded().direction, int(CallState::Incoming));
        // A call dialled before the recording's fetch does not change the ended call's direction
        // (the fetch reports it with that one).
        d.handler.onRing(QStringLiteral("ISDIAL:1|CALLERID:0299998888"));
        QCOMPARE(d.call.direction(), int(CallState::Outgoing));
        QCOMPARE(d.call.lastEnded().direction, int(CallState::Incoming));
        QCOMPARE(d.call.lastEnded().number, kCaller);
    }

    void incomingMissed() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login());
        QVERIFY(d.sim().call(QStringLiteral("01055554444"), QStringLiteral("0212345678"), true));
        QTRY_VERIFY(!d.alerts.ringing.isEmpty());
        QCOMPARE(d.alerts.ringing.last().company, QStringLiteral("등록되지 않은 번호입니다."));
        QVERIFY(d.sim().hangup(QStringLiteral("01055554444")));
        // Ending an unanswered incoming call with the missed-call check on sends busyCall once and
        // raises the missed-call count to 1.
        QTRY_COMPARE(d.kinds(QStringLiteral("busyCall")).size(), 1);
        const auto busy = last(rig, "busyCall");
        // The exact fields of the report, in order. u_num and c_name come from the logged-in demo
        // user.
        QCOMPARE(busy.fieldNames(),
                 strs({"pKind", "c_tel", "u_num", "c_name", "off_id", "telNo", "cercode"}));
        QCOMPARE(busy.field(QStringLiteral("c_tel")), QStringLiteral("01055554444"));
        QCOMPARE(busy.field(QStringLiteral("u_num")), QStringLiteral("1"));
        QCOMPARE(busy.field(QStringLiteral("c_name")), rig.session.user.name);
        QCOMPARE(rig.ctx.view.missedCalls().value(), 1);
        QVERIFY(d.calls.popups.isEmpty());

        // With the missed-call check off nothing is reported.
        rig.settings.write(QStringLiteral("chk_busy"), QStringLiteral("unchk"));
        QVERIFY(d.sim().call(QStringLiteral("01055554444"), QStringLiteral("0212345678"), true));
        // Waits until the second ring is the current call and its alert is up, so the hangup below
        // ends that ring and not a stale one.
        QTRY_VERIFY(d.call.number() == QStringLiteral("01055554444") && d.alerts.shown);
        QVERIFY(d.sim().hangup(QStringLiteral("01055554444")));
        QTRY_VERIFY(!d.alerts.shown);
        // A fixed wait, because the check is that nothing arrives: a late busyCall would show in
        // the count below.
        QTest::qWait(100);
        QCOMPARE(d.kinds(QStringLiteral("busyCall")).size(), 1);
        QCOMPARE(rig.ctx.view.missedCalls().value(), 1);
    }

    // The service's answer to a ring's lookup cannot be read: its message box waits until the
    // ring is handled, and while the user reads it the call's end is handled at once.
    void aMessageBoxHoldsNoLineEvent() {
        ClientRig rig(20);
        CallDesk d(rig);
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        // From here on, every data request gets an HTML page the client cannot read as an answer,
        // so the ring's lookup shows the data-error message.
        rig.sim.server().route(QStringLiteral("/Tandrivox/get_data.php"),
                               [](const officesim::Request &) {
                                   return officesim::Response::html("<html>busy</html>");
                               });
        bool endedWhileShown = false;
        int boxes = 0;
        // The hook runs inside the shown message box. Only the first box is checked; later ones
        // return at once.
        rig.prompter.onPrompt([&](const FakePrompter::Prompt &p) {
            if (++boxes > 1)
                return;
            QCOMPARE(p.text, QStringLiteral("데이터 전송오류 다시 시도하세요."));
            // The ring's handler is done by now: its alert is up, the queue takes events.
            QVERIFY(d.alerts.shown);
            QVERIFY(!d.line.events().busy());
            // Sent while the box is still open, this channel-out must be handled immediately,
            // which the next line observes as the alert being gone.
            Q_EMIT d.lgu.OnSendChannelOutEvent(QStringLiteral("CALLERID:01055554444"));
            endedWhileShown = !d.alerts.shown;
        });
        // The ring is emitted synchronously: by the time emit returns, the box has been shown and
        // the hook has run, so the checks below need no waiting.
        Q_EMIT d.lgu.OnSendRingEvent(QStringLiteral("CALLERID:01055554444|ISDIAL:0"));
        QVERIFY(boxes >= 1);
        QVERIFY(endedWhileShown);
        QVERIFY(!d.line.events().busy());
    }

    void incomingTakenAtAnotherDesk() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login());
        const auto colleagueDesk = colleagueOnLine(rig);
        SimulatedLguControl &colleague = *colleagueDesk;
        QTRY_VERIFY(colleague.IsConnected());
        // The group rings both desks; the colleague answers.
        QVERIFY(d.sim().call(QStringLiteral("01055554444"),
                             QString::fromLatin1(officesim::Demo::kGroupPilot)));
        QTRY_VERIFY(d.alerts.shown);
        QVERIFY(d.sim().answer(QStringLiteral("0212345679")));
        // A fixed wait, because the checks below are that no pop-up and no recording start arrive.
        QTest::qWait(200);
        // Not connected here: no pop-up, no recording start.
        QVERIFY(d.calls.popups.isEmpty());
        QVERIFY(!d.startRecord.isActive());
        QVERIFY(d.sim().hangup(QStringLiteral("0212345679")));
        QTRY_VERIFY(!d.alerts.shown);
        // This desk did not take it: a missed call here, as the line reports it to this desk.
        QTRY_COMPARE(d.kinds(QStringLiteral("busyCall")).size(), 1);
    }

    void outgoingFailedAndConnected() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login());
        // A busy callee makes the outgoing call fail. That is reported once as failSend, with the
        // dialled number as c_tel.
        d.sim().setBusy(QStringLiteral("01077778888"), true);
        d.lgu.MakeCall(QStringLiteral("01077778888"), QString(), QString());
        QTRY_COMPARE(d.kinds(QStringLiteral("failSend")).size(), 1);
        QCOMPARE(last(rig, "failSend").field(QStringLiteral("c_tel")),
                 QStringLiteral("01077778888"));
        QVERIFY(d.alerts.ringing.isEmpty()); // an outgoing call shows no alert
        // No peer message either: only incoming rings are announced to colleagues.
        QVERIFY(rig.sim.lineCommands(QStringLiteral("PEERMSG")).isEmpty());

        d.sim().setBusy(QStringLiteral("01077778888"), false);
        d.lgu.MakeCall(QStringLiteral("01077778888"), QString(), QString());
        // Every channel list of an outgoing call opens the pop-up and the recording start.
        QTRY_COMPARE(d.calls.popups.size(), 1);
        QVERIFY(d.sim().answer(QStringLiteral("01077778888")));
        // Answering brings a second channel list and so a second pop-up, with direction 1 for
        // outgoing.
        QTRY_COMPARE(d.calls.popups.size(), 2);
        QCOMPARE(d.calls.popups[1], qMakePair(QStringLiteral("01077778888"), 1));
        QVERIFY(d.sim().hangup(QStringLiteral("01077778888")));
        QTRY_VERIFY(d.stopRecord.isActive());
        // A fixed wait before checking that the connected call's end adds no second failSend.
        QTest::qWait(100);
        QCOMPARE(d.kinds(QStringLiteral("failSend")).size(), 1); // a connected call: no report
    }

    void colleaguesRinging() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login());
        const auto colleagueDesk = colleagueOnLine(rig);
        SimulatedLguControl &colleague = *colleagueDesk;
        QTRY_VERIFY(colleague.IsConnected());
        // This desk's own extension, the end of 0212345678. The "igwan" message at the end of this
        // test is addressed to it.
        QTRY_COMPARE(d.line.ownExtension(), QStringLiteral("5678"));
        // The inner timer closes a colleague's ring alert. It is shortened here from the desk's
        // 5000 ms so the close below happens well within the QTRY timeout.
        d.inner.setInterval(200);

        // Without the all-incoming-calls box nothing shows.
        colleague.SendPeerMsg(QStringLiteral("0"), QString(), QStringLiteral("ALLDOMAIN"),
                              QStringLiteral("ring") + kCaller);
        QTest::qWait(200);
        QVERIFY(d.alerts.ringing.isEmpty());

        // With the all-incoming-calls box on, a colleague's ring is looked up and shown like the
        // desk's own ring.
        rig.ctx.view.setAllIncomingCalls(true);
        colleague.SendPeerMsg(QStringLiteral("0"), QString(), QStringLiteral("ALLDOMAIN"),
                              QStringLiteral("ring") + kCaller);
        // At once from the loaded customers, then from the service's answer.
        QTRY_COMPARE(d.alerts.ringing.size(), 2);
        QCOMPARE(d.alerts.ringing[0].company, kCallerLine);
        QCOMPARE(d.alerts.ringing[1].company, kCallerLine);
        QVERIFY(d.alerts.ringing[1].detailShown);
        QVERIFY(d.inner.isActive());
        QTRY_VERIFY(!d.alerts.shown); // t_inner closes it
        QCOMPARE(d.alerts.pauses.last(), false);

        // One's own "ring" comes back from the line: ignored. So is a message that is no ring.
        d.line.control().SendPeerMsg(QStringLiteral("0"), QString(), QStringLiteral("ALLDOMAIN"),
                                     QStringLiteral("ring01011112222"));
        colleague.SendPeerMsg(QStringLiteral("0"), QString(), QStringLiteral("ALLDOMAIN"),
                              QStringLiteral("hello01011112222"));
        QTest::qWait(300);
        QCOMPARE(d.alerts.ringing.size(), 2);

        // While the user's own call rings, a colleague's ring leaves its alert alone.
        QVERIFY(d.sim().call(QStringLiteral("01055554444"), QStringLiteral("0212345678"), true));
        // The own ring adds two alerts, one from the loaded customers and one from the service,
        // making four.
        QTRY_COMPARE(d.alerts.ringing.size(), 4);
        colleague.SendPeerMsg(QStringLiteral("0"), QString(), QStringLiteral("ALLDOMAIN"),
                              QStringLiteral("ring") + kCaller);
        // After 400 ms, longer than the 200 ms inner timer, the own alert is still up and no
        // colleague alert was added.
        QTest::qWait(400);
        QCOMPARE(d.alerts.ringing.size(), 4);
        QVERIFY(d.alerts.shown);
        QCOMPARE(d.alerts.ringing.last().number, QStringLiteral("010-5555-4444"));

        // "igwan" refreshes the notification count.
        colleague.SendPeerMsg(QStringLiteral("0"), QString(), QStringLiteral("5678"),
                              QStringLiteral("igwan"));
        QTRY_COMPARE(d.alerts.refreshes, 1);
    }

    void receivedSms() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login());
        QVERIFY(d.sim().sms(kCaller, QStringLiteral("0212345678"),
                            QStringLiteral("세금\r\n확인 부탁")));
        QTRY_COMPARE(d.alerts.sms.size(), 1);
        QCOMPARE(d.alerts.sms[0].company, QStringLiteral("(주)오목교물산")); // no mobile of theirs
        QCOMPARE(d.alerts.sms[0].detail, QStringLiteral("세금\r\n확인 부탁"));
        // The message is also reported to the service as received_sms, with c_tel set to the
        // sender.
        QTRY_COMPARE(d.kinds(QStringLiteral("received_sms")).size(), 1);
        QCOMPARE(last(rig, "received_sms").field(QStringLiteral("smsmsg")),
                 QStringLiteral("세금||확인 부탁"));
        QCOMPARE(last(rig, "received_sms").field(QStringLiteral("c_tel")), kCaller);
        // From no customer: unregistered.
        QVERIFY(d.sim().sms(QStringLiteral("01099990000"), QStringLiteral("0212345678"),
                            QStringLiteral("x")));
        QTRY_COMPARE(d.alerts.sms.size(), 2);
        QCOMPARE(d.alerts.sms[1].company, QStringLiteral("등록되지 않은 번호입니다."));
    }

    void oddEvents() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login());
        // A ring without ISDIAL: logged, no direction, so its end reports nothing.
        d.handler.onRing(QStringLiteral("CALLERID:01012345678"));
        QCOMPARE(d.call.direction(), int(CallState::Unknown));
        QVERIFY(d.alerts.ringing.isEmpty());
        // The end of that directionless ring. The log line is checked after it.
        d.handler.onChannelOut(QString());
        QVERIFY(rig.todaysLogContains(QStringLiteral("ISDIAL unreadable: CALLERID:01012345678")));
        // A channel-out with no call in progress, a ring without a caller, a 40-digit number.
        d.handler.onChannelOut(QString());
        // A ring with ISDIAL but no caller; the check at the end shows it caused no lookup and no
        // peer message.
        d.handler.onRing(QStringLiteral("ISDIAL:0"));
        const QString forty(40, QLatin1Char('1'));
        // Forty digits are kept whole as the call's number and looked up as an unknown caller.
        d.handler.onRing(QStringLiteral("ISDIAL:0|CALLERID:") + forty);
        QCOMPARE(d.call.number(), forty);
        QCOMPARE(d.alerts.ringing.last().company, QStringLiteral("등록되지 않은 번호입니다."));
        // Two rings before an end, then the end: one missed call, for the last number.
        d.handler.onChannelOut(QString());
        QTest::qWait(50);
        QCOMPARE(d.kinds(QStringLiteral("failSend")).size(), 0);
        const auto busy = rig.sim.journal().withKind(QStringLiteral("busyCall"));
        QCOMPARE(busy.size(), 1);
        QCOMPARE(busy.last().field(QStringLiteral("c_tel")), forty);
        // The ring without a caller asked the service nothing and told the colleagues nothing.
        QCOMPARE(d.kinds(QStringLiteral("customer_tel")).size(), 1);
        QTRY_COMPARE(rig.sim.lineCommands(QStringLiteral("PEERMSG")),
                     QStringList{QStringLiteral("ALLDOMAIN ring") + forty});
    }

    void aServiceThatDoesNotAnswer() {
        // The lookup gets no answer: the alert still shows the number and what the loaded
        // customers know, and the window keeps running.
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login());
        // Every data request now gets HTTP 503.
        rig.sim.server().route(
            QStringLiteral("/Tandrivox/get_data.php"),
            [](const officesim::Request &) { return officesim::Response::text("busy", 503); });
        d.handler.onRing(QStringLiteral("ISDIAL:0|CALLERID:") + kCaller);
        // Checked right after the synchronous onRing: the alert from the loaded customers is
        // already there, without waiting for the failing service.
        QCOMPARE(d.alerts.ringing.size(), 1);
        QCOMPARE(d.alerts.ringing[0].company, kCallerLine);
        QCOMPARE(d.alerts.ringing[0].number, QStringLiteral("02-661-3054"));
        QVERIFY(d.alerts.shown);
        // A caller the loaded customers do not know: the alert says so.
        d.handler.onRing(QStringLiteral("ISDIAL:0|CALLERID:01044443333"));
        QCOMPARE(d.alerts.ringing.last().company, QStringLiteral("등록되지 않은 번호입니다."));
    }
};

// QTEST_MAIN creates the application object and runs every private slot. Each *_data slot supplies
// the rows for the test of the same name.
QTEST_MAIN(TestCallEvents)
#include "tst_callevents.moc"
