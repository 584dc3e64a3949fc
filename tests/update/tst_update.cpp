// The update check: comparing versions, the check at every show and the bottom bar's button
// against officesim's published version, and the package an updater downloads.
#include "mainwindow/mainfrm.h"
#include "officesim/feedcontrol.h"
#include "platform/launcher.h"
#include "reminderpopup.h"
#include "service/release.h"
#include "session/version.h"
#include "support/client/clientrig.h"
#include "support/widgets.h"
#include "update/core/versioncheck.h"
#include "update/updatefeature.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>

using namespace tdx;
using namespace tdx::test;
using update::Finding;
using Prompt = FakePrompter::Prompt;

namespace {
const Prompt kAsked = FakePrompter::question(
    QStringLiteral("업데이트가 있습니다. \r\n업데이트 하시겠습니까?"), QStringLiteral("업데이트"));
const Prompt kFailed = FakePrompter::msg(QStringLiteral("업데이트 체크 오류"),
                                         QStringLiteral("오류"), Prompter::Icon::Error);

// A control request to officesim's "/sim/…"; its HTTP status.
int simControl(OfficesimFixture &sim, const QString &pathAndQuery) {
    QNetworkAccessManager net;
    QNetworkReply *reply = net.get(QNetworkRequest(QUrl(sim.httpBase() + pathAndQuery)));
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!done.wait(10000))
        return 0;
    reply->deleteLater();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}
// A running process of `program` whose first argument is `first`: its id, and its command line as
// the system holds it.
qint64 processOf(const QString &program, const QString &first, QStringList *commandLine) {
    const QString exe = QFileInfo(program).canonicalFilePath();
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (!number)
            continue;
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QByteArray raw = f.readAll();
        if (raw.endsWith('\0'))
            raw.chop(1);
        QStringList args;
        for (const QByteArray &a : raw.split('\0'))
            args << QString::fromUtf8(a);
        if (args.value(1) != first)
            continue;
        // The program itself, not a shell that was given the line.
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != exe)
            continue;
        *commandLine = args;
        return id;
    }
    return 0;
}

// Running, and not a zombie left for a parent that does not reap.
bool running(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = f.readAll();
    const qsizetype end = stat.lastIndexOf(')');
    return end > 0 && stat.mid(end + 2, 1) != "Z";
}

} // namespace

class TestUpdate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compareVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // -1, 0, 1, or 2 for no order
        const struct {
            const char *a, *b;
            int order;
        } rows[] = {
            {"1.02.47", "1.02.48", -1},
            {"1.02.47", "1.02.47", 0},
            {"1.02.48", "1.02.47", 1},
            // Removing the dots would make 200 < 10247.
            {"2.0.0", "1.02.47", 1},
            {"1.10", "1.9", 1},
            {"1.02.47", "1.2.47", 0},
            {"1.2", "1.2.0", 0},
            {"1.2", "1.2.1", -1},
            {" 1.02.47\r\n", "\t1.02.47 ", 0},
            {"", "1.02.47", 2},
            {"1..2", "1.2", 2},
            {"1.2.", "1.2", 2},
            {"v1.2", "1.2", 2},
            {"1.02.47 beta", "1.02.47", 2},
            {"1.-2", "1.2", 2},
            {"1.99999999999", "1.2", 2},
        };
        for (const auto &r : rows)
            QTest::addRow("%s vs %s", r.a, r.b)
                << QString::fromLatin1(r.a) << QString::fromLatin1(r.b) << r.order;
    }
    void compareVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto ab = update::compareVersions(a, b), ba = update::compareVersions(b, a);
        if (order == 2) {
            QVERIFY(!ab);
            QVERIFY(!ba);
            return;
        }
        QVERIFY(ab && ba);
        QCOMPARE(*ab, order);
        QCOMPARE(*ba, -order);
    }

    void findings() {
        const auto v = [](const char *t) { return std::optional<QString>(QString::fromLatin1(t)); };
        QCOMPARE(update::compare(v("1.02.47"), v("1.02.48")), Finding::Newer);
        QCOMPARE(update::compare(v("1.02.47"), v("1.02.47")), Finding::Current);
        QCOMPARE(update::compare(v("1.02.48"), v("1.02.47")), Finding::Current);
        QCOMPARE(update::compare(std::nullopt, v("1.02.47")), Finding::Unreadable);
        QCOMPARE(update::compare(v("1.02.47"), std::nullopt), Finding::Unreadable);
        QCOMPARE(update::compare(v("1.02.47"), v("<html>")), Finding::Unreadable);
    }

    // The installation carries the version the program shows.
    void installedVersionIsTheProgramsOwn() {
        QFile f(QStringLiteral(TDX_ASSET_DIR "/version.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(f.readAll()).trimmed(), QString::fromLatin1(kVersionText));
    }

    // Newer, equal, older and unreadable published versions at the check of a show.
    void checkAtEveryShow() {
        ClientRig rig(30);
        rig.app.write(QStringLiteral("version.txt"), "1.02.47\r\n");
        rig.start();
        // The demo service publishes the installed version: nothing to say.
        QCOMPARE(rig.prompter.prompts(), QList<Prompt>());
        QCOMPARE(rig.sim.journal().withPath(kPublishedVersionPath).size(), 1);
        QCOMPARE(rig.sim.journal().withPath(kPublishedVersionPath).last().scheme,
                 QStringLiteral("http"));

        UpdateFeature &u = rig.client.update();
        QSignalSpy exit(&rig.client.window(), &TmainFrm::exitRequested);
        const struct {
            const char *published;
            bool asked;
        } cases[] = {{"1.02.48", true}, {" 1.02.47\n", false}, {"1.02.46", false},
                     {"2.0.0", true},   {"1.1", false},        {"1.10.0", true}};
        for (const auto &c : cases) {
            rig.sim.server().setVersion(QString::fromLatin1(c.published));
            rig.prompter.clear();
            u.update(); // answered Cancel
            QCOMPARE(rig.prompter.prompts(), c.asked ? QList<Prompt>{kAsked} : QList<Prompt>());
        }
        QVERIFY(rig.launcher.callsOf(QStringLiteral("program")).isEmpty());
        QCOMPARE(exit.size(), 0);

        // Accepted: the updater starts with where to fetch from and what to replace, and the
        // program leaves.
        rig.sim.server().setVersion(QStringLiteral("1.02.48"));
        rig.prompter.answerOk();
        u.update();
        const auto started = rig.launcher.callsOf(QStringLiteral("program"));
        QCOMPARE(started.size(), 1);
        QCOMPARE(started[0].target, rig.app.file(QStringLiteral("u_client.exe")));
        const Hosts hosts = rig.sim.hosts();
        QCOMPARE(started[0].arguments,
                 QStringList({hosts.serviceHttp.toString(), hosts.serviceHttps.toString(),
                              hosts.caFile, rig.ctx.folders.program, rig.ctx.executable}));
        QCOMPARE(exit.size(), 1);
    }

    void unreadableVersions() {
        ClientRig rig(30);
        rig.app.write(QStringLiteral("version.txt"), "1.02.47");
        UpdateFeature &u = rig.client.update();
        const int before = rig.sim.reports(QStringLiteral("update"));
        // A text that is no version.
        rig.sim.server().setVersion(QStringLiteral("<html>oops</html>"));
        u.update();
        QCOMPARE(rig.prompter.prompts(), QList<Prompt>{kFailed});
        // No answer.
        rig.sim.server().route(kPublishedVersionPath, [](const officesim::Request &) {
            return officesim::Response::text("gone", 404);
        });
        rig.prompter.clear();
        u.update();
        QCOMPARE(rig.prompter.prompts(), QList<Prompt>{kFailed});
        // No installed version.
        rig.sim.server().route(kPublishedVersionPath, [](const officesim::Request &) {
            return officesim::Response::text("1.02.48");
        });
        QFile::remove(rig.app.file(QStringLiteral("version.txt")));
        rig.prompter.clear();
        u.update();
        QCOMPARE(rig.prompter.prompts(), QList<Prompt>{kFailed});
        QCOMPARE(rig.sim.reports(QStringLiteral("update")), before + 3);
        QVERIFY(rig.launcher.callsOf(QStringLiteral("program")).isEmpty());
    }

    // A service that falls silent half way through the version: the check gives up after its
    // short time-out and says so, and the window's own events run all the while it waits.
    void aHangingServiceHoldsNothing() {
        ClientRig rig(30);
        rig.app.write(QStringLiteral("version.txt"), "1.02.47");
        rig.sim.server().setVersion(QStringLiteral("1.02.48"));
        QCOMPARE(simControl(rig.sim, QStringLiteral("/sim/update?stall=1")), 200);
        // The switch holds the answer back, and a patient reader still gets all of it.
        QElapsedTimer patient;
        patient.start();
        const std::optional<QString> slow = publishedVersion(rig.sim.hosts(), 15000);
        QCOMPARE(slow, std::optional<QString>(QStringLiteral("1.02.48")));
        QVERIFY2(patient.elapsed() >= 900, qPrintable(QString::number(patient.elapsed())));

        QCOMPARE(simControl(rig.sim, QStringLiteral("/sim/update?stall=30")), 200);
        UpdateFeature &u = rig.client.update();
        const int reported = rig.sim.reports(QStringLiteral("update"));
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start(50);
        QElapsedTimer waited;
        waited.start();
        u.update();
        const qint64 took = waited.elapsed();
        tick.stop();
        // Given up long before the service would have finished, not before the time-out.
        QVERIFY2(took >= kPublishedVersionTimeoutMs - 50 && took < 15000,
                 qPrintable(QString::number(took)));
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QCOMPARE(rig.prompter.prompts(), QList<Prompt>{kFailed});
        QCOMPARE(rig.sim.reports(QStringLiteral("update")), reported + 1);
        QVERIFY(rig.launcher.callsOf(QStringLiteral("program")).isEmpty());

        // The service recovers: the newer version is offered again.
        QCOMPARE(simControl(rig.sim, QStringLiteral("/sim/update?stall=0")), 200);
        rig.prompter.clear();
        u.update();
        QCOMPARE(rig.prompter.prompts(), QList<Prompt>{kAsked});
    }

    // The reminder pop-up shows the key it was given as it came, on top of the other windows, in
    // the corner of the work area; its button closes it. No key, no window.
    void reminderPopup() {
        const QString program = QStringLiteral("alrim.exe");
        QCOMPARE(reminderKey({program}), std::nullopt);
        QCOMPARE(reminderKey({program, QString()}), std::optional<QString>(QString()));
        QCOMPARE(reminderKey({program, QStringLiteral("a b"), QStringLiteral("c")}),
                 std::optional<QString>(QStringLiteral("a b")));

        const QString key = QStringLiteral("<b>세무</b> 상담 &amp; \"$(x)\"");
        ReminderPopup w(key);
        w.placeInCorner();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *detail = child<QLabel>(w, "detail");
        QCOMPARE(detail->text(), key);
        QCOMPARE(detail->textFormat(), Qt::PlainText);
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Where it was put (a platform's frame may stick out of it).
        const QRect placed(w.pos(), w.size());
        QVERIFY(area.contains(placed));
        QVERIFY(area.right() - placed.right() <= 10);
        QVERIFY(area.bottom() - placed.bottom() <= 10);
        child<QPushButton>(w, "closeButton")->click();
        QVERIFY(!w.isVisible());
    }

    // The client starts the pop-up as a program of its own with the key as one argument: no
    // shell sees it, so its blanks, quotes and dollar signs reach the program as they are, and
    // the program waits for its user. Without a key it leaves at once.
    void reminderProgramGetsItsKeyAsIs() {
        const QString program = QStringLiteral(TDX_BIN_DIR "/alrim.exe");
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("shell-ran"));
        const QString key = QStringLiteral("일정 7; touch ") + marker +
                            QStringLiteral(" $(touch ") + marker + QStringLiteral(") `touch ") +
                            marker + QStringLiteral("` \"q\" 'r' | &");
        DesktopLauncher launcher;
        QVERIFY(launcher.startProgram(program, {key}));
        qint64 pid = 0;
        QStringList commandLine;
        QVERIFY(QTest::qWaitFor([&] { return (pid = processOf(program, key, &commandLine)) > 0; },
                                10000));
        QCOMPARE(commandLine, QStringList({program, key}));
        QTest::qWait(500);
        const bool waiting = running(pid);
        ::kill(pid_t(pid), SIGTERM);
        QVERIFY(waiting);
        QVERIFY(!QFile::exists(marker));
        QTRY_VERIFY(!running(pid));

        QCOMPARE(QProcess::execute(program, {}), 2);
    }

    // The bottom bar's button offers the updater without comparing.
    void updateButton() {
        ClientRig rig(30);
        rig.app.write(QStringLiteral("version.txt"), "1.02.47");
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        QSignalSpy exit(&rig.client.window(), &TmainFrm::exitRequested);
        auto *button = child<QPushButton>(rig.client.windowWidget(), "updateButton");
        rig.prompter.clear();
        button->click();
        QCOMPARE(rig.prompter.prompts(),
                 QList<Prompt>{FakePrompter::question(QStringLiteral("업데이트를 하시겠습니까?"),
                                                      QStringLiteral("업데이트"))});
        QVERIFY(rig.launcher.callsOf(QStringLiteral("program")).isEmpty());
        rig.prompter.answerOk();
        button->click();
        QCOMPARE(rig.launcher.callsOf(QStringLiteral("program")).size(), 1);
        QCOMPARE(exit.size(), 1);
    }

    // A package whose paths leave the program folder, that is cut short, or that holds another
    // version writes nothing at all.
    void refusedPackages_data() {
        QTest::addColumn<QByteArray>("package");
        const QByteArray head = "TANDRIVOX-PACKAGE 1.02.48\n";
        const QByteArray ok = "txt/a.txt\n2\nok";
        QTest::newRow("parent") << head + ok + "../x\n1\nx";
        QTest::newRow("deep parent") << head + "a/../../x\n1\nx";
        QTest::newRow("absolute") << head + "/tmp/x\n1\nx";
        QTest::newRow("drive") << head + "C:x\n1\nx";
        QTest::newRow("backslash") << head + "a\\..\\x\n1\nx";
        QTest::newRow("empty part") << head + "a//x\n1\nx";
        QTest::newRow("its own version.txt") << head + "Version.txt\n1\n9";
        QTest::newRow("cut bytes") << head + ok + "txt/b.txt\n10\nshort";
        QTest::newRow("cut entry") << head + ok + "txt/b.txt";
        QTest::newRow("another version") << QByteArray("TANDRIVOX-PACKAGE 1.02.49\n") + ok;
        QTest::newRow("not a package") << QByteArray("<html>") + ok;
    }
    void refusedPackages() {
        QFETCH(QByteArray, package);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        const update::InstallResult r = update::installPackage(
            package, dir.filePath(QStringLiteral("sub")), QStringLiteral("1.02.48"));
        QVERIFY(!r.ok);
        QVERIFY(r.written.isEmpty());
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }

    // The updater against the service: it fetches and checks the package, replaces the program
    // files, writes the version last and starts the client again.
    void updaterReplacesTheProgram() {
        OfficesimFixture sim;
        sim.server().setVersion(QStringLiteral("1.02.48"));
        QTemporaryDir dir;
        const QString restarted = dir.filePath(QStringLiteral("restarted"));
        // The client it starts again: a script that leaves a mark.
        QFile client(dir.filePath(QStringLiteral("client.sh")));
        QVERIFY(client.open(QIODevice::WriteOnly));
        client.write("#!/bin/sh\ntouch '" + restarted.toUtf8() + "'\n");
        client.close();
        client.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile old(dir.filePath(QStringLiteral("version.txt")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("1.02.47\r\n");
        old.close();

        const Hosts hosts = sim.hosts();
        QProcess updater;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TDX_UPDATER_SILENT"), QStringLiteral("1"));
        updater.setProcessEnvironment(env);
        QSignalSpy finished(&updater, &QProcess::finished);
        updater.start(QStringLiteral(TDX_BIN_DIR "/u_client.exe"),
                      {hosts.serviceHttp.toString(), hosts.serviceHttps.toString(), hosts.caFile,
                       dir.path(), client.fileName()});
        QVERIFY(finished.wait(60000));
        QCOMPARE(updater.exitCode(), 0);
        QTRY_VERIFY(QFile::exists(restarted));
        auto read = [&](const char *rel) {
            QFile f(dir.filePath(QString::fromLatin1(rel)));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(read("version.txt"), QByteArray("1.02.48\r\n"));
        // "버전 1.02.48" and the note, in the code page (iconv -t CP949).
        QCOMPARE(read("txt/update.txt"),
                 QByteArray("\xb9\xf6\xc0\xfc 1.02.48\r\n\xbe\xcb\xb8\xb2 \xb8\xf1\xb7\xcf\xc0\xcc "
                            "\xb3\xaf\xc2\xa5\xba\xb0\xb7\xce \xc1\xa4\xb8\xae\xb5\xcb\xb4\xcf\xb4"
                            "\xd9.\r\n"));
        QVERIFY(read("lib/tandrivox-core.bin").size() >= 200 * 1024);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("update.pkg"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("update.pkg.part"))));

        // A damaged download changes nothing, and the client still comes back.
        sim.server().setVersion(QStringLiteral("1.02.49"));
        QFile::remove(restarted);
        QNetworkAccessManager net;
        QNetworkReply *reply =
            net.get(QNetworkRequest(QUrl(sim.httpBase() + QStringLiteral("/sim/update?broken=1"))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        QProcess again;
        again.setProcessEnvironment(env);
        QSignalSpy finishedAgain(&again, &QProcess::finished);
        again.start(QStringLiteral(TDX_BIN_DIR "/u_client.exe"),
                    {hosts.serviceHttp.toString(), hosts.serviceHttps.toString(), hosts.caFile,
                     dir.path(), client.fileName()});
        QVERIFY(finishedAgain.wait(60000));
        QCOMPARE(again.exitCode(), 1);
        QTRY_VERIFY(QFile::exists(restarted));
        QCOMPARE(read("version.txt"), QByteArray("1.02.48\r\n"));
    }

    // The package is checked against its manifest before it takes its name: a damaged one is
    // refused and the one there before stays.
    void packageDownload() {
        OfficesimFixture sim;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("package"));
        sim.server().setVersion(QStringLiteral("1.02.48"));
        const update::PackageResult ok = update::downloadPackage(sim.hosts(), file, 10000);
        QVERIFY2(ok.ok, qPrintable(ok.error));
        QFile got(file);
        QVERIFY(got.open(QIODevice::ReadOnly));
        const QByteArray first = got.readAll();
        got.close();
        QCOMPARE(first, officesim::packageOf(QStringLiteral("1.02.48")));
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));

        sim.server().setVersion(QStringLiteral("1.02.49"));
        QNetworkAccessManager net;
        QNetworkReply *reply =
            net.get(QNetworkRequest(QUrl(sim.httpBase() + QStringLiteral("/sim/update?broken=1"))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        const update::PackageResult bad = update::downloadPackage(sim.hosts(), file, 10000);
        QVERIFY(!bad.ok);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), first);
        got.close();
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));

        // The next one arrives whole and replaces it.
        QVERIFY(update::downloadPackage(sim.hosts(), file, 10000).ok);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), officesim::packageOf(QStringLiteral("1.02.49")));
    }
};

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
