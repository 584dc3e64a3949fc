#include "officesim/encoding.h"
#include "officesim/httpfront.h"
#include "service/httpclient.h"
#include "support/officesimfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

using namespace tdx;
using tdx::test::OfficesimFixture;

class TestOfficesimBasics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // officesim's code page is its own (iconv), checked against bytes written here, so a fault
    // in the client's conversion cannot hide behind the same fault on the service's side.
    void codePageIsTheWindowsKoreanOne_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("backslash and Hangul")
            << QStringLiteral("\\똠방각하") << QByteArray("\x5c\x8c\x63\xb9\xe6\xb0\xa2\xc7\xcf");
        QTest::newRow("extended syllable") << QStringLiteral("똠") << QByteArray("\x8c\x63");
        QTest::newRow("ascii") << QStringLiteral("a b") << QByteArray("a b");
        QTest::newRow("line break") << QStringLiteral("\r\n") << QByteArray("\r\n");
    }
    void codePageIsTheWindowsKoreanOne() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(officesim::cp949::encode(text), bytes);
        QCOMPARE(officesim::cp949::decode(bytes), text);
    }
    void codePageMarksWhatItCannotCarry() {
        // One "?" per character the code page lacks, even outside the basic plane.
        QCOMPARE(officesim::cp949::encode(QStringLiteral("a😀bก")), QByteArray("a?b?"));
        // A lead byte without its trail byte, or a byte no sequence starts with.
        QCOMPARE(officesim::cp949::decode(QByteArray("a\xb0")), QStringLiteral("a\uFFFD"));
        QCOMPARE(officesim::cp949::decode(QByteArray("\xff"
                                                     "b")),
                 QStringLiteral("\uFFFDb"));
    }

    void journalIsReadableOverHttp() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        HttpClient client(sim.hosts());
        client.get(sim.hosts().service(Hosts::Scheme::Http,
                                       QStringLiteral("/Tandrivox/version.txt?x=%7C%7C%7C")),
                   7000);
        const HttpReply journal = client.get(
            sim.hosts().service(Hosts::Scheme::Http, QStringLiteral("/sim/journal")), 7000);
        QVERIFY(journal.ok);
        const QJsonArray entries = QJsonDocument::fromJson(journal.body).array();
        QVERIFY(entries.size() >= 1);
        const QJsonObject first = entries.first().toObject();
        QCOMPARE(first.value(QStringLiteral("path")).toString(),
                 QStringLiteral("/Tandrivox/version.txt"));
        QCOMPARE(first.value(QStringLiteral("query")).toString(), QStringLiteral("x=%7C%7C%7C"));
        QCOMPARE(first.value(QStringLiteral("status")).toInt(), 200);
    }

    void oversizedBodiesAreRefused() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        HttpClient client(sim.hosts());
        const QByteArray body(officesim::HttpFront::kMaxBody + 1, 'a');
        const HttpReply reply = client.post(
            sim.hosts().service(Hosts::Scheme::Http, QStringLiteral("/Tandrivox/get_data.php")),
            body, 30000);
        QCOMPARE(reply.status, 413);
        QVERIFY(sim.journal().all().isEmpty());
    }

    // A body far over the limit is answered before it is held: announced, it is refused from
    // its head; sent without a length (chunked), it is dropped past the limit as it comes.
    void oversizedBodiesAreNeverHeld_data() {
        QTest::addColumn<bool>("announced");
        QTest::newRow("with its length") << true;
        QTest::newRow("chunked") << false;
    }
    void oversizedBodiesAreNeverHeld() {
        QFETCH(bool, announced);
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, quint16(sim.hosts().serviceHttp.port()));
        QVERIFY(client.waitForConnected(5000));
        const qint64 size = 4 * officesim::HttpFront::kMaxBody;
        client.write(QByteArray("POST /Tandrivox/get_data.php HTTP/1.1\r\nHost: x\r\n") +
                     (announced ? "Content-Length: " + QByteArray::number(size)
                                : QByteArray("Transfer-Encoding: chunked")) +
                     "\r\n\r\n");
        const QByteArray piece(1 << 20, 'a');
        const QByteArray chunk =
            announced ? piece : QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        QByteArray answer;
        qint64 sent = 0;
        for (; sent < size && !answer.contains("\r\n\r\n"); sent += piece.size()) {
            client.write(chunk);
            (void)QTest::qWaitFor([&] {
                return client.bytesToWrite() == 0 ||
                       client.state() != QAbstractSocket::ConnectedState;
            });
            answer += client.readAll();
        }
        QTRY_VERIFY((answer += client.readAll()).contains("\r\n\r\n"));
        QVERIFY2(answer.startsWith("HTTP/1.1 413"), answer.left(80).constData());
        // Answered long before the whole body was sent: it was not waited for, nor held.
        QVERIFY2(sent < size / 2, qPrintable(QString::number(sent)));
        QVERIFY(sim.journal().all().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOfficesimBasics)
#include "tst_officesim_basics.moc"
