#include "telephony/core/recorder.h"

#include "service/catalogue.h"
#include "service/textutil.h"
#include "session/appcontext.h"
#include "session/callstate.h"
#include "telephony/core/centrexclient.h"
#include "telephony/core/recordrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace tdx {

namespace {
const QString kCentrex = QStringLiteral("centrex");
constexpr qsizetype kReportedKept = 2000;
constexpr qsizetype kEndedKept = 50;
const QFile::Permissions kOwnFile = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions kOwnFolder = kOwnFile | QFile::ExeOwner;

// Whether a path can be written as it stands: a "\\server\share" path only on Windows; elsewhere
// a share is reached through its mount.
bool usable(const QString &path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return true;
#else
    return !path.startsWith(QLatin1String("\\\\"));
#endif
}

bool wholeRecording(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && records::wavWhole(f);
}

QString field(const QJsonObject &o, const char *key) {
    return o.value(QLatin1String(key)).toString();
}

QDate dateOf(const QJsonObject &o) {
    return QDate::fromString(field(o, "date"), Qt::ISODate);
}

// The time and the other party a Centrex name carries: "<ext>_<yyyyMMddHHmmss>_<other>.wav".
QDateTime nameTime(const QString &name) {
    return QDateTime::fromString(name.section(QLatin1Char('_'), 1, 1).left(14),
                                 QStringLiteral("yyyyMMddHHmmss"));
}
QString nameParty(const QString &name) {
    const QString rest = name.section(QLatin1Char('_'), 2);
    return rest.left(rest.lastIndexOf(QLatin1Char('.')));
}
} // namespace

Recorder::Recorder(AppContext &ctx, CallState &call, CentrexClient &centrex, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_call(call), m_centrex(centrex) {
    m_retry.setObjectName(QStringLiteral("t_retryrecord"));
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &Recorder::retryPending);
    // The calls that ended, so that each recording is reported with its own call's direction.
    connect(&call, &CallState::ended, this, [this](const QString &number, int direction, bool) {
        m_ended.append({records::phoneChars(number), direction, m_ctx.clock.now()});
        if (m_ended.size() > kEndedKept)
            m_ended.removeFirst();
    });
    loadPending();
}

void Recorder::setWeb(CentrexWeb *web) {
    m_web = web;
    ++m_webGeneration;
}

void Recorder::shutdown() {
    m_stopped = true;
    m_retry.stop();
    setWeb(nullptr);
    m_cancel.cancel();
}

// ---------------------------------------------------------------- one thing at a time

void Recorder::work() {
    // A fetch waits in event loops (pages, downloads): a timer that fires meanwhile only asks,
    // and the pass running does it once it is through with what it does now.
    if (m_busy || m_stopped)
        return;
    m_busy = true;
    while (!m_stopped && (m_fetchAsked || m_queueAsked)) {
        if (m_fetchAsked) {
            m_fetchAsked = false;
            m_ctx.mainFrm().guard(QStringLiteral("t_stoprecordTimer"), [&] { fetchLgu(); });
        }
        m_queueAsked = false;
        m_ctx.mainFrm().guard(QStringLiteral("retryPending"), [&] { runQueue(); });
    }
    m_busy = false;
    if (m_stopped)
        return;
    if (m_pending.isEmpty())
        m_retry.stop();
    else if (!m_retry.isActive())
        m_retry.start();
}

void Recorder::t_stoprecordTimer() {
    m_fetchAsked = true;
    work();
}

void Recorder::retryPending() {
    m_queueAsked = true;
    work();
}

// ---------------------------------------------------------------- LG U+

void Recorder::t_startrecordTimer() {
    m_ctx.mainFrm().guard(QStringLiteral("t_startrecordTimer"), [&] {
        if (!m_ctx.view.autoRecord())
            return;
        const QString phone = m_ctx.session.officePhone;
        m_centrex.startRecord(phone);
        m_ctx.service.recording_log(QStringLiteral("녹취번호"), phone);
    });
}

void Recorder::fetchLgu() {
    // A window the user is logging in with (its SMS code) is left alone.
    const bool session = m_web && m_web->loggedIn();
    const quint64 generation = m_webGeneration;
    if (session)
        m_web->showTiny();
    download_record(m_ctx.session.officePhone);
    if (session && current(generation))
        m_web->hideWindow();
}

int Recorder::directionOf(const QString &name) const {
    // The call whose number the name carries, the nearest in time to the name's; without one,
    // the call that ended last.
    const QString party = records::phoneChars(nameParty(name));
    const QDateTime at = nameTime(name);
    const EndedCall *best = nullptr;
    qint64 bestGap = 0;
    for (const EndedCall &c : m_ended) {
        if (c.number != party)
            continue;
        const qint64 gap = at.isValid() ? qAbs(at.secsTo(c.at)) : 0;
        if (!best || gap <= bestGap) {
            best = &c;
            bestGap = gap;
        }
    }
    if (best)
        return best->direction;
    return m_ended.isEmpty() ? m_call.lastEnded().direction : m_ended.last().direction;
}

bool Recorder::told(const QString &name) const {
    if (m_reported.contains(name))
        return true;
    for (const QJsonValue &v : m_pending)
        if (field(v.toObject(), "kind") == QLatin1String("report") &&
            field(v.toObject(), "name") == name)
            return true;
    return false;
}

QStringList Recorder::download_record(const QString &phone) {
    QStringList stored;
    // Without a logged-in web session the list page never comes: nothing to wait for.
    if (!m_web || !m_web->loggedIn()) {
        m_ctx.service.recording_log(phone, QStringLiteral("녹취파일 가져오기 생략: 웹 로그인 전"));
        return stored;
    }
    // Every wait below may see the session replaced or the program leave: then nothing more is
    // asked of the session and nothing is sent.
    const quint64 generation = m_webGeneration;
    m_web->keepAlive(false);
    const bool listed = m_web->loadRecordList(kPageWaitMs);
    if (!current(generation))
        return stored;
    if (!listed) {
        m_ctx.service.fail(kCentrex, QStringLiteral("download_record"),
                           QStringLiteral("record list page did not come"));
        m_web->keepAlive(true);
        return stored;
    }
    const QStringList names = records::recordNames(m_centrex.recordlist(1, phone));
    if (!current(generation))
        return stored;
    const Hosts &hosts = m_ctx.hosts();
    const HttpClient::Headers cookie{
        {"Cookie", m_web->cookieHeader(hosts.centrexUrl(QStringLiteral("/premium/")))}};
    QStringList here;
    for (const QString &name : names) {
        // A name is a file name only when it stays in its folder.
        if (!records::validLguName(name)) {
            m_ctx.service.fail(kCentrex, QStringLiteral("download_record"),
                               QStringLiteral("refused name: ") + name);
            continue;
        }
        const QDate date = records::lguDate(name);
        const QString folder = records::tree(m_ctx.folders.data, phone, date);
        const QString file = QDir(folder).filePath(name);
        // A file here is trusted only when it is a whole recording; else it is fetched again.
        if (!wholeRecording(file)) {
            if (!makeFolder(folder)) {
                storageFailed();
                continue;
            }
            const QUrl url = hosts.centrexUrl(
                QStringLiteral("/premium/PHP/recorddownload.html?filename=") +
                QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral("&prefix=") +
                QString::fromLatin1(QUrl::toPercentEncoding(m_web->prefix())) +
                QStringLiteral("&naesun=") + name.left(4) + QStringLiteral("&proxyip=") +
                QString::fromLatin1(QUrl::toPercentEncoding(m_web->proxyip())));
            const HttpReply reply = fetch(url, file, cookie);
            if (!current(generation) && !reply.ok)
                break;
            if (!reply.ok) {
                m_ctx.service.fail(kCentrex, QStringLiteral("download_record"), reply.error);
                if (reply.failure == HttpReply::Failure::Storage)
                    storageFailed();
                continue; // it stays on the site for the next fetch
            }
        }
        here << name;
        // A name the service was told already (its delete on the site failed) is not told again.
        if (told(name))
            continue;
        stored << name;
        if (!copyToShare(file, phone, date, name))
            m_pending.append(copyEntry(file, phone, date, name));
        m_pending.append(reportEntry(name, directionOf(name)));
        if (!current(generation))
            break;
    }
    // The reports are on disk before the site's copies go: an exit in between loses none.
    savePending();
    if (!current(generation))
        return stored;
    if (!here.isEmpty())
        deleteOnSite(phone, here, generation);
    if (current(generation))
        m_web->keepAlive(true);
    return stored;
}

void Recorder::deleteOnSite(const QString &phone, const QStringList &names, quint64 generation) {
    for (const QStringList &batch : records::deleteBatches(names)) {
        QString page;
        // Written in the log only when the site said it deleted them; a batch asked of a session
        // that is gone meanwhile waits in the queue with the rest.
        const bool confirmed = current(generation) &&
                               m_web->open(m_ctx.hosts().centrexUrl(records::deleteQuery(
                                               m_web->prefix(), m_web->proxyip(), batch)),
                                           kPageWaitMs, &page) &&
                               current(generation) && records::deleteConfirmed(page);
        if (confirmed) {
            m_ctx.service.recording_log(batch.first(), QStringLiteral("녹취파일 삭제완료"));
            continue;
        }
        if (current(generation))
            m_ctx.service.fail(kCentrex, QStringLiteral("download_record"),
                               QStringLiteral("delete not confirmed: ") +
                                   batch.join(QLatin1Char(',')));
        m_pending.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("delete")},
                                     {QStringLiteral("phone"), phone},
                                     {QStringLiteral("names"), QJsonArray::fromStringList(batch)}});
        savePending();
    }
}

HttpReply Recorder::fetch(const QUrl &url, const QString &file,
                          const HttpClient::Headers &headers) {
    HttpClient client(m_ctx.hosts());
    client.setMaxBody(kMaxRecording);
    client.setCancel(&m_cancel);
    // The download goes to a temporary name; only a whole recording takes the real one.
    const QString part = file + QStringLiteral(".part");
    HttpReply reply = client.download(url, part, m_silenceMs, headers);
    if (!reply.ok)
        return reply;
    if (!wholeRecording(part)) {
        QFile::remove(part);
        reply.ok = false;
        reply.failure = HttpReply::Failure::Status;
        reply.error = QStringLiteral("not a whole recording: ") + url.toString();
        return reply;
    }
    if (local(file))
        QFile::setPermissions(part, kOwnFile);
    QFile::remove(file);
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        reply.ok = false;
        reply.failure = HttpReply::Failure::Storage;
        reply.error = QStringLiteral("cannot put %1 in place").arg(file);
    }
    return reply;
}

// ---------------------------------------------------------------- the shared tree

QString Recorder::sharedRoot() const {
    return recordShareRoot(m_ctx.settings, m_ctx.drives);
}

bool Recorder::local(const QString &path) const {
    return records::inside(m_ctx.folders.data, path);
}

bool Recorder::makeFolder(const QString &folder) const {
    if (!QDir().mkpath(folder))
        return false;
    // What lies in the application's own tree is the user's only; a share keeps its own rights.
    const QString base = QDir::cleanPath(m_ctx.folders.data);
    for (QString at = QDir::cleanPath(folder); records::inside(base, at); at = QFileInfo(at).path())
        QFile::setPermissions(at, kOwnFolder);
    return true;
}

bool Recorder::copyFile(const QString &from, const QString &to) const {
    if (!usable(to))
        return false;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(to).path()))
        return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            return false;
        }
    }
    return target.commit() && QFileInfo(to).size() == source.size();
}

QJsonObject Recorder::copyEntry(const QString &local, const QString &phone, const QDate &date,
                                const QString &name) const {
    // Kept here and copied when the share is back (where it is then: the share is found anew).
    return {{QStringLiteral("kind"), QStringLiteral("copy")},
            {QStringLiteral("from"), local},
            {QStringLiteral("phone"), phone},
            {QStringLiteral("date"), date.toString(Qt::ISODate)},
            {QStringLiteral("name"), name}};
}

QString Recorder::sharedFile(const QString &phone, const QDate &date, const QString &name) const {
    const QString root = sharedRoot();
    if (root.isEmpty())
        return {};
    const QString file = QDir(records::tree(root, phone, date)).filePath(name);
    return records::inside(root, file) ? file : QString();
}

bool Recorder::copyToShare(const QString &local, const QString &phone, const QDate &date,
                           const QString &name) {
    if (sharedRoot().isEmpty())
        return true;
    const QString to = sharedFile(phone, date, name);
    if (!to.isEmpty() && copyFile(local, to))
        return true;
    m_ctx.service.fail(kCentrex, QStringLiteral("save"), QStringLiteral("shared folder: ") + to);
    return false;
}

// ---------------------------------------------------------------- SK Broadband

void Recorder::saveSkb(const QString &other, const QString &own, const QString &address,
                       int direction) {
    m_ctx.mainFrm().guard(QStringLiteral("save_record"), [&] {
        const QDateTime now = m_ctx.clock.now();
        const QString name = records::skbFileName(m_ctx.session.officePhone, other, now);
        // The folder is named after the office-side number, kept to what a number can hold.
        QString phone = records::phoneChars(own);
        if (phone.isEmpty())
            phone = records::phoneChars(m_ctx.session.officePhone);
        // Queued on disk and fetched beside the event poll: the next event is not held.
        m_pending.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("fetch")},
                                     {QStringLiteral("address"), address},
                                     {QStringLiteral("phone"), phone},
                                     {QStringLiteral("date"), now.date().toString(Qt::ISODate)},
                                     {QStringLiteral("name"), name},
                                     {QStringLiteral("direction"), direction}});
        savePending();
        QTimer::singleShot(0, this, &Recorder::retryPending);
    });
}

QJsonObject Recorder::reportEntry(const QString &name, int direction) const {
    return {{QStringLiteral("kind"), QStringLiteral("report")},
            {QStringLiteral("name"), name},
            {QStringLiteral("direction"), direction},
            {QStringLiteral("office"), m_ctx.session.officeId},
            {QStringLiteral("user"), m_ctx.session.user.number}};
}

// ---------------------------------------------------------------- what waits

void Recorder::runQueue() {
    // Steps are taken in order; one that leads to others (a fetch to its report) is replaced by
    // them on disk before they run. Only this loop removes entries; what is added meanwhile
    // (a save announced during a download) comes at the end.
    for (qsizetype i = 0; i < m_pending.size() && !m_stopped;) {
        QJsonObject o = m_pending[i].toObject();
        const Outcome out = runStep(o);
        // A step the exit cut short is done at the next start.
        if (m_stopped)
            break;
        if (out.step == Step::Keep) {
            m_pending[i] = o; // its count of tries
            savePending();
            ++i;
            continue;
        }
        m_pending.removeAt(i);
        if (out.step == Step::Replace)
            for (qsizetype k = 0; k < out.with.size(); ++k)
                m_pending.insert(i + k, out.with[k]);
        savePending();
    }
}

Recorder::Outcome Recorder::runStep(QJsonObject &o) {
    const QString kind = field(o, "kind");
    if (kind == QLatin1String("copy"))
        return runCopy(o);
    if (kind == QLatin1String("fetch"))
        return runFetch(o);
    if (kind == QLatin1String("delete"))
        return runDelete(o);
    if (kind == QLatin1String("report"))
        return runReport(o);
    return {Step::Done, {}};
}

Recorder::Outcome Recorder::giveUp(QJsonObject &o, const QString &why, bool now) {
    const int tries = o.value(QStringLiteral("tries")).toInt() + 1;
    o.insert(QStringLiteral("tries"), tries);
    if (!now && tries < kMaxTries)
        return {Step::Keep, {}};
    // Once, when it is given up: not a report a minute forever.
    m_ctx.mainFrm().fail(QStringLiteral("save_record"),
                         QStringLiteral("given up after %1 tries: ").arg(tries) + why);
    return {Step::Done, {}};
}

Recorder::Outcome Recorder::runCopy(const QJsonObject &o) {
    const QString from = field(o, "from");
    const QString to = sharedFile(field(o, "phone"), dateOf(o), field(o, "name"));
    // A local file that is gone, or no share any more: nothing left to copy.
    if (!QFileInfo::exists(from) || to.isEmpty() || copyFile(from, to))
        return {Step::Done, {}};
    return {Step::Keep, {}};
}

Recorder::Outcome Recorder::runFetch(QJsonObject &o) {
    const QString address = field(o, "address"), phone = field(o, "phone"), name = field(o, "name");
    const QDate date = dateOf(o);
    const QUrl url(address);
    // Into the shared tree when there is one; when it cannot be written, into the local tree and
    // copied later.
    const QString localFile = QDir(records::tree(m_ctx.folders.data, phone, date)).filePath(name);
    const QString shared = sharedFile(phone, date, name);
    const QJsonObject report = reportEntry(name, o.value(QStringLiteral("direction")).toInt());
    HttpReply reply;
    if (!shared.isEmpty() && usable(shared) && QDir().mkpath(QFileInfo(shared).path())) {
        reply = fetch(url, shared, {});
        if (m_stopped)
            return {Step::Keep, {}};
        if (reply.ok)
            return {Step::Replace, {report}};
    }
    if (shared.isEmpty() || reply.failure == HttpReply::Failure::None ||
        reply.failure == HttpReply::Failure::Storage) {
        if (!makeFolder(QFileInfo(localFile).path())) {
            storageFailed();
            return {Step::Keep, {}};
        }
        reply = fetch(url, localFile, {});
        if (m_stopped)
            return {Step::Keep, {}};
        if (reply.ok) {
            if (shared.isEmpty())
                return {Step::Replace, {report}};
            return {Step::Replace, {report, copyEntry(localFile, phone, date, name)}};
        }
    }
    m_ctx.service.recording_log(name, reply.error);
    switch (reply.failure) {
    case HttpReply::Failure::Address:
        return giveUp(o, reply.error, true); // a file:// address never becomes another
    case HttpReply::Failure::Status:
    case HttpReply::Failure::TooLarge:
        return giveUp(o, reply.error, false); // an answer that is no recording
    case HttpReply::Failure::Storage:
        storageFailed();
        return {Step::Keep, {}};
    default:
        return {Step::Keep, {}}; // the host is away: it comes back
    }
}

Recorder::Outcome Recorder::runDelete(QJsonObject &o) {
    if (!m_web || !m_web->loggedIn() || m_web->prefix().isEmpty())
        return {Step::Keep, {}};
    const quint64 generation = m_webGeneration;
    QStringList names;
    for (const QJsonValue &v : o.value(QStringLiteral("names")).toArray())
        names << v.toString();
    QString page;
    const bool opened = m_web->open(
        m_ctx.hosts().centrexUrl(records::deleteQuery(m_web->prefix(), m_web->proxyip(), names)),
        kPageWaitMs, &page);
    if (!current(generation))
        return {Step::Keep, {}};
    if (!opened || !records::deleteConfirmed(page))
        return giveUp(o, QStringLiteral("delete not confirmed"), false);
    m_ctx.service.recording_log(names.value(0), QStringLiteral("녹취파일 삭제완료"));
    return {Step::Done, {}};
}

Recorder::Outcome Recorder::runReport(const QJsonObject &o) {
    const QString name = field(o, "name");
    if (m_reported.contains(name))
        return {Step::Done, {}};
    // Told within a session of the office it belongs to.
    if (!m_ctx.session.loggedIn || m_ctx.session.officeId != field(o, "office"))
        return {Step::Keep, {}};
    const ResponseTable answer = m_ctx.service.send(
        operation(QStringLiteral("update_recordFile")),
        {{QStringLiteral("u_num"), field(o, "user")},
         {QStringLiteral("c_flag"), CallState::cFlag(o.value(QStringLiteral("direction")).toInt())},
         {QStringLiteral("c_recordFile"), name}});
    if (answer.rowCount() < 1 ||
        (answer.value(0, QStringLiteral("result")) != QLatin1String("complete") &&
         answer.value(0, QStringLiteral("rvalue")) != QLatin1String("complete")))
        return {Step::Keep, {}};
    m_reported.append(name);
    if (m_reported.size() > kReportedKept)
        m_reported.removeFirst();
    return {Step::Done, {}};
}

// ---------------------------------------------------------------- the queue on disk

QString Recorder::pendingFile() const {
    return m_ctx.file(QStringLiteral("record/pending.json"));
}

bool Recorder::validEntry(const QJsonObject &o) const {
    // The file is ours, but anyone who can write to the folder can write it: an entry is done
    // only when it stays within the recording trees and talks to the hosts the recordings come
    // from.
    const QString kind = field(o, "kind"), name = field(o, "name"), phone = field(o, "phone");
    const auto fileName = [](const QString &n) {
        return records::validLguName(n) ||
               QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral(
                                      "[0-9*#+]{0,8}-[0-9*#+]{0,40}_[0-9]{14}\\.wav")))
                   .match(n)
                   .hasMatch();
    };
    const auto number = [](const QString &p) {
        return !p.isEmpty() && records::phoneChars(p) == p;
    };
    if (kind == QLatin1String("report"))
        return fileName(name);
    if (kind == QLatin1String("delete")) {
        const QJsonArray names = o.value(QStringLiteral("names")).toArray();
        return number(phone) && !names.isEmpty() &&
               std::all_of(names.begin(), names.end(),
                           [](const QJsonValue &v) { return records::validLguName(v.toString()); });
    }
    if (!fileName(name) || !number(phone) || !dateOf(o).isValid())
        return false;
    if (kind == QLatin1String("copy"))
        return records::inside(QDir(m_ctx.folders.data).filePath(QStringLiteral("record")),
                               field(o, "from"));
    if (kind == QLatin1String("fetch")) {
        const QUrl url(field(o, "address"));
        const Hosts &hosts = m_ctx.hosts();
        const QString lineHost = hosts.lineAddress.section(QLatin1Char(':'), 0, 0);
        return (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
               (url.host() == hosts.centrex.host() || url.host() == lineHost);
    }
    return false;
}

void Recorder::loadPending() {
    QFile f(pendingFile());
    if (!f.exists())
        return;
    QJsonParseError error{};
    const QJsonDocument doc = f.open(QIODevice::ReadOnly)
                                  ? QJsonDocument::fromJson(f.readAll(), &error)
                                  : QJsonDocument();
    f.close();
    // An older client kept the queue alone, as an array.
    if (!doc.isObject() && !doc.isArray()) {
        keepAside(QStringLiteral("unreadable: ") + error.errorString());
        return;
    }
    for (const QJsonValue &v : doc.object().value(QStringLiteral("reported")).toArray())
        m_reported << v.toString();
    int refused = 0;
    const QJsonArray queue =
        doc.isArray() ? doc.array() : doc.object().value(QStringLiteral("queue")).toArray();
    for (const QJsonValue &v : queue) {
        if (validEntry(v.toObject()))
            m_pending.append(v);
        else
            ++refused;
    }
    if (refused > 0)
        keepAside(QStringLiteral("%1 entries refused").arg(refused));
    if (!m_pending.isEmpty())
        m_retry.start();
}

void Recorder::keepAside(const QString &why) {
    // Never overwritten: what it held may be a recording's only trace.
    const QString aside = pendingFile() + QStringLiteral(".") +
                          m_ctx.clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = aside;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = aside + QStringLiteral("-%1").arg(n);
    QFile::copy(pendingFile(), target);
    m_ctx.mainFrm().fail(QStringLiteral("pending"),
                         QStringLiteral("record queue kept aside as %1 (%2)")
                             .arg(QFileInfo(target).fileName(), why));
}

void Recorder::savePending() {
    makeFolder(QFileInfo(pendingFile()).path());
    QSaveFile f(pendingFile());
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.setPermissions(kOwnFile);
    f.write(QJsonDocument(
                QJsonObject{{QStringLiteral("queue"), m_pending},
                            {QStringLiteral("reported"), QJsonArray::fromStringList(m_reported)}})
                .toJson(QJsonDocument::Compact));
    f.commit();
}

void Recorder::storageFailed() {
    // Once: the disk is full or not writable, and the user is the one who can fix it.
    if (m_storageTold)
        return;
    m_storageTold = true;
    m_ctx.prompter.message(
        QStringLiteral("녹취파일을 저장하지 못했습니다. 저장 공간을 확인해주세요."),
        QStringLiteral("오류"), Prompter::Icon::Error);
}

} // namespace tdx
