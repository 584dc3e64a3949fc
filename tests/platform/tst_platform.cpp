/*
 * Unit tests for the platform layer, each run against fixed inputs. They cover turning
 * pipe-separated file filters into Qt dialog syntax and keeping relative file names inside an
 * application folder. They also cover writing an autostart entry, choosing program and data
 * folders, telling web URLs from others, and building service URLs. Most tests are data driven: a
 * _data slot adds named rows, and the matching slot fetches each row's columns and compares one
 * call's result. Folder tests build throwaway trees in QTemporaryDir.
 */
#include "platform/apppaths.h"
#include "platform/desktop.h"
#include "platform/filefilter.h"
#include "platform/hosts.h"
#include "platform/launcher.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace tdx;

class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The windows' "description|patterns" filters as a Qt file dialog reads them.
    void fileFiltersForTheDialog_data() {
        // Each description|patterns pair becomes "description (patterns)" with the ';' separators
        // turned into spaces, and pairs are joined by ";;". A trailing ';' or blank leaves no
        // empty pattern or doubled space, as the first row shows.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("workbooks") << QStringLiteral("xls files |*.xls;*.xlsx;")
                                   << QStringLiteral("xls files (*.xls *.xlsx)");
        QTest::newRow("two entries")
            << QStringLiteral("image/pdf files |*.jpg;*.gif;*.png;*.pdf|all|*.*")
            << QStringLiteral("image/pdf files (*.jpg *.gif *.png *.pdf);;all (*.*)");
        // Text already in Qt's form passes through unchanged, and an empty filter stays empty.
        QTest::newRow("already Qt's")
            << QStringLiteral("PDF (*.pdf)") << QStringLiteral("PDF (*.pdf)");
        QTest::newRow("none") << QString() << QString();
    }
    void fileFiltersForTheDialog() {
        QFETCH(QString, written);
        QFETCH(QString, dialog);
        QCOMPARE(qtFileFilter(written), dialog);
    }

    void relativeFilesJoinTheAppDir_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");
        // Backslashes count as separators, and leading slashes or a UNC prefix are dropped, so the
        // name stays under /app. '.' and '..' are resolved inside the name, so
        // txt/./ver/../param.txt ends as /app/txt/param.txt.
        QTest::newRow("plain") << "log/log_20240105.txt"
                               << "/app/log/log_20240105.txt";
        QTest::newRow("backslashes") << "\\txt\\ver\\1.02.47"
                                     << "/app/txt/ver/1.02.47";
        QTest::newRow("leading slash") << "/img/skb.gif"
                                       << "/app/img/skb.gif";
        QTest::newRow("file in root") << "hd.code"
                                      << "/app/hd.code";
        QTest::newRow("dot dot inside") << "txt/./ver/../param.txt"
                                        << "/app/txt/param.txt";
        QTest::newRow("absolute stays inside") << "/etc/passwd"
                                               << "/app/etc/passwd";
        QTest::newRow("unc stays inside") << "\\\\server\\share\\x"
                                          << "/app/server/share/x";
        // Names that climb out of the directory have no file.
        QTest::newRow("parent") << "../x"
                                << "";
        // After a/.. cancels out, the remaining .. still climbs above the start, so this is
        // refused just like ../x.
        QTest::newRow("deeper parent") << "a/../../x"
                                       << "";
        // Dropping the leading slash does not hide the climb that follows it.
        QTest::newRow("parent after root") << "/../x"
                                           << "";
        QTest::newRow("backslash parent") << "..\\..\\tandrivox.ini"
                                          << "";
        QTest::newRow("only dot dot") << ".."
                                      << "";
        // A drive letter gives an empty result, not a folder named C: under /app.
        QTest::newRow("drive") << "C:\\Windows\\win.ini"
                               << "";
    }
    void relativeFilesJoinTheAppDir() {
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        // An empty expected string means file() returned an empty path for that name.
        QCOMPARE(AppPaths::file(QStringLiteral("/app"), relative), expected);
    }

    // The start entry's Exec= takes the path as one quoted argument; a path cannot add lines.
    void autostartEntryQuotesThePath_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("exec");
        QTest::newRow("plain") << "/opt/tandrivox/tandrivox"
                               << QByteArray("Exec=\"/opt/tandrivox/tandrivox\"\n");
        QTest::newRow("blank and hangul")
            << "/home/김 대리/tandrivox" << QByteArray("Exec=\"/home/김 대리/tandrivox\"\n");
        // The C++ literal adds one level of escaping, so on disk a quote, backtick or dollar gets
        // two backslashes before it. A backslash becomes four, and % becomes %%.
        QTest::newRow("reserved") << "/o/a\"b`c$d%e\\f"
                                  << QByteArray("Exec=\"/o/a\\\\\"b\\\\`c\\\\$d%%e\\\\\\\\f\"\n");
    }
    void autostartEntryQuotesThePath() {
        QFETCH(QString, program);
        QFETCH(QByteArray, exec);
        QTemporaryDir dir;
        SystemDesktop desktop(dir.path());
        desktop.setAutostart(true, program);
        QFile f(desktop.entryFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray entry = f.readAll();
        // The leading newline proves Exec= starts its own line. Exactly five newlines proves the
        // path added no line of its own.
        QVERIFY2(entry.contains("\n" + exec), entry.constData());
        QCOMPARE(entry.count('\n'), 5);
        desktop.setAutostart(false, program);
        QVERIFY(!desktop.autostart());
    }
    void autostartRefusesControlCharacters() {
        QTemporaryDir dir;
        SystemDesktop desktop(dir.path());
        // Each program holds a control character: newline, carriage return, 0x01 or DEL. The first
        // shows how a newline would smuggle in a new key. Each must throw and leave autostart off.
        for (const char *program : {"/tmp/a\nHidden=true", "/tmp/a\rX", "/tmp/\x01x", "/t\x7f"}) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                     desktop.setAutostart(true, QString::fromLatin1(program)));
            QVERIFY(!desktop.autostart());
        }
    }

    void settingsFileIsNamedAfterTheExecutable() {
        // The base name keeps its case and loses its suffix, and the file always goes in the given
        // app dir, even when the executable path names no folder.
        QCOMPARE(AppPaths::settingsFile(QStringLiteral("/app"), QStringLiteral("/app/tandrivox")),
                 QStringLiteral("/app/tandrivox.ini"));
        QCOMPARE(AppPaths::settingsFile(QStringLiteral("/app"), QStringLiteral("Tandrivox.exe")),
                 QStringLiteral("/app/Tandrivox.ini"));
    }

    void appDirIsTheExecutableFolderWhenWritable() {
        QTemporaryDir dir;
        QCOMPARE(AppPaths::chooseAppDir(dir.path()), QDir::cleanPath(dir.path()));
        const QString missing = dir.filePath(QStringLiteral("gone"));
        // A missing folder is replaced by another directory that exists. The test checks only that
        // it differs and is a directory.
        const QString fallback = AppPaths::chooseAppDir(missing);
        QVERIFY(fallback != missing);
        QVERIFY(QFileInfo(fallback).isDir());
    }

    void everyFileHasOneHome_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");
        // Shipped files (pictures, certificates, fonts, notes, updater) resolve under the program
        // folder. Files written at run time (version marker, request, log, handle, recording)
        // resolve under the data folder.
        QTest::newRow("picture") << "img/lgup.gif"
                                 << "/opt/tdx/img/lgup.gif";
        QTest::newRow("picture, old form") << "/img/skb.gif"
                                           << "/opt/tdx/img/skb.gif";
        QTest::newRow("certificate") << "certs/ca.pem"
                                     << "/opt/tdx/certs/ca.pem";
        QTest::newRow("font") << "NanumGothic.ttf"
                              << "/opt/tdx/NanumGothic.ttf";
        QTest::newRow("notes") << "\\txt\\update.txt"
                               << "/opt/tdx/txt/update.txt";
        QTest::newRow("updater") << "u_client.exe"
                                 << "/opt/tdx/u_client.exe";
        QTest::newRow("notes marker") << "\\txt\\ver\\1.02.47"
                                      << "/home/u/tdx/txt/ver/1.02.47";
        QTest::newRow("request") << "txt/param.txt"
                                 << "/home/u/tdx/txt/param.txt";
        QTest::newRow("log") << "log/log_20261212.txt"
                             << "/home/u/tdx/log/log_20261212.txt";
        QTest::newRow("window handle") << "hd.code"
                                       << "/home/u/tdx/hd.code";
        QTest::newRow("recording") << "record/0212345678/2026/12/12/a.wav"
                                   << "/home/u/tdx/record/0212345678/2026/12/12/a.wav";
        // '..' is resolved before the folder is chosen, so img/../hd.code counts as hd.code and
        // lands in the data folder.
        QTest::newRow("a picture name climbing out") << "img/../hd.code"
                                                     << "/home/u/tdx/hd.code";
    }
    void everyFileHasOneHome() {
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        const AppFolders folders{QStringLiteral("/opt/tdx"), QStringLiteral("/home/u/tdx")};
        QCOMPARE(folders.file(relative), expected);
    }

    void aFolderThatCannotBeWrittenKeepsOnlyWhatShipped() {
        QTemporaryDir dir;
        // A writable folder gives a portable layout with data equal to program. A missing one
        // keeps shipped files there but sends written files elsewhere.
        const AppFolders portable = AppFolders::choose(dir.path());
        QCOMPARE(portable.data, portable.program);
        const QString missing = dir.filePath(QStringLiteral("gone"));
        const AppFolders installed = AppFolders::choose(missing);
        QCOMPARE(installed.program, missing);
        QVERIFY(installed.data != missing);
        QCOMPARE(installed.file(QStringLiteral("img/lgup.gif")),
                 missing + QStringLiteral("/img/lgup.gif"));
        QVERIFY(installed.file(QStringLiteral("log/a.txt")).startsWith(installed.data));
    }

    // Unpacked anywhere, an installed program finds what shipped under its prefix and never
    // writes beside its executable, even where it could; a portable folder keeps both.
    void anInstalledProgramFindsItsSharedFolder() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/bin")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/share/tandrivox/img")));
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        // Choosing from usr/bin, with an img folder under the matching usr/share folder, takes the
        // shared folder as program. It puts data outside the temporary tree.
        const AppFolders installed = AppFolders::choose(bin);
        QCOMPARE(installed.program, root.filePath(QStringLiteral("usr/share/tandrivox")));
        QVERIFY(!installed.data.startsWith(root.path()));
        QCOMPARE(installed.file(QStringLiteral("certs/ca.pem")),
                 root.filePath(QStringLiteral("usr/share/tandrivox/certs/ca.pem")));

        // Pictures beside the executable make it a portable folder again.
        QVERIFY(QDir(bin).mkpath(QStringLiteral("img")));
        // Once bin has its own img folder, it wins over the shared one.
        const AppFolders portable = AppFolders::choose(bin);
        QCOMPARE(portable.program, bin);
        QCOMPARE(portable.data, bin);

        // A shared folder without pictures is someone else's.
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(other.path()).mkpath(QStringLiteral("share/tandrivox")));
        // With no img folder under share, program stays at bin.
        QCOMPARE(AppFolders::choose(other.filePath(QStringLiteral("bin"))).program,
                 other.filePath(QStringLiteral("bin")));
    }

    void onlyWebAddressesGoToTheBrowser_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("web");
        QTest::newRow("http") << "http://office.example/hp_admin/" << true;
        QTest::newRow("https") << "https://office.example/x?y=1" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // Only http and https URLs with a host count. file, javascript and an http URL with an
        // empty host are all refused.
        QTest::newRow("no host") << "http:///path" << false;
    }
    void onlyWebAddressesGoToTheBrowser() {
        QFETCH(QString, url);
        QFETCH(bool, web);
        QCOMPARE(Launcher::isWebUrl(QUrl(url)), web);
    }

    void serviceAddressesKeepTheirWireForm() {
        Hosts h = Hosts::demo(QStringLiteral("/app"));
        QCOMPARE(h.service(Hosts::Scheme::Https, QStringLiteral("/Tandrivox/login_ok.php"))
                     .toString(QUrl::FullyEncoded),
                 QStringLiteral("https://127.0.0.1:18443/Tandrivox/login_ok.php"));
        // A query written out by a caller is not re-encoded.
        const QString q = QStringLiteral("/Tandrivox/write_exception.php?state=except%3D%7C");
        // %3D and %7C come back as written, showing service() neither decoded nor encoded the
        // caller's query again.
        QCOMPARE(h.service(Hosts::Scheme::Http, q).toString(QUrl::FullyEncoded),
                 QStringLiteral("http://127.0.0.1:18080") + q);
        QCOMPARE(h.caFile, QStringLiteral("/app/certs/ca.pem"));
    }
};

// Provides main with a core application and no GUI, then runs each private slot as a test, each
// _data slot before its test.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
