/*
 * Drives the client's telephony code against the officesim demo office and checks what reaches the
 * line, the service and the user. The tests cover the IMS library's name tables, the line-record
 * reader and its size limit, and the LguControl link through login, refusal, drops, reconnects and
 * floods. They also cover the IMS library path chosen by the u_sk setting (registration, polling,
 * the memo3 log), the Centrex web window's open, retry and check timers, the connectivity probe,
 * and the registration and password windows. Most tests build a ClientRig, drive it through the
 * Desk helper, and then read the line's recorded commands, the service journal, the notice board
 * and the client's named timers. Timers are forced with start(0) instead of waiting out their
 * intervals, and the QTRY_ macros spin the event loop until asynchronous traffic has landed.
 */
#include "officesim/demodata.h"
#include "officesim/line.h"
#include "protocol/linerecord.h"
#include "service/codec.h"
#include "service/httpclient.h"
#include "support/client/clientrig.h"
#include "support/client/titlepage.h"
#include "support/strings.h"
#include "support/widgets.h"
#include "telephony/adduserfrm.h"
#include "telephony/centrexfrm.h"
#include "telephony/core/eventqueue.h"
#include "telephony/core/imslibrary.h"
#include "telephony/core/imsnames.h"
#include "telephony/core/providerconfig.h"
#include "telephony/core/simulatedlgucontrol.h"
#include "telephony/core/telephonysession.h"
#include "telephony/pwfrm.h"
#include "telephony/telephonyfeature.h"
#include "widgets/placeholderedit.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QQueue>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using P = FakePrompter;
using Icon = Prompter::Icon;

namespace {

using Notice = NoticeBoard::Notice;

// The client at a desk of the demo office, shown as main() shows it.
struct Desk {
    // Starting the rig in the constructor means the client's features and timers exist before any
    // login. Settings that must be in place before start (as upluspass in
    // refusedTelephonyPasswordShowsTheNoticeOnce) are therefore written before the Desk is built.
    explicit Desk(ClientRig &rig) : rig(rig) { rig.start(); }
    // Without an argument the desk logs in with the demo office's phone from officesim::Demo.
    void login(const QString &phone = QString::fromLatin1(officesim::Demo::kPhone)) {
        rig.login(phone);
    }
    // Logs in and waits until the desk is logged in on the line too.
    bool loginOnLine() {
        login();
        // Both ends: the line has the desk and the control has its login result.
        return QTest::qWaitFor([&] {
            // qWaitFor gives up after its default timeout and returns false if either side never
            // reports the login; the callers wrap this in QVERIFY, so a stuck line fails the test
            // instead of hanging it.
            return rig.sim.server().line().loggedIn(QStringLiteral("0212345678")) &&
                   rig.lgu.IsConnected();
        });
    }
    // Goes through the client's login flow rather than TelephonySession directly, so the teardown
    // the flow performs on logout is exercised: stopped timers, ended Centrex retries and a line
    // LOGOUT.
    void logout() { rig.client.loginFlow().logout(); }
    TelephonyFeature &telephony() { return rig.client.telephony(); }
    TelephonySession &line() { return telephony().session(); }
    // Returns the live timer looked up by name, so tests can fire it early with start(0). start(0)
    // also sets the interval to 0, which is why tests read interval() before forcing a tick.
    QTimer &timer(const char *name) { return rig.timer(QString::fromLatin1(name)); }
    // All three notice accessors read the Telephony slot of the shared notice board; the Centrex
    // and Service slots are read through rig.ctx.notices directly.
    bool noticeShown() const { return rig.ctx.notices.shown(Notice::Telephony); }
    QString noticeCaption() const { return rig.ctx.notices.caption(Notice::Telephony); }
    QString noticeHint() const { return rig.ctx.notices.hint(Notice::Telephony); }
    ClientRig &rig;
};

// The rig's context with another service client (other hosts).
AppContext contextWith(ClientRig &rig, ServiceClient &service) {
    return AppContext{rig.prompter,    rig.launcher,      rig.clock,    rig.files,
                      rig.desktop,     rig.drives,        rig.settings, rig.loginKey,
                      rig.session,     service,           rig.ctx.view, rig.ctx.notices,
                      rig.ctx.folders, rig.ctx.executable};
}

} // namespace

// Each private slot is one QtTest test function; a slot with the _data suffix supplies the rows
// for the test of the same name, which reads them with QFETCH.
class TestTelephony : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows sit at the edges of each table: known entries at both ends, and a number just past
    // a known one (25, 267, 32814) that must come back as "Unknown".
    void namesOfTheLibrarysNumbers_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("svc 0") << "svc" << 0 << "IMS_SVC_CONFERENCE";
        QTest::newRow("svc 22") << "svc" << 22 << "IMS_SVC_GET_SERVICE_INFO";
        QTest::newRow("svc 25") << "svc" << 25 << "Unknown";
        QTest::newRow("svc 30") << "svc" << 30 << "IMS_SVC_NORMAL";
        QTest::newRow("evt 2") << "evt" << 2 << "EVT_SYS_FAULT";
        QTest::newRow("evt 260") << "evt" << 260 << "EVT_LOGIN";
        QTest::newRow("evt 266") << "evt" << 266 << "EVT_MON_DN_DEL";
        QTest::newRow("evt 267") << "evt" << 267 << "Unknown";
        QTest::newRow("evt 513") << "evt" << 513 << "EVT_AUTH_TTS";
        QTest::newRow("evt 530") << "evt" << 530 << "EVT_GET_SVCINFO";
        QTest::newRow("evt 780") << "evt" << 780 << "EVT_REQUEST_SERVICE";
        QTest::newRow("res 0") << "res" << 0 << "SUCCESS";
        QTest::newRow("res 16896") << "res" << 16896 << "CLIF_FC_IMS_INVALID_MSG";
        QTest::newRow("res 16925") << "res" << 16925 << "CLIF_FC_IMS_INVALID_DN";
        QTest::newRow("res 16932") << "res" << 16932 << "CLIF_MAX_IMS_ERROR_CODE";
        QTest::newRow("res 32776") << "res" << 32776 << "API_FC_USER_ALREADY_ADDED";
        QTest::newRow("res 32783") << "res" << 32783 << "API_FC_FAIL";
        QTest::newRow("res 32813") << "res" << 32813 << "API_FC_TEMPORARY_INABILITY";
        QTest::newRow("res 32814") << "res" << 32814 << "Unknown";
        QTest::newRow("res 32885") << "res" << 32885 << "API_FC_NOT_ALLOWED_SERVICE";
    }
    void namesOfTheLibrarysNumbers() {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QFETCH(QString, name);
        // Any kind other than "svc" or "evt" falls through to resultName, so a misspelt kind in a
        // row tests the result table.
        const QString got = kind == QLatin1String("svc")   ? ims::serviceName(number)
                            : kind == QLatin1String("evt") ? ims::eventName(number)
                                                           : ims::resultName(number);
        QCOMPARE(got, name);
    }

    // Records cut from the bytes of a link as they come, in pieces of any size; one longer than
    // any real record is dropped (and the rest of it up to its line break), the next one kept.
    void lineRecordsAndTheirLimit_data() {
        // The piece sizes run from a single byte to one MiB, so record boundaries fall inside
        // pieces, on their edges and across several pieces.
        QTest::addColumn<int>("piece");
        for (int piece : {1, 7, 4096, 1 << 20})
            QTest::addRow("pieces of %d", piece) << piece;
    }
    void lineRecordsAndTheirLimit() {
        QFETCH(int, piece);
        const qsizetype max = protocol::linerecord::kMaxRecord;
        const QByteArray atLimit(max, 'a');
        // Trace of the stream: "first" and a record of exactly kMaxRecord bytes are kept; max+1
        // 'b's are dropped; "second" is kept; 3*max 'c's are dropped up to their newline; the
        // following bare newline gives an empty record; "third" has no terminator yet. That yields
        // four records and two drops.
        QByteArray stream = "first\n" + atLimit + "\n" + QByteArray(max + 1, 'b') + "\n" +
                            "second\n" + QByteArray(3 * max, 'c') + "\n\n" + "third";
        protocol::linerecord::Reader reader;
        QList<QByteArray> got;
        // The qMin clips the last slice to what is left, so a piece size larger than the stream
        // feeds it whole in one call.
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            reader.feed(
                QByteArrayView(stream).sliced(at, qMin<qsizetype>(piece, stream.size() - at)));
            // Draining after every feed checks that complete records are available as soon as
            // their newline arrives, not only at the end.
            while (reader.hasNext())
                got << reader.next();
        }
        QCOMPARE(got, (QList<QByteArray>{"first", atLimit, "second", ""}));
        // takeDropped returns the count and resets it, so the second call must report 0.
        QCOMPARE(reader.takeDropped(), 2);
        QCOMPARE(reader.takeDropped(), 0);
        // The unterminated "third" stays buffered until a newline arrives; the reader never yields
        // a partial record.
        reader.feed("\n");
        QVERIFY(reader.hasNext());
        QCOMPARE(reader.next(), QByteArray("third"));
    }

    // A line that sends a record of megabytes: the control holds none of it, says so once, and
    // the events behind it arrive. officesim's line does the same with what a desk sends.
    void aHugeLineRecordIsDroppedOnce() {
        // The test's own server plays the line here, so it can send records that officesim would
        // never produce.
        QTcpServer fakeLine;
        QVERIFY(fakeLine.listen(QHostAddress::LocalHost));
        SimulatedLguControl lgu(QStringLiteral("127.0.0.1:%1").arg(fakeLine.serverPort()));
        QSignalSpy etc(&lgu, &LguControl::OnSendEtcEvent);
        QSignalSpy rings(&lgu, &LguControl::OnSendRingEvent);
        // Login makes SimulatedLguControl connect to the fake line, and the server side of that
        // connection is then used to write to the control.
        lgu.Login(QStringLiteral("0212345678"), QStringLiteral("pw"), QString());
        QVERIFY(fakeLine.waitForNewConnection(5000));
        QTcpSocket *desk = fakeLine.nextPendingConnection();
        // 8 << 20 is 8,388,608 bytes of payload, sent twice and followed by one ordinary ring
        // event.
        const QByteArray huge = "EVENT\tring\t" + QByteArray(8 << 20, 'x');
        desk->write(huge + "\n" + huge + "\n" + "EVENT\tring\tCALLERID:0299998888|ISDIAL:0\n");
        // Only the well-formed ring may come out; its payload must reach the signal unchanged.
        QTRY_COMPARE(rings.size(), 1);
        QCOMPARE(rings[0][0].toString(), QStringLiteral("CALLERID:0299998888|ISDIAL:0"));
        // Two records were dropped, yet exactly one OnSendEtcEvent is expected, and its text
        // starts with the "line record over" report.
        QCOMPARE(etc.size(), 1);
        QVERIFY(etc[0][0].toString().startsWith(QLatin1String("except=|line record over ")));

        // The second half turns it round: a raw socket sends an 8 MiB record to officesim's own
        // line port, followed by a HELLO.
        ClientRig rig(5);
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, rig.sim.server().linePort());
        QVERIFY(client.waitForConnected(5000));
        client.write(QByteArray(8 << 20, 'y') + "\nHELLO\tlgu\n");
        QTRY_VERIFY(!rig.sim.server().line().commands().isEmpty());
        // The HELLO must be the first and only recorded command; the dropped record leaves nothing
        // in the command list.
        QCOMPARE(rig.sim.server().line().commands().first(), strs({"?", "HELLO", "lgu"}));
        QCOMPARE(rig.sim.server().line().commands().size(), 1);
    }

    void aFloodOfLineRecordsIsTakenInOrder() {
        // A line that sends faster than anyone answers: every record arrives, once, in order.
        QTcpServer fakeLine;
        QVERIFY(fakeLine.listen(QHostAddress::LocalHost));
        SimulatedLguControl lgu(QStringLiteral("127.0.0.1:%1").arg(fakeLine.serverPort()));
        QStringList dtmf;
        connect(&lgu, &LguControl::OnSendDtmfEvent, this,
                [&](const QString &payload) { dtmf << payload; });
        lgu.Login(QStringLiteral("0212345678"), QStringLiteral("pw"), QString());
        QVERIFY(fakeLine.waitForNewConnection(5000));
        QTcpSocket *desk = fakeLine.nextPendingConnection();
        // 20,000 records are written in one go, with a 20-second overall timeout. Matching each
        // index to its own number proves that none is lost, repeated or reordered.
        constexpr int kRecords = 20000;
        QByteArray flood;
        for (int i = 0; i < kRecords; ++i)
            flood += "EVENT\tdtmf\t" + QByteArray::number(i) + "\n";
        desk->write(flood);
        QTRY_COMPARE_WITH_TIMEOUT(dtmf.size(), kRecords, 20000);
        for (int i = 0; i < kRecords; ++i)
            QCOMPARE(dtmf[i], QString::number(i));
    }

    void eventRecordFields() {
        // r{} zero-fills the record, so the fields left unset (Dn2, and ExtInfo past the copied
        // bytes) read back empty or terminated.
        ImsEventRecord r{};
        r.Service = 7;
        r.EvtType = 1;
        r.Result = 16925;
        const QByteArray long40(40, '1');
        // Dn1 is filled to its full size with '1's and no terminator. The expected 31 characters
        // show that fromRecord reads at most 31 bytes from it instead of running past the field.
        std::memcpy(r.Dn1, long40.constData(), sizeof r.Dn1); // not terminated: read 31 at most
        // ExtInfo carries CP949 bytes; the comparison checks that fromRecord decodes them back to
        // the same Korean text.
        const QByteArray korean = cp949::encode(QStringLiteral("한결 http://x/a.wav"));
        std::memcpy(r.ExtInfo, korean.constData(), size_t(korean.size()));
        const ImsEvent e = ImsEvent::fromRecord(r);
        QCOMPARE(e.service, 7);
        QCOMPARE(e.result, 16925);
        QCOMPARE(e.dn1, QString(31, QLatin1Char('1')));
        QCOMPARE(e.dn2, QString());
        QCOMPARE(e.extInfo, QStringLiteral("한결 http://x/a.wav"));
    }

    void lguLoginOverTheLine() {
        ClientRig rig(20);
        Desk d(rig);
        d.login();
        QVERIFY(rig.session.loggedIn);
        QTRY_VERIFY(rig.sim.server().line().loggedIn(QStringLiteral("0212345678")));
        // The control sends these two SETTING commands before LOGIN; both are compared as exact
        // strings.
        QCOMPARE(rig.sim.lineCommands(QStringLiteral("SETTING")), strs({"40 15", "26 15"}));
        // LOGIN carries the office line and the line password separated by a space.
        QCOMPARE(rig.sim.lineCommands(QStringLiteral("LOGIN")), strs({"0212345678 zekvorn5!"}));
        // With a line number of 0212345678 the extension is expected to be its last four digits,
        // 5678.
        QTRY_COMPARE(d.line().ownExtension(), QStringLiteral("5678"));
        QVERIFY(!d.noticeShown()); // the published version is this one
        QVERIFY(d.timer("i_connect").isActive());
        QTRY_VERIFY(rig.todaysLogContains(
            QStringLiteral("mainFrm_LGUBaseOpenApi1SendLoginResultEvent_로그인 완료")));

        // A published version other than ours asks for a restart.
        rig.sim.server().setVersion(QStringLiteral("1.02.48"));
        // A login result whose EXTEN is a full mobile number leaves 5678 in place, while a bare
        // EXTEN:123 below replaces it; the test pins both outcomes.
        d.line().onLoginResult(QStringLiteral("RESULT:0|EXTEN:01012345678"));
        QCOMPARE(d.line().ownExtension(), QStringLiteral("5678"));
        // The version was changed to differ from the client's, so this login result must raise the
        // restart notice.
        QVERIFY(d.noticeShown());
        QCOMPARE(d.noticeCaption(), QStringLiteral("업데이트 필요"));
        QCOMPARE(d.noticeHint(), QStringLiteral("프로그램을 재시작 해주세요."));
        d.line().onLoginResult(QStringLiteral("EXTEN:123"));
        QCOMPARE(d.line().ownExtension(), QStringLiteral("123"));

        // Logout logs the control out on the line.
        d.logout();
        // LOGOUT is counted and the line's own state is checked as well, so both the command and
        // its effect are verified.
        QTRY_COMPARE(rig.sim.lineCommands(QStringLiteral("LOGOUT")).size(), 1);
        QTRY_VERIFY(!rig.sim.server().line().loggedIn(QStringLiteral("0212345678")));
    }

    void refusedTelephonyPasswordShowsTheNoticeOnce() {
        ClientRig rig(20);
        rig.settings.write(QStringLiteral("upluspass"), QStringLiteral("wrong"));
        Desk d(rig);
        // A 100 ms login watch means that, without an answer, a "connecting" notice would replace
        // the shown one well within the 300 ms wait below.
        d.line().setLoginWatch(100);
        // The line refuses the wrong password with a command error event; the spy counts those.
        QSignalSpy errors(&rig.lgu, &LguControl::OnSendCmdErrorEvent);
        d.login();
        QVERIFY(rig.session.loggedIn); // the service session goes on
        QTRY_COMPARE(errors.size(), 1);
        QVERIFY(d.noticeShown());
        QCOMPARE(d.noticeCaption(), QStringLiteral("U+서버연결 실패"));
        QCOMPARE(d.noticeHint(),
                 QStringLiteral("프로그램을 재시작하시거나 U+비밀번호를 다시 설정해주세요."));
        // The line has answered: the login watch does not replace the answer with "connecting".
        QTest::qWait(300);
        QCOMPARE(d.noticeCaption(), QStringLiteral("U+서버연결 실패"));
        rig.ctx.notices.hide(Notice::Telephony);
        // Calling the control's Login directly produces a second refusal without another client
        // login.
        rig.lgu.Login(QStringLiteral("0212345678"), QStringLiteral("wrong"), QString());
        QTRY_COMPARE(errors.size(), 2);
        // The notice was hidden by hand before the second refusal, so it staying hidden proves
        // that the refusal is only told once.
        QVERIFY(!d.noticeShown()); // the second one changes nothing
    }

    void droppedLinkReconnectsOneLoginPerTick() {
        ClientRig rig(20);
        Desk d(rig);
        QVERIFY(d.loginOnLine());
        QVERIFY(rig.lgu.IsConnected());
        // While the link is up the reconnect timer does nothing.
        d.line().onReconnectTick();
        QCOMPARE(rig.sim.lineCommands(QStringLiteral("LOGIN")).size(), 1);

        QSignalSpy dropped(&rig.lgu, &LguControl::OnSendNetworkErrorEvent);
        // The simulated line drops the desk from its side, which reaches the control as a network
        // error.
        QVERIFY(rig.sim.server().line().drop(QStringLiteral("0212345678")));
        QTRY_COMPARE(dropped.size(), 1);
        QVERIFY(d.timer("uplus_connect").isActive());
        QVERIFY(d.noticeShown());
        QTRY_COMPARE(rig.sim.reports(QStringLiteral("LGUBaseOpenApi1SendNetworkErrorEvent")), 1);
        // The drop is also reported to the service; its exceptions table must hold the disconnect
        // state for that handler.
        QSqlQuery q = rig.sim.server().store().exec(QStringLiteral(
            "SELECT state FROM exceptions WHERE fcname = 'LGUBaseOpenApi1SendNetworkErrorEvent'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("except=|disconnect|"));

        // The forced tick stops the reconnect timer before logging in again. A single tick thus
        // gives exactly one LOGIN (two in all) and one uplus_connectTimer report.
        d.line().onReconnectTick();
        QVERIFY(!d.timer("uplus_connect").isActive());
        QCOMPARE(rig.sim.reports(QStringLiteral("uplus_connectTimer")), 1);
        QTRY_VERIFY(rig.sim.server().line().loggedIn(QStringLiteral("0212345678")));
        QCOMPARE(rig.sim.lineCommands(QStringLiteral("LOGIN")).size(), 2);
        QTRY_VERIFY(!d.noticeShown()); // the login result hides it again

        // A logout right after a drop: the reconnect still due never logs the closed session in.
        QVERIFY(rig.sim.server().line().drop(QStringLiteral("0212345678")));
        QTRY_COMPARE(dropped.size(), 2);
        QVERIFY(d.timer("uplus_connect").isActive());
        // Logging out while the reconnect is still pending must stop the timer, so the closed
        // session is never logged in again.
        d.logout();
        QVERIFY(!d.timer("uplus_connect").isActive());
    }

    void onlyLguOfficesOpenTheCentrexSite() {
        ClientRig rig(20);
        Desk d(rig);
        // The Centrex window is tried only with auto-record on; the u_sk value then decides.
        rig.ctx.view.setAutoRecord(true);
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        // With u_sk set to 1 the forced open produces no window, even after the 50 ms wait.
        d.timer("t_openCentrex").start(0);
        QTest::qWait(50);
        QVERIFY(!d.telephony().centrexWindow());
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("0"));
        d.timer("t_openCentrex").start(0);
        QTRY_VERIFY(d.telephony().centrexWindow());

        // While the site waits for its login, the check tells the user where to log in; without
        // auto-record, or once logged in, it says nothing.
        TcentrexFrm *web = d.telephony().centrexWindow();
        auto *page = web->findChild<TitlePage *>();
        QVERIFY(page);
        // TitlePage serves this html as the page. A login-button image makes the window's
        // loginState read "logout".
        page->html = QStringLiteral("<img src=\"/premium/img/btn_login.gif\">");
        page->navigate(QUrl(QStringLiteral("https://127.0.0.1/premium/")));
        QTRY_COMPARE(web->loginState(), QStringLiteral("logout"));
        QTimer &check = d.timer("t_chkCentrex");
        // Checked before the first tick, because tick() calls start(0), which resets the interval
        // to 0.
        QCOMPARE(check.interval(), 3000);
        const auto tick = [&] {
            check.start(0);
            QTest::qWait(20);
        };
        tick();
        const NoticeBoard &notices = rig.ctx.notices;
        QVERIFY(notices.shown(Notice::Centrex));
        QCOMPARE(notices.caption(Notice::Centrex), QStringLiteral("u+로그인 실패"));
        QCOMPARE(notices.hint(Notice::Centrex),
                 QStringLiteral("좌측 u+로그인을 눌러서 로그인해주세요."));
        // Turning auto-record off makes the next check hide the notice even though the site is
        // still logged out.
        rig.ctx.view.setAutoRecord(false);
        tick();
        QVERIFY(!notices.shown(Notice::Centrex));
        rig.ctx.view.setAutoRecord(true);
        // Page text from the logged-in site flips loginState to "login", after which a check shows
        // nothing.
        page->html = QStringLiteral("녹음/메모 내역 관리");
        page->navigate(QUrl(QStringLiteral("https://127.0.0.1/premium/")));
        QTRY_COMPARE(web->loginState(), QStringLiteral("login"));
        tick();
        QVERIFY(!notices.shown(Notice::Centrex));
    }

    // A site that cannot be reached at login: told once, tried again later and later (up to the
    // most), and the notice goes once the site answers.
    void anUnreachableCentrexSiteIsTriedAgain() {
        ClientRig rig(20);
        Desk d(rig);
        d.login();
        rig.ctx.view.setAutoRecord(true);
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("0"));
        bool reachable = false;
        int windows = 0;
        // Each window gets a fresh TitlePage whose reachability is the value of `reachable` at the
        // moment it was built. Counting windows therefore counts open attempts.
        d.telephony().setBrowserFactory([&](QWidget *parent) -> EmbeddedBrowser * {
            ++windows;
            auto *page = new TitlePage(parent);
            page->reachable = reachable;
            return page;
        });
        int told = 0;
        // Counts only transitions into a shown Centrex notice, so repeated failures that leave it
        // shown do not add to `told`.
        connect(&rig.ctx.notices, &NoticeBoard::changed, this, [&](Notice n) {
            if (n == Notice::Centrex && rig.ctx.notices.shown(n))
                ++told;
        });
        QTimer &retry = d.timer("t_retryCentrex");
        QTimer &check = d.timer("t_chkCentrex");
        d.timer("t_openCentrex").start(0);
        // The delays double from 5 s to 160 s; the next doubling, 320 s, is over the 300 s
        // ceiling, so the last two entries are 300000.
        const QList<int> delays = {5000, 10000, 20000, 40000, 80000, 160000, 300000, 300000};
        // Each pass expects a new window and a retry interval taken from the list, then forces the
        // retry. After eight passes the ninth window has been built.
        for (int i = 0; i < delays.size(); ++i) {
            QTRY_COMPARE(windows, i + 1);
            QTRY_VERIFY(retry.isActive());
            QCOMPARE(retry.interval(), delays[i]);
            // The login check does not take the notice back while the site is away.
            check.start(0);
            QTest::qWait(10);
            QVERIFY(rig.ctx.notices.shown(Notice::Centrex));
            QCOMPARE(rig.ctx.notices.caption(Notice::Centrex), QStringLiteral("u+로그인 실패"));
            retry.start(0);
        }
        QTRY_COMPARE(windows, delays.size() + 1);
        // Eight more failures still count as a single telling, because the notice never went away
        // in between.
        QCOMPARE(told, 1);
        // The window already built was made while unreachable, so one more retry is needed before
        // a reachable page is created.
        reachable = true;
        QTRY_VERIFY(retry.isActive());
        retry.start(0);
        QTRY_VERIFY(!rig.ctx.notices.shown(Notice::Centrex));
        QVERIFY(!retry.isActive());
        QVERIFY(d.telephony().centrexWindow());
        // The next failure starts from the shortest delay again; a logout ends the tries.
        reachable = false;
        // A new failure after a success restarts at 5000 ms and is told again, which makes `told`
        // 2.
        d.timer("t_openCentrex").start(0);
        QTRY_VERIFY(retry.isActive());
        QCOMPARE(retry.interval(), delays.first());
        QCOMPARE(told, 2);
        // Logout ends the retries and takes the Centrex notice back.
        d.logout();
        QVERIFY(!retry.isActive());
        QVERIFY(!rig.ctx.notices.shown(Notice::Centrex));
    }

    // The web window's login wait ends at once when the program leaves or a new session replaces
    // the window: nothing of the old window is used after, the new one stands, nothing more is
    // sent, the line is logged out. Destroying the whole client inside the wait is as sound as
    // leaving through the shutdown.
    void theCentrexWaitAtExitAndAtANewSession_data() {
        QTest::addColumn<QString>("what");
        // Each row ends the first window's login wait differently: through shutdown, by destroying
        // the whole rig, or by logging out and in again.
        for (const char *what : {"shutdown", "destroyed", "new session"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }
    void theCentrexWaitAtExitAndAtANewSession() {
        QFETCH(QString, what);
        // The rig is held in a unique_ptr so that the "destroyed" row can delete it from inside
        // the nested wait.
        auto rig = std::make_unique<ClientRig>(20);
        Desk d(*rig);
        QVERIFY(d.loginOnLine());
        rig->ctx.view.setAutoRecord(true);
        rig->settings.write(QStringLiteral("u_sk"), QStringLiteral("0"));
        // QPointer becomes null once the first window is deleted, which is how the test sees it
        // retired.
        QPointer<QWidget> first;
        bool inWait = false, done = false;
        // -1 marks "not measured"; only the shutdown branch records the journal size that is
        // compared at the end.
        qsizetype sent = -1;
        d.telephony().setBrowserFactory([&](QWidget *window) -> EmbeddedBrowser * {
            auto *page = new TitlePage(window);
            if (first)
                return page; // a later window's page comes
            first = window;
            // A page that never answers keeps the window in its login wait, and the single-shot
            // below then runs inside that wait.
            page->answers = false;
            QTimer::singleShot(0, [&] {
                // loopLevel() above 0 proves the lambda ran inside a nested event loop, that is,
                // during the wait.
                inWait = QThread::currentThread()->loopLevel() > 0;
                if (what == QLatin1String("destroyed")) {
                    rig.reset();
                } else if (what == QLatin1String("shutdown")) {
                    rig->client.shutdown();
                    sent = rig->sim.journal().all().size();
                } else {
                    d.logout();
                    d.login();
                    // The new session opens a Centrex window of its own, which must stand after
                    // the old window's wait ends.
                    d.timer("t_openCentrex").start(0);
                }
                done = true;
            });
            return page;
        });
        d.timer("t_openCentrex").start(0);
        QTRY_VERIFY(done);
        QVERIFY(inWait);
        // After rig.reset() nothing of the rig may be touched, so the test ends here; passing
        // means destruction inside the wait did no harm.
        if (!rig)
            return;          // gone inside the wait without harm
        QTRY_VERIFY(!first); // retired, and gone once its wait was through
        TelephonyFeature &telephony = rig->client.telephony();
        QVERIFY(!d.timer("t_retryCentrex").isActive());
        QVERIFY(!rig->ctx.notices.shown(Notice::Centrex));
        if (what == QLatin1String("new session")) {
            QTRY_VERIFY(telephony.centrexWindow());
            QVERIFY(telephony.centrexWindow() != first);
            return;
        }
        QVERIFY(!telephony.centrexWindow());
        // After shutdown every QTimer owned by the telephony feature must be idle; a failure names
        // the active timer.
        for (const QTimer *t : telephony.findChildren<QTimer *>())
            QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
        QTRY_VERIFY(!rig->sim.server().line().loggedIn(QStringLiteral("0212345678")));
        QCoreApplication::processEvents();
        // Processing pending events first means that anything sent late would already be in the
        // journal, so an equal count shows nothing more was sent.
        QCOMPARE(rig->sim.journal().all().size(), sent);
    }

    void connectivityProbeTellsAndTakesBack() {
        ClientRig rig(20);
        // The service host: away at first, then back on the same port.
        QTcpServer host;
        // Listening and then closing reserves a free port on which nothing answers until the host
        // listens again.
        QVERIFY(host.listen(QHostAddress::LocalHost));
        const quint16 port = host.serverPort();
        host.close();
        Hosts hosts = rig.sim.hosts();
        hosts.serviceHttps = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port));
        ServiceClient service(rig.app.path(), hosts, rig.clock, rig.prompter,
                              [&] { return rig.session.identity(); });
        AppContext ctx = contextWith(rig, service);
        SimulatedLguControl lgu(QStringLiteral("127.0.0.1:1"));
        QTimer a, b, c;
        // The session gets three free timers and its own context, so its probe goes to the
        // relocated service host.
        TelephonySession line(ctx, lgu, rig.fakeIms, {a, b, c}, nullptr);
        const NoticeBoard &notices = rig.ctx.notices;
        // The Service notice appears only on the fifth consecutive miss; misses one to four leave
        // it hidden.
        for (int miss = 1; miss <= 5; ++miss) {
            QElapsedTimer took;
            took.start();
            line.probe();
            // The probe must return at once; its result arrives later, which the QTRY on the
            // failure count waits for.
            QVERIFY2(took.elapsed() < 100, "the probe does not wait for its answer");
            QTRY_COMPARE(line.connectivityFailures(), miss);
            QCOMPARE(notices.shown(Notice::Service), miss == 5);
        }
        QCOMPARE(notices.hint(Notice::Service),
                 QStringLiteral("서버에 연결할 수 없습니다. 네트워크 연결을 확인해주세요."));
        // The window restored meanwhile resets the count; the next success still takes the
        // notice back, and it was the service host that was asked.
        line.resetConnectivityFailures();
        QVERIFY(host.listen(QHostAddress::LocalHost, port));
        line.probe();
        QTRY_VERIFY(!notices.shown(Notice::Service));
        // The host having a connection proves that the probe went to the service host and not
        // elsewhere.
        QVERIFY(host.hasPendingConnections() || host.waitForNewConnection(1000));
    }

    void lineThatStaysDownCausesNoStormAndNoWait() {
        ClientRig rig(20);
        SimulatedLguControl lgu(QStringLiteral("127.0.0.1:1")); // nothing listens there
        // Trace of the attempts: if they wait 40, 80, 160, 160 … ms between them, they fall at 0,
        // 40, 120, 280, 440, 600, 760 and 920 ms. That is eight within the one-second wait, the
        // upper bound checked below.
        lgu.setRetryDelays(40, 160);
        QTimer reconnect, probe, poll;
        TelephonySession line(rig.ctx, lgu, rig.fakeIms, {reconnect, probe, poll}, nullptr);
        // The 300 ms login watch shows the "connecting" notice only after it expires, so the
        // notice is absent right after login and present after the wait.
        line.setLoginWatch(300);
        QSignalSpy dropped(&lgu, &LguControl::OnSendNetworkErrorEvent);
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("0"));
        // The office phone is set by hand because no client login runs here;
        // TelephonySession::login reads it from the session.
        rig.session.officePhone = QStringLiteral("0212345678");
        QElapsedTimer took;
        took.start();
        line.login();
        QVERIFY2(took.elapsed() < 100, "the login does not wait for the line");
        QVERIFY(!rig.ctx.notices.shown(Notice::Telephony));
        QTest::qWait(1000);
        // A connect that fails is no dropped link: no event, no reconnect timer, no reports.
        QCOMPARE(dropped.size(), 0);
        QVERIFY(!reconnect.isActive());
        QCOMPARE(rig.sim.reports(QStringLiteral("uplus_connectTimer")), 0);
        QCOMPARE(rig.sim.reports(QStringLiteral("LGUBaseOpenApi1SendNetworkErrorEvent")), 0);
        // The control keeps trying, less often the longer the line stays away (40, 80, 160 …
        // ms here): a handful of attempts in a second, not hundreds.
        QVERIFY2(lgu.connectAttempts() >= 2 && lgu.connectAttempts() <= 8,
                 qPrintable(QString::number(lgu.connectAttempts())));
        // The user learns that the line is not there.
        QVERIFY(rig.ctx.notices.shown(Notice::Telephony));
        QCOMPARE(rig.ctx.notices.hint(Notice::Telephony),
                 QStringLiteral("전화서버에 연결하는 중입니다."));
        // A logout stops the attempts.
        line.logout();
        // The count is taken right after logout; 400 ms later it must be unchanged, so no attempt
        // was still pending.
        const int attempts = lgu.connectAttempts();
        QTest::qWait(400);
        QCOMPARE(lgu.connectAttempts(), attempts);
    }

    // An SK Broadband line that does not answer the login is told as LG U+'s is, until it answers.
    void skbLineThatDoesNotAnswerIsTold() {
        ClientRig rig(20);
        SimulatedLguControl lgu(QStringLiteral("127.0.0.1:1"));
        QTimer reconnect, probe, poll;
        TelephonySession line(rig.ctx, lgu, rig.fakeIms, {reconnect, probe, poll}, nullptr);
        // A zero watch fires on the next event-loop turn, so the notice is absent right after
        // login and appears once QTRY spins the loop.
        line.setLoginWatch(0);
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        rig.settings.write(QStringLiteral("skb_id"), QStringLiteral("tandrivox0212345678sk"));
        rig.session.officePhone = QStringLiteral("0212345678");
        line.login();
        // With u_sk set to 1 the login goes to the IMS library (FakeIms here) and not to the
        // LguControl line.
        QVERIFY(rig.fakeIms.calls.last().startsWith(QStringLiteral("Login ")));
        QVERIFY(!rig.ctx.notices.shown(Notice::Telephony));
        QTRY_VERIFY(rig.ctx.notices.shown(Notice::Telephony));
        QCOMPARE(rig.ctx.notices.caption(Notice::Telephony), QStringLiteral("전화서버연결 실패"));
        QCOMPARE(rig.ctx.notices.hint(Notice::Telephony),
                 QStringLiteral("전화서버에 연결하는 중입니다."));
        // Service 30 and event 260 name IMS_SVC_NORMAL and EVT_LOGIN in the table tested above. A
        // result of 0 is SUCCESS, so the poll must hide the notice.
        rig.fakeIms.events.enqueue(
            {30, 260, 0, QStringLiteral("0212345678"), QString(), QString()});
        line.onImsPoll();
        QVERIFY(!rig.ctx.notices.shown(Notice::Telephony));
    }

    void loggedOutControlKeepsNoLink() {
        ClientRig rig(20);
        Desk d(rig);
        QVERIFY(d.loginOnLine());
        d.logout();
        QTRY_VERIFY(!rig.sim.server().line().loggedIn(QStringLiteral("0212345678")));
        QSignalSpy dropped(&rig.lgu, &LguControl::OnSendNetworkErrorEvent);
        // The drop comes after logout; a control that kept its link would raise a network error
        // and log in again.
        rig.sim.server().line().drop(QStringLiteral("0212345678"));
        QTest::qWait(200);
        QCOMPARE(dropped.size(), 0);
        QCOMPARE(rig.sim.lineCommands(QStringLiteral("LOGIN")).size(), 1);
        // Each login sends the control's two settings once, however often it logs in.
        QVERIFY(d.loginOnLine());
        d.logout();
        QVERIFY(d.loginOnLine());
        QCOMPARE(rig.sim.lineCommands(QStringLiteral("LOGIN")).size(), 3);
        // Three logins and six SETTING commands: each login sends the two settings once.
        QCOMPARE(rig.sim.lineCommands(QStringLiteral("SETTING")).size(), 6);
    }

    void eventsWaitForTheHandlerBefore() {
        // A handler that waits (for the service) while the next event arrives: the next one
        // runs after it, in order, and none is lost.
        EventQueue queue;
        QStringList seen;
        QTimer later;
        later.setSingleShot(true);
        QObject::connect(&later, &QTimer::timeout, [&] {
            queue.post([&] { seen << QStringLiteral("second"); });
            queue.post([&] { seen << QStringLiteral("third"); });
        });
        queue.post([&] {
            seen << QStringLiteral("first begins");
            later.start(10);
            // The 100 ms nested wait lets the 10 ms timer fire and post the two later handlers
            // while the first is still running.
            QTest::qWait(100); // the window's events run meanwhile
            seen << QStringLiteral("first ends");
        });
        QCOMPARE(seen, strs({"first begins", "first ends", "second", "third"}));
        QVERIFY(!queue.busy());

        // The control reads what arrived while a handler waited, without another prompt from the
        // line: a ring handler that waits does not hold back the events behind it.
        ClientRig rig(20);
        Desk d(rig);
        QVERIFY(d.loginOnLine());
        QStringList events;
        connect(&rig.lgu, &LguControl::OnSendRingEvent, this, [&](const QString &p) {
            events << QStringLiteral("ring ") + p;
            // The ring handler blocks for 300 ms in a nested loop; the hangup scheduled at 50 ms
            // must still give its channel-out event afterwards, in order.
            QTest::qWait(300);
        });
        connect(&rig.lgu, &LguControl::OnSendChannelOutEvent, this,
                [&](const QString &) { events << QStringLiteral("out"); });
        officesim::Line &line = rig.sim.server().line();
        QVERIFY(line.call(QStringLiteral("01055556666"), QStringLiteral("0212345678")));
        // The hangup is scheduled with the line as context, so it is dropped if the line object is
        // gone.
        QTimer::singleShot(50, &line, [&line] { line.hangup(QStringLiteral("0212345678")); });
        QTRY_COMPARE(events.size(), 2);
        QVERIFY(events[0].startsWith(QStringLiteral("ring ")));
        QCOMPARE(events[1], QStringLiteral("out"));
    }

    void dialReachesTheProvider() {
        ClientRig rig(20);
        Desk d(rig);
        FakeIms &ims = rig.fakeIms;
        QVERIFY(d.loginOnLine());
        d.telephony().dial(QStringLiteral("01012345678"));
        // On the LguControl path dialling shows up on the line as a MAKECALL with the number.
        QTRY_COMPARE(rig.sim.lineCommands(QStringLiteral("MAKECALL")), strs({"01012345678"}));

        // SK Broadband: the click-call carries the recording flag of the auto-record box.
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        rig.ctx.view.setAutoRecord(true);
        d.telephony().dial(QStringLiteral("0311234567"));
        rig.ctx.view.setAutoRecord(false);
        d.telephony().dial(QStringLiteral("0311234567"));
        QCOMPARE(ims.calls.filter(QStringLiteral("ClickCall")),
                 strs({"ClickCall 0311234567 1 1 0", "ClickCall 0311234567 0 1 0"}));
    }

    void skbLoginWithAndWithoutRegistration() {
        ClientRig rig(20);
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        Desk d(rig);
        FakeIms &ims = rig.fakeIms;
        // Starting the rig with u_sk set to 1 initialises the library with the application key
        // before anything else, and starts the t_event poll timer.
        QCOMPARE(ims.calls.first(),
                 QStringLiteral("Init ") + QString::fromLatin1(provider::kImsApplicationKey));
        QVERIFY(d.timer("t_event").isActive());

        // No SK Broadband id yet: the registration window; cancelled, the notice shows.
        QStringList asked;
        // The registration hook returns nullopt to mean the window was cancelled. The login then
        // goes on without any library Login and shows the notice.
        d.line().setRegister(
            [&](const QString &phone) -> std::optional<TelephonySession::Registration> {
                asked << phone;
                return std::nullopt;
            });
        d.login();
        QVERIFY(rig.session.loggedIn);
        QCOMPARE(asked, strs({"0212345678"}));
        QVERIFY(d.noticeShown());
        QVERIFY(ims.calls.filter(QStringLiteral("Login")).isEmpty());

        // Registered: the library logs in with the new id and the service learns it.
        d.logout();
        d.line().setRegister([](const QString &) {
            return std::optional<TelephonySession::Registration>(
                {QStringLiteral("tandrivox0212345678sk"), QStringLiteral("0212345678")});
        });
        d.login();
        // The line password is the phone followed by the provider's fixed suffix.
        const QString password =
            QStringLiteral("0212345678") + QString::fromLatin1(provider::kSkbPasswordSuffix);
        QCOMPARE(ims.calls.filter(QStringLiteral("Login")),
                 strs({qPrintable(QStringLiteral("Login tandrivox0212345678sk ") + password)}));
        // Registration is reported to the service as an update_skb_id request, and the journal
        // must hold its field names in order (off_id appears twice).
        const auto update = rig.sim.journal().withKind(QStringLiteral("update_skb_id"));
        QCOMPARE(update.size(), 1);
        QCOMPARE(update[0].path, QStringLiteral("/Tandrivox/login_ok.php"));
        QCOMPARE(update[0].fieldNames(), strs({"pKind", "u_id", "off_id", "skb_id", "skb_pass",
                                               "off_id", "telNo", "cercode"}));
        QCOMPARE(update[0].field(QStringLiteral("skb_id")),
                 QStringLiteral("tandrivox0212345678sk"));
        QCOMPARE(update[0].field(QStringLiteral("off_id")), QStringLiteral("hangyeol01"));

        // The next login reads the id the service now gives and logs in directly.
        d.logout();
        // This hook would record "again" if it were asked; it is not, because the service now
        // gives the id, which is stored in settings and used for a direct login.
        d.line().setRegister([&](const QString &) {
            asked << QStringLiteral("again");
            return std::optional<TelephonySession::Registration>();
        });
        d.login();
        QCOMPARE(rig.settings.read(QStringLiteral("skb_id")),
                 QStringLiteral("tandrivox0212345678sk"));
        QCOMPARE(ims.calls.filter(QStringLiteral("Login")).size(), 2);
        QVERIFY(!asked.contains(QStringLiteral("again")));
    }

    void imsPollAndLoginOutcome() {
        ClientRig rig(20);
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        Desk d(rig);
        FakeIms &ims = rig.fakeIms;
        const int before = int(d.line().imsLog().size());
        // An empty poll adds nothing to the log, so the log grows only when the library has an
        // event.
        d.line().onImsPoll(); // nothing waiting: nothing logged
        QCOMPARE(d.line().imsLog().size(), before);
        QVERIFY(d.timer("t_event").isActive());

        // Result 16918 is CLIF_FC_IMS_INVALID_PASSWD, as the expected log line shows; a failed
        // login result raises the notice.
        ims.events.enqueue({30, 260, 16918, QString(), QString(), QString()});
        d.line().onImsPoll();
        QVERIFY(d.noticeShown());
        const QStringList log = d.line().imsLog();
        // The in-memory log opens with a "Memo3" heading line.
        QCOMPARE(log.first(), QStringLiteral("Memo3"));
        // The call, the event's line, then its handler's line.
        QCOMPARE(log[log.size() - 3], QStringLiteral("<API> IMS_GetEvent(pstEvt);"));
        QVERIFY2(log[log.size() - 2].endsWith(QStringLiteral(
                     "] [이벤트] Service[30-IMS_SVC_NORMAL] EvtType[260-EVT_LOGIN] "
                     "Result[16918-CLIF_FC_IMS_INVALID_PASSWD] Dn1[] Dn2[] ExtInfo[]")),
                 qPrintable(log[log.size() - 2]));
        QCOMPARE(
            log.last(),
            QStringLiteral(">>>> 로그인 실패했습니다. Cause[16918-CLIF_FC_IMS_INVALID_PASSWD]"));
        ims.events.enqueue({30, 260, 0, QStringLiteral("0212345678"), QString(), QString()});
        d.line().onImsPoll();
        QVERIFY(!d.noticeShown());

        // Exit with SK Broadband closes the library and keeps its event log in memo3.txt.
        QTemporaryDir cwd;
        // Exiting writes memo3.txt into the current directory, so the test moves into a temporary
        // one and restores the old path right after.
        const QString old = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        d.telephony().exiting(true);
        QDir::setCurrent(old);
        QVERIFY(ims.calls.contains(QStringLiteral("Close")));
        QFile memo(QDir(cwd.path()).filePath(QStringLiteral("memo3.txt")));
        QVERIFY(memo.open(QIODevice::ReadOnly));
        const QByteArray text = memo.readAll();
        // The file holds the same lines as the in-memory log, joined with CRLF.
        QVERIFY(text.startsWith("Memo3\r\n<API> IMS_GetEvent(pstEvt);\r\n"));
        QVERIFY(text.contains("EVT_LOGIN"));
    }

    void missingLibraryIsToldNotSilent() {
        // The path does not exist, so loading must fail with a readable error instead of silently.
        LoadedImsLibrary missing(QStringLiteral("/nonexistent/SKB_OpenAPI_IMS"));
        QVERIFY(!missing.available());
        QVERIFY(!missing.errorString().isEmpty());
        // The failed library is handed to the rig, and the client must tell the user and report
        // IMS_Init once when it starts with u_sk set to 1.
        ClientRig rig(20, &missing);
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        rig.start();
        QVERIFY(rig.ctx.notices.shown(Notice::Telephony));
        QCOMPARE(rig.ctx.notices.hint(Notice::Telephony),
                 QStringLiteral("SK브로드밴드 연결 프로그램을 불러올 수 없습니다."));
        QTRY_COMPARE(rig.sim.reports(QStringLiteral("IMS_Init")), 1);
    }

    void registeredThenClosedIsRegistered() {
        // The user registers, then leaves with the close button instead of "done": the
        // registration stands and the line logs in with it.
        ClientRig rig(20);
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        rig.start();
        // The library's CreateUser succeeds, so the click on register completes the registration.
        rig.fakeIms.createResult = ims::kSuccess;
        // The user's hands while the window runs its own loop.
        QTimer user;
        // The registration window runs its own loop inside rig.login(), so this 20 ms timer stands
        // in for the user. It polls for a visible TadduserFrm, stops itself and clicks register
        // and then close.
        QObject::connect(&user, &QTimer::timeout, [&] {
            TadduserFrm *w = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<TadduserFrm *>(top); f && f->isVisible())
                    w = f;
            if (!w)
                return;
            user.stop();
            w->setPhone(QStringLiteral("0212345678"));
            child<QLineEdit>(*w, "codeEdit")->setText(QStringLiteral("123456"));
            QTest::mouseClick(child<QPushButton>(*w, "registerButton"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(*w, "closeButton"), Qt::LeftButton);
        });
        user.start(20);
        rig.login();
        QVERIFY(rig.session.loggedIn);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("등록이 완료되었습니다."), QStringLiteral("알림")));
        // The registration stands although the window was closed instead of accepted: one Login
        // call, no notice and one update_skb_id on the service.
        QCOMPARE(rig.fakeIms.calls.filter(QStringLiteral("Login ")).size(), 1);
        QVERIFY(!rig.ctx.notices.shown(Notice::Telephony));
        QCOMPARE(rig.sim.journal().withKind(QStringLiteral("update_skb_id")).size(), 1);
    }

    void registrationWindow() {
        ClientRig rig(20);
        FakeIms ims;
        TadduserFrm w(rig.ctx, ims);
        QCOMPARE(w.windowTitle(), QStringLiteral("사용자등록"));
        QCOMPARE(child<QLineEdit>(w, "phoneEdit")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(w, "codeEdit")->echoMode(), QLineEdit::Password);
        // Without a phone the code request is refused before any prompt to send; the register
        // button below is refused the same way.
        QTest::mouseClick(child<QPushButton>(w, "requestCodeButton"), Qt::LeftButton);
        QCOMPARE(rig.prompter.last(), P::msg(QStringLiteral("인터넷 전화번호를 입력하세요."),
                                             QStringLiteral("오류"), Icon::Error));
        QTest::mouseClick(child<QPushButton>(w, "registerButton"), Qt::LeftButton);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("전화번호를 입력하세요."), QStringLiteral("오류")));

        w.setPhone(QStringLiteral("0212345678"));
        // The prompter's default answer cancels the question, so no AuthSms reaches the library
        // until answerOk().
        QTest::mouseClick(child<QPushButton>(w, "requestCodeButton"), Qt::LeftButton); // Cancel
        QCOMPARE(rig.prompter.last(), P::question(QStringLiteral("인증문자를 발송하시겠습니까?"),
                                                  QStringLiteral("인증문자발송")));
        QVERIFY(ims.calls.isEmpty());
        rig.prompter.answerOk();
        QTest::mouseClick(child<QPushButton>(w, "requestCodeButton"), Qt::LeftButton);
        QCOMPARE(ims.calls, strs({"AuthSms 0212345678"}));

        // Five characters are refused, six are accepted.
        child<QLineEdit>(w, "codeEdit")->setText(QStringLiteral("12345"));
        QTest::mouseClick(child<QPushButton>(w, "registerButton"), Qt::LeftButton);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("인증번호를 입력하세요."), QStringLiteral("오류")));
        QCOMPARE(ims.calls.size(), 1);
        child<QLineEdit>(w, "codeEdit")->setText(QStringLiteral("123456"));
        const QString password =
            QStringLiteral("0212345678") + QString::fromLatin1(provider::kSkbPasswordSuffix);
        // Each outcome sets the library's CreateUser result and expects its own prompt; the window
        // counts as registered only after kSuccess.
        const struct {
            int code;
            P::Prompt prompt;
        } outcomes[] = {{ims::kUserAlreadyAdded, P::msg(QStringLiteral("이미 등록된 사용자입니다."),
                                                        QStringLiteral("오류"), Icon::Error)},
                        {ims::kInvalidDn, P::msg(QStringLiteral("전화번호 오류입니다.."),
                                                 QStringLiteral("알림"), Icon::Error)},
                        {ims::kSuccess,
                         P::msg(QStringLiteral("등록이 완료되었습니다."), QStringLiteral("알림"))}};
        for (const auto &o : outcomes) {
            QVERIFY(!w.registered());
            ims.createResult = o.code;
            QTest::mouseClick(child<QPushButton>(w, "registerButton"), Qt::LeftButton);
            QCOMPARE(rig.prompter.last(), o.prompt);
        }
        // The last call carries the derived id, the suffixed password, the phone and the code, in
        // that order.
        QCOMPARE(
            ims.calls.last(),
            QStringLiteral("CreateUser tandrivox0212345678sk %1 0212345678 123456").arg(password));
        QVERIFY(w.registered());
        QCOMPARE(w.newId(), QStringLiteral("tandrivox0212345678sk"));
        // Another result has no message of its own.
        const int prompts = int(rig.prompter.prompts().size());
        // 32783 is API_FC_FAIL in the name table, and it must add no prompt.
        ims.createResult = 32783;
        QTest::mouseClick(child<QPushButton>(w, "registerButton"), Qt::LeftButton);
        QCOMPARE(rig.prompter.prompts().size(), prompts);
        QSignalSpy done(&w, &QDialog::accepted);
        QTest::mouseClick(child<QPushButton>(w, "doneButton"), Qt::LeftButton);
        QCOMPARE(done.size(), 1);
    }

    void ourImsLibraryOverTheLine() {
        // IMS_CreateUser waits for the line's answer, as the vendor's library does: the line
        // runs in a process of its own here, driven through its control API.
        // A copy of the library whose line file the officesim started here writes.
        QTemporaryDir dir;
        // placeImsLibrary puts a copy of the library into the temporary directory; officesim is
        // told to write the matching line file beside it.
        const QString library = OfficesimFixture::placeImsLibrary(dir.path(), {});
        QProcess sim;
        // Port 0 lets the system pick free ports; the first stdout line then names the HTTP port
        // and the line address.
        sim.start(QStringLiteral(TDX_SIM_DIR "/officesim"),
                  {QStringLiteral("--db"), dir.filePath(QStringLiteral("sim.db")),
                   QStringLiteral("--line-file"),
                   dir.filePath(QStringLiteral("SKB_OpenAPI_IMS.line")), QStringLiteral("--certs"),
                   QStringLiteral(TDX_CERT_DIR), QStringLiteral("--http-port"), QStringLiteral("0"),
                   QStringLiteral("--https-port"), QStringLiteral("0"),
                   QStringLiteral("--line-port"), QStringLiteral("0"),
                   QStringLiteral("--customers"), QStringLiteral("5")});
        // waitForReadyRead blocks up to 20 s for the banner; the regex pulls the control port out
        // of it.
        QVERIFY(sim.waitForReadyRead(20000));
        const QString banner = QString::fromUtf8(sim.readLine());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("http://127.0.0.1:(\\d+) .* line (127.0.0.1:\\d+)"))
                .match(banner);
        QVERIFY2(m.hasMatch(), qPrintable(banner));
        const QString control = QStringLiteral("http://127.0.0.1:") + m.captured(1);
        Hosts hosts;
        HttpClient http(hosts);
        // act sends a control request to the simulator and reports only whether the HTTP request
        // succeeded.
        auto act = [&](const QString &pathAndQuery) {
            return http.get(QUrl(control + pathAndQuery), 5000).ok;
        };
        auto status = [&] {
            return QJsonDocument::fromJson(
                       http.get(QUrl(control + QStringLiteral("/sim/line/status")), 5000).body)
                .object();
        };

        LoadedImsLibrary lib(library);
        QVERIFY2(lib.available(), qPrintable(lib.errorString()));
        // next polls IMS_GetEvent for up to 5 s, skipping events of any other service or type. On
        // timeout it returns an event of -1s that matches no expected value, so the calling check
        // fails instead of hanging.
        auto next = [&](int service, int type) {
            ImsEvent e;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 5000) {
                if (lib.IMS_GetEvent(e) && e.service == service && e.evtType == type)
                    return e;
                QTest::qWait(10);
            }
            return ImsEvent{-1, -1, -1, {}, {}, {}};
        };
        lib.IMS_Init(QString::fromLatin1(provider::kImsApplicationKey));
        const QString phone = QStringLiteral("0212345679");
        const QString id = QStringLiteral("tandrivox") + phone + QStringLiteral("sk");
        const QString pw = phone + QString::fromLatin1(provider::kSkbPasswordSuffix);
        lib.IMS_AuthSms(phone);
        QCOMPARE(next(30, 512).result, 0);
        // The code sent by SMS is read from the simulator's status under authCodes keyed by phone,
        // and must be six characters long.
        const QString code =
            status().value(QStringLiteral("authCodes")).toObject().value(phone).toString();
        QCOMPARE(code.size(), 6);
        // The sequence checks four CreateUser answers: a wrong code is refused, the right code
        // succeeds, a repeat is already added, and an unknown number is an invalid DN.
        QCOMPARE(lib.IMS_CreateUser(id, pw, phone, QStringLiteral("000000")), 16919);
        QCOMPARE(lib.IMS_CreateUser(id, pw, phone, code), ims::kSuccess);
        QCOMPARE(lib.IMS_CreateUser(id, pw, phone, code), ims::kUserAlreadyAdded);
        QCOMPARE(lib.IMS_CreateUser(QStringLiteral("x"), pw, QStringLiteral("0299999999"), code),
                 ims::kInvalidDn);
        lib.IMS_Login(id, pw);
        QCOMPARE(next(30, 260).result, 0);
        QVERIFY(status()
                    .value(QStringLiteral("desks"))
                    .toArray()
                    .first()
                    .toObject()
                    .value(QStringLiteral("loggedIn"))
                    .toBool());

        // An incoming call: caller id, answered (recording on), ended with its recording.
        QVERIFY(act(QStringLiteral("/sim/line/call?from=01055556666&to=") + phone));
        const ImsEvent cid = next(7, 1);
        QCOMPARE(cid.dn1, QStringLiteral("01055556666"));
        QCOMPARE(cid.dn2, phone);
        QVERIFY(act(QStringLiteral("/sim/line/answer?desk=") + phone));
        QCOMPARE(next(13, 1).dn1, QStringLiteral("01055556666"));
        lib.IMS_TermRec_Start();
        QCOMPARE(next(8, 775).result, 0);
        QVERIFY(act(QStringLiteral("/sim/line/hangup?desk=") + phone));
        const ImsEvent stop = next(8, 776);
        QVERIFY2(stop.extInfo.startsWith(QStringLiteral("http://")) &&
                     stop.extInfo.endsWith(QStringLiteral(".wav")),
                 qPrintable(stop.extInfo));
        QCOMPARE(next(14, 1).dn2, phone);
        // The stop event's ExtInfo is the recording's address; fetching it must give a WAV body,
        // which starts with "RIFF".
        const HttpReply wav = http.get(QUrl(stop.extInfo), 5000);
        QVERIFY(wav.ok && wav.body.startsWith("RIFF"));

        // A click-call with recording: its stop event brings the recording's address.
        lib.IMS_ClickCall_Start(QStringLiteral("01077778888"), 1, 1, 0);
        QCOMPARE(next(1, 770).dn2, QStringLiteral("01077778888"));
        QVERIFY(act(QStringLiteral("/sim/line/answer?desk=") + phone));
        QCOMPARE(next(11, 1).dn2, QStringLiteral("01077778888"));
        QVERIFY(act(QStringLiteral("/sim/line/hangup?desk=") + phone));
        QVERIFY(next(1, 771).extInfo.contains(QStringLiteral(".wav")));
        QCOMPARE(next(12, 1).dn1, phone);

        // A received SMS in Korean travels as CP949 through the record and reads back whole.
        QVERIFY(act(QStringLiteral("/sim/line/sms?from=01011112222&to=") + phone +
                    QStringLiteral(
                        "&text=%EC%84%B8%EA%B8%88%EA%B3%84%EC%82%B0%EC%84%9C+%ED%99%95%EC%9D%B8")));
        QCOMPARE(next(3, 1).extInfo, QStringLiteral("세금계산서 확인"));
        // IMS_Close must log the desk out on the line, which status shows as loggedIn false.
        lib.IMS_Close();
        QTRY_VERIFY(!status()
                         .value(QStringLiteral("desks"))
                         .toArray()
                         .first()
                         .toObject()
                         .value(QStringLiteral("loggedIn"))
                         .toBool());

        // On a machine without the library's code page its start fails, and a login after it
        // never reaches the line; with the code page back the same login goes through.
        auto loggedIn = [&] {
            return status()
                .value(QStringLiteral("desks"))
                .toArray()
                .first()
                .toObject()
                .value(QStringLiteral("loggedIn"))
                .toBool();
        };
        // The variable is set only around Init and Login. The Init fails without the code page, so
        // the Login after it must not reach the line within the 500 ms wait.
        qputenv("TDX_IMS_CODEPAGE", "NO-SUCH-CODEPAGE");
        lib.IMS_Init(QString::fromLatin1(provider::kImsApplicationKey));
        lib.IMS_Login(id, pw);
        qunsetenv("TDX_IMS_CODEPAGE");
        QTest::qWait(500);
        QVERIFY(!loggedIn());
        // With the variable gone, the same Init and Login succeed, which shows that the failure
        // came from the code page alone.
        lib.IMS_Init(QString::fromLatin1(provider::kImsApplicationKey));
        lib.IMS_Login(id, pw);
        QTRY_VERIFY(loggedIn());
        lib.IMS_Close();
        // The simulator runs as a child process and is killed and reaped here so that it does not
        // outlive the test.
        sim.kill();
        sim.waitForFinished();
    }

    void passwordAgeCheck() {
        ClientRig rig(20);
        // With record set to "0" the login makes the password-age check; the password window hook
        // records the phone instead of opening a window.
        rig.settings.write(QStringLiteral("record"), QStringLiteral("0"));
        rig.sim.server().line().setPasswordAge(QStringLiteral("0212345678"), 400);
        Desk d(rig);
        FakeIms &ims = rig.fakeIms;
        QStringList opened;
        d.telephony().passwordWindow = [&](const QString &phone) { opened << phone; };
        d.login();
        QVERIFY(rig.session.loggedIn);
        QCOMPARE(opened, strs({"0212345678"}));
        const auto sent = rig.sim.journal().withPath(QStringLiteral("/premium/PHP/web_login.php"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].scheme, QStringLiteral("https"));
        // The check posts over https with this exact form body, including the line password.
        QCOMPARE(sent[0].body, QByteArray("id=0212345678&pass=zekvorn5!&page=1prefix=proxyip="));

        // With the auto-record box ticked the check is not made.
        d.logout();
        // With record set to "1" the check is skipped: no second request and no second window.
        rig.settings.write(QStringLiteral("record"), QStringLiteral("1"));
        d.login();
        QCOMPARE(rig.sim.journal().withPath(QStringLiteral("/premium/PHP/web_login.php")).size(),
                 1);
        QCOMPARE(opened.size(), 1);

        // The Centrex host down: reported, empty answer, no window.
        Hosts down = rig.sim.hosts();
        down.centrex = QUrl(QStringLiteral("https://127.0.0.1:1"));
        ServiceClient service(rig.app.path(), down, rig.clock, rig.prompter,
                              [&] { return rig.session.identity(); });
        AppContext ctx = contextWith(rig, service);
        SimulatedLguControl lgu(QStringLiteral("127.0.0.1:1"));
        QTimer a, b, c;
        TelephonySession session(ctx, lgu, ims, {a, b, c}, nullptr);
        QCOMPARE(session.chk_pass_1year(), QString());
        QCOMPARE(rig.sim.reports(QStringLiteral("chk_pass_1year")), 1);
    }

    void passwordWindow() {
        ClientRig rig(20);
        TpwFrm w(rig.ctx, QStringLiteral("0212345678"));
        QCOMPARE(w.windowTitle(), QStringLiteral("유플러스 비밀번호 변경"));
        w.show();
        // Showing the window gives the scroll area the focus (the wheel scrolls it at once).
        QCOMPARE(w.focusWidget(), w.scrollArea());
        QScrollBar *bar = w.scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.scrollArea()->viewport(), &down);
        // One wheel notch down (delta -120) is expected to move the bar two single steps, and the
        // notch up returns it to 0.
        QCOMPARE(bar->value(), 2 * bar->singleStep());
        QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.scrollArea()->viewport(), &up);
        QCOMPARE(bar->value(), 0);
        w.openChangePage();
        // The change page opens through the launcher at the https base with the phone as id.
        QCOMPARE(rig.launcher.calls().last().target,
                 rig.sim.httpsBase() +
                     QStringLiteral("/premium/backoffice/pwc.html?id=0212345678"));
    }
};

// QTEST_MAIN creates the application object and runs each private slot in turn. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTelephony)
#include "tst_telephony.moc"
