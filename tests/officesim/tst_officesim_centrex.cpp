// The Centrex web host: the web session, the recordings of LG U+ calls and the REST services.
#include "officesim/centrex.h"
#include "officesim/line.h"
#include "support/officesimfixture.h"
#include "support/strings.h"
#include "wireclient.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

using namespace wiretest;
using tdx::test::OfficesimFixture;
using tdx::test::strs;

namespace {

// The desk's number serves as the REST login id and as the desk the line rings; its last four
// digits, 5678, are the extension that starts every recording name and fills the naesun parameter.
const QString kDesk = QStringLiteral("0212345678");
// Hex SHA-512 of the web password the login tests post. The REST services take it as `pass`, so it
// is 128 hex characters long, as long as the filler that recordlist refuses.
const QByteArray kDigest =
    QCryptographicHash::hash("zekvorn5!", QCryptographicHash::Sha512).toHex();

// Reads RESULT from a JSON answer; a body that does not parse gives an empty object and so an
// empty string, which matches none of SUCCESS, FAIL or NO_DATA.
QString result(const WebClient::Page &p) {
    return QJsonDocument::fromJson(p.body).object().value(QStringLiteral("RESULT")).toString();
}

} // namespace

// init starts a fresh simulator for every test and cleanup destroys it, so sessions, switches,
// recordings and the clock never carry from one test to the next.
class TestOfficesimCentrex : public QObject {
    Q_OBJECT

    std::unique_ptr<OfficesimFixture> sim;

    // Asked through a client with no session; the tests use it to read the SMS code the service
    // issued to a desk.
    QJsonObject simStatus() {
        return QJsonDocument::fromJson(
                   WebClient(*sim).get(QStringLiteral("/sim/centrex/status")).body)
            .object();
    }
    // Each call uses a new WebClient, so REST requests never carry the web session of the test's
    // own browser.
    WebClient::Page rest(const char *service, const QByteArray &form) {
        return WebClient(*sim).post(QStringLiteral("/RestApi/") + QLatin1String(service), form);
    }
    // A call to the desk, answered, recorded when `record`, then ended by the caller.
    // A call talked for `talked` seconds of the service's clock.
    void recordedCall(LineDesk &desk, const QString &from, bool record, int talked = 1) {
        // The call's start instant, which names the recording; the hangup below is moved relative
        // to it so the talk time is exact.
        const QDateTime at = sim->server().now();
        // startrecord only succeeds during a connected call, so the call must ring and be answered
        // before the REST request.
        QVERIFY(sim->server().line().call(from, kDesk, true));
        QVERIFY(sim->server().line().answer(kDesk));
        // Consumes the ring and answer lines so the take() after the hangup reads only the end of
        // the call.
        desk.take(2);
        if (record)
            QCOMPARE(result(rest("startrecord", "id=0212345678&pass=" + kDigest)),
                     QStringLiteral("SUCCESS"));
        // The clock is moved only for the hangup: talked=4 makes a four-second call and a WAV of
        // 44 + 4 × 16000 bytes.
        sim->server().setClock([at, talked] { return at.addSecs(talked); });
        QVERIFY(sim->server().line().hangup(from));
        // Restored to `at`, so the next call starts at the same instant unless the test moves the
        // clock itself.
        sim->server().setClock([at] { return at; });
        // Consumes the channel-out line of the ended call.
        desk.take();
    }

private Q_SLOTS:
    void init() {
        sim = startSim(5);
        // QVERIFY2 prints the fixture's error text when the simulator does not start.
        QVERIFY2(sim->ok(), qPrintable(sim->error()));
    }
    void cleanup() { sim.reset(); }

    // Steps through a wrong password, a right password that leads to the SMS step, a wrong and
    // then the issued code, and finally a login with the SMS step switched off.
    void webLoginWithTheSmsCode() {
        WebClient web(*sim);
        // Before login the page is the login form; each marker names one part of it and is printed
        // when absent.
        WebClient::Page p = web.get(QStringLiteral("/premium/"));
        for (const char *marker :
             {"btn_login.gif", "id=\"id\"", "id=\"pass\"", "function on_login()"})
            QVERIFY2(p.body.contains(marker), marker);
        QVERIFY(!p.body.contains("녹음/메모 내역 관리"));
        // The login button image is served as a real GIF, judged by its six-byte header.
        QCOMPARE(web.get(QStringLiteral("/premium/img/btn_login.gif")).body.left(6),
                 QByteArray("GIF89a"));
        // Not logged in: the back office answers with the login page.
        QVERIFY(web.get(QStringLiteral("/premium/backoffice/record_list.html"))
                    .body.contains("btn_login.gif"));

        // A wrong password returns the login page again with the mismatch text.
        p = web.post(QStringLiteral("/premium/PHP/web_login.php"), "id=0212345678&pass=x");
        QVERIFY(p.body.contains("btn_login.gif"));
        QVERIFY(p.body.contains("일치하지 않습니다"));
        p = web.post(QStringLiteral("/premium/PHP/web_login.php"), "id=0212345678&pass=zekvorn5!");
        // The SMS-code step is neither the login page nor the back office.
        QVERIFY(p.body.contains("name=\"smscode\""));
        QVERIFY(!p.body.contains("btn_login.gif") && !p.body.contains("녹음/메모 내역 관리"));
        // The code the service issued is read from the simulator's status, under smsCodes keyed by
        // desk number.
        const QString code =
            simStatus().value(QStringLiteral("smsCodes")).toObject().value(kDesk).toString();
        QCOMPARE(code.size(), 6);
        // A wrong code keeps the SMS step and shows its mismatch text.
        p = web.post(QStringLiteral("/premium/PHP/sms_auth.php"), "smscode=000000");
        QVERIFY(p.body.contains("인증번호가 일치하지 않습니다"));
        p = web.post(QStringLiteral("/premium/PHP/sms_auth.php"), "smscode=" + code.toLatin1());
        // The correct code ends on /premium/, which now shows the back office.
        QCOMPARE(p.url.path(), QStringLiteral("/premium/"));
        QVERIFY(p.body.contains("녹음/메모 내역 관리"));
        QVERIFY(!p.body.contains("btn_login.gif"));
        // The session stays; another browser has none.
        QVERIFY(web.get(QStringLiteral("/premium/")).body.contains("녹음/메모 내역 관리"));
        // A new client has no session cookie and gets the login page.
        QVERIFY(WebClient(*sim).get(QStringLiteral("/premium/")).body.contains("btn_login.gif"));

        // Without the SMS step the login lands in the back office at once.
        WebClient(*sim).get(QStringLiteral("/sim/centrex/smsstep?on=0"));
        // The switch applies to logins after it; a second desk id with the same password lands in
        // the back office with no SMS step.
        WebClient other(*sim);
        other.get(QStringLiteral("/premium/"));
        QVERIFY(
            other.post(QStringLiteral("/premium/PHP/web_login.php"), "id=0212345679&pass=zekvorn5!")
                .body.contains("녹음/메모 내역 관리"));
    }

    // Records two of three calls, then checks the REST list, the web downloads with their failure
    // and delivery switches, deletion, queued list answers and session expiry.
    void recordingsListedDownloadedAndDeleted() {
        LineDesk desk(*sim, QStringLiteral("lgu"));
        QVERIFY(desk.login(kDesk));
        QCOMPARE(result(rest("startrecord", "id=0212345678&pass=" + kDigest)),
                 QStringLiteral("FAIL")); // no call in progress
        recordedCall(desk, QStringLiteral("01055554444"), true, 4);
        recordedCall(desk, QStringLiteral("01066667777"), false);
        // The third call starts 75 s after the base instant, so its name carries 100115 while the
        // first carries 100000.
        sim->server().setClock([] { return serviceNow().addSecs(75); });
        recordedCall(desk, QStringLiteral("01088889999"), true);

        // A 128-character pass that is not the digest is refused.
        QCOMPARE(
            result(rest("recordlist", "id=0212345678&pass=" + QByteArray(128, 'a') + "&page=1")),
            QStringLiteral("FAIL"));
        WebClient::Page list = rest("recordlist", "id=0212345678&pass=" + kDigest + "&page=1");
        // Each element's second member is the record name: extension, date and time, number.
        const QRegularExpression element(
            QStringLiteral("\\{\"NO\":\"\\d+\",\"FILENAME\":\"([^\"]+)\""));
        // Only the recorded calls are listed; the unrecorded call from 01066667777 gives no name.
        QStringList names;
        for (auto m = element.globalMatch(QString::fromUtf8(list.body)); m.hasNext();)
            names << m.next().captured(1);
        QCOMPARE(names, strs({"5678_20261211100000_01055554444.wav",
                              "5678_20261211100115_01088889999.wav"}));
        QVERIFY(list.body.contains("\"DATAS\":["));

        WebClient web(*sim);
        // Without a session the download redirects to /premium/ instead of sending the file.
        QCOMPARE(web.get(QStringLiteral("/premium/PHP/recorddownload.html?filename=") + names[0] +
                         QStringLiteral("&prefix=R0212345678&naesun=5678&proxyip=10.21.4.7"))
                     .url.path(),
                 QStringLiteral("/premium/")); // no session, no recording
        // The SMS step is switched off so that this single web_login post opens the back office.
        WebClient(*sim).get(QStringLiteral("/sim/centrex/smsstep?on=0"));
        web.get(QStringLiteral("/premium/"));
        web.post(QStringLiteral("/premium/PHP/web_login.php"), "id=0212345678&pass=zekvorn5!");
        const WebClient::Page page =
            web.get(QStringLiteral("/premium/backoffice/record_list.html"));
        // The list page carries prefix and proxyip as hidden fields; the download URLs below reuse
        // the same values.
        QVERIFY(page.body.contains("녹음파일 리스트"));
        QVERIFY(page.body.contains("name=\"prefix\" type=\"hidden\" value=\"R0212345678\">"));
        QVERIFY(page.body.contains("name=\"proxyip\" type=\"hidden\" value=\"10.21.4.7\">"));

        // naesun is taken as the first four characters of the name, the extension; the prefix is R
        // followed by the desk number unless given.
        auto fetch = [&](const QString &name, const char *prefix = "R0212345678") {
            return web.get(QStringLiteral("/premium/PHP/recorddownload.html?filename=%1&prefix=%2"
                                          "&naesun=%3&proxyip=10.21.4.7")
                               .arg(name, QLatin1String(prefix), name.left(4)));
        };
        const WebClient::Page first = fetch(names[0]), second = fetch(names[1]);
        QCOMPARE(first.status, 200);
        QVERIFY(first.complete);
        QCOMPARE(first.body.left(4), QByteArray("RIFF"));
        // 8 kHz, 16-bit mono, as long as the call was talked.
        QCOMPARE(first.body.size(), 44 + 4 * 16000);
        // The one-second call gives 44 + 16000 bytes, against 44 + 64000 for the four-second one.
        QCOMPARE(second.body.size(), 44 + 16000);
        QVERIFY(first.body != second.body);
        // Another desk's prefix does not reach this desk's recordings.
        QCOMPARE(fetch(names[0], "R0212345679").status, 404);
        // The name an unrecorded call would have gets 404.
        QCOMPARE(fetch(QStringLiteral("5678_20261211100000_01066667777.wav")).status, 404);

        // A download that stops half way, once.
        WebClient(*sim).get(QStringLiteral("/sim/centrex/download?fail=1"));
        // With fail=1 the download stops part way and the client marks it incomplete.
        const WebClient::Page broken = fetch(names[0]);
        QVERIFY(!broken.complete);
        QVERIFY(broken.body.size() < first.body.size());
        // The next download is whole again: the failure switch is used up by one download.
        QCOMPARE(fetch(names[0]).body, first.body);
        // The normal download announces its length, which the unframed cases below lack.
        QVERIFY(first.length);

        // The delivery switches: no length (chunks, or the connection closed at the end), cut
        // without a length, silence within the body.
        for (const char *framing : {"chunked", "close"}) {
            // With no announced length, chunked or closed at the end, the body still arrives
            // whole.
            WebClient(*sim).get(QStringLiteral("/sim/download?framing=") + QLatin1String(framing));
            const WebClient::Page unframed = fetch(names[0]);
            QVERIFY2(!unframed.length && unframed.body == first.body, framing);
        }
        WebClient(*sim).get(QStringLiteral("/sim/download?framing=close"));
        WebClient(*sim).get(QStringLiteral("/sim/centrex/download?fail=1"));
        // With close framing the cut cannot be seen as a length mismatch; it shows only as a
        // shorter body.
        const WebClient::Page cut = fetch(names[0]);
        QVERIFY(!cut.length && cut.body.size() < first.body.size());
        // Two pauses of 0.3 s make at least 600 ms; the check asks for 550 to allow timer slack.
        WebClient(*sim).get(QStringLiteral("/sim/download?stall=0.3&pauses=2"));
        QElapsedTimer took;
        took.start();
        QCOMPARE(fetch(names[0]).body, first.body);
        QVERIFY(took.elapsed() >= 550);
        QCOMPARE(fetch(names[0]).body, first.body); // once only
        // An address past 8 KB is refused as a web server refuses it.
        QCOMPARE(web.get(QStringLiteral("/premium/?x=") + QString(9000, u'x')).status, 414);

        // Deleting what the page names; the list then has only the rest.
        const WebClient::Page deleted = web.get(
            QStringLiteral("/premium/PHP/deleteRecordFile.php?prefix=R0212345678&proxyip=10.21.4.7"
                           "&chk%5B0%5D=5678%7C") +
            names[0]);
        // chk[0] is percent-encoded and holds extension|name; one deleted file is reported.
        QVERIFY(deleted.body.contains("1건의 녹음파일이 삭제되었습니다."));
        list = rest("recordlist", "id=0212345678&pass=" + kDigest + "&page=1");
        QVERIFY(!list.body.contains(names[0].toUtf8()) && list.body.contains(names[1].toUtf8()));
        // The same request with literal brackets and pipe deletes the second file, leaving the
        // list empty.
        web.get(QStringLiteral("/premium/PHP/deleteRecordFile.php?prefix=R0212345678&proxyip="
                               "10.21.4.7&chk[0]=5678|") +
                names[1]);
        QCOMPARE(result(rest("recordlist", "id=0212345678&pass=" + kDigest + "&page=1")),
                 QStringLiteral("NO_DATA"));

        // The switches: the next answers, then the list again.
        WebClient(*sim).get(QStringLiteral("/sim/centrex/record?desk=0212345678&count=3"));
        // Queued answers are given in order: two FAILs, then one NO_DATA, then the real list,
        // which the record switch set above has made non-empty.
        WebClient(*sim).get(QStringLiteral("/sim/centrex/recordlist?answer=FAIL&times=2"));
        WebClient(*sim).get(QStringLiteral("/sim/centrex/recordlist?answer=NO_DATA"));
        QStringList answers;
        for (int i = 0; i < 4; ++i)
            answers << result(rest("recordlist", "id=0212345678&pass=" + kDigest + "&page=1"));
        QCOMPARE(answers, strs({"FAIL", "FAIL", "NO_DATA", "SUCCESS"}));

        // Sessions expire on demand: the site asks for its login again.
        QVERIFY(web.get(QStringLiteral("/premium/")).body.contains("녹음/메모 내역 관리"));
        // Expiry drops existing sessions, so the same client is shown the login form again.
        WebClient(*sim).get(QStringLiteral("/sim/centrex/expire"));
        QVERIFY(web.get(QStringLiteral("/premium/")).body.contains("btn_login.gif"));
    }

    // Checks the digest, the destination parsing, percent-decoding of the message and delivery to
    // a desk on the line.
    void smsSendChecksTheDigestAndDelivers() {
        LineDesk colleague(*sim, QStringLiteral("lgu"));
        QVERIFY(colleague.login(QStringLiteral("0212345679")));
        // A pass that is not the digest is refused.
        QCOMPARE(result(rest("smssend", "id=0212345678&pass=0&destnumber=01011112222&smsmsg=x")),
                 QStringLiteral("FAIL"));
        // "'" and "+" arrive percent-encoded, as the client's SMS worker sends them.
        const WebClient::Page sent =
            rest("smssend", "id=0212345678&pass=" + kDigest +
                                "&destnumber=0212345679|010-1111-2222,&smsmsg=a%27b%2Bc+%EB%84%A4");
        // The destination list splits on | and , and ignores the empty entry after the trailing
        // comma, so two numbers are counted.
        QCOMPARE(result(sent), QStringLiteral("SUCCESS"));
        QCOMPARE(
            QJsonDocument::fromJson(sent.body).object().value(QStringLiteral("COUNT")).toString(),
            QStringLiteral("2"));
        // %27, %2B and %EB%84%A4 are decoded and a bare + becomes a space; only the logged-in
        // colleague's desk receives the line.
        QCOMPARE(colleague.take(), strs({"sms FROM:0212345678|MESSAGE:a'b+c 네"}));
        QCOMPARE(
            result(rest("smssend", "id=0212345678&pass=" + kDigest + "&destnumber=abc&smsmsg=x")),
            QStringLiteral("FAIL"));
        // A 2001-character message is refused.
        QCOMPARE(
            result(rest("smssend", "id=0212345678&pass=" + kDigest +
                                       "&destnumber=01011112222&smsmsg=" + QByteArray(2001, 'x'))),
            QStringLiteral("FAIL"));
    }
};

QTEST_GUILESS_MAIN(TestOfficesimCentrex)
#include "tst_officesim_centrex.moc"
