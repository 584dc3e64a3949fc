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
#include "telephony/telephonyfeature.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QThread>
#include <QtEndian>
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

// The Centrex web session without a page engine: the site's own login, list page, downloads and
// deletes over plain requests with the session's cookie. For the recorder's own faults, where the
// page engine is not the point and would only cost time.
struct SiteWeb final : CentrexWeb {
    explicit SiteWeb(ClientRig &rig) : rig(rig) {
        network.setCookieJar(new QNetworkCookieJar(&network));
        network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    QString get(const QUrl &url, const QByteArray *body = nullptr) {
        QNetworkRequest request(url);
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(rig.ctx.hosts().trustedCertificates());
        request.setSslConfiguration(ssl);
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        QNetworkReply *reply = body ? network.post(request, *body) : network.get(request);
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
            return {};
        const QString page = QString::fromUtf8(reply->readAll());
        delete reply;
        return page;
    }
    bool login() {
        HttpClient(rig.sim.hosts())
            .post(QUrl(rig.sim.httpBase() + QStringLiteral("/sim/centrex/smsstep")), "on=0", 5000);
        const QByteArray form = "id=0212345678&pass=zekvorn5%21";
        session =
            get(rig.ctx.hosts().centrexUrl(QStringLiteral("/premium/PHP/web_login.php")), &form)
                .contains(QStringLiteral("녹음/메모 내역 관리"));
        return session;
    }
    bool loggedIn() const override { return session; }
    bool loadRecordList(int) override {
        const QString page =
            get(rig.ctx.hosts().centrexUrl(QStringLiteral("/premium/backoffice/record_list.html")));
        m_prefix = records::pageValue(page, QStringLiteral("prefix"));
        m_proxyip = records::pageValue(page, QStringLiteral("proxyip"));
        return page.contains(QStringLiteral("녹음파일 리스트"));
    }
    QString prefix() const override { return m_prefix; }
    QString proxyip() const override { return m_proxyip; }
    QByteArray cookieHeader(const QUrl &url) const override {
        QByteArray out;
        for (const QNetworkCookie &c : network.cookieJar()->cookiesForUrl(url))
            out += (out.isEmpty() ? "" : "; ") + c.toRawForm(QNetworkCookie::NameAndValueOnly);
        return out;
    }
    bool open(const QUrl &url, int, QString *page) override {
        if (beforeOpen)
            beforeOpen();
        opened << url;
        const QString text = get(url);
        if (page)
            *page = text;
        return !text.isEmpty();
    }
    void keepAlive(bool) override {}
    void showTiny() override {}
    void hideWindow() override {}

    ClientRig &rig;
    QNetworkAccessManager network;
    bool session = false;
    QString m_prefix, m_proxyip;
    std::function<void()> beforeOpen;
    QList<QUrl> opened;
};

// A logged-in desk whose recorder fetches through SiteWeb; recordings are put in the desk's
// Centrex account directly.
struct QuickDesk {
    explicit QuickDesk(ClientRig &rig) : rig(rig), centrex(rig.ctx) { make(); }
    void make() {
        recorder = std::make_unique<Recorder>(rig.ctx, call, centrex);
        recorder->setWeb(&web);
        recorder->setSilenceMs(1000);
    }
    bool login() {
        rig.session.telephonyPassword = QStringLiteral("zekvorn5!");
        rig.settings.write(
            QStringLiteral("sha512"),
            QString::fromLatin1(
                QCryptographicHash::hash("zekvorn5!", QCryptographicHash::Sha512).toHex()));
        return rig.login() == LoginFlow::Outcome::LoggedIn && web.login();
    }
    officesim::Recordings &recs() { return rig.sim.server().line().recordings(); }
    // A recording of a call with `other`, `ms` long, in the desk's list; its name.
    QString add(const QString &other = QStringLiteral("01055554444"), bool incoming = true,
                qint64 ms = 500) {
        const int id =
            recs().addCentrex(kDesk, other, incoming, rig.sim.server().now().addSecs(-5), ms);
        ids.insert(recs().find(id)->name, id);
        return recs().find(id)->name;
    }
    QByteArray wav(const QString &name) { return recs().wav(ids.value(name)); }
    void post(const QString &path, const QByteArray &body) {
        HttpClient(rig.sim.hosts()).post(QUrl(rig.sim.httpBase() + path), body, 5000);
    }
    QString localFile(const QString &name) {
        return QDir(records::tree(rig.app.path(), kDesk, records::lguDate(name))).filePath(name);
    }
    QStringList reported() {
        QStringList out;
        for (const auto &e : rig.sim.journal().withKind(QStringLiteral("update_recordFile")))
            out << e.field(QStringLiteral("c_recordFile"));
        return out;
    }
    int listed() { return int(recs().centrexList(kDesk).size()); }
    int deletes() {
        return int(
            rig.sim.journal().withPath(QStringLiteral("/premium/PHP/deleteRecordFile.php")).size());
    }

    ClientRig &rig;
    CallState call;
    CentrexClient centrex;
    SiteWeb web{rig};
    std::unique_ptr<Recorder> recorder;
    QHash<QString, int> ids;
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
        QTest::newRow("line break at the end") << "5678_20261212_x.wav\n" << false;
        QTest::newRow("tab") << "5678_20261212_x\t.wav" << false;
        // What real hosts give: a withheld caller, service codes, an upper-case extension.
        QTest::newRow("withheld caller") << "5678_20261212093015_.wav" << true;
        QTest::newRow("star and hash") << "5678_20261212093015_*23#.wav" << true;
        QTest::newRow("upper case") << "5678_20261212093015_0101234.WAV" << true;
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
        // Numbers from the line keep what a number can hold; nothing climbs out of a tree.
        QCOMPARE(records::skbFileName(kDesk, QStringLiteral("/../../../../pwned"), t),
                 QStringLiteral("4567-_20261212093015.wav"));
        QCOMPARE(records::phoneChars(QStringLiteral("+82-10\n*1#/..")), QStringLiteral("+8210*1#"));
        QCOMPARE(records::phoneChars(QStringLiteral("../../own-escape")), QString());
        QVERIFY(records::inside(QStringLiteral("/a/b"), QStringLiteral("/a/b/record/x.wav")));
        QVERIFY(!records::inside(QStringLiteral("/a/b"), QStringLiteral("/a/b/../bc/x.wav")));
        QVERIFY(!records::inside(QStringLiteral("/a/b"), QStringLiteral("/a/bc")));
        QVERIFY(!records::inside(QStringLiteral("/a/b"), QStringLiteral("/a/b")));
        // Deletes go a few names at a time: no address comes near 8 KB.
        QStringList many;
        for (int i = 0; i < 25; ++i)
            many << QStringLiteral("5678_20261212093015_0105555%1.wav")
                        .arg(i, 4, 10, QLatin1Char('0'));
        many << QStringLiteral("5678_20261212_") + QString(180, u'#') + QStringLiteral(".wav");
        const QList<QStringList> batches = records::deleteBatches(many);
        QCOMPARE(batches.size(), 3);
        QCOMPARE(batches.first().size(), 10);
        QStringList again;
        for (const QStringList &b : batches) {
            again += b;
            QVERIFY(
                records::deleteQuery(QStringLiteral("R0212345678"), QStringLiteral("10.21.4.7"), b)
                    .size() < 4096);
        }
        QCOMPARE(again, many);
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

    // A recording is whole when its own sizes agree with its length.
    void wholeRecordings_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("whole");
        const QByteArray wav = officesim::Recordings::tone(1, 500);
        const auto riffSize = [](QByteArray b, quint32 size) {
            qToLittleEndian(size, b.data() + 4);
            return b;
        };
        QTest::newRow("whole") << wav << true;
        QTest::newRow("no sound") << officesim::Recordings::tone(1, 0) << true;
        QTest::newRow("cut in the data") << wav.left(wav.size() / 2) << false;
        QTest::newRow("cut, sizes mended") << riffSize(wav.left(2000), 1992) << false;
        QTest::newRow("cut in the header") << wav.left(20) << false;
        QTest::newRow("bytes after the data") << wav + "xx" << false;
        QTest::newRow("riff too short") << riffSize(wav, quint32(wav.size() - 10)) << false;
        QTest::newRow("no data chunk") << riffSize(wav.left(36), 28) << false;
        QTest::newRow("a page") << QByteArray("<html>login</html>") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void wholeRecordings() {
        QFETCH(QByteArray, file);
        QFETCH(bool, whole);
        QBuffer b(&file);
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(records::wavWhole(b), whole);
    }

    // Each way a host hands a recording out: what arrives whole is stored, reported and deleted
    // on the site; what was cut or went silent stays on the site and is fetched whole next time.
    void deliveries_data() {
        QTest::addColumn<QByteArray>("delivery");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("whole");
        QTest::newRow("length") << QByteArray() << false << true;
        QTest::newRow("closed at the end") << QByteArray("framing=close") << false << true;
        QTest::newRow("chunked") << QByteArray("framing=chunked") << false << true;
        // 1.2 s in all, never 1 s without a byte: the limit is for silence, not size.
        QTest::newRow("steady with pauses") << QByteArray("stall=0.4&pauses=3") << false << true;
        QTest::newRow("cut, no length") << QByteArray("framing=close") << true << false;
        QTest::newRow("cut, chunked") << QByteArray("framing=chunked") << true << false;
        QTest::newRow("cut, with length") << QByteArray() << true << false;
        QTest::newRow("silent past the limit") << QByteArray("stall=1.5") << false << false;
    }
    void deliveries() {
        QFETCH(QByteArray, delivery);
        QFETCH(bool, cut);
        QFETCH(bool, whole);
        ClientRig rig(5);
        QuickDesk q(rig);
        QVERIFY(q.login());
        const QString name = q.add(QStringLiteral("01055554444"), true, 2000);
        if (!delivery.isEmpty())
            q.post(QStringLiteral("/sim/download"), delivery);
        if (cut)
            q.post(QStringLiteral("/sim/centrex/download"), "fail=1");
        q.recorder->t_stoprecordTimer();
        const QByteArray wav = q.wav(name);
        QCOMPARE(QFileInfo(q.localFile(name)).exists(), whole);
        QCOMPARE(q.reported().size(), whole ? 1 : 0);
        QCOMPARE(q.listed(), whole ? 0 : 1);
        QCOMPARE(q.deletes(), whole ? 1 : 0);
        // Nothing but whole recordings in the folder, no temporary name left.
        QCOMPARE(QDir(QFileInfo(q.localFile(name)).path()).entryList(QDir::Files),
                 whole ? QStringList{name} : QStringList());
        if (!whole) {
            q.recorder->t_stoprecordTimer();
            QCOMPARE(q.reported(), QStringList{name});
            QCOMPARE(q.listed(), 0);
        }
        QCOMPARE(readAll(q.localFile(name)), wav);
        QCOMPARE(wav.size(), 44 + 2 * 16000); // as long as the call was talked
    }

    // A file here from a fetch cut short (the program ended during it) is no recording: it is
    // fetched again before the site's copy goes.
    void aPartialFileHereIsFetchedAgain() {
        ClientRig rig(5);
        QuickDesk q(rig);
        QVERIFY(q.login());
        const QString name = q.add();
        const QByteArray wav = q.wav(name);
        QVERIFY(QDir().mkpath(QFileInfo(q.localFile(name)).path()));
        QFile partial(q.localFile(name));
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.write(wav.left(wav.size() / 2));
        partial.close();
        q.recorder->t_stoprecordTimer();
        QCOMPARE(readAll(q.localFile(name)), wav);
        QCOMPARE(q.reported(), QStringList{name});
        QCOMPARE(q.listed(), 0);
        // Ours alone: the recording and its folders.
        QCOMPARE(QFile::permissions(q.localFile(name)) & 0x0077, QFile::Permissions());
        QCOMPARE(QFile::permissions(QFileInfo(q.localFile(name)).path()) & 0x0077,
                 QFile::Permissions());
        QCOMPARE(QFile::permissions(rig.app.file(QStringLiteral("record"))) & 0x0077,
                 QFile::Permissions());
        QCOMPARE(QFile::permissions(rig.app.file(QStringLiteral("record/pending.json"))) & 0x0077,
                 QFile::Permissions());
    }

    // The program leaves while a recording downloads: the download ends at once and its file is
    // not put in place, nothing on the site is deleted (not even a recording that is here whole:
    // its report waits on disk), nothing more is sent.
    void anExitDuringADownload() {
        ClientRig rig(5);
        QuickDesk q(rig);
        QVERIFY(q.login());
        Recorder &recorder = rig.client.telephony().recorder();
        recorder.setWeb(&q.web);
        const QString whole = q.add(QStringLiteral("01055554444"));
        const QString cut = q.add(QStringLiteral("01033332222"));
        QVERIFY(QDir().mkpath(QFileInfo(q.localFile(whole)).path()));
        QFile here(q.localFile(whole));
        QVERIFY(here.open(QIODevice::WriteOnly));
        here.write(q.wav(whole));
        here.close();
        q.post(QStringLiteral("/sim/download"), "stall=5");
        const QString download = QStringLiteral("/premium/PHP/recorddownload.html");
        bool inWait = false;
        qsizetype sent = -1;
        QTimer exit;
        exit.setInterval(1);
        connect(&exit, &QTimer::timeout, this, [&] {
            if (rig.sim.journal().withPath(download).isEmpty())
                return;
            exit.stop();
            inWait = QThread::currentThread()->loopLevel() > 0;
            rig.client.shutdown();
            sent = rig.sim.journal().all().size();
        });
        exit.start();
        QElapsedTimer took;
        took.start();
        recorder.t_stoprecordTimer();
        QVERIFY(inWait);
        QVERIFY2(took.elapsed() < 4000, "the download was not cut");
        QVERIFY(!QFile::exists(q.localFile(cut)));
        QCOMPARE(QDir(QFileInfo(q.localFile(cut)).path()).entryList(QDir::Files),
                 QStringList{whole});
        QCOMPARE(q.listed(), 2);
        QCOMPARE(q.deletes(), 0);
        QVERIFY(q.reported().isEmpty());
        QVERIFY(rig.app.read(QStringLiteral("record/pending.json")).contains(whole.toUtf8()));
        QCoreApplication::processEvents();
        QCOMPARE(rig.sim.journal().all().size(), sent);
    }

    // Deletes on the site: a few names a request, "삭제완료" only when the site confirmed, a delete
    // it did not confirm done later, and no name reported twice.
    void deletesTheSiteConfirms() {
        ClientRig rig(5);
        QuickDesk q(rig);
        QVERIFY(q.login());
        for (int i = 0; i < 25; ++i)
            q.add(QStringLiteral("0105555%1").arg(i, 4, 10, QLatin1Char('0')));
        q.recorder->t_stoprecordTimer();
        QCOMPARE(q.reported().size(), 25);
        QCOMPARE(q.listed(), 0);
        QCOMPARE(q.deletes(), 3);
        for (const QUrl &url : q.web.opened)
            QVERIFY(url.toEncoded().size() < 4096);
        // The site takes no address past 8 KB.
        const HttpReply longUrl =
            HttpClient(rig.sim.hosts())
                .get(rig.ctx.hosts().centrexUrl(QStringLiteral("/premium/?x=") +
                                                QString(9000, u'a')),
                     5000);
        QCOMPARE(longUrl.status, 414);

        // The session ends just before the delete: the site shows its login page.
        const QString name = q.add();
        q.web.beforeOpen = [&] {
            q.post(QStringLiteral("/sim/centrex/expire"), "");
            q.web.beforeOpen = nullptr;
        };
        const auto logged = [&](const QString &text) {
            return cp949::decode(
                       rig.app.read(QStringLiteral("log/record_") +
                                    rig.clock.today().toString(QStringLiteral("yyyyMMdd")) +
                                    QStringLiteral(".txt")))
                .contains(text);
        };
        q.recorder->t_stoprecordTimer();
        QCOMPARE(q.reported().count(name), 1);
        QCOMPARE(q.listed(), 1);
        QVERIFY(!logged(name + QStringLiteral("_녹취파일 삭제완료")));
        QCOMPARE(q.recorder->pendingCount(), 1);
        // Without a session it waits; logged in again, it is done, and told nowhere twice.
        q.web.session = false;
        q.recorder->retryPending();
        QCOMPARE(q.listed(), 1);
        QVERIFY(q.web.login());
        q.recorder->retryPending();
        QCOMPARE(q.listed(), 0);
        QCOMPARE(q.recorder->pendingCount(), 0);
        QVERIFY(logged(name + QStringLiteral("_녹취파일 삭제완료")));
        q.recorder->t_stoprecordTimer();
        QCOMPARE(q.reported().count(name), 1);
        QCOMPARE(q.reported().size(), 26);
    }

    // The report waits on disk until the service took it: a failed request, a logout, an exit
    // between the site's delete and the report lose none and tell none twice.
    void reportsWaitOnDisk() {
        ClientRig rig(5);
        QuickDesk q(rig);
        QVERIFY(q.login());
        const QString path = QStringLiteral("/Tandrivox/get_data.php");
        const officesim::Handler service = rig.sim.server().handler(path);
        bool down = true;
        rig.sim.server().route(path, [&](const officesim::Request &r) {
            if (down && r.body.contains("update_recordFile"))
                return officesim::Response::text("busy", 503);
            return service(r);
        });
        const QString first = q.add();
        q.recorder->t_stoprecordTimer();
        QCOMPARE(q.listed(), 0); // here whole, so deleted on the site
        QVERIFY(q.reported().isEmpty());
        QCOMPARE(q.recorder->pendingCount(), 1);
        // The program ends and starts again; the service is back but nobody is logged in.
        down = false;
        rig.session.loggedIn = false;
        q.make();
        QCOMPARE(q.recorder->pendingCount(), 1);
        q.recorder->retryPending();
        QVERIFY(q.reported().isEmpty());
        rig.session.loggedIn = true;
        q.recorder->retryPending();
        QCOMPARE(q.reported(), QStringList{first});
        QCOMPARE(q.recorder->pendingCount(), 0);
        q.make();
        q.recorder->retryPending();
        QCOMPARE(q.reported(), QStringList{first});
    }

    // Each recording carries the direction of its own call, found by the number and time in its
    // name, not the direction of the call that ended last.
    void eachRecordingHasItsCallsDirection() {
        ClientRig rig(5);
        QuickDesk q(rig);
        QVERIFY(q.login());
        q.call.ring(QStringLiteral("01055554444"), CallState::Incoming);
        q.call.setConnected(QStringLiteral("01055554444"), CallState::Incoming);
        q.call.end();
        q.call.ring(QStringLiteral("0299998888"), CallState::Outgoing);
        q.call.setConnected(QStringLiteral("0299998888"), CallState::Outgoing);
        q.call.end();
        const QString in = q.add(QStringLiteral("01055554444"), true);
        const QString out = q.add(QStringLiteral("0299998888"), false);
        q.recorder->t_stoprecordTimer();
        const auto updates = rig.sim.journal().withKind(QStringLiteral("update_recordFile"));
        QCOMPARE(updates.size(), 2);
        for (const auto &u : updates)
            QCOMPARE(u.field(QStringLiteral("c_flag")),
                     u.field(QStringLiteral("c_recordFile")) == in ? QStringLiteral("1")
                                                                   : QStringLiteral("0"));
        QVERIFY(q.reported().contains(out));
    }

    // One fetch at a time: a call that ends while a fetch downloads waits for it.
    void oneFetchAtATime() {
        ClientRig rig(5);
        QuickDesk q(rig);
        QVERIFY(q.login());
        q.add();
        q.post(QStringLiteral("/sim/download"), "stall=0.5");
        bool inner = false;
        QTimer::singleShot(150, [&] {
            const QString second = q.add(QStringLiteral("0299998888"), false);
            q.recorder->t_stoprecordTimer();
            inner = true;
        });
        q.recorder->t_stoprecordTimer();
        QVERIFY(inner);
        QCOMPARE(q.reported().size(), 2);
        QCOMPARE(q.listed(), 0);
        // The second list was asked for after the first fetch's delete.
        const auto all = rig.sim.journal().all();
        QStringList order;
        for (const auto &e : all)
            if (e.path == QLatin1String("/RestApi/recordlist") ||
                e.path == QLatin1String("/premium/PHP/deleteRecordFile.php"))
                order << e.path.section(QLatin1Char('/'), -1);
        QCOMPARE(order, strs({"recordlist", "deleteRecordFile.php", "recordlist",
                              "deleteRecordFile.php"}));
    }

    // The queue file is read as what it is: anyone may have written it.
    void theQueueFileIsChecked() {
        ClientRig rig(5);
        CallState call;
        CentrexClient centrex(rig.ctx);
        const QString file = rig.app.file(QStringLiteral("record/pending.json"));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        // Damaged: kept aside under a dated name and reported, never read as empty and lost.
        rig.app.write(QStringLiteral("record/pending.json"), "{\"queue\":[{\"kind\":");
        {
            Recorder r(rig.ctx, call, centrex);
            QCOMPARE(r.pendingCount(), 0);
        }
        const QStringList aside =
            QDir(QFileInfo(file).path()).entryList({QStringLiteral("pending.json.*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(rig.app.read(QStringLiteral("record/") + aside.first()),
                 QByteArray("{\"queue\":[{\"kind\":"));
        QCOMPARE(rig.sim.reports(QStringLiteral("pending")), 1);

        // Entries that leave the trees or talk to other hosts are refused; the good one stays.
        const QString good = rig.sim.server().line().recordingAddress(1);
        const QString outside = rig.app.file(QStringLiteral("secret.txt"));
        rig.app.write(QStringLiteral("secret.txt"), "secret");
        const QByteArray queue =
            "{\"queue\":["
            "{\"kind\":\"copy\",\"from\":\"" +
            outside.toUtf8() +
            "\",\"phone\":\"0212345678\","
            "\"date\":\"2026-12-12\",\"name\":\"5678_20261212_x.wav\"},"
            "{\"kind\":\"copy\",\"from\":\"" +
            rig.app.file(QStringLiteral("record/a.wav")).toUtf8() +
            "\",\"phone\":\"../../"
            "own-escape\",\"date\":\"2026-12-12\",\"name\":\"5678_20261212_x.wav\"},"
            "{\"kind\":\"fetch\",\"address\":\"file:///etc/passwd\",\"phone\":\"0212345678\","
            "\"date\":\"2026-12-12\",\"name\":\"4567-010_20261212093015.wav\",\"direction\":0},"
            "{\"kind\":\"fetch\",\"address\":\"http://203.0.113.9/x.wav\",\"phone\":\"0212345678\","
            "\"date\":\"2026-12-12\",\"name\":\"4567-010_20261212093015.wav\",\"direction\":0},"
            "{\"kind\":\"fetch\",\"address\":\"" +
            good.toUtf8() +
            "\",\"phone\":\"0212345678\","
            "\"date\":\"2026-12-12\",\"name\":\"../4567-010_20261212093015.wav\",\"direction\":0},"
            "{\"kind\":\"fetch\",\"address\":\"" +
            good.toUtf8() +
            "\",\"phone\":\"0212345678\","
            "\"date\":\"2026-12-12\",\"name\":\"4567-010_20261212093015.wav\",\"direction\":0}"
            "]}";
        rig.app.write(QStringLiteral("record/pending.json"), queue);
        Recorder r(rig.ctx, call, centrex);
        QCOMPARE(r.pendingCount(), 1);
        QCOMPARE(QDir(QFileInfo(file).path())
                     .entryList({QStringLiteral("pending.json.*")}, QDir::Files)
                     .size(),
                 2);
        QCOMPARE(rig.sim.reports(QStringLiteral("pending")), 2);
        QVERIFY(!QFile::exists(rig.app.file(QStringLiteral("secret.txt.wav"))));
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
        const QByteArray wav = recs.wav(rec->id);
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

    // The SK Broadband save is queued and runs beside the event poll: the poll's handler returns
    // at once and the next event is handled while the recording downloads. Numbers from the line
    // name nothing outside the tree; steps that cannot succeed end with one report.
    void skbSaveBesideThePoll() {
        ClientRig rig(5);
        QVERIFY(rig.login() == LoginFlow::Outcome::LoggedIn);
        CallState call;
        CentrexClient centrex(rig.ctx);
        Recorder recorder(rig.ctx, call, centrex);
        officesim::Recordings &recs = rig.sim.server().line().recordings();
        const int id = recs.add(kDesk, QStringLiteral("01055554444"), true, rig.clock.now(), 500);
        HttpClient(rig.sim.hosts())
            .post(QUrl(rig.sim.httpBase() + QStringLiteral("/sim/download")), "stall=0.6", 5000);
        QElapsedTimer t;
        t.start();
        recorder.saveSkb(QStringLiteral("/../../../../../../../pwned"),
                         QStringLiteral("../../own-escape"),
                         rig.sim.server().line().recordingAddress(id), CallState::Incoming);
        QVERIFY(t.elapsed() < 400);
        bool downloading = false;
        QTimer::singleShot(300, [&] { downloading = recorder.busy(); });
        QTRY_COMPARE(kinds(rig, "update_recordFile"), 1);
        QVERIFY(downloading);
        const QString name = rig.sim.journal()
                                 .withKind(QStringLiteral("update_recordFile"))
                                 .last()
                                 .field(QStringLiteral("c_recordFile"));
        QCOMPARE(name, records::skbFileName(kDesk, QString(), rig.clock.now()));
        QCOMPARE(
            readAll(QDir(records::tree(rig.app.path(), kDesk, rig.clock.today())).filePath(name)),
            recs.wav(id));
        QVERIFY(!QFileInfo::exists(rig.app.file(QStringLiteral("record/own-escape"))));

        // A file:// address never heals: given up at once. A page instead of the recording:
        // tried a few times, then given up. One report each.
        rig.sim.server().route(QStringLiteral("/sim/rec/page.wav"), [](const officesim::Request &) {
            return officesim::Response::html("<html>login</html>");
        });
        recorder.saveSkb(QStringLiteral("0299998888"), kDesk, QStringLiteral("file:///etc/passwd"),
                         CallState::Incoming);
        QTRY_COMPARE(recorder.pendingCount(), 0);
        QCOMPARE(rig.sim.reports(QStringLiteral("save_record")), 1);
        recorder.saveSkb(QStringLiteral("0299998888"), kDesk,
                         rig.sim.httpBase() + QStringLiteral("/sim/rec/page.wav"),
                         CallState::Incoming);
        QTRY_COMPARE(rig.sim.journal().withPath(QStringLiteral("/sim/rec/page.wav")).size(), 1);
        QTRY_VERIFY(!recorder.busy());
        QCOMPARE(recorder.pendingCount(), 1);
        for (int i = 1; i < Recorder::kMaxTries; ++i)
            recorder.retryPending();
        QCOMPARE(recorder.pendingCount(), 0);
        QCOMPARE(rig.sim.reports(QStringLiteral("save_record")), 2);
        recorder.retryPending();
        QCOMPARE(rig.sim.reports(QStringLiteral("save_record")), 2);
        QCOMPARE(kinds(rig, "update_recordFile"), 1);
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
        QCoreApplication::processEvents(); // the save runs beside the poll
        const QString name =
            records::skbFileName(kDesk, QStringLiteral("01055554444"), rig.clock.now());
        QCOMPARE(readAll(QDir(records::tree(share, kDesk, rig.clock.today())).filePath(name)),
                 rig.sim.server().line().recordings().wav(id));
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
        QCoreApplication::processEvents(); // the save runs beside the poll
        QCOMPARE(rig.sim.journal().withKind(QStringLiteral("update_recordFile")).size(), 1);
        QCOMPARE(recorder.pendingCount(), 1);
        rig.sim.server().route(QStringLiteral("/sim/rec/late.wav"), [](const officesim::Request &) {
            return officesim::Response::text(officesim::Recordings::tone(99, 1000));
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
        QCoreApplication::processEvents(); // the save runs beside the poll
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
        QCoreApplication::processEvents(); // the save runs beside the poll
        const QString third =
            records::skbFileName(kDesk, QStringLiteral("01055554444"), rig.clock.now());
        const QString local =
            QDir(records::tree(rig.app.path(), kDesk, rig.clock.today())).filePath(third);
        QCOMPARE(readAll(local), rig.sim.server().line().recordings().wav(id));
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
                 rig.sim.server().line().recordings().wav(id));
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
