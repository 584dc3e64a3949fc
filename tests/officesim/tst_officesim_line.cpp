// The telephone line as a PBX, driven through raw desks on the line and the "/sim/line/" requests.
#include "officesim/demodata.h"
#include "officesim/line.h"
#include "support/officesimfixture.h"
#include "support/strings.h"
#include "wireclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QtTest>

using namespace wiretest;
using tdx::test::OfficesimFixture;
using tdx::test::strs;

namespace {

// The last four digits of each desk number are its extension, as used in MAKECALL, TRANSFER and
// PEERMSG and reported as INEXTEN.
const QString kA = QStringLiteral("0212345678"); // ring group with kB
const QString kB = QStringLiteral("0212345679");
// kC is outside kA's ring group.
const QString kC = QStringLiteral("0212345680");
const QString kD = QStringLiteral("0212345681");
// A number outside the office, used as the caller.
const QString kOutside = QStringLiteral("0299998888");
const QString kNow = QStringLiteral("20261211100000");

} // namespace

class TestOfficesimLine : public QObject {
    Q_OBJECT

    std::unique_ptr<OfficesimFixture> sim;
    // The line of the current test's simulator.
    officesim::Line &line() { return sim->server().line(); }

    // The calls the service lists for the staff member at a desk: "c_flag c_tel".
    QStringList history(const QString &desk) {
        QStringList out;
        // Joins calls to staff by u_num; line_call <> 0 keeps only the calls the line logged, in
        // insertion order.
        QSqlQuery q = sim->server().store().exec(
            QStringLiteral("SELECT c.c_flag, c.c_tel FROM calls c JOIN staff s ON s.u_num = "
                           "c.u_num WHERE s.u_tel = ? AND c.line_call <> 0 ORDER BY c.c_num"),
            {desk});
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return out;
    }
    // The first logged-in desk with that phone; an empty object otherwise, so a state read from it
    // is an empty string.
    QJsonObject deskStatus(const QString &phone) {
        for (const QJsonValue &v : line().status().value(QStringLiteral("desks")).toArray())
            if (v.toObject().value(QStringLiteral("phone")).toString() == phone &&
                v.toObject().value(QStringLiteral("loggedIn")).toBool())
                return v.toObject();
        return {};
    }
    Answer get(const QString &pathAndQuery) {
        return Sender{*sim, QStringLiteral("http")}.get(pathAndQuery);
    }
    // A "/sim/line/…" request as a script sends it; whether the line did it.
    bool act(const QString &what, const QString &query) {
        // Reads the "ok" member of the JSON answer; an answer that is not JSON reads as false.
        const Answer a = get(QStringLiteral("/sim/line/") + what + QLatin1Char('?') + query);
        return QJsonDocument::fromJson(a.raw).object().value(QStringLiteral("ok")).toBool();
    }

private Q_SLOTS:
    void init() {
        sim = startSim(20);
        // QVERIFY2 prints the fixture's error text when the simulator does not start.
        QVERIFY2(sim->ok(), qPrintable(sim->error()));
    }
    void cleanup() { sim.reset(); }

    // Covers commands before login, a refused login, repeated SETTING before a login, logout, and
    // a link dropped after it.
    void loginSettingsAndCommandErrors() {
        LineDesk a(*sim, QStringLiteral("lgu"));
        // Before login a command is answered as a command result, not a command error.
        a.send({QStringLiteral("MAKECALL"), kOutside});
        QCOMPARE(a.take(), strs({"commandresult MAKECALL:FAIL|REASON:not logged in"}));
        // A refused login comes back as a command error.
        a.send({QStringLiteral("LOGIN"), kA, QStringLiteral("wrong")});
        QCOMPARE(a.take(), strs({"cmderror LOGIN RESULT:FAIL|REASON:login refused"}));
        // The control's settings come before every login, as often as it logs in.
        for (int i = 0; i < 3; ++i)
            a.send({QStringLiteral("SETTING"), QStringLiteral("40"), QStringLiteral("15")});
        // Three SETTING lines before a login leave no output once the login succeeds.
        QVERIFY(a.login(kA));
        QCOMPARE(a.drain(), QStringList());
        // The extension is the last four digits of the desk number.
        QCOMPARE(deskStatus(kA).value(QStringLiteral("extension")).toString(),
                 QStringLiteral("5678"));

        // Logged out, a dropped link ends nothing and tells nobody anything.
        a.send({QStringLiteral("LOGOUT")});
        // Logout is processed as the line reads the socket, so the check retries until it shows.
        QTRY_VERIFY(!line().loggedIn(kA));
        a.close();
        QCOMPARE(a.drain(), QStringList());
        // With kA logged out and kB never logged in, nothing in the group can ring, so the call is
        // refused.
        QVERIFY(!act(QStringLiteral("call"), QStringLiteral("from=%1&to=%2").arg(kOutside, kA)));
    }

    // Covers a group ring, answering at one desk, the other desks' end lines, the call history,
    // and a direct call.
    void groupRingAnsweredAtOneDesk() {
        LineDesk a(*sim, QStringLiteral("lgu")), b(*sim, QStringLiteral("ims")),
            c(*sim, QStringLiteral("lgu"));
        QVERIFY(a.login(kA) && b.login(kB) && c.login(kC));
        QVERIFY(act(QStringLiteral("call"), QStringLiteral("from=%1&to=%2").arg(kOutside, kA)));
        // The LG U+ desk gets a ring line; the IMS desk gets an event with the caller and its own
        // number.
        QCOMPARE(a.take(), strs({"ring ISDIAL:0|CALLERID:0299998888"}));
        QCOMPARE(b.take(), strs({"7/1/0 0299998888 0212345679"}));
        // kC is logged in but outside the group, so it hears nothing.
        QCOMPARE(c.drain(), QStringList()); // not in the group
        QCOMPARE(deskStatus(kA).value(QStringLiteral("state")).toString(),
                 QStringLiteral("ringing"));

        QVERIFY(act(QStringLiteral("answer"), QStringLiteral("desk=") + kA));
        QCOMPARE(a.take(),
                 QStringList{QStringLiteral("channellist INEXTEN:5678|CHANNEL1:5060-1|"
                                            "CALLER1ID:0299998888|CALLER2ID:0212345678")});
        // Taken elsewhere: the IMS desk's call ends with the cause the library gives.
        QCOMPARE(b.take(), strs({"14/1/16915 0299998888 0212345679 20261211100000"}));
        // The call is taken, so a second answer is refused.
        QVERIFY(!act(QStringLiteral("answer"), QStringLiteral("desk=") + kB));
        QCOMPARE(deskStatus(kA).value(QStringLiteral("state")).toString(),
                 QStringLiteral("connected"));

        QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("desk=") + kA));
        QCOMPARE(a.take(), strs({"channelout CHANNEL1:1"}));
        // Flag 1 is logged for the desk that answered.
        QCOMPARE(history(kA), strs({"1 0299998888"}));
        QCOMPARE(history(kB), QStringList()); // a colleague took it

        // Two LG U+ desks: the one that did not answer sees a channel list without "5060-",
        // then the channel out.
        b.close();
        // kB logs in again over the LG U+ protocol, so two LG U+ desks ring together.
        LineDesk b2(*sim, QStringLiteral("lgu"));
        QVERIFY(b2.login(kB));
        // The caller's dashes are removed: 010-5555-4444 rings as 01055554444.
        QVERIFY(act(QStringLiteral("call"), QStringLiteral("from=010-5555-4444&to=") +
                                                QString::fromLatin1(officesim::Demo::kGroupPilot)));
        QCOMPARE(a.take(), strs({"ring ISDIAL:0|CALLERID:01055554444"}));
        QCOMPARE(b2.take(), strs({"ring ISDIAL:0|CALLERID:01055554444"}));
        QVERIFY(act(QStringLiteral("answer"), QStringLiteral("desk=") + kB));
        // This is the run's second call, so the answering desk's channel carries -2 on both sides.
        const QStringList elsewhere = a.take(2);
        QCOMPARE(elsewhere, strs({"channellist INEXTEN:5678|CHANNEL1:SIP/5679-2|CALLER1ID:"
                                  "01055554444|CALLER2ID:0212345678",
                                  "channelout CHANNEL1:2"}));
        QVERIFY(!elsewhere[0].contains(QLatin1String("5060-")));
        QCOMPARE(b2.take(), strs({"channellist INEXTEN:5679|CHANNEL1:5060-2|CALLER1ID:01055554444|"
                                  "CALLER2ID:0212345679"}));
        // "direct" rings the one desk only.
        QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("desk=") + kB));
        QVERIFY(act(QStringLiteral("call"),
                    QStringLiteral("from=%1&to=%2&direct=1").arg(kOutside, kA)));
        QCOMPARE(a.take(), strs({"ring ISDIAL:0|CALLERID:0299998888"}));
        // This channel-out is kB's own hangup of call 2; the drain after it shows the direct call
        // did not ring kB.
        QCOMPARE(b2.take(), strs({"channelout CHANNEL1:2"}));
        QCOMPARE(b2.drain(), QStringList());
    }

    // Covers a caller who gives up, the busyCall report on that call, and a call declined at every
    // desk.
    void missedCallAndItsReport() {
        LineDesk a(*sim, QStringLiteral("lgu")), b(*sim, QStringLiteral("ims"));
        QVERIFY(a.login(kA) && b.login(kB));
        QVERIFY(act(QStringLiteral("call"), QStringLiteral("from=%1&to=%2").arg(kOutside, kA)));
        // Drops the ring lines so the next takes read only the end of the call.
        a.take();
        b.take();
        // The caller gives up.
        QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("number=") + kOutside));
        QCOMPARE(a.take(), strs({"channelout CHANNEL1:1"}));
        // The IMS desk gets an end event with a non-zero cause followed by a separate event for
        // the missed call.
        QCOMPARE(b.take(2), strs({"14/1/16907 0299998888 0212345679 20261211100000",
                                  "9/1/0 0299998888 0212345679 20261211100000"}));
        // Flag 2 is logged at both desks that rang.
        QCOMPARE(history(kA), strs({"2 0299998888"}));
        QCOMPARE(history(kB), strs({"2 0299998888"}));
        // The client's "busyCall" marks the listed call instead of adding a second one.
        Sender s{*sim};
        // The busyCall report marks the first call's row reported instead of adding a row.
        QCOMPARE(s.data("\"pKind\":\"busyCall\",\"c_tel\":\"0299998888\",\"u_num\":\"1\","
                        "\"c_name\":\"x\"")
                     .first(),
                 QStringLiteral("complete"));
        QCOMPARE(history(kA), strs({"2 0299998888"}));
        QCOMPARE(sim->server()
                     .store()
                     .scalar(QStringLiteral("SELECT reported FROM calls WHERE line_call = 1 AND "
                                            "u_num = 1"))
                     .toInt(),
                 1);

        // Declined at every desk that rang: the caller hears busy.
        QVERIFY(act(QStringLiteral("call"), QStringLiteral("from=%1&to=%2").arg(kOutside, kA)));
        a.take();
        b.take();
        // Hanging up a ringing desk declines it there only; the call keeps ringing at kB.
        QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("desk=") + kA));
        QCOMPARE(a.take(), strs({"channelout CHANNEL1:2"}));
        QCOMPARE(b.drain(), QStringList()); // still ringing there
        QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("desk=") + kB));
        QCOMPARE(b.take(), strs({"14/1/16897 0299998888 0212345679 20261211100000"}));
        // Once the last ringing desk declines, the line has no call left.
        QVERIFY(line().status().value(QStringLiteral("calls")).toArray().isEmpty());
    }

    // Covers a pickup with nothing ringing and then one of a call ringing at kC, with its history.
    void pickupOfACallRingingElsewhere() {
        LineDesk c(*sim, QStringLiteral("lgu")), d(*sim, QStringLiteral("ims"));
        QVERIFY(c.login(kC) && d.login(kD));
        QVERIFY(!act(QStringLiteral("pickup"), QStringLiteral("desk=") + kD)); // nothing rings
        QVERIFY(act(QStringLiteral("call"), QStringLiteral("from=%1&to=%2").arg(kOutside, kC)));
        c.take();
        // The pickup names the desk that is ringing.
        QVERIFY(act(QStringLiteral("pickup"), QStringLiteral("desk=%1&ringing=%2").arg(kD, kC)));
        // The picking desk gets its pickup event, then the connect event with the start time.
        QCOMPARE(d.take(2), strs({"21/1/0 0299998888 0212345681",
                                  "13/1/0 0299998888 0212345681 20261211100000"}));
        // The ringing desk sees the call go to SIP/5681 and then its channel close.
        QCOMPARE(c.take(2), strs({"channellist INEXTEN:5680|CHANNEL1:SIP/5681-1|CALLER1ID:"
                                  "0299998888|CALLER2ID:0212345680",
                                  "channelout CHANNEL1:1"}));
        // No row is written until the call ends.
        QCOMPARE(history(kD), QStringList()); // still in progress
        QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("number=") + kOutside));
        QCOMPARE(d.take(), strs({"14/1/0 0299998888 0212345681 20261211100000"}));
        QCOMPARE(history(kD), strs({"1 0299998888"}));
    }

    // Covers outgoing calls that are answered, busy, unanswered, made to a desk nobody is logged
    // in at, and made to an extension in the office.
    void outgoingCallsAsTheProviderGivesThem() {
        LineDesk a(*sim, QStringLiteral("lgu")), b(*sim, QStringLiteral("lgu"));
        QVERIFY(a.login(kA) && b.login(kB));
        // Ringing out, then answered: a channel list for each.
        a.send({QStringLiteral("MAKECALL"), QStringLiteral("010-1234-5678")});
        // ISDIAL:1 marks an outgoing ring, and the dialled number loses its dashes; INEXTEN is
        // empty on outgoing channel lists.
        QCOMPARE(a.take(2), strs({"ring ISDIAL:1|CALLERID:01012345678",
                                  "channellist INEXTEN:|CHANNEL1:SIP/5678-1|CALLER1ID:0212345678|"
                                  "CALLER2ID:01012345678"}));
        // A second call while in one is refused as a command result, not a command error.
        a.send({QStringLiteral("MAKECALL"), kOutside});
        // A second MAKECALL during a call is refused with reason busy.
        QCOMPARE(a.take(), strs({"commandresult MAKECALL:FAIL|REASON:busy"}));
        QVERIFY(act(QStringLiteral("answer"), QStringLiteral("number=01012345678")));
        QCOMPARE(a.take(), strs({"channellist INEXTEN:|CHANNEL1:5060-1|CALLER1ID:0212345678|"
                                 "CALLER2ID:01012345678"}));
        QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("number=01012345678")));
        QCOMPARE(a.take(), strs({"channelout CHANNEL1:1"}));

        // A busy number, a desk nobody is logged in at, a desk in a call: a ring, then the
        // channel out with no channel list between.
        QVERIFY(act(QStringLiteral("busy"), QStringLiteral("number=") + kOutside));
        // 5681 is kD's extension and no one is logged in there, so kB gets a ring and then its
        // channel out.
        QVERIFY(act(QStringLiteral("call"), QStringLiteral("from=%1&to=5681").arg(kB)));
        QCOMPARE(b.take(2), strs({"ring ISDIAL:1|CALLERID:0212345681", "channelout CHANNEL1:2"}));
        // Both the busy number and the empty desk give a ring and then a channel out.
        for (const QString &number : {kOutside, QStringLiteral("5681")}) {
            a.send({QStringLiteral("MAKECALL"), number});
            const QStringList got = a.take(2);
            QCOMPARE(got.size(), 2);
            QVERIFY(got[0].startsWith(QLatin1String("ring ISDIAL:1|")));
            QVERIFY(got[1].startsWith(QLatin1String("channelout ")));
        }
        QVERIFY(act(QStringLiteral("busy"), QStringLiteral("number=%1&on=0").arg(kOutside)));
        // The answered outgoing call is logged with flag 0 and each failed one with 10; the
        // extension 5681 is stored as 0212345681.
        QCOMPARE(history(kA), strs({"0 01012345678", "10 0299998888", "10 0212345681"}));
        QCOMPARE(a.drain(), QStringList());

        // An extension of the office rings that desk with the caller's number.
        a.send({QStringLiteral("MAKECALL"), QStringLiteral("5679")});
        // Calls 1 to 4 came before (the answered one, kB's, and the two failed ones), so this is
        // channel 5.
        QCOMPARE(a.take(2), strs({"ring ISDIAL:1|CALLERID:0212345679",
                                  "channellist INEXTEN:|CHANNEL1:SIP/5678-5|CALLER1ID:0212345678|"
                                  "CALLER2ID:0212345679"}));
        // The called desk rings with the calling desk's number.
        QCOMPARE(b.take(), strs({"ring ISDIAL:0|CALLERID:0212345678"}));
        QVERIFY(act(QStringLiteral("answer"), QStringLiteral("desk=") + kB));
        QCOMPARE(b.take(), strs({"channellist INEXTEN:5679|CHANNEL1:5060-5|CALLER1ID:0212345678|"
                                 "CALLER2ID:0212345679"}));
        QCOMPARE(a.take(), strs({"channellist INEXTEN:|CHANNEL1:5060-5|CALLER1ID:0212345678|"
                                 "CALLER2ID:0212345679"}));
        // A desk that drops ends its call; the other party is told.
        b.close();
        // Closing kB's link ends its call, and kA gets the channel out.
        QCOMPARE(a.take(), strs({"channelout CHANNEL1:5"}));
        QTRY_VERIFY(!line().loggedIn(kB));
    }

    // Two click calls are recorded and fetched, an unknown recording gets 404, and a click call to
    // a busy party ends with a cause.
    void clickCallWithItsRecording() {
        LineDesk a(*sim, QStringLiteral("ims"));
        QVERIFY(a.login(kA));
        QList<QByteArray> recordings;
        for (int call = 0; call < 2; ++call) {
            a.send({QStringLiteral("CLICKCALL"), QStringLiteral("01077778888"), QStringLiteral("1"),
                    QStringLiteral("1"), QStringLiteral("0")});
            // Three events in order, the last with RINGBACK.
            QCOMPARE(a.take(3),
                     strs({"1/770/0 0212345678 01077778888", "1/773/0 0212345678 01077778888",
                           "1/769/0 0212345678 01077778888 RINGBACK"}));
            QVERIFY(act(QStringLiteral("answer"), QStringLiteral("desk=") + kA));
            QCOMPARE(a.take(2), strs({"11/1/0 0212345678 01077778888 20261211100000",
                                      "1/775/0 0212345678 01077778888"}));
            // Two seconds talked: a recording of two seconds.
            const QDateTime at = sim->server().now();
            // The clock is moved two seconds for the hangup, so the end event stamps 100002 and
            // the WAV holds 44 + 2 × 16000 bytes.
            sim->server().setClock([at] { return at.addSecs(2); });
            QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("desk=") + kA));
            const QStringList end = a.take(3);
            // The clock is restored after the three end events are read, so the next call starts
            // at the base instant again.
            sim->server().setClock([at] { return at; });
            QCOMPARE(end.value(0), QStringLiteral("1/776/0 0212345678 01077778888"));
            QVERIFY2(end.value(1).startsWith(
                         QLatin1String("1/771/0 0212345678 01077778888 stop http://127.0.0.1:")),
                     qPrintable(end.value(1)));
            QVERIFY(end.value(1).endsWith(QLatin1String(".wav")));
            QCOMPARE(end.value(2), QStringLiteral("12/1/0 0212345678 01077778888 20261211100002"));
            // The URL is the fifth space-separated field of the stop event; only its path is
            // requested from the simulator.
            const Answer wav = get(QUrl(end.value(1).section(QLatin1Char(' '), 4)).path());
            QCOMPARE(wav.status, 200);
            recordings << wav.raw;
        }
        for (const QByteArray &w : recordings) {
            QCOMPARE(w.left(4), QByteArray("RIFF"));
            QCOMPARE(w.mid(8, 8), QByteArray("WAVEfmt "));
            QCOMPARE(w.size(), 44 + 2 * 16000);
        }
        // The two recordings differ in content though both last two seconds.
        QVERIFY(recordings[0] != recordings[1]);
        QCOMPARE(get(QStringLiteral("/sim/rec/99.wav")).status, 404);

        // A busy party: the service stops with the cause, no recording, no call.
        line().setBusy(QStringLiteral("01077778888"), true);
        a.send({QStringLiteral("CLICKCALL"), QStringLiteral("01077778888"), QStringLiteral("1"),
                QStringLiteral("1"), QStringLiteral("0")});
        // A busy party gives three events and no fourth; the last carries a non-zero cause and no
        // URL.
        QCOMPARE(a.take(3),
                 strs({"1/770/0 0212345678 01077778888", "1/773/0 0212345678 01077778888",
                       "1/771/16909 0212345678 01077778888 stop"}));
        QCOMPARE(a.drain(), QStringList());
    }

    // TERMREC_START without a call, then with one, and the recording URL after the hangup.
    void incomingRecordingOfAnImsDesk() {
        LineDesk b(*sim, QStringLiteral("ims"));
        QVERIFY(b.login(kB));
        b.send({QStringLiteral("TERMREC_START")});
        // The double space is the empty other-party field.
        QCOMPARE(b.take(), strs({"8/775/32782  0212345679"})); // no call: no other party
        QVERIFY(act(QStringLiteral("call"), QStringLiteral("from=%1&to=%2").arg(kOutside, kB)));
        QVERIFY(act(QStringLiteral("answer"), QStringLiteral("desk=") + kB));
        // Drops the ring and answer events.
        b.take(2);
        b.send({QStringLiteral("TERMREC_START")});
        // The recording name is the extension, the call's start time and .wav.
        QCOMPARE(b.take(2), strs({"8/770/0 0299998888 0212345679",
                                  "8/775/0 0299998888 0212345679 5679_20261211100000.wav"}));
        QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("number=") + kOutside));
        const QStringList end = b.take(3);
        // After the hangup the first event carries the recording URL.
        QVERIFY2(end.value(0).startsWith(QLatin1String("8/776/0 0299998888 0212345679 http://")) &&
                     end.value(0).endsWith(QLatin1String(".wav")),
                 qPrintable(end.value(0)));
        QCOMPARE(end.value(1), QStringLiteral("8/771/0 0299998888 0212345679"));
        QCOMPARE(end.value(2), QStringLiteral("14/1/0 0299998888 0212345679 20261211100000"));
    }

    // Covers refused transfers, a blind transfer to an extension, and attended transfers that are
    // declined and then answered.
    void transferKeepsTheCallersNumber() {
        LineDesk a(*sim, QStringLiteral("lgu")), c(*sim, QStringLiteral("lgu")),
            d(*sim, QStringLiteral("ims"));
        QVERIFY(a.login(kA) && c.login(kC) && d.login(kD));
        // direct=1 rings only kA, so its ring group plays no part.
        QVERIFY(act(QStringLiteral("call"),
                    QStringLiteral("from=%1&to=%2&direct=1").arg(kOutside, kA)));
        QVERIFY(act(QStringLiteral("answer"), QStringLiteral("desk=") + kA));
        // Drops the ring and answer lines.
        a.take(2);
        // Refused as the provider refuses it: the call stays.
        a.send({QStringLiteral("TRANSFER"), QStringLiteral("5683")});
        // An extension with no desk cannot be reached, and the call stays at kA.
        QCOMPARE(a.take(), strs({"commandresult TRANSFER:FAIL|TARGET:5683|REASON:not reachable"}));
        // kD is made busy with a ringing call, so a transfer to it is refused with reason busy.
        QVERIFY(act(QStringLiteral("call"), QStringLiteral("from=01011112222&to=") + kD));
        d.take();
        a.send({QStringLiteral("TRANSFER"), kD});
        QCOMPARE(a.take(), strs({"commandresult TRANSFER:FAIL|TARGET:0212345681|REASON:busy"}));
        QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("number=01011112222")));
        // Drops kD's two end events of that call.
        d.take(2);

        // Blind, to an extension: the transferring desk is out at once.
        a.send({QStringLiteral("TRANSFER"), QStringLiteral("5680")});
        // A blind transfer ends kA's part at once, before kC answers.
        QCOMPARE(a.take(), strs({"channelout CHANNEL1:1"}));
        QCOMPARE(c.take(), strs({"ring ISDIAL:0|CALLERID:0299998888"}));
        QVERIFY(act(QStringLiteral("answer"), QStringLiteral("desk=") + kC));
        QCOMPARE(c.take(), strs({"channellist INEXTEN:5680|CHANNEL1:5060-1|CALLER1ID:0299998888|"
                                 "CALLER2ID:0212345680"}));
        // kA's history keeps the call as answered even after the transfer.
        QCOMPARE(history(kA), strs({"1 0299998888"}));

        // Attended, from the IMS desk: it keeps the caller until the target answers.
        QVERIFY(act(QStringLiteral("transfer"),
                    QStringLiteral("desk=%1&to=%2&mode=attended").arg(kC, kD)));
        // The target rings with the caller's number, not kC's.
        QCOMPARE(d.take(), strs({"7/1/0 0299998888 0212345681"}));
        QCOMPARE(c.drain(), QStringList());
        // kC keeps the caller while the target rings.
        QCOMPARE(deskStatus(kC).value(QStringLiteral("state")).toString(),
                 QStringLiteral("connected"));
        // Not answered: the call stays where it was.
        QVERIFY(act(QStringLiteral("hangup"), QStringLiteral("desk=") + kD));
        QCOMPARE(d.take(), strs({"14/1/16897 0299998888 0212345681 20261211100000"}));
        // The declined target leaves the call connected at kC, and kC is told why.
        QCOMPARE(c.take(), strs({"commandresult TRANSFER:FAIL|TARGET:0212345681|REASON:declined"}));

        // Now from an IMS desk, attended, answered.
        QVERIFY(act(QStringLiteral("transfer"), QStringLiteral("desk=%1&to=%2").arg(kC, kD)));
        // Drops kC's and kD's lines so the takes below read only what follows.
        c.take();
        d.take();
        QVERIFY(act(QStringLiteral("answer"), QStringLiteral("desk=") + kD));
        d.take();
        // The IMS desk gets a 772 event as soon as the transfer starts.
        d.send({QStringLiteral("TRANSFER"), QStringLiteral("5678"), QStringLiteral("1")});
        QCOMPARE(d.take(), strs({"15/772/0 0212345681 0212345678"}));
        QCOMPARE(a.take(), strs({"ring ISDIAL:0|CALLERID:0299998888"}));
        QVERIFY(act(QStringLiteral("answer"), QStringLiteral("desk=") + kA));
        // Once kA answers, kD gets 773, 770 and 771, then the end of its own call.
        QCOMPARE(d.take(4), strs({"15/773/0 0212345678", "15/770/0 0212345681 0212345678",
                                  "15/771/0 0212345681 0212345678",
                                  "14/1/0 0299998888 0212345681 20261211100000"}));
        QCOMPARE(a.take(), strs({"channellist INEXTEN:5678|CHANNEL1:5060-1|CALLER1ID:0299998888|"
                                 "CALLER2ID:0212345678"}));
    }

    // Covers a message to every desk in the office, one to a single extension, one to an unknown
    // extension, and a desk in another office.
    void peerMessagesReachTheOffice() {
        LineDesk a(*sim, QStringLiteral("lgu")), b(*sim, QStringLiteral("lgu")),
            other(*sim, QStringLiteral("lgu"));
        QVERIFY(a.login(kA) && b.login(kB) &&
                other.login(QString::fromLatin1(officesim::Demo::kTestPhone)));
        // ALLDOMAIN reaches every desk in the sender's office.
        a.send({QStringLiteral("PEERMSG"), QStringLiteral("ALLDOMAIN"),
                QStringLiteral("ring0299998888")});
        QCOMPARE(a.take(), strs({"peermsg MSG:ring0299998888|FROM:5678"})); // the sender too
        QCOMPARE(b.take(), strs({"peermsg MSG:ring0299998888|FROM:5678"}));
        b.send({QStringLiteral("PEERMSG"), QStringLiteral("5678"), QStringLiteral("igwan")});
        QCOMPARE(a.take(), strs({"peermsg MSG:igwan|FROM:5679"}));
        // An unknown extension is refused, naming the target.
        b.send({QStringLiteral("PEERMSG"), QStringLiteral("5999"), QStringLiteral("igwan")});
        QCOMPARE(b.take(), strs({"commandresult PEERMSG:FAIL|TARGET:5999"}));
        // kTestPhone is logged in under another office, so neither message reaches it.
        QCOMPARE(other.drain(), QStringList()); // another office
        QCOMPARE(b.drain(), QStringList());
    }

    // Covers an incoming SMS, sends from both desk kinds, number parsing and the line_sms log.
    void smsBothWays() {
        LineDesk a(*sim, QStringLiteral("lgu")), b(*sim, QStringLiteral("ims"));
        QVERIFY(a.login(kA) && b.login(kB));
        QVERIFY(act(QStringLiteral("sms"),
                    QStringLiteral("from=01011112222&to=%1&text=%EC%84%B8%EA%B8%88").arg(kA)));
        QCOMPARE(a.take(), strs({"sms FROM:01011112222|MESSAGE:세금"}));
        // abc is dropped and 010-3333-4444 loses its dashes, so TO lists two numbers.
        a.send({QStringLiteral("SENDSMS"), QStringLiteral("0"), QString(),
                QStringLiteral("0212345679|010-3333-4444,abc"), QStringLiteral("회의 10분 전")});
        QCOMPARE(a.take(), strs({"commandresult SENDSMS:OK|TO:0212345679,01033334444"}));
        // The IMS desk gets the message as an event carrying the text.
        QCOMPARE(b.take(), strs({"3/1/0 0212345678 0212345679 회의 10분 전"}));
        b.send({QStringLiteral("SENDSMS"), QStringLiteral("0212345678|x1"), QStringLiteral("네")});
        // A valid and an invalid destination give one event each; the invalid one carries a
        // non-zero result.
        QCOMPARE(b.take(2), strs({"2/1/0 0212345679 0212345678", "2/1/32792 0212345679 x1"}));
        QCOMPARE(a.take(), strs({"sms FROM:0212345679|MESSAGE:네"}));
        // The log keeps each send's route, destination and delivered flag; the outside number has
        // no desk, so its delivered is 0.
        QSqlQuery q = sim->server().store().exec(QStringLiteral(
            "SELECT via || ' ' || to_tel || ' ' || delivered FROM line_sms ORDER BY seq"));
        QStringList logged;
        while (q.next())
            logged << q.value(0).toString();
        QCOMPARE(logged, strs({"sim 0212345678 1", "lgu 0212345679 1", "lgu 01033334444 0",
                               "ims 0212345678 1"}));
    }

    // Covers the callhistory page for an incoming and an outgoing call, and filing a recording
    // name on the right call.
    void callHistoryOfTheRun() {
        LineDesk a(*sim, QStringLiteral("lgu"));
        QVERIFY(a.login(kA));
        // A known customer calls in; then the desk calls out.
        QVERIFY(line().call(QStringLiteral("010-4821-7730"), kA, true));
        QVERIFY(line().answer(kA));
        QVERIFY(line().hangup(kA));
        a.send({QStringLiteral("MAKECALL"), QStringLiteral("01077778888")});
        // MAKECALL goes over the socket, so the check retries until the desk shows dialling.
        QTRY_COMPARE(deskStatus(kA).value(QStringLiteral("state")).toString(),
                     QStringLiteral("dialling"));
        QVERIFY(line().answer(QStringLiteral("01077778888")));
        QVERIFY(line().hangup(kA));

        Sender s{*sim};
        // The newest call comes first, so row 0 is the outgoing call, which has no company.
        const Answer page = s.data("\"pKind\":\"callhistory\",\"u_num\":\"1\",\"offSet\":\"0\"");
        QStringList rows;
        for (int i = 0; i < 2; ++i)
            rows << QStringList{page.at(i, QStringLiteral("c_date_y")),
                                page.at(i, QStringLiteral("c_date_m")),
                                page.at(i, QStringLiteral("c_flag")),
                                page.at(i, QStringLiteral("c_tel")),
                                page.at(i, QStringLiteral("c_com"))}
                        .join(QLatin1Char(' '));
        QCOMPARE(rows, strs({"2026-12-11 10:00:00 0 01077778888 ",
                             "2026-12-11 10:00:00 1 01048217730 (주)오목교물산"}));

        // The recording of the first call is filed with that call, not with the latest one.
        QCOMPARE(s.data("\"pKind\":\"update_recordFile\",\"u_num\":\"1\",\"c_flag\":\"1\","
                        "\"c_recordFile\":\"5678_20261211100000_01048217730.wav\"")
                     .first(),
                 QStringLiteral("complete"));
        // The name went to the incoming call, the one with c_flag 1, even though the outgoing call
        // is newer.
        QCOMPARE(sim->server()
                     .store()
                     .scalar(QStringLiteral("SELECT c_tel FROM calls WHERE c_recordFile <> ''"))
                     .toString(),
                 QStringLiteral("01048217730"));
        const Answer recordings =
            s.data("\"pKind\":\"select_recordFile\",\"u_num\":\"1\",\"searchWord\":\"\","
                   "\"c_flag\":\"0\",\"sdate\":\"2026-12-11\",\"edate\":\"2026-12-11\"");
        // Exactly one row is listed: the call the recording was filed on.
        QCOMPARE(recordings.rows.size(), 1);
        QCOMPARE(recordings.at(0, QStringLiteral("c_recordFile")),
                 QStringLiteral("5678_20261211100000_01048217730.wav"));
        QCOMPARE(recordings.at(0, QStringLiteral("m_com")), QStringLiteral("(주)오목교물산"));
        QCOMPARE(recordings.at(0, QStringLiteral("c_flag")), QStringLiteral("1"));
    }

    // Checks the desks and ring group in the status, the /sim/ page, and how the page's forms
    // report what the line refused.
    void statusShowsEveryDesk() {
        LineDesk a(*sim, QStringLiteral("lgu")), b(*sim, QStringLiteral("ims"));
        QVERIFY(a.login(kA) && b.login(kB));
        QVERIFY(act(QStringLiteral("call"), QStringLiteral("from=%1&to=%2").arg(kOutside, kA)));
        const QJsonObject status =
            QJsonDocument::fromJson(get(QStringLiteral("/sim/line/status")).raw).object();
        QStringList seen;
        for (const QJsonValue &v : status.value(QStringLiteral("desks")).toArray()) {
            const QJsonObject d = v.toObject();
            seen << d.value(QStringLiteral("phone")).toString() + QLatin1Char(' ') +
                        d.value(QStringLiteral("kind")).toString() + QLatin1Char(' ') +
                        d.value(QStringLiteral("state")).toString() + QLatin1Char(' ') +
                        d.value(QStringLiteral("call")).toString();
        }
        // Sorted, so the check does not depend on the order of desks in the JSON.
        seen.sort();
        QCOMPARE(seen,
                 strs({"0212345678 lgu ringing 0299998888", "0212345679 ims ringing 0299998888"}));
        const QJsonArray groups = status.value(QStringLiteral("ringGroups")).toArray();
        QCOMPARE(groups.size(), 1);
        // The one ring group has kA and kB as its members.
        QCOMPARE(groups[0].toObject().value(QStringLiteral("members")).toArray().size(), 2);
        QVERIFY(get(QStringLiteral("/sim/")).raw.contains("0299998888"));
        // The page's forms come back to the page, saying what the line refused.
        WebClient web(*sim);
        // back=1 sends the answer back to /sim/; this answer succeeds, so no refusal is shown.
        WebClient::Page p = web.post(QStringLiteral("/sim/line/answer"), "desk=0212345678&back=1");
        QCOMPARE(p.url.path(), QStringLiteral("/sim/"));
        QVERIFY(!p.body.contains("The line refused"));
        QCOMPARE(deskStatus(kA).value(QStringLiteral("state")).toString(),
                 QStringLiteral("connected"));
        // With kA already connected and nothing else ringing, the pickup is refused, and the
        // redirect names it in refused=pickup.
        p = web.post(QStringLiteral("/sim/line/pickup"), "desk=0212345678&back=1");
        QCOMPARE(p.url.query(), QStringLiteral("refused=pickup"));
        QVERIFY(p.body.contains("The line refused: pickup"));
    }
};

QTEST_GUILESS_MAIN(TestOfficesimLine)
#include "tst_officesim_line.moc"
