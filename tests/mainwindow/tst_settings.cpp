/*
 * Checks the settings file, the login key file, the session-change reactions and the
 * single-instance guard. Each file case builds its own TempAppDir, so nothing written in one case
 * reaches another. The settings cases write through Settings and then read the raw file bytes
 * back, so they check the on-disk layout as well as the round trip. The last case claims one key
 * twice in the same process and then lets the event loop carry the second instance's notice to the
 * first.
 */
#include "mainwindow/sessionrules.h"
#include "platform/singleinstance.h"
#include "service/scrambler.h"
#include "session/loginkey.h"
#include "session/settings.h"
#include "support/tempappdir.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace tdx;

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Writes one key twice, one key with a Korean path and one with an empty value, then inspects
    // the file text: one section per name, CRLF line ends, and only digits after every "String=".
    void valuesAreStoredScrambledOnePerSection() {
        test::TempAppDir app;
        Settings s(app.file(QStringLiteral("tandrivox.ini")));
        QCOMPARE(s.read(QStringLiteral("record")), QString()); // missing reads empty
        QVERIFY(s.write(QStringLiteral("record"), QStringLiteral("1")));
        QVERIFY(s.write(QStringLiteral("serverpath"), QStringLiteral("\\\\nas\\녹취")));
        // A second write to "record" must replace the value inside the existing section; the count
        // of "[record]" below fails if a second section were appended instead.
        QVERIFY(s.write(QStringLiteral("record"), QStringLiteral("0")));
        // An empty value is still a valid write and leaves its section with an empty "String="
        // line, which the check below expects.
        QVERIFY(s.write(QStringLiteral("innernum"), QString()));
        const QByteArray text = app.read(QStringLiteral("tandrivox.ini"));
        QCOMPARE(text.count("[record]"), 1);
        // The stored value is exactly scrambler::scramble of the text taken as Latin-1. A
        // non-ASCII path therefore reaches the file only in scrambled form.
        QVERIFY(text.contains("[serverpath]\r\nString=" +
                              scrambler::scramble(QStringLiteral("\\\\nas\\녹취")).toLatin1() +
                              "\r\n"));
        QVERIFY(text.contains("[innernum]\r\nString=\r\n"));
        // "String=" is 7 characters, so mid(7) is the value; trimmed() drops the CR left by
        // splitting on LF. Every character must be a digit, and an empty value passes with no
        // check.
        for (const QByteArray &line : text.split('\n'))
            if (line.startsWith("String="))
                for (char c : line.mid(7).trimmed())
                    QVERIFY(c >= '0' && c <= '9');
        // Reads unscramble and return the last written value, "0" and not the first "1".
        QCOMPARE(s.read(QStringLiteral("record")), QStringLiteral("0"));
        QCOMPARE(s.read(QStringLiteral("serverpath")), QStringLiteral("\\\\nas\\녹취"));
        // No cache: a second reader sees a write at once.
        Settings other(s.path());
        // The write's result is not checked here; only its visibility to the second reader
        // matters.
        s.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        QCOMPARE(other.read(QStringLiteral("u_sk")), QStringLiteral("1"));
    }

    // Each row is a section name that would break the file layout or address another section. Each
    // write must be refused.
    void aNameCannotInjectASection_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("line break") << "record]\r\n[u_sk";
        QTest::newRow("lf") << "a\nString=1";
        QTest::newRow("bracket") << "u_sk]";
        QTest::newRow("equals") << "u_sk=1";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "a b";
    }
    void aNameCannotInjectASection() {
        QFETCH(QString, name);
        test::TempAppDir app;
        Settings s(app.file(QStringLiteral("tandrivox.ini")));
        QVERIFY(s.write(QStringLiteral("u_sk"), QStringLiteral("0")));
        const QByteArray before = app.read(QStringLiteral("tandrivox.ini"));
        // A refused write returns false and leaves the file byte for byte as it was before.
        QVERIFY(!s.write(name, QStringLiteral("1")));
        QCOMPARE(app.read(QStringLiteral("tandrivox.ini")), before);
        QCOMPARE(s.read(name), QString());
        // The section written before the refused write still reads back unchanged.
        QCOMPARE(s.read(QStringLiteral("u_sk")), QStringLiteral("0"));
    }

    // Both the settings file and the key file must carry owner read and write, and no read or
    // write bit for group or others. The failing path is printed with the message.
    void filesWithSecretsAreTheOwnersOnly() {
        test::TempAppDir app;
        Settings s(app.file(QStringLiteral("tandrivox.ini")));
        s.write(QStringLiteral("upluspass"), QStringLiteral("zekvorn5!"));
        LoginKey key(app.file(QStringLiteral("key.ini")));
        key.setValue(QStringLiteral("pw"), scrambler::scramble(QStringLiteral("demo1234")));
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteGroup | QFileDevice::WriteOther;
        for (const QString &f : {s.path(), app.file(QStringLiteral("key.ini"))}) {
            const QFileDevice::Permissions p = QFile::permissions(f);
            QVERIFY2((p & ownerOnly) == ownerOnly, qPrintable(f));
            QVERIFY2(!(p & others), qPrintable(f));
        }
    }

    // The file is written by hand: "[Record]" in another case, "string = 1" with spaces, and a
    // plain "abc". The lookup still finds one character for "record". Because reads unscramble,
    // plain text comes back as other characters and never as what was typed.
    void aValueEditedByHandReadsAsOtherCharacters() {
        test::TempAppDir app;
        app.write(QStringLiteral("tandrivox.ini"),
                  "[Record]\r\nstring = 1\r\n[u_sk]\r\nString=abc\r\n");
        Settings s(app.file(QStringLiteral("tandrivox.ini")));
        const QString record = s.read(QStringLiteral("record"));
        QCOMPARE(record.size(), 1);
        QVERIFY(record != QStringLiteral("1"));
        QVERIFY(s.read(QStringLiteral("u_sk")) != QStringLiteral("abc"));
        // Writing over a hand-edited value leaves one clean entry.
        s.write(QStringLiteral("record"), QStringLiteral("1"));
        QCOMPARE(s.read(QStringLiteral("record")), QStringLiteral("1"));
        // "tring" matches both "String" and "string". Exactly two remain, one per section, so the
        // hand-written line for record was replaced and not kept beside the new one.
        QCOMPARE(app.read(QStringLiteral("tandrivox.ini")).count("tring"), 2);
    }

    void hostsComeFromTheSettingsFile() {
        test::TempAppDir app;
        Settings s(app.file(QStringLiteral("tandrivox.ini")));
        Hosts h = s.hosts(app.path());
        QCOMPARE(h.serviceHttps.toString(), QStringLiteral("https://127.0.0.1:18443"));
        QCOMPARE(h.caFile, app.file(QStringLiteral("certs/ca.pem")));
        s.write(QStringLiteral("service_https"), QStringLiteral("https://office.example"));
        s.write(QStringLiteral("service_http"), QStringLiteral("http://office.example"));
        s.write(QStringLiteral("ca_file"), QStringLiteral("/etc/office-ca.pem"));
        h = s.hosts(app.path());
        // service() joins the chosen scheme's base with the given path.
        QCOMPARE(
            h.service(Hosts::Scheme::Https, QStringLiteral("/Tandrivox/login_ok.php")).toString(),
            QStringLiteral("https://office.example/Tandrivox/login_ok.php"));
        QCOMPARE(h.serviceHttp.host(), QStringLiteral("office.example"));
        QCOMPARE(h.caFile, QStringLiteral("/etc/office-ca.pem"));
        QCOMPARE(h.centrex.port(), 18443); // not named: stays the default
    }

    // The inner scope destroys the first LoginKey before the second opens the same file. This
    // shows the values persisted, and that a key never set reads back empty.
    void loginKeyKeepsItsValues() {
        test::TempAppDir app;
        {
            LoginKey key(app.file(QStringLiteral("key.ini")));
            key.setValue(QStringLiteral("tel"), QStringLiteral("0212345678"));
            key.setValue(QStringLiteral("autologin"), QStringLiteral("1"));
        }
        LoginKey again(app.file(QStringLiteral("key.ini")));
        QCOMPARE(again.value(QStringLiteral("tel")), QStringLiteral("0212345678"));
        QCOMPARE(again.value(QStringLiteral("autologin")), QStringLiteral("1"));
        QCOMPARE(again.value(QStringLiteral("pw")), QString());
    }

    void sessionEventNames_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ends");
        // Each row gives a code, the log line expected for session 4, and whether the session
        // ends. Codes with no name, 0 and 10 here, give "WTS_Unknown"; only 3 ends the session.
        QTest::newRow("1") << 1 << "WTS_CONSOLE_CONNECT 4" << false;
        QTest::newRow("3") << 3 << "WTS_REMOTE_CONNECT 4" << true;
        QTest::newRow("7") << 7 << "WTS_SESSION_LOCK 4" << false;
        QTest::newRow("9") << 9 << "WTS_SESSION_REMOTE_CONTROL 4" << false;
        QTest::newRow("0") << 0 << "WTS_Unknown 4" << false;
        QTest::newRow("10") << 10 << "WTS_Unknown 4" << false;
    }
    void sessionEventNames() {
        QFETCH(int, code);
        QFETCH(QString, line);
        QFETCH(bool, ends);
        const SessionReaction r = reactToSessionChange(code, 4);
        QCOMPARE(r.line, line);
        QCOMPARE(r.endsSession, ends);
        // Independent of the row data: 0 counts as a suspend query and 7 does not.
        QVERIFY(isSuspendQuery(0));
        QVERIFY(!isSuspendQuery(7));
    }

    void aSecondStartOnlyNotifiesTheFirst() {
        // The process id in the key keeps concurrent test runs from claiming each other's
        // instance.
        const QString key = QStringLiteral("tdx-test-%1").arg(QCoreApplication::applicationPid());
        SingleInstance first(key);
        QCOMPARE(first.claim(), SingleInstance::Role::Primary);
        QSignalSpy notices(&first, &SingleInstance::noticeReceived);
        SingleInstance second(key);
        // The same key claimed a second time, even inside the same process, yields Secondary.
        QCOMPARE(second.claim(), SingleInstance::Role::Secondary);
        // The notice travels over the socket while this event loop runs.
        QTimer::singleShot(0, [&] { second.notifyPrimary(); });
        QTRY_COMPARE(notices.size(), 1);
        // The notice carries the payload "Mutex" as the signal's first argument.
        QCOMPARE(notices[0][0].toByteArray(), QByteArray("Mutex"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
