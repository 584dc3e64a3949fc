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
#include <QJsonObject>
#include <QSaveFile>

namespace tdx {

namespace {
const QString kForm = QStringLiteral("mainFrm");
const QString kCentrex = QStringLiteral("centrex");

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

// Whether a file holds a recording (a RIFF "WAVE" file) and not, say, the login page a lost
// session was redirected to.
bool isRecording(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}
} // namespace

Recorder::Recorder(AppContext &ctx, CallState &call, CentrexClient &centrex, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_call(call), m_centrex(centrex) {
    m_retry.setObjectName(QStringLiteral("t_retryrecord"));
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &Recorder::retryPending);
    loadPending();
}

// ---------------------------------------------------------------- LG U+

void Recorder::t_startrecordTimer() {
    m_ctx.service.guard(kForm, QStringLiteral("t_startrecordTimer"), [&] {
        if (!m_ctx.view.autoRecord())
            return;
        const QString phone = m_ctx.session.officePhone;
        m_centrex.startRecord(phone);
        m_ctx.service.recording_log(QStringLiteral("녹취번호"), phone);
    });
}

void Recorder::t_stoprecordTimer() {
    m_ctx.service.guard(kForm, QStringLiteral("t_stoprecordTimer"), [&] {
        // The direction belongs to the call that ended, whatever rang since.
        const int direction = m_call.lastEnded().direction;
        // A window the user is logging in with (its SMS code) is left alone.
        const bool session = m_web && m_web->loggedIn();
        if (session)
            m_web->showTiny();
        const QStringList stored = download_record(m_ctx.session.officePhone);
        for (const QString &name : stored)
            update_recordFile(name, direction);
        if (session)
            m_web->hideWindow();
    });
    retryPending();
}

QStringList Recorder::download_record(const QString &phone) {
    QStringList stored;
    // Without a logged-in web session the list page never comes: nothing to wait for.
    if (!m_web || !m_web->loggedIn()) {
        m_ctx.service.recording_log(phone, QStringLiteral("녹취파일 가져오기 생략: 웹 로그인 전"));
        return stored;
    }
    m_web->keepAlive(false);
    if (!m_web->loadRecordList(kPageWaitMs)) {
        m_ctx.service.fail(kCentrex, QStringLiteral("download_record"),
                           QStringLiteral("record list page did not come"));
        m_web->keepAlive(true);
        return stored;
    }
    const QString answer = m_centrex.recordlist(1, phone);
    const QStringList names = records::recordNames(answer);
    const Hosts &hosts = m_ctx.hosts();
    const HttpClient::Headers cookie{
        {"Cookie", m_web->cookieHeader(hosts.centrexUrl(QStringLiteral("/premium/")))}};
    for (const QString &name : names) {
        // A name is a file name only when it stays in its folder.
        if (!records::validLguName(name)) {
            m_ctx.service.fail(kCentrex, QStringLiteral("download_record"),
                               QStringLiteral("refused name: ") + name);
            continue;
        }
        const QDate date = records::lguDate(name);
        const QString folder = records::tree(m_ctx.folders.data, phone, date);
        const QString local = QDir(folder).filePath(name);
        // A file here already is neither fetched nor copied again, unless it is no recording.
        const bool here = QFileInfo::exists(local) && isRecording(local);
        if (!here) {
            if (!QDir().mkpath(folder)) {
                storageFailed();
                continue;
            }
            const QUrl url = hosts.centrexUrl(
                QStringLiteral("/premium/PHP/recorddownload.html?filename=") +
                QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral("&prefix=") +
                QString::fromLatin1(QUrl::toPercentEncoding(m_web->prefix())) +
                QStringLiteral("&naesun=") + name.left(4) + QStringLiteral("&proxyip=") +
                QString::fromLatin1(QUrl::toPercentEncoding(m_web->proxyip())));
            if (!fetch(url, local, cookie))
                continue; // it stays on the site for the next fetch
        }
        stored << name;
        if (!here)
            copyToShare(local, phone, date, name);
    }
    // Deleted on the site: only what is here, whole.
    if (!stored.isEmpty()) {
        QString query = QStringLiteral("/premium/PHP/deleteRecordFile.php?prefix=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(m_web->prefix())) +
                        QStringLiteral("&proxyip=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(m_web->proxyip()));
        for (qsizetype i = 0; i < stored.size(); ++i)
            query += QStringLiteral("&chk[%1]=").arg(i) +
                     QString::fromLatin1(
                         QUrl::toPercentEncoding(stored[i].left(4) + QLatin1Char('|') + stored[i]));
        if (m_web->open(hosts.centrexUrl(query), kPageWaitMs))
            m_ctx.service.recording_log(stored.first(), QStringLiteral("녹취파일 삭제완료"));
        else
            m_ctx.service.fail(kCentrex, QStringLiteral("download_record"),
                               QStringLiteral("delete page did not come"));
    }
    m_web->keepAlive(true);
    return stored;
}

bool Recorder::fetch(const QUrl &url, const QString &file, const HttpClient::Headers &headers) {
    HttpClient client(m_ctx.hosts());
    client.setMaxBody(kMaxRecording);
    const HttpReply reply = client.download(url, file, kDownloadTimeoutMs, headers);
    if (reply.ok && isRecording(file))
        return true;
    if (reply.ok) {
        QFile::remove(file); // what came is ours, not the office's: the recording stays on the site
        m_ctx.service.fail(kCentrex, QStringLiteral("download_record"),
                           QStringLiteral("not a recording: ") + url.toString());
        return false;
    }
    m_ctx.service.fail(kCentrex, QStringLiteral("download_record"), reply.error);
    if (reply.failure == HttpReply::Failure::Storage)
        storageFailed();
    return false;
}

// ---------------------------------------------------------------- the shared tree

QString Recorder::sharedRoot() const {
    return recordShareRoot(m_ctx.settings, m_ctx.drives);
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

void Recorder::queueCopy(const QString &local, const QString &phone, const QDate &date,
                         const QString &name) {
    // Kept here and copied when the share is back (where it is then: the share is found anew).
    m_pending.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("copy")},
                                 {QStringLiteral("from"), local},
                                 {QStringLiteral("phone"), phone},
                                 {QStringLiteral("date"), date.toString(Qt::ISODate)},
                                 {QStringLiteral("name"), name}});
    savePending();
    m_retry.start();
}

QString Recorder::sharedFile(const QString &phone, const QDate &date, const QString &name) const {
    const QString root = sharedRoot();
    return root.isEmpty() ? QString() : QDir(records::tree(root, phone, date)).filePath(name);
}

bool Recorder::copyToShare(const QString &local, const QString &phone, const QDate &date,
                           const QString &name) {
    const QString root = sharedRoot();
    if (root.isEmpty())
        return true;
    const QString to = QDir(records::tree(root, phone, date)).filePath(name);
    if (copyFile(local, to))
        return true;
    m_ctx.service.fail(kCentrex, QStringLiteral("save"), QStringLiteral("shared folder: ") + to);
    queueCopy(local, phone, date, name);
    return false;
}

// ---------------------------------------------------------------- SK Broadband

void Recorder::saveSkb(const QString &other, const QString &own, const QString &address,
                       int direction) {
    m_ctx.service.guard(kForm, QStringLiteral("save_record"), [&] {
        const QDateTime now = m_ctx.clock.now();
        const QString name = records::skbFileName(m_ctx.session.officePhone, other, now);
        if (!storeSkb(address, own, now.date(), name)) {
            // Tried again later, and reported to the service once it is stored.
            m_pending.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("fetch")},
                                         {QStringLiteral("address"), address},
                                         {QStringLiteral("phone"), own},
                                         {QStringLiteral("date"), now.date().toString(Qt::ISODate)},
                                         {QStringLiteral("name"), name},
                                         {QStringLiteral("direction"), direction}});
            savePending();
            m_retry.start();
            return;
        }
        update_recordFile(name, direction);
    });
}

bool Recorder::storeSkb(const QString &address, const QString &own, const QDate &date,
                        const QString &name) {
    // Into the shared tree when there is one; when it cannot be written, into the local tree and
    // copied later.
    const QString local = QDir(records::tree(m_ctx.folders.data, own, date)).filePath(name);
    const QString shared = sharedFile(own, date, name);
    HttpClient client(m_ctx.hosts());
    client.setMaxBody(kMaxRecording);
    if (!shared.isEmpty() && usable(shared) && QDir().mkpath(QFileInfo(shared).path())) {
        const HttpReply reply = client.download(QUrl(address), shared, kSkbTimeoutMs);
        if (reply.ok)
            return skbRecording(shared);
        if (reply.failure != HttpReply::Failure::Storage) {
            m_ctx.service.fail(kForm, QStringLiteral("save_record"), reply.error);
            return false;
        }
    }
    if (!QDir().mkpath(QFileInfo(local).path())) {
        storageFailed();
        return false;
    }
    const HttpReply reply = client.download(QUrl(address), local, kSkbTimeoutMs);
    if (!reply.ok) {
        m_ctx.service.fail(kForm, QStringLiteral("save_record"), reply.error);
        if (reply.failure == HttpReply::Failure::Storage)
            storageFailed();
        return false;
    }
    if (!skbRecording(local))
        return false;
    if (!shared.isEmpty())
        queueCopy(local, own, date, name);
    return true;
}

bool Recorder::skbRecording(const QString &file) {
    if (isRecording(file))
        return true;
    QFile::remove(file);
    m_ctx.service.fail(kForm, QStringLiteral("save_record"), QStringLiteral("not a recording"));
    return false;
}

void Recorder::update_recordFile(const QString &name, int direction) {
    m_ctx.service.send(operation(QStringLiteral("update_recordFile")),
                       {{QStringLiteral("u_num"), m_ctx.session.user.number},
                        {QStringLiteral("c_flag"), CallState::cFlag(direction)},
                        {QStringLiteral("c_recordFile"), name}});
}

// ---------------------------------------------------------------- what waits

void Recorder::retryPending() {
    if (m_pending.isEmpty()) {
        m_retry.stop();
        return;
    }
    // The service is told of a stored recording only within a session; a retry already running
    // (its downloads wait in an event loop) is not started twice.
    if (!m_ctx.session.loggedIn || m_retrying)
        return;
    m_retrying = true;
    // The queue on disk keeps every item until its retry is over: a crash meanwhile loses none.
    const QJsonArray todo = m_pending;
    QJsonArray still;
    for (const QJsonValue &v : todo) {
        const QJsonObject o = v.toObject();
        const QString kind = o.value(QStringLiteral("kind")).toString();
        const QString phone = o.value(QStringLiteral("phone")).toString();
        const QDate date =
            QDate::fromString(o.value(QStringLiteral("date")).toString(), Qt::ISODate);
        const QString name = o.value(QStringLiteral("name")).toString();
        if (kind == QLatin1String("copy")) {
            const QString from = o.value(QStringLiteral("from")).toString();
            const QString to = sharedFile(phone, date, name);
            // A local file that is gone, or no share any more: nothing left to copy.
            if (!QFileInfo::exists(from) || to.isEmpty() || copyFile(from, to))
                continue;
        } else if (kind == QLatin1String("fetch")) {
            if (storeSkb(o.value(QStringLiteral("address")).toString(), phone, date, name)) {
                update_recordFile(name, o.value(QStringLiteral("direction")).toInt());
                continue;
            }
        } else {
            continue; // nothing this client knows how to do
        }
        still.append(o);
    }
    // What storing queued meanwhile (a copy after a local save) comes after.
    for (qsizetype i = todo.size(); i < m_pending.size(); ++i)
        still.append(m_pending[i]);
    m_pending = still;
    m_retrying = false;
    savePending();
    if (m_pending.isEmpty())
        m_retry.stop();
}

QString Recorder::pendingFile() const {
    return m_ctx.file(QStringLiteral("record/pending.json"));
}

void Recorder::loadPending() {
    QFile f(pendingFile());
    if (f.open(QIODevice::ReadOnly))
        m_pending = QJsonDocument::fromJson(f.readAll()).array();
    if (!m_pending.isEmpty())
        m_retry.start();
}

void Recorder::savePending() {
    QDir().mkpath(QFileInfo(pendingFile()).path());
    QSaveFile f(pendingFile());
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(m_pending).toJson(QJsonDocument::Compact));
        f.commit();
    }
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
