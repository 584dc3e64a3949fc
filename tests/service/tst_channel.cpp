/*
 * Tests the ServiceClient's request channels against an officesim fixture and local SlowServers.
 * The tests cover the wire format, masked logging, what failed or odd answers leave in the tables,
 * time-outs, exception reports and reachability notices. Rig bundles one fixture, a temporary app
 * folder, a fake clock and prompter, and a client whose identity lambda reads who, so filling
 * officeId in login() changes every later request. Each test builds its own Rig, so journals, logs
 * and exception tables start empty.
 */
#include "service/codec.h"
#include "service/serviceclient.h"
#include "slowserver.h"
#include "support/fakeclock.h"
#include "support/fakeprompter.h"
#include "support/officesimfixture.h"
#include "support/tempappdir.h"

#include <QSqlQuery>
#include <QTcpServer>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;

namespace {

// Members are initialised in declaration order. client is declared last because it uses app, sim,
// clock, prompter and who.
struct Rig {
    // Called from sim's initialiser, before the other members exist, so it must touch none of
    // them.
    officesim::Options options() {
        officesim::Options o;
        o.customers = 20;
        return o;
    }
    OfficesimFixture sim{options()};
    TempAppDir app;
    FakeClock clock{QDateTime::currentDateTime()};
    FakePrompter prompter;
    Identity who{QString(), QStringLiteral("demo"), QStringLiteral("0212345678")};
    ServiceClient client{app.path(), sim.hosts(), clock, prompter, [this] { return who; }};

    // The log file is named after the fake clock's day and stored in CP949, so it is decoded
    // before text checks.
    QString todaysLog() const {
        return cp949::decode(app.read(QStringLiteral("log/log_") +
                                      clock.today().toString(QStringLiteral("yyyyMMdd")) +
                                      QStringLiteral(".txt")));
    }
    QUrl url(const QString &path, Hosts::Scheme s = Hosts::Scheme::Https) const {
        return sim.hosts().service(s, path);
    }
    // Counts the reports the service received under this label.
    int exceptions(const QString &label) { return sim.reports(label); }
    // Returns true when the answer's first cell is "1". officeId is taken from cell (0, 1) either
    // way.
    bool login() {
        client.send(operation(QStringLiteral("login")),
                    {{QStringLiteral("passwd"), QStringLiteral("demo1234")}});
        who.officeId = client.table1().value(0, 1);
        return client.table1().value(0, 0) == QLatin1String("1");
    }
};

} // namespace

class TestChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loginTravelsInTheWireFormat() {
        Rig rig;
        QVERIFY(rig.sim.ok());
        QVERIFY(rig.login());
        QCOMPARE(rig.who.officeId, QStringLiteral("hangyeol01"));
        const auto sent = rig.sim.journal().withKind(QStringLiteral("login"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].scheme, QStringLiteral("https"));
        QCOMPARE(sent[0].path, QStringLiteral("/Tandrivox/login_ok.php"));
        // The body is "param=" followed by JSON in the order pKind, passwd, off_id, telNo,
        // cercode. Before login, off_id is the user id "demo". Only the start of cercode is
        // checked, since its value is not fixed.
        QVERIFY2(sent[0].body.startsWith("param={\"param\":[{\"pKind\":\"login\",\"passwd\":"
                                         "\"demo1234\",\"off_id\":\"demo\",\"telNo\":"
                                         "\"0212345678\",\"cercode\":\""),
                 sent[0].body.constData());
        QVERIFY(sent[0].body.endsWith("\"}]}"));

        // After login the office id speaks for the request.
        rig.client.send(operation(QStringLiteral("myname")));
        // After login, off_id carries the returned office id instead of the user id.
        QCOMPARE(
            rig.sim.journal().withKind(QStringLiteral("myname"))[0].field(QStringLiteral("off_id")),
            QStringLiteral("hangyeol01"));
        QCOMPARE(rig.client.table1().value(0, QStringLiteral("u_name")), QStringLiteral("김도윤"));
    }

    void everyRequestIsLoggedWithSecretsMasked() {
        Rig rig;
        QVERIFY(rig.login());
        const QString log = rig.todaysLog();
        // The log masks passwd as "****", and the real password appears nowhere in it.
        QVERIFY2(
            log.contains(QStringLiteral(" paramdata: {\"param\":[{\"pKind\":\"login\",\"passwd\":"
                                        "\"****\",\"off_id\":\"demo\"")),
            qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("demo1234")));
        const QByteArray answer =
            "{\"return\":[{\"result\":\"1\",\"off_id\":\"hangyeol01\",\"skb_id\":\"\"}]}";
        // The answer is logged after "threaddata:" with size= one more than its byte count, and
        // each entry ends with a blank line.
        QVERIFY(log.contains(QStringLiteral(" threaddata: ") + QString::fromLatin1(answer) +
                             QStringLiteral(" size=%1\r\n\r\n").arg(answer.size() + 1)));
        // A log entry starts with its date and time as yyyyMMdd HHmmss.
        QRegularExpression stamp(QStringLiteral("^\\d{8} \\d{6} paramdata: "));
        QVERIFY(stamp.match(log).hasMatch());
        // lastRequest is written as the HTTP base plus get_data.php?param=, even though login went
        // by HTTPS to login_ok.php, and it too has the password masked.
        QVERIFY(!rig.client.lastRequest().contains(QStringLiteral("demo1234")));
        QVERIFY(rig.client.lastRequest().startsWith(
            rig.sim.httpBase() + QStringLiteral("/Tandrivox/get_data.php?param={")));
        // txt/param.txt keeps the last masked param JSON, ending in CRLF.
        const QByteArray param = rig.app.read(QStringLiteral("txt/param.txt"));
        QVERIFY(param.contains("\"passwd\":\"****\""));
        QVERIFY(param.endsWith("}]}\r\n"));
    }

    void failuresLeaveAnEmptyTable() {
        Rig rig;
        QVERIFY(rig.login());
        rig.sim.server().route(QStringLiteral("/t/empty"), [](const officesim::Request &) {
            return officesim::Response::text("");
        });
        rig.sim.server().route(QStringLiteral("/t/html"), [](const officesim::Request &) {
            return officesim::Response::html("<html><body>Fatal error</body></html>");
        });
        rig.sim.server().route(QStringLiteral("/t/null"), [](const officesim::Request &) {
            return officesim::Response::text("{\"return\":null}");
        });
        rig.sim.server().route(QStringLiteral("/t/bigrows"), [](const officesim::Request &) {
            return officesim::Response::text("{\"return\":[{\"a\":\"1\"},[1],{\"a\":\"2\"}]}");
        });

        // An empty body gives one row whose result column holds the text "null", not an empty
        // table.
        rig.client.get_data1(rig.url(QStringLiteral("/t/empty")), QStringLiteral("{}"));
        QCOMPARE(rig.client.table1().rowCount(), 1);
        QCOMPARE(rig.client.table1().value(0, QStringLiteral("result")), QStringLiteral("null"));

        // "return":null gives no rows and no prompt.
        rig.client.get_data1(rig.url(QStringLiteral("/t/null")), QStringLiteral("{}"));
        QCOMPARE(rig.client.table1().rowCount(), 0);
        QVERIFY(rig.prompter.prompts().isEmpty());

        // An HTML page instead of JSON gives no rows and exactly one error prompt.
        rig.client.get_data1(rig.url(QStringLiteral("/t/html")), QStringLiteral("{}"));
        QCOMPARE(rig.client.table1().rowCount(), 0);
        QCOMPARE(rig.prompter.prompts(), QList<FakePrompter::Prompt>{FakePrompter::msg(
                                             QStringLiteral("데이터 전송오류 다시 시도하세요."),
                                             QStringLiteral("오류"), Prompter::Icon::Error)});

        // The unreadable row and those after it are no answer rows.
        rig.client.get_data1(rig.url(QStringLiteral("/t/bigrows")), QStringLiteral("{}"));
        // Only the row before the non-object element survives, and one report goes out under
        // set_jsonData_1.
        QCOMPARE(rig.client.table1().rowCount(), 1);
        QCOMPARE(rig.client.table1().value(0, 0), QStringLiteral("1"));
        QCOMPARE(rig.exceptions(QStringLiteral("set_jsonData_1")), 1);
        // The secondary channel's flattening reports nothing.
        rig.client.get_data2(rig.url(QStringLiteral("/t/bigrows")), QStringLiteral("{}"));
        // The count stays at 1 after get_data2 reads the same answer.
        QCOMPARE(rig.exceptions(QStringLiteral("set_jsonData_1")), 1);

        // An HTTP error status is a failed request: empty table, report, "timeout" in the log.
        rig.client.get_data1(rig.url(QStringLiteral("/nowhere")), QStringLiteral("{}"));
        QCOMPARE(rig.client.table1().rowCount(), 0);
        QCOMPARE(rig.exceptions(QStringLiteral("get_data1")), 1);
        QVERIFY(rig.todaysLog().contains(QStringLiteral(" threaddata: timeout size=")));
        // Channel 2 failures are reported under get_data2_1.
        rig.client.get_data2(rig.url(QStringLiteral("/nowhere")), QStringLiteral("{}"));
        QCOMPARE(rig.exceptions(QStringLiteral("get_data2_1")), 1);
    }

    void unreachableSilentAndHugeServices() {
        Rig rig;
        QVERIFY(rig.login());
        // Connection refused on the HTTPS port; the report still reaches the HTTP port.
        Hosts down = rig.sim.hosts();
        down.serviceHttps = QUrl(QStringLiteral("https://127.0.0.1:1"));
        // This second client shares the app folder, clock and prompter, but its HTTPS host is port
        // 1, which refuses connections.
        ServiceClient client(rig.app.path(), down, rig.clock, rig.prompter,
                             [&] { return rig.who; });
        client.send(operation(QStringLiteral("myname")));
        QCOMPARE(client.table1().rowCount(), 0);
        // The report reached the fixture's exceptions table with form name mainFrm and a state
        // starting "except=|".
        QSqlQuery q = rig.sim.server().store().exec(
            QStringLiteral("SELECT formname, state, param FROM exceptions"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("mainFrm"));
        QVERIFY(q.value(1).toString().startsWith(QStringLiteral("except=|")));

        // A service that accepts and never answers, or trickles its answer a byte at a time:
        // the request gives up after the channel's time-out, counted over the whole request.
        client.setTimeouts({600, 900, 5000});
        SlowServer silent, trickle;
        silent.delayMs = 60000;
        trickle.trickleMs = 100;
        // Three cases: silent on channel 1, trickling on channel 1, trickling on channel 2. Each
        // must end between timeout − 100 ms and timeout + 1500 ms and leave its table empty.
        for (const auto &[server, channel, timeout] :
             {std::tuple{&silent, 1, 600}, {&trickle, 1, 600}, {&trickle, 2, 900}}) {
            QElapsedTimer t;
            t.start();
            if (channel == 1)
                client.get_data1(server->url(), QStringLiteral("{}"));
            else
                client.get_data2(server->url(), QStringLiteral("{}"));
            QVERIFY2(t.elapsed() >= timeout - 100 && t.elapsed() < timeout + 1500,
                     qPrintable(QString::number(t.elapsed())));
            QCOMPARE((channel == 1 ? client.table1() : client.table2()).rowCount(), 0);
        }
        // Three get_data1 reports: the refused send above and the two channel-1 cases of the loop.
        QCOMPARE(rig.exceptions(QStringLiteral("get_data1")), 3);
        QCOMPARE(rig.exceptions(QStringLiteral("get_data2_1")), 1);

        // An answer of 50 MB is refused without filling memory or the table.
        rig.sim.server().route(QStringLiteral("/t/huge"), [](const officesim::Request &) {
            // Rows of about 1 KB push the body past 50 MiB, and it still ends as valid JSON, so
            // only its size can be the reason for refusing it.
            QByteArray body = "{\"return\":[";
            const QByteArray row = "{\"a\":\"" + QByteArray(1000, 'x') + "\"},";
            while (body.size() < 50 * 1024 * 1024)
                body += row;
            body += "{\"a\":\"y\"}]}";
            return officesim::Response::text(body);
        });
        rig.client.get_data1(rig.url(QStringLiteral("/t/huge"), Hosts::Scheme::Http),
                             QStringLiteral("{}"));
        QCOMPARE(rig.client.table1().rowCount(), 0);
    }

    void discordSendsTheWordAlone() {
        Rig rig;
        QVERIFY(rig.login());
        // Clears the request lists so that the mismatch below is the only one.
        rig.client.clear_request();
        rig.client.lists().addName(QStringLiteral("pKind"));
        rig.client.lists().addValue(QStringLiteral("myname"));
        rig.client.lists().addValue(QStringLiteral("stray"));
        // One name against two values makes make_param give the bare word "discord" instead of
        // JSON.
        const QString json = rig.client.make_param();
        QCOMPARE(json, QStringLiteral("discord"));
        rig.client.get_data1(rig.url(op::DataPath), json);
        // get_data1 still sends the word as param=discord, and the table stays empty.
        QCOMPARE(rig.sim.journal().withPath(op::DataPath).last().body, QByteArray("param=discord"));
        QCOMPARE(rig.client.table1().rowCount(), 0);
    }

    void channelsKeepTheirOwnTables() {
        Rig rig;
        QVERIFY(rig.login());
        // alrim_count is a channel 2 operation, so its rows fill table2.
        rig.client.send(operation(QStringLiteral("alrim_count")),
                        {{QStringLiteral("u_num"), QStringLiteral("1")}});
        const int unread = rig.client.table2().rowCount();
        QVERIFY(unread > 0);
        rig.client.send(operation(QStringLiteral("myemp")));
        // myemp fills table1 only; table2 keeps its row count and its own columns.
        QCOMPARE(rig.client.table2().rowCount(), unread);
        QCOMPARE(rig.client.table1().columns().first(), QStringLiteral("u_name"));
        QCOMPARE(rig.client.table2().columns().first(), QStringLiteral("result"));
    }

    void exceptionReportAsTheServiceReceivedIt() {
        Rig rig;
        QVERIFY(rig.login());
        // The state holds '&', '=', a space and non-ASCII text.
        rig.client.report(QStringLiteral("mainFrm"), QStringLiteral("get_name"),
                          QStringLiteral("except=|a&b=c 가|"));
        const auto reports =
            rig.sim.journal().withPath(QStringLiteral("/Tandrivox/write_exception.php"));
        QCOMPARE(reports.size(), 1);
        // Reports go over plain HTTP.
        QCOMPARE(reports[0].scheme, QStringLiteral("http"));
        const QByteArray q = reports[0].rawQuery;
        // The query order is off_id, telno, formname, state, param, fcname, and the state is
        // percent-encoded so that its '&' and '=' cannot split the query.
        QVERIFY2(q.startsWith("off_id=demo&telno=0212345678&formname=mainFrm&state=except%3D%7Ca%"
                              "26b%3Dc%20%B0%A1%7C&param="),
                 q.constData());
        QVERIFY(q.endsWith("&fcname=get_name"));
        QVERIFY(!q.contains("demo1234"));
        // The service sees the whole state, its "&" and "=" included.
        QSqlQuery s = rig.sim.server().store().exec(QStringLiteral("SELECT state FROM exceptions"));
        QVERIFY(s.next());
        QCOMPARE(s.value(0).toString(), QStringLiteral("except=|a&b=c 가|"));
        QVERIFY(rig.todaysLog().contains(
            QStringLiteral(" mainFrm_get_name_except=|a&b=c 가|\r\n\r\n")));

        // An event note without "except" is only logged.
        rig.client.report(QStringLiteral("mainFrm"),
                          QStringLiteral("LGUBaseOpenApi1SendLoginResultEvent"),
                          QStringLiteral("로그인 완료"));
        // The note without "except" adds no request, so the count stays 1.
        QCOMPARE(
            rig.sim.journal().withPath(QStringLiteral("/Tandrivox/write_exception.php")).size(), 1);
        QVERIFY(rig.todaysLog().contains(
            QStringLiteral("_LGUBaseOpenApi1SendLoginResultEvent_로그인 완료")));

        // A report before any request sends an empty "param".
        Rig fresh;
        // fail() with no earlier request.
        fresh.client.fail(QStringLiteral("mainFrm"), QStringLiteral("FormCreate"),
                          QStringLiteral("x"));
        QVERIFY(fresh.sim.journal().last()->rawQuery.contains("&param=&fcname=FormCreate"));
    }

    // The last request travels as "param" with each "&" as "|||", so that it cannot split the
    // report's query.
    void ampersandsOfTheLastRequestCannotSplitTheReport() {
        Rig rig;
        // The JSON holds '&' and '='. The request is sent over HTTP to version.txt, yet the
        // report's param shows it as get_data.php?param=.
        rig.client.get_data1(rig.url(QStringLiteral("/Tandrivox/version.txt"), Hosts::Scheme::Http),
                             QStringLiteral("{\"a\":\"x&y=z\"}"));
        rig.client.fail(QStringLiteral("mainFrm"), QStringLiteral("get_name"), QStringLiteral("e"));
        const QByteArray q = rig.sim.journal().last()->rawQuery;
        // In the query, "|||" travels as %7C%7C%7C and '=' as %3D. The stored param keeps "|||"
        // literally.
        QVERIFY2(
            q.contains("&param=http://127.0.0.1:") &&
                q.contains("/Tandrivox/get_data.php?param%3D%7B%22a%22:%22x%7C%7C%7Cy%3Dz%22%7D"
                           "&fcname=get_name"),
            q.constData());
        QSqlQuery s =
            rig.sim.server().store().exec(QStringLiteral("SELECT param, fcname FROM exceptions"));
        QVERIFY(s.next());
        QVERIFY(s.value(0).toString().endsWith(QStringLiteral("?param={\"a\":\"x|||y=z\"}")));
        QCOMPARE(s.value(1).toString(), QStringLiteral("get_name"));
    }

    // The owner learns once per change that the service cannot be reached, and why, and once
    // that it can again; reports (plain HTTP, often reachable when HTTPS is not) do not count.
    void reachabilityIsToldOncePerChange() {
        Rig rig;
        QList<QPair<bool, HttpReply::Failure>> told;
        // The observer receives (up, why) only when reachability changes.
        rig.client.setReachabilityObserver([&](bool up, HttpReply::Failure why) {
            told.append({up, why});
        });
        // Both channels time out after 500 ms here.
        rig.client.setTimeouts({500, 500, 5000});
        const QUrl refused(QStringLiteral("https://127.0.0.1:1/Tandrivox/get_data.php"));
        SlowServer silent;
        silent.delayMs = 60000;
        using F = HttpReply::Failure;

        // Three failures: refused on both channels, then a time-out. Only the first is told, with
        // Connection as the reason.
        rig.client.get_data1(refused, QStringLiteral("{}"));
        rig.client.get_data2(refused, QStringLiteral("{}"));
        rig.client.get_data1(silent.url(), QStringLiteral("{}"));
        QCOMPARE(told, (QList<QPair<bool, F>>{{false, F::Connection}}));
        QVERIFY(!rig.client.reachable());
        // Two refused or silent channel-1 requests were reported, and those reports did not count
        // as reaching the service.
        QVERIFY(rig.exceptions(QStringLiteral("get_data1")) == 2); // reports still went out

        // A successful login tells up with None, making two notices.
        QVERIFY(rig.login());
        rig.client.send(operation(QStringLiteral("myname")));
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.last(), (QPair<bool, F>{true, F::None}));

        // A channel 2 time-out tells down with Timeout. The following alrim_count success tells up
        // again, for four notices in all.
        rig.client.get_data2(silent.url(), QStringLiteral("{}"));
        QCOMPARE(told.size(), 3);
        QCOMPARE(told.last(), (QPair<bool, F>{false, F::Timeout}));
        rig.client.send(operation(QStringLiteral("alrim_count")),
                        {{QStringLiteral("u_num"), QStringLiteral("1")}});
        QCOMPARE(told.size(), 4);
        QVERIFY(rig.client.reachable());
    }

    // A request that runs while another waits (a timer inside the wait) gets its own answer and
    // leaves the waiting caller's answer alone.
    void aRequestInsideAWaitKeepsTheAnswersApart() {
        Rig rig;
        SlowServer service;
        // myemp is answered after 400 ms and any other request at once. Both schemes point at this
        // server.
        service.answer = [](const QByteArray &request) -> SlowServer::Answer {
            if (request.contains("\"pKind\":\"myemp\""))
                return {400, "{\"return\":[{\"u_name\":\"outer\",\"u_num\":\"1\"}]}"};
            return {0, "{\"return\":[{\"u_name\":\"inner\",\"u_num\":\"2\"}]}"};
        };
        Hosts hosts = rig.sim.hosts();
        hosts.serviceHttps = hosts.serviceHttp = service.url(QString());
        ServiceClient client(rig.app.path(), hosts, rig.clock, rig.prompter,
                             [&] { return rig.who; });
        ResponseTable inner;
        bool innerRan = false;
        // The timer fires at 100 ms while the outer send is still waiting, so send must run the
        // event loop while it waits. The inner myname finishes first.
        QTimer::singleShot(100, [&] {
            inner = client.send(operation(QStringLiteral("myname")));
            innerRan = true;
        });
        const ResponseTable outer = client.send(operation(QStringLiteral("myemp")));
        QVERIFY(innerRan);
        QCOMPARE(inner.value(0, QStringLiteral("u_name")), QStringLiteral("inner"));
        QCOMPARE(outer.value(0, QStringLiteral("u_name")), QStringLiteral("outer"));
        // The channel's table is the answer of the request that finished last.
        QCOMPARE(client.table1().value(0, QStringLiteral("u_name")), QStringLiteral("outer"));

        // A later request changes the channel's table, not the caller's copy.
        client.send(operation(QStringLiteral("myname")));
        QCOMPARE(client.table1().value(0, 0), QStringLiteral("inner"));
        QCOMPARE(outer.value(0, 0), QStringLiteral("outer"));
        QCOMPARE(outer.value(0, 1), QStringLiteral("1"));
        // The copy shares the text instead of duplicating it.
        const ResponseTable copy = client.table1();
        // Equal utf16 pointers show that the copy and the table share their string data.
        QCOMPARE(copy.view(0, 0).utf16(), client.table1().view(0, 0).utf16());
    }

    void guardReportsWhatAHandlerThrows() {
        Rig rig;
        bool after = false;
        // guard runs the handler, catches what it throws, reports it with state "except=|" +
        // what() + "|", and returns false. A handler that returns normally gives true.
        QVERIFY(!rig.client.guard(QStringLiteral("kakaoFrm"), QStringLiteral("Image3Click2"), [&] {
            throw std::runtime_error("boom");
            after = true;
        }));
        // The throw leaves before the assignment.
        QVERIFY(!after);
        QVERIFY(rig.client.guard(QStringLiteral("kakaoFrm"), QStringLiteral("x"), [] {}));
        QSqlQuery s = rig.sim.server().store().exec(
            QStringLiteral("SELECT formname, state, fcname FROM exceptions"));
        QVERIFY(s.next());
        QCOMPARE(s.value(0).toString(), QStringLiteral("kakaoFrm"));
        QCOMPARE(s.value(1).toString(), QStringLiteral("except=|boom|"));
        QCOMPARE(s.value(2).toString(), QStringLiteral("Image3Click2"));
    }
};

QTEST_GUILESS_MAIN(TestChannel)
#include "tst_channel.moc"
