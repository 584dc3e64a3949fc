#include "calldesk.h"
#include "officesim/demodata.h"
#include "officesim/recordings.h"
#include "platform/web/webenginebrowser.h"
#include "service/codec.h"
#include "support/strings.h"
#include "telephony/centrexfrm.h"
#include "telephony/core/centrexclient.h"
#include "telephony/core/recorder.h"
#include "telephony/core/recordrules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;

namespace {

const QString kDesk = QStringLiteral("0212345678");
const QString kCaller = QString::fromLatin1(officesim::Demo::kFormattedCaller);

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A desk whose LG U+ calls are recorded: its line, the Centrex web window on the real page
// engine, the recorder.
struct RecordingDesk {
    explicit RecordingDesk(ClientRig &rig)
        : rig(rig), d(rig), centrex(rig.ctx), recorder(rig.ctx, d.call, centrex),
          web(rig.ctx, WebEngineBrowser::factory(rig.ctx.hosts().trustedCertificates())) {
        recorder.setWeb(&web);
        d.stopRecord.setInterval(50);
        QObject::connect(&d.startRecord, &QTimer::timeout, [this] {
            d.startRecord.stop();
            recorder.t_startrecordTimer();
        });
        QObject::connect(&d.stopRecord, &QTimer::timeout, [this] {
            d.stopRecord.stop();
            recorder.t_stoprecordTimer();
            ++fetches;
        });
    }
    // Service and line logged in, the Centrex web session logged in (without the SMS code).
    bool login() {
        post(QStringLiteral("/sim/centrex/smsstep"), "on=0");
        // What window creation fetches: the digest of the Centrex password.
        rig.settings.write(
            QStringLiteral("sha512"),
            QString::fromLatin1(
                QCryptographicHash::hash("zekvorn5!", QCryptographicHash::Sha512).toHex()));
        if (!d.login())
            return false;
        rig.ctx.view.setAutoRecord(true);
        web.openSession();
        return QTest::qWaitFor([&] { return web.loggedIn(); }, 20000);
    }
    void post(const QString &path, const QByteArray &body) {
        HttpClient(rig.sim.hosts()).post(QUrl(rig.sim.httpBase() + path), body, 5000);
    }
    // A call from the caller, answered, recorded, hung up; waits for its fetch.
    bool recordedCall(const QString &from) {
        const int before = fetches;
        if (!d.sim().call(from, kDesk, true) || !QTest::qWaitFor([&] { return d.alerts.shown; }))
            return false;
        d.sim().answer(kDesk);
        // The record start reaches the line a second after the call connected.
        if (!QTest::qWaitFor(
                [&] {
                    return !rig.sim.journal()
                                .withPath(QStringLiteral("/RestApi/startrecord"))
                                .isEmpty();
                },
                5000))
            return false;
        QTest::qWait(100);
        d.sim().hangup(from);
        return QTest::qWaitFor([&] { return fetches > before; }, 30000);
    }
    QList<const officesim::Recordings::Recording *> listed() {
        return rig.sim.server().line().recordings().centrexList(kDesk);
    }
    QString localFile(const QString &name) {
        return QDir(records::tree(rig.app.path(), kDesk, records::lguDate(name))).filePath(name);
    }

    ClientRig &rig;
    CallDesk d;
    CentrexClient centrex;
    Recorder recorder;
    TcentrexFrm web;
    int fetches = 0;
};

int kinds(ClientRig &rig, const char *kind) {
    return int(rig.sim.journal().withKind(QString::fromLatin1(kind)).size());
}

} // namespace

class TestRecording : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("the list's form") << "5678_20261212093015_01055554444.wav" << true;
        QTest::newRow("short") << "5678_20261212.wav" << true;
        QTest::newRow("climbs out") << "5678_20261212_../../x.wav" << false;
        QTest::newRow("dots") << "../5678_20261212_x.wav" << false;
        QTest::newRow("separator") << "5678_20261212_a/b.wav" << false;
        QTest::newRow("backslash") << "5678_20261212_a\\b.wav" << false;
        QTest::newRow("drive") << "C:78_20261212_a.wav" << false;
        QTest::newRow("unc") << "\\\\srv\\5678_20261212.wav" << false;
        QTest::newRow("no date") << "5678_abc_x.wav" << false;
        // Else it would land outside the dated folders.
        QTest::newRow("no such day") << "5678_20261399_x.wav" << false;
        QTest::newRow("no wav") << "5678_20261212_x.exe" << false;
        QTest::newRow("line break") << "5678_20261212_x\n.wav" << false;
        QTest::newRow("empty") << "" << false;
    }
    void names() {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(records::validLguName(name), valid);
    }

    void rules() {
        QCOMPARE(records::lguDate(QStringLiteral("5678_20261212093015_x.wav")),
                 QDate(2026, 12, 12));
        QCOMPARE(records::tree(QStringLiteral("K:"), kDesk, QDate(2026, 1, 5)),
                 QStringLiteral("K:/record/0212345678/2026/01/05"));
        QCOMPARE(records::tree(QStringLiteral("/srv/share/"), kDesk, QDate(2026, 1, 5)),
                 QStringLiteral("/srv/share/record/0212345678/2026/01/05"));
        const QDateTime t(QDate(2026, 12, 12), QTime(9, 30, 15));
        // The four characters end one before the phone's last: 11 digits give the 7th to 10th.
        QCOMPARE(
            records::skbFileName(QStringLiteral("07012345678"), QStringLiteral("01055554444"), t),
            QStringLiteral("4567-01055554444_20261212093015.wav"));
        QCOMPARE(records::skbFileName(kDesk, QStringLiteral("0299998888"), t),
                 QStringLiteral("4567-0299998888_20261212093015.wav"));
        // The list answers and the names in them, the second member in document order.
        QCOMPARE(records::classify(QStringLiteral("{\"RESULT\":\"FAIL\"}")),
                 records::ListAnswer::Fail);
        QCOMPARE(records::classify(QStringLiteral("{\"RESULT\":\"NO_DATA\"}")),
                 records::ListAnswer::NoData);
        QCOMPARE(records::classify(QStringLiteral("{\"return\":null}")),
                 records::ListAnswer::Empty);
        QCOMPARE(
            records::recordNames(QStringLiteral(
                "{\"RESULT\":\"SUCCESS\",\"DATAS\":[{\"Z\":\"1\",\"A\":\"5678_20261212_a.wav\"},"
                "{\"NO\":\"2\",\"FILENAME\":\"5678_20261213_b.wav\",\"X\":\"y\"},\"junk\"]}")),
            strs({"5678_20261212_a.wav", "5678_20261213_b.wav"}));
        QCOMPARE(records::recordNames(QStringLiteral("{\"DATAS\":[{\"A\":")), QStringList());
        // Only the root's first "DATAS", and only as an array; a number is a name too; nested
        // values and elements of one member name nothing.
        QCOMPARE(records::recordNames(QStringLiteral("{\"DATAS\":{\"a\":\"x\",\"b\":\"y\"}}")),
                 QStringList());
        QCOMPARE(records::recordNames(QStringLiteral(
                     "{\"DATAS\":[{\"n\":{\"a\":1,\"b\":\"no\"},\"f\":1234.5},{\"only\":\"x\"},"
                     "{\"a\":\"1\",\"b\":[\"no\"]}],\"DATAS\":[{\"a\":\"1\",\"b\":\"second\"}]}")),
                 strs({"1234.5"}));
        QCOMPARE(
            records::recordNames(QStringLiteral("{\"x\":{\"DATAS\":[{\"a\":1,\"b\":\"n\"}]}}")),
            QStringList());
        QCOMPARE(records::recordNames(QStringLiteral("{\"DATAS\":[") + QString(100, u'[') +
                                      QString(100, u']') + QStringLiteral("]}")),
                 QStringList());
        QCOMPARE(
            records::pageValue(QStringLiteral("x name=\"prefix\" type=\"hidden\" value=\"P1\">y"),
                               QStringLiteral("prefix")),
            QStringLiteral("P1"));
        QCOMPARE(records::smsMessage(QStringLiteral(" a%252Bb%26singilec%26doubled ")),
                 QStringLiteral("a%2Bb%27c%22d"));
    }

    void lguRecordedCall() {
        ClientRig rig(20);
        RecordingDesk r(rig);
        QVERIFY(r.login());
        const QString share = rig.app.file(QStringLiteral("share"));
        QDir().mkpath(share);
        rig.settings.write(QStringLiteral("serverpath"), share);

        QVERIFY(r.recordedCall(kCaller));
        // The recording: in the dated local and shared trees, the site's own bytes.
        const auto updates = rig.sim.journal().withKind(QStringLiteral("update_recordFile"));
        QCOMPARE(updates.size(), 1);
        const QString name = updates[0].field(QStringLiteral("c_recordFile"));
        QVERIFY2(records::validLguName(name), qPrintable(name));
        QCOMPARE(updates[0].field(QStringLiteral("c_flag")), QStringLiteral("1"));
        const officesim::Recordings &recs = rig.sim.server().line().recordings();
        const officesim::Recordings::Recording *rec = nullptr;
        for (int id = 1; id <= recs.count() && !rec; ++id)
            if (recs.find(id) && recs.find(id)->name == name)
                rec = recs.find(id);
        QVERIFY(rec);
        const QByteArray wav = officesim::Recordings::wav(rec->id);
        QCOMPARE(readAll(r.localFile(name)), wav);
        QCOMPARE(readAll(QDir(records::tree(share, kDesk, records::lguDate(name))).filePath(name)),
                 wav);
        // Deleted on the site once here, after its download.
        QVERIFY(r.listed().isEmpty());
        const auto all = rig.sim.journal().all();
        qsizetype download = -1, remove = -1;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all[i].path == QLatin1String("/premium/PHP/recorddownload.html"))
                download = i;
            if (all[i].path == QLatin1String("/premium/PHP/deleteRecordFile.php"))
                remove = i;
        }
        QVERIFY(download >= 0 && remove > download);
        // No secret in the recording log; the record start wrote its lines.
        const QString log = cp949::decode(rig.app.read(
            QStringLiteral("log/record_") + rig.clock.today().toString(QStringLiteral("yyyyMMdd")) +
            QStringLiteral(".txt")));
        QVERIFY(log.contains(QStringLiteral("pw_&pass=****")));
        QVERIFY(log.contains(QStringLiteral("녹취번호_") + kDesk));
        QVERIFY(!log.contains(rig.settings.read(QStringLiteral("sha512"))));
        // Nothing but whole recordings in the folder.
        QCOMPARE(QDir(QFileInfo(r.localFile(name)).path()).entryList(QDir::Files),
                 QStringList{name});
    }

    void aBrokenDownloadStaysOnTheSite() {
        ClientRig rig(20);
        RecordingDesk r(rig);
        QVERIFY(r.login());
        r.post(QStringLiteral("/sim/centrex/download"), "fail=1");
        QVERIFY(r.recordedCall(kCaller));
        QCOMPARE(kinds(rig, "update_recordFile"), 0);
        QCOMPARE(r.listed().size(), 1);
        QVERIFY(rig.sim.journal()
                    .withPath(QStringLiteral("/premium/PHP/deleteRecordFile.php"))
                    .isEmpty());
        const QString name = r.listed().first()->name;
        QVERIFY(!QFile::exists(r.localFile(name)));
        // The next fetch takes it.
        r.recorder.t_stoprecordTimer();
        QCOMPARE(kinds(rig, "update_recordFile"), 1);
        QVERIFY(r.listed().isEmpty());
        QVERIFY(QFile::exists(r.localFile(name)));
    }

    void listAnswersThatBringNothing() {
        ClientRig rig(20);
        RecordingDesk r(rig);
        QVERIFY(r.login());
        // "FAIL" five times: four asked again, the fifth gives up; nothing is fetched or deleted.
        r.post(QStringLiteral("/sim/centrex/recordlist"), "answer=FAIL&times=5");
        QVERIFY(r.recordedCall(kCaller));
        QCOMPARE(rig.sim.journal().withPath(QStringLiteral("/RestApi/recordlist")).size(), 5);
        QCOMPARE(r.centrex.retries(), 4);
        QCOMPARE(kinds(rig, "update_recordFile"), 0);
        QCOMPARE(r.listed().size(), 1);
        // A name that would leave its folder is never used, and nothing is deleted for it.
        rig.sim.server().route(
            QStringLiteral("/RestApi/recordlist"), [](const officesim::Request &) {
                return officesim::Response::json(
                    "{\"RESULT\":\"SUCCESS\",\"DATAS\":[{\"NO\":\"1\",\"FILENAME\":"
                    "\"5678_20261212_../../../evil.wav\"}]}");
            });
        r.recorder.t_stoprecordTimer();
        QVERIFY(rig.sim.journal()
                    .withPath(QStringLiteral("/premium/PHP/deleteRecordFile.php"))
                    .isEmpty());
        QVERIFY(rig.sim.journal()
                    .withPath(QStringLiteral("/premium/PHP/recorddownload.html"))
                    .isEmpty());
        // {"return":null}: an empty list, no report.
        rig.sim.server().route(QStringLiteral("/RestApi/recordlist"),
                               [](const officesim::Request &) {
                                   return officesim::Response::json("{\"return\":null}");
                               });
        r.recorder.t_stoprecordTimer();
        QCOMPARE(kinds(rig, "update_recordFile"), 0);
    }

    void withoutAWebLoginNothingIsFetched() {
        ClientRig rig(20);
        RecordingDesk r(rig);
        QVERIFY(r.d.login());
        QVERIFY(!r.web.loggedIn());
        // The user is logging in with the window at full size (its SMS code): a call's end
        // leaves it as it is.
        r.web.place(1, 100, 400);
        r.web.show();
        QElapsedTimer t;
        t.start();
        r.recorder.t_stoprecordTimer();
        QVERIFY(t.elapsed() < 5000); // no wait for a page that cannot come
        QVERIFY(rig.sim.journal().withPath(QStringLiteral("/RestApi/recordlist")).isEmpty());
        QVERIFY(r.web.isVisible());
        QCOMPARE(r.web.size(), QSize(1242, 682));
    }

    void aPageInsteadOfTheRecordingIsNoRecording() {
        ClientRig rig(20);
        RecordingDesk r(rig);
        QVERIFY(r.login());
        // The session was lost on the site: the download brings its login page, length and all.
        rig.sim.server().route(QStringLiteral("/premium/PHP/recorddownload.html"),
                               [](const officesim::Request &) {
                                   return officesim::Response::text(
                                       "<html><img src=\"/premium/img/btn_login.gif\"></html>");
                               });
        QVERIFY(r.recordedCall(kCaller));
        QCOMPARE(r.listed().size(), 1);
        const QString name = r.listed().first()->name;
        QVERIFY(!QFile::exists(r.localFile(name)));
        // A page an older fetch left under the recording's name is no recording either: the
        // recording stays on the site, nothing is reported.
        QVERIFY(QDir().mkpath(QFileInfo(r.localFile(name)).path()));
        QFile left(r.localFile(name));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("<html>login</html>");
        left.close();
        r.recorder.t_stoprecordTimer();
        QCOMPARE(r.listed().size(), 1);
        QCOMPARE(kinds(rig, "update_recordFile"), 0);
        QVERIFY(rig.sim.journal()
                    .withPath(QStringLiteral("/premium/PHP/deleteRecordFile.php"))
                    .isEmpty());
    }

    void aShareAwayIsCopiedLater() {
        ClientRig rig(20);
        RecordingDesk r(rig);
        QVERIFY(r.login());
        rig.settings.write(QStringLiteral("serverpath"), QStringLiteral("\\\\nas\\녹취"));
        QVERIFY(r.recordedCall(kCaller));
        QCOMPARE(kinds(rig, "update_recordFile"), 1);
        const QString name = rig.sim.journal()
                                 .withKind(QStringLiteral("update_recordFile"))
                                 .last()
                                 .field(QStringLiteral("c_recordFile"));
        QVERIFY(QFile::exists(r.localFile(name)));
        QVERIFY(!rig.drives.asked.isEmpty());
        QCOMPARE(rig.drives.asked.first(), QStringLiteral("\\\\nas\\녹취"));
        QCOMPARE(r.recorder.pendingCount(), 1);
        // The queue outlives the program; the share comes back and the copy is made.
        const QString mount = rig.app.file(QStringLiteral("mnt/nas"));
        QDir().mkpath(mount);
        rig.drives.mounted.insert(QStringLiteral("\\\\nas\\녹취"), mount);
        Recorder again(rig.ctx, r.d.call, r.centrex);
        QCOMPARE(again.pendingCount(), 1);
        again.retryPending();
        QCOMPARE(again.pendingCount(), 0);
        QCOMPARE(readAll(QDir(records::tree(mount, kDesk, records::lguDate(name))).filePath(name)),
                 readAll(r.localFile(name)));
    }

    void aFullDiskIsToldOnceAndDeletesNothing() {
        ClientRig rig(20);
        RecordingDesk r(rig);
        QVERIFY(r.login());
        // The local tree cannot be made (a file stands where its folder would go).
        rig.app.write(QStringLiteral("record/") + kDesk, "not a folder");
        QVERIFY(r.recordedCall(kCaller));
        QVERIFY(r.recordedCall(QStringLiteral("01055554444")));
        const auto told =
            rig.prompter.texts().filter(QStringLiteral("녹취파일을 저장하지 못했습니다."));
        QCOMPARE(told.size(), 1);
        QCOMPARE(r.listed().size(), 2);
        QCOMPARE(kinds(rig, "update_recordFile"), 0);
    }

    void aThousandRecordings() {
        ClientRig rig(20);
        RecordingDesk r(rig);
        QVERIFY(r.login());
        r.post(QStringLiteral("/sim/centrex/record"), "desk=0212345678&count=1000");
        QCOMPARE(r.listed().size(), 1000);
        r.recorder.t_stoprecordTimer();
        QCOMPARE(kinds(rig, "update_recordFile"), 1000);
        QVERIFY(r.listed().isEmpty());
    }

    void skbSave() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login());
        CentrexClient centrex(rig.ctx);
        Recorder recorder(rig.ctx, d.call, centrex);
        const QString share = rig.app.file(QStringLiteral("share"));
        QDir().mkpath(share);
        rig.settings.write(QStringLiteral("serverpath"), share);
        const int id = rig.sim.server().line().recordings().add(
            kDesk, QStringLiteral("01055554444"), true, rig.clock.now());
        const QString address = rig.sim.server().line().recordingAddress(id);
        recorder.saveSkb(QStringLiteral("01055554444"), kDesk, address, 0);
        const QString name =
            records::skbFileName(kDesk, QStringLiteral("01055554444"), rig.clock.now());
        QCOMPARE(readAll(QDir(records::tree(share, kDesk, rig.clock.today())).filePath(name)),
                 officesim::Recordings::wav(id));
        const auto updates = rig.sim.journal().withKind(QStringLiteral("update_recordFile"));
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates[0].field(QStringLiteral("c_recordFile")), name);
        QCOMPARE(updates[0].field(QStringLiteral("c_flag")), QStringLiteral("1"));

        // An address that does not answer: nothing reported until the recording is here.
        rig.clock.advanceSecs(60);
        rig.sim.server().route(QStringLiteral("/sim/rec/late.wav"), [](const officesim::Request &) {
            return officesim::Response::text("not yet", 503);
        });
        const QString late = rig.sim.httpBase() + QStringLiteral("/sim/rec/late.wav");
        recorder.saveSkb(QStringLiteral("0299998888"), kDesk, late, 1);
        QCOMPARE(rig.sim.journal().withKind(QStringLiteral("update_recordFile")).size(), 1);
        QCOMPARE(recorder.pendingCount(), 1);
        rig.sim.server().route(QStringLiteral("/sim/rec/late.wav"), [](const officesim::Request &) {
            return officesim::Response::text(officesim::Recordings::wav(99));
        });
        // The queue waits for a session: the service is told a recording's name within one.
        rig.session.loggedIn = false;
        recorder.retryPending();
        QCOMPARE(recorder.pendingCount(), 1);
        QVERIFY(recorder.retryTimer().isActive());
        rig.session.loggedIn = true;
        recorder.retryPending();
        QCOMPARE(recorder.pendingCount(), 0);
        const auto after = rig.sim.journal().withKind(QStringLiteral("update_recordFile"));
        QCOMPARE(after.size(), 2);
        QCOMPARE(after.last().field(QStringLiteral("c_flag")), QStringLiteral("0"));

        // No shared root: the local tree.
        rig.settings.write(QStringLiteral("serverpath"), QString());
        rig.clock.advanceSecs(60);
        recorder.saveSkb(QStringLiteral("01055554444"), kDesk, address, 0);
        const QString again =
            records::skbFileName(kDesk, QStringLiteral("01055554444"), rig.clock.now());
        QVERIFY(QFile::exists(
            QDir(records::tree(rig.app.path(), kDesk, rig.clock.today())).filePath(again)));

        // A share that cannot be written (a file where its folder should be): the recording
        // goes to the local tree, is reported, and is copied when the share is back.
        const QString blocked = rig.app.file(QStringLiteral("blocked"));
        QFile block(blocked);
        QVERIFY(block.open(QIODevice::WriteOnly));
        block.close();
        rig.settings.write(QStringLiteral("serverpath"), blocked);
        rig.clock.advanceSecs(60);
        recorder.saveSkb(QStringLiteral("01055554444"), kDesk, address, 0);
        const QString third =
            records::skbFileName(kDesk, QStringLiteral("01055554444"), rig.clock.now());
        const QString local =
            QDir(records::tree(rig.app.path(), kDesk, rig.clock.today())).filePath(third);
        QCOMPARE(readAll(local), officesim::Recordings::wav(id));
        QCOMPARE(rig.sim.journal()
                     .withKind(QStringLiteral("update_recordFile"))
                     .last()
                     .field(QStringLiteral("c_recordFile")),
                 third);
        QCOMPARE(recorder.pendingCount(), 1);
        recorder.retryPending();
        QCOMPARE(recorder.pendingCount(), 1); // still away
        QVERIFY(QFile::remove(blocked));
        QVERIFY(QDir().mkpath(blocked));
        recorder.retryPending();
        QCOMPARE(recorder.pendingCount(), 0);
        QCOMPARE(readAll(QDir(records::tree(blocked, kDesk, rig.clock.today())).filePath(third)),
                 officesim::Recordings::wav(id));
        QVERIFY(QFile::exists(local)); // the local copy stays
    }

    void smsThroughTheCentrex() {
        ClientRig rig(20);
        CallDesk d(rig);
        QVERIFY(d.login());
        rig.settings.write(
            QStringLiteral("sha512"),
            QString::fromLatin1(
                QCryptographicHash::hash("zekvorn5!", QCryptographicHash::Sha512).toHex()));
        CentrexClient centrex(rig.ctx);
        // The composer's encoding of "it's 1+1 \"ok\"" turned into plain percent forms.
        const QString encoded = QStringLiteral("it%26singiles+1%252B1+%26doubleok%26double");
        bool done = false, taken = false;
        centrex.sendSms(kDesk, QStringLiteral("01055554444"), encoded,
                        [&](bool ok, const QString &) {
                            done = true;
                            taken = ok;
                        });
        QTRY_VERIFY(done);
        QVERIFY(taken);
        const auto sent = rig.sim.journal().withPath(QStringLiteral("/RestApi/smssend"));
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent[0].body.endsWith("&smsmsg=it%27s+1%2B1+%22ok%22"), sent[0].body.constData());
        // A refused message says so.
        rig.settings.write(QStringLiteral("sha512"), QStringLiteral("00"));
        done = false;
        centrex.sendSms(kDesk, QStringLiteral("01055554444"), encoded,
                        [&](bool ok, const QString &) {
                            done = true;
                            taken = ok;
                        });
        QTRY_VERIFY(done);
        QVERIFY(!taken);
    }

    void webWindowStates() {
        ClientRig rig(20);
        TcentrexFrm web(rig.ctx, WebEngineBrowser::factory(rig.ctx.hosts().trustedCertificates()));
        QCOMPARE(web.findChild<QLabel *>(QStringLiteral("explanationLabel"))->text(),
                 QStringLiteral("유플러스 로그인 정책 변경으로 인해 녹취파일 다운로드를 위해서는 "
                                "인증문자를 입력하시고 \"확인\" 버튼을 눌러주세요."));
        // Made beside a main window at the screen's corner, it still opens on the screen.
        QWidget corner;
        corner.setGeometry(0, 0, 408, 618);
        TcentrexFrm cornered(rig.ctx, WebEngineBrowser::factory({}), &corner);
        const QRect area = cornered.screen()->availableGeometry();
        QVERIFY(area.contains(cornered.geometry().topLeft()));
        web.show();
        web.place(1, 20, 30);
        QCOMPARE(web.geometry(), QRect(30, 20, 1242, 682));
        web.place(2, 0, 0);
        QCOMPARE(web.size(), QSize(1242, 682));
        web.place(0, 0, 0);
        QCOMPARE(web.size(), QSize(1, 1)); // shown, yet no bigger than a speck
        QVERIFY(web.keepAliveTimer().isActive());
        QCOMPARE(web.keepAliveTimer().interval(), 60000);

        // The session with its SMS code: the login page, the form filled, the window full size.
        rig.session.officePhone = kDesk;
        rig.session.telephonyPassword = QStringLiteral("zekvorn5!");
        QVERIFY(web.openSession());
        QCOMPARE(web.loginState(), QStringLiteral("logout"));
        QTRY_COMPARE_WITH_TIMEOUT(web.size(), QSize(1242, 682), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            !rig.sim.journal().withPath(QStringLiteral("/premium/PHP/web_login.php")).isEmpty(),
            10000);
        const auto login =
            rig.sim.journal().withPath(QStringLiteral("/premium/PHP/web_login.php")).last();
        QVERIFY(login.body.contains("id=0212345678"));
        QVERIFY(QFile::exists(rig.app.file(QStringLiteral("content.txt"))));
        // A manual login while the site waits for the code shows the window again.
        web.manualLogin();
        QCOMPARE(web.pos(), QPoint(400, 100));
        // A window that never opened a session looks at the site before it answers.
        TcentrexFrm fresh(rig.ctx,
                          WebEngineBrowser::factory(rig.ctx.hosts().trustedCertificates()));
        rig.prompter.clear();
        fresh.manualLogin();
        QCOMPARE(fresh.loginState(), QStringLiteral("logout"));
        QVERIFY(rig.prompter.prompts().isEmpty());
        QCOMPARE(fresh.pos(), QPoint(400, 100));
    }
};

QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
