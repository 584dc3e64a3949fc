/*
 * Tests HttpClient against officesim, a SlowServer and a bare QTcpServer: certificate checks, how
 * status codes and dropped or refused connections map to HttpReply::Failure kinds, redirects
 * limited to one origin, a deadline over the whole request, and size caps on plain, compressed and
 * downloaded bodies. Downloads are expected to appear at their target only when whole, with no
 * partial or temporary file left behind after any failure, including a full disk. Each test starts
 * its own server, and the officesim journal of arrived requests shows what was or was not sent.
 */
#include "service/httpclient.h"
#include "slowserver.h"
#include "support/officesimfixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace tdx;
using tdx::test::OfficesimFixture;
using tdx::test::SlowServer;

class TestHttpClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void httpsSucceedsWithOfficesimsCaTrusted() {
        OfficesimFixture sim;
        QVERIFY2(sim.ok(), qPrintable(sim.error()));
        HttpClient client(sim.hosts());
        const QUrl url =
            sim.hosts().service(Hosts::Scheme::Https, QStringLiteral("/Tandrivox/get_data.php"));
        // The third argument is the time-out in milliseconds, as aTricklingAnswerMeetsTheDeadline
        // relies on.
        const HttpReply reply =
            client.post(url, "param={\"param\":[{}]}", 7000,
                        {{"Content-Type", "application/x-www-form-urlencoded"}});
        // The route is not there yet in this build of officesim; what matters is that the TLS
        // handshake succeeded and the request arrived whole.
        QCOMPARE(sim.journal().all().size(), 1);
        const auto entry = sim.journal().all().first();
        QCOMPARE(entry.scheme, QStringLiteral("https"));
        QCOMPARE(entry.method, QStringLiteral("POST"));
        QCOMPARE(entry.body, QByteArray("param={\"param\":[{}]}"));
        // Any status other than zero means an HTTP answer came back over the TLS connection.
        QVERIFY(reply.status != 0);

        const HttpReply version = client.get(
            sim.hosts().service(Hosts::Scheme::Https, QStringLiteral("/Tandrivox/version.txt")),
            7000);
        QVERIFY2(version.ok, qPrintable(version.error));
        QCOMPARE(version.body, QByteArray("1.02.47"));
    }

    // Every kind of certificate that does not prove the host is refused before a byte of the
    // request is sent.
    void httpsFailsAgainstABadCertificate_data() {
        QTest::addColumn<QString>("certificate");
        QTest::newRow("self-signed") << QStringLiteral("stranger");
        QTest::newRow("expired") << QStringLiteral("expired");
        QTest::newRow("another host") << QStringLiteral("elsewhere");
    }
    void httpsFailsAgainstABadCertificate() {
        QFETCH(QString, certificate);
        officesim::Options bad;
        // The certificate and its key are picked by the same base name from the data row.
        bad.certFile = certificate + QStringLiteral(".pem");
        bad.keyFile = certificate + QStringLiteral(".key");
        OfficesimFixture sim(bad);
        QVERIFY2(sim.ok(), qPrintable(sim.error()));
        HttpClient client(sim.hosts());
        const HttpReply reply = client.post(
            sim.hosts().service(Hosts::Scheme::Https, QStringLiteral("/Tandrivox/login_ok.php")),
            "param={}", 7000);
        QVERIFY(!reply.ok);
        QVERIFY(!reply.error.isEmpty());
        QCOMPARE(reply.failure, HttpReply::Failure::Tls);
        // An empty journal shows the server never received a request, so the refusal happened
        // during the handshake.
        QVERIFY(sim.journal().all().isEmpty());
    }

    void httpsFailsWhenOfficesimsCaIsNotTrusted() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        Hosts hosts = sim.hosts();
        // With no CA file, officesim's certificate chains to nothing the client trusts.
        hosts.caFile.clear();
        const HttpReply reply = HttpClient(hosts).get(
            hosts.service(Hosts::Scheme::Https, QStringLiteral("/Tandrivox/version.txt")), 7000);
        QVERIFY(!reply.ok);
        QVERIFY(sim.journal().all().isEmpty());
    }

    void plainHttpAndRefusedConnections() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        HttpClient client(sim.hosts());
        const HttpReply ok = client.get(
            sim.hosts().service(Hosts::Scheme::Http, QStringLiteral("/Tandrivox/version.txt")),
            7000);
        QVERIFY(ok.ok);
        QCOMPARE(ok.status, 200);

        const HttpReply missing =
            client.get(sim.hosts().service(Hosts::Scheme::Http, QStringLiteral("/nowhere")), 7000);
        QVERIFY(!missing.ok);
        QCOMPARE(missing.status, 404);
        // A 404 keeps its status code but still counts as a failure, of kind Status.
        QCOMPARE(missing.failure, HttpReply::Failure::Status);

        Hosts closed = sim.hosts();
        // The test relies on nothing listening on port 1 of the loopback address, which gives
        // status 0 and a Connection failure.
        closed.serviceHttp = QUrl(QStringLiteral("http://127.0.0.1:1"));
        const HttpReply refused = HttpClient(closed).get(
            closed.service(Hosts::Scheme::Http, QStringLiteral("/Tandrivox/version.txt")), 7000);
        QVERIFY(!refused.ok);
        QCOMPARE(refused.status, 0);
        QCOMPARE(refused.failure, HttpReply::Failure::Connection);
    }

    // A service that drops the connection without answering: the request was sent once and
    // failed, whatever it was. Sending it again is the caller's decision (a login, an SMS or a
    // report must not arrive twice because the network layer retried it on its own).
    void aDroppedRequestIsNotSentAgain_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("GET") << QByteArray("GET");
    }
    void aDroppedRequestIsNotSentAgain() {
        QFETCH(QByteArray, verb);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QByteArrayList received;
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            // Each socket is parented to the server so it is freed along with it.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                s->setParent(&server);
                connect(s, &QTcpSocket::readyRead, s, [&, s] {
                    const QByteArray got = s->readAll();
                    // Only the request method is kept, the text before the first blank; a chunk
                    // without a blank adds nothing.
                    if (got.contains(' '))
                        received << got.left(got.indexOf(' '));
                    s->abort(); // read, and gone without a word
                });
            }
        });
        const QUrl url(
            QStringLiteral("http://127.0.0.1:%1/Tandrivox/login_ok.php").arg(server.serverPort()));
        // Default Hosts suffice, since the request goes to a plain-HTTP URL built above.
        HttpClient client{Hosts{}};
        const HttpReply r =
            verb == "POST" ? client.post(url, "param={}", 7000) : client.get(url, 7000);
        QVERIFY(!r.ok);
        QCOMPARE(r.failure, HttpReply::Failure::Connection);
        // Anything sent again would have arrived while the reply waited for it.
        QCOMPARE(received, QByteArrayList{verb});
    }

    // A redirect is followed within its origin only; another scheme or port is another origin.
    void redirectsStayInTheirOrigin() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        // Builds a handler that answers 302 with a Location header pointing at the given target.
        auto redirect = [](QByteArray to) {
            return [to](const officesim::Request &) {
                officesim::Response r = officesim::Response::text("moved", 302);
                r.headers.append({"Location", to});
                return r;
            };
        };
        // A path-only Location stays on the same scheme, host and port, so it is followed.
        sim.server().route(QStringLiteral("/here"), redirect("/Tandrivox/version.txt"));
        sim.server().route(QStringLiteral("/away"),
                           redirect(sim.httpsBase().toUtf8() + "/Tandrivox/version.txt"));
        HttpClient client(sim.hosts());
        const HttpReply here =
            client.get(sim.hosts().service(Hosts::Scheme::Http, QStringLiteral("/here")), 7000);
        QVERIFY2(here.ok, qPrintable(here.error));
        QCOMPARE(here.body, QByteArray("1.02.47"));

        const HttpReply away =
            client.get(sim.hosts().service(Hosts::Scheme::Http, QStringLiteral("/away")), 7000);
        QVERIFY(!away.ok);
        QCOMPARE(away.failure, HttpReply::Failure::Redirect);
        // A refused redirect returns no body, not even the 302's own text.
        QVERIFY(away.body.isEmpty());

        // Another host on the same port, and a file of this machine, are other origins too.
        QByteArray otherHost = sim.httpBase().toUtf8() + "/Tandrivox/version.txt";
        otherHost.replace("127.0.0.1", "localhost");
        QVERIFY(otherHost.contains("localhost"));
        sim.server().route(QStringLiteral("/host"), redirect(otherHost));
        sim.server().route(QStringLiteral("/file"), redirect("file:///etc/hostname"));
        for (const char *path : {"/host", "/file"}) {
            const HttpReply r = client.get(
                sim.hosts().service(Hosts::Scheme::Http, QString::fromLatin1(path)), 7000);
            QVERIFY2(!r.ok, path);
            QCOMPARE(r.failure, HttpReply::Failure::Redirect);
            QVERIFY(r.body.isEmpty());
        }
        // Only the /here redirect reached version.txt; none of the refused redirects fetched it on
        // either scheme.
        QCOMPARE(sim.journal().withPath(QStringLiteral("/Tandrivox/version.txt")).size(), 1);
    }

    // The time-out bounds the whole request: a byte every 100 ms must not keep it open.
    void aTricklingAnswerMeetsTheDeadline() {
        SlowServer slow;
        // One byte every 100 ms keeps the connection active, so only a deadline on the whole
        // request can end it.
        slow.trickleMs = 100;
        QElapsedTimer t;
        t.start();
        const HttpReply reply = HttpClient(Hosts{}).get(slow.url(), 800);
        const qint64 took = t.elapsed();
        QVERIFY(!reply.ok);
        QCOMPARE(reply.failure, HttpReply::Failure::Timeout);
        // With an 800 ms deadline the call must not end much earlier, and must not run on to the
        // end of the trickle.
        QVERIFY2(took >= 700 && took < 2500, qPrintable(QString::number(took)));

        // A silent server meets the same end.
        SlowServer silent;
        // The server stays silent far longer than the 500 ms deadline.
        silent.delayMs = 60000;
        t.restart();
        QCOMPARE(HttpClient(Hosts{}).get(silent.url(), 500).failure, HttpReply::Failure::Timeout);
        QVERIFY(t.elapsed() < 2000);
    }

    void downloadsArePutInPlaceOnlyWhole() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        // The body starts with RIFF and is followed by 100000 filler bytes.
        const QByteArray wav = QByteArray("RIFF") + QByteArray(100000, 'x');
        sim.server().route(QStringLiteral("/d/whole.wav"), [wav](const officesim::Request &) {
            return officesim::Response::text(wav);
        });
        sim.server().route(QStringLiteral("/d/broken.wav"), [wav](const officesim::Request &) {
            officesim::Response r = officesim::Response::text(wav);
            r.cutAfter = 5000; // the connection closes half way
            return r;
        });
        QTemporaryDir dir;
        HttpClient client(sim.hosts());
        const QString whole = dir.filePath(QStringLiteral("whole.wav"));
        HttpReply r =
            client.download(QUrl(sim.httpBase() + QStringLiteral("/d/whole.wav")), whole, 5000);
        QVERIFY2(r.ok, qPrintable(r.error));
        // written reports the number of bytes stored, here the whole body.
        QCOMPARE(r.written, qint64(wav.size()));
        QFile f(whole);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), wav);

        // A connection cut after 5000 bytes and an unknown path both fail and leave nothing at the
        // target.
        for (const char *path : {"/d/broken.wav", "/d/missing.wav"}) {
            const QString target = dir.filePath(QStringLiteral("other.wav"));
            r = client.download(QUrl(sim.httpBase() + QString::fromLatin1(path)), target, 5000);
            QVERIFY2(!r.ok, path);
            // Prints each failure kind and message to the test output for inspection.
            qWarning("%s %d %s", path, int(r.failure), qPrintable(r.error));
            QVERIFY2(!QFile::exists(target), path);
        }
        // A download past its cap stops there and leaves nothing (the recorder's cap: 256 MB).
        HttpClient capped(sim.hosts());
        // A cap one byte below the body's size is enough to trip TooLarge.
        capped.setMaxBody(wav.size() - 1);
        const QString big = dir.filePath(QStringLiteral("big.wav"));
        r = capped.download(QUrl(sim.httpBase() + QStringLiteral("/d/whole.wav")), big, 5000);
        QVERIFY(!r.ok);
        QCOMPARE(r.failure, HttpReply::Failure::TooLarge);
        // Nothing but the whole file is left in the folder (no temporary name).
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("whole.wav")});
    }

    void aDiskThatFillsHalfWayIsTheDisks() {
        SlowServer server;
        server.body = QByteArray(400000, 'x');
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("full.wav"));
        // The process may write no file beyond 64 KB: the disk is full from there on.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit full = before;
        // Only the soft limit is lowered, so the old value can be restored without privileges.
        full.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
        const HttpReply r = HttpClient(Hosts{}).download(server.url(), target, 5000);
        // The limit is restored before any check, because a failing QCOMPARE returns early and
        // would leave it in force for later tests.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
        QVERIFY(!r.ok);
        // A write that fails part way is reported as Storage, not as a network failure.
        QCOMPARE(r.failure, HttpReply::Failure::Storage);
        QVERIFY(!QFile::exists(target));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void oversizedAnswersAreCutOff() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        sim.server().route(QStringLiteral("/big"), [](const officesim::Request &) {
            return officesim::Response::text(QByteArray(3 * 1024 * 1024, 'x'));
        });
        HttpClient client(sim.hosts());
        // The 3 MB answer is three times this 1 MB cap.
        client.setMaxBody(1024 * 1024);
        const HttpReply reply =
            client.get(sim.hosts().service(Hosts::Scheme::Http, QStringLiteral("/big")), 7000);
        QVERIFY(!reply.ok);
        QVERIFY(reply.body.isEmpty());
        QCOMPARE(reply.failure, HttpReply::Failure::TooLarge);
    }

    // A small compressed answer that inflates past all measure (40 MB of zeros in 40 KB of
    // gzip) is refused as it inflates, as an answer too large.
    void aCompressedBombIsCutOff() {
        QProcess gzip;
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
        QVERIFY(gzip.waitForStarted());
        gzip.write(QByteArray(40 * 1024 * 1024, '\0'));
        gzip.closeWriteChannel();
        QVERIFY(gzip.waitForFinished());
        const QByteArray bomb = gzip.readAllStandardOutput();
        // Guards the premise that the compressed answer is small, so only inflating it can exceed
        // the cap.
        QVERIFY(bomb.size() < 100 * 1024);
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        sim.server().route(QStringLiteral("/bomb"), [bomb](const officesim::Request &) {
            officesim::Response r = officesim::Response::text(bomb);
            r.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
            return r;
        });
        // No cap is set here, so the default kMaxBody is the limit that trips.
        const HttpReply reply =
            HttpClient(sim.hosts())
                .get(sim.hosts().service(Hosts::Scheme::Http, QStringLiteral("/bomb")), 7000);
        QVERIFY(!reply.ok);
        QCOMPARE(reply.failure, HttpReply::Failure::TooLarge);
        QVERIFY(reply.body.isEmpty());
        // The 40 MB of zeros exceeds this 32 MB default, which the test relies on.
        QCOMPARE(HttpClient::kMaxBody, 32LL * 1024 * 1024);
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
