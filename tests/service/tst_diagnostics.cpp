/*
 * Tests the diagnostics side of ServiceClient and DailyLog: age-based deletion of dated log files,
 * append-only daily logs written as cp949 with CRLF line ends, the recording-note line, and
 * failure reports whose values are escaped so they stay in their own fields. Most tests build a
 * Desk, which wires an officesim instance, a temporary app folder, a fixed clock and a prompter
 * into one client. The officesim journal and its exceptions table are read afterwards to see what
 * reached the service.
 */
#include "service/codec.h"
#include "service/serviceclient.h"
#include "support/fakeclock.h"
#include "support/fakeprompter.h"
#include "support/officesimfixture.h"
#include "support/tempappdir.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;

class TestDiagnostics : public QObject {
    Q_OBJECT
    static officesim::Options small() {
        // Only the customer count is lowered to five; every other option keeps its default.
        officesim::Options o;
        o.customers = 5;
        return o;
    }
    // A client of the demo account against a small officesim.
    struct Desk {
        OfficesimFixture sim{small()};
        TempAppDir app;
        FakeClock clock{QDateTime(QDate(2026, 12, 11), QTime(9, 0))};
        FakePrompter prompter;
        // Members are initialised in declaration order, so sim, app, clock and prompter must stay
        // above the client that is built from them.
        ServiceClient client{
            app.path(), sim.hosts(), clock, prompter, [] {
                // The second field, "demo", is the account that reportValuesStayOneField expects
                // to find stored as off_id.
                return Identity{QString(), QStringLiteral("demo"), QStringLiteral("0212345678")};
            }};
    };

private Q_SLOTS:
    void logRetentionKeepsEightyNineDaysBack() {
        Desk desk;
        OfficesimFixture &sim = desk.sim;
        TempAppDir &app = desk.app;
        FakeClock &clock = desk.clock;
        ServiceClient &client = desk.client;
        const QDate today = clock.today();
        // Index by index: 89 days back, 90 days back, a record file 400 days back, today, a
        // suffixed name 200 days back, and a name with no date at all.
        const QStringList names = {
            QStringLiteral("log_%1.txt")
                .arg(today.addDays(-89).toString(QStringLiteral("yyyyMMdd"))),
            QStringLiteral("log_%1.txt")
                .arg(today.addDays(-90).toString(QStringLiteral("yyyyMMdd"))),
            QStringLiteral("record_%1.txt")
                .arg(today.addDays(-400).toString(QStringLiteral("yyyyMMdd"))),
            QStringLiteral("log_%1.txt").arg(today.toString(QStringLiteral("yyyyMMdd"))),
            QStringLiteral("log_%1 (2).txt")
                .arg(today.addDays(-200).toString(QStringLiteral("yyyyMMdd"))),
            QStringLiteral("readme.txt")};
        for (const QString &n : names)
            app.write(QStringLiteral("log/") + n, "x");
        // A folder whose name is all digits must survive the sweep as well.
        QDir(app.file(QStringLiteral("log"))).mkdir(QStringLiteral("20000101"));

        // With 90 days kept, a file dated 89 days back is the oldest that stays.
        client.delete_logs(90);
        auto exists = [&](int i) {
            return QFileInfo::exists(app.file(QStringLiteral("log/") + names[i]));
        };
        QVERIFY(exists(0));  // exactly the cut-off day stays
        QVERIFY(!exists(1)); // one day older goes
        QVERIFY(!exists(2));
        QVERIFY(exists(3));
        QVERIFY(exists(4)); // extra digits after the date make a larger number
        QVERIFY(exists(5)); // no date: reported, never deleted
        QVERIFY(
            QFileInfo(app.file(QStringLiteral("log/20000101"))).isDir()); // folders are left alone
        // The undated readme.txt is the one name that produces a report.
        const auto reports =
            sim.journal().withPath(QStringLiteral("/Tandrivox/write_exception.php"));
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].rawQuery.contains("&fcname=delete_logs"));
        // A second sweep reports the readme again, so each run adds one report rather than
        // remembering earlier ones.
        client.delete_logs(90);
        QCOMPARE(sim.journal().withPath(QStringLiteral("/Tandrivox/write_exception.php")).size(),
                 2);
    }

    void logsAreAppendedNeverRewritten() {
        TempAppDir app(false);
        FakeClock clock(QDateTime(QDate(2026, 12, 11), QTime(9, 5, 7)));
        // The log folder does not exist yet, because TempAppDir was built with false.
        DailyLog log(app.path(), clock);
        // The folder is missing at first: it is made rather than losing the entry.
        QVERIFY(log.append(DailyLog::Kind::Log, log.stamp() + QStringLiteral(" first")));
        const QByteArray earlier = app.read(QStringLiteral("log/log_20261211.txt"));
        // The stamp is the clock's time as date, a blank, then hhmmss; every entry ends with CRLF
        // followed by one blank CRLF line.
        QCOMPARE(earlier, QByteArray("20261211 090507 first\r\n\r\n"));
        QVERIFY(log.append(DailyLog::Kind::Log, QStringLiteral("둘째\n줄")));
        const QByteArray now = app.read(QStringLiteral("log/log_20261211.txt"));
        QVERIFY(now.startsWith(earlier));
        // The bare newline inside the text is written as CRLF, and the Korean text is stored in
        // cp949 after the earlier bytes, which stay untouched.
        QCOMPARE(now.mid(earlier.size()), cp949::encode(QStringLiteral("둘째\r\n줄\r\n\r\n")));
        // Recording notes go to their own file.
        QVERIFY(log.append(DailyLog::Kind::Record, QStringLiteral("x_y")));
        QCOMPARE(app.read(QStringLiteral("log/record_20261211.txt")), QByteArray("x_y\r\n\r\n"));
        // A log that cannot be opened loses nothing else and does not fail the caller.
        clock.set(QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
        // A folder standing where the new day's file would be makes the open fail, so append
        // returns false.
        QDir(app.file(QStringLiteral("log"))).mkdir(QStringLiteral("log_20261212.txt"));
        QVERIFY(!log.append(DailyLog::Kind::Log, QStringLiteral("lost")));
        QCOMPARE(app.read(QStringLiteral("log/log_20261211.txt")), now);
    }

    void recordingLogLine() {
        OfficesimFixture sim(small());
        TempAppDir app;
        FakeClock clock(QDateTime(QDate(2026, 12, 11), QTime(14, 3, 9)));
        FakePrompter prompter;
        ServiceClient client(app.path(), sim.hosts(), clock, prompter, [] { return Identity{}; });
        // The line is the stamp, the number, an underscore and the note, written to the day's
        // record file.
        client.recording_log(QStringLiteral("01012345678"), QStringLiteral("녹취시작"));
        QCOMPARE(app.read(QStringLiteral("log/record_20261211.txt")),
                 QByteArray("20261211 140309 01012345678_") +
                     cp949::encode(QStringLiteral("녹취시작")) + "\r\n\r\n");
    }

    // A failure message that holds "&name=value" stays inside its own field: the service stores
    // the whole state, the account and the label as they were, and no field of the message's.
    void reportValuesStayOneField() {
        Desk desk;
        OfficesimFixture &sim = desk.sim;
        ServiceClient &client = desk.client;
        // Without escaping, the & and = here would split off extra off_id and fcname fields and
        // override the real ones.
        const QString state = QStringLiteral("except=|x&off_id=INJECTED&fcname=INJECTED=1|");
        client.report(QStringLiteral("mainFrm"), QStringLiteral("get_name"), state);
        QSqlQuery q = sim.server().store().exec(
            QStringLiteral("SELECT off_id, formname, state, fcname FROM exceptions"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("demo"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("mainFrm"));
        QCOMPARE(q.value(2).toString(), state);
        QCOMPARE(q.value(3).toString(), QStringLiteral("get_name"));
        // Exactly one row: the message produced no second report.
        QVERIFY(!q.next());
    }

    void reportEncoding_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QByteArray>("out");
        // Letters, digits and these punctuation marks pass through unchanged.
        QTest::newRow("kept") << "Az09-./:;?_" << QByteArray("Az09-./:;?_");
        QTest::newRow("field separators") << "&a=b" << QByteArray("%26a%3Db");
        QTest::newRow("blank and bar") << "a b|" << QByteArray("a%20b%7C");
        // Korean text is encoded to cp949 first, then each byte is percent-escaped; this character
        // becomes two bytes.
        QTest::newRow("korean cp949") << "가" << QByteArray("%B0%A1");
        QTest::newRow("control") << "\r\n" << QByteArray("%0D%0A");
        // A bare + is escaped, since form decoding would read it as a blank.
        QTest::newRow("plus and percent") << "+%" << QByteArray("%2B%25");
    }
    void reportEncoding() {
        QFETCH(QString, in);
        QFETCH(QByteArray, out);
        // reportEncode is static, so it is checked without building a client.
        QCOMPARE(ServiceClient::reportEncode(in), out);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
