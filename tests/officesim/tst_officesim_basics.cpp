#include "officesim/encoding.h"
#include "service/httpclient.h"
#include "support/officesimfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
};

QTEST_GUILESS_MAIN(TestOfficesimBasics)
#include "tst_officesim_basics.moc"
