/*
 * Lets one process per user session act as the primary. claim takes a lock file in the runtime
 * folder, then listens on a local socket named by the key. A later process that fails to get the
 * lock sends its notice through that socket with notifyPrimary. The primary emits noticeReceived
 * once per connection, after the sender hangs up, and holds the lock for as long as this object
 * lives.
 */
#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace tdx {

SingleInstance::SingleInstance(QString key, QObject *parent)
    : QObject(parent), m_key(std::move(key)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::sessionKey() {
    // Both user variables are joined, so whichever one the platform sets enters the key, and an
    // unset one adds nothing.
    const QByteArray user = qgetenv("USER") + qgetenv("USERNAME");
    const QByteArray session = qgetenv("XDG_SESSION_ID") + qgetenv("DISPLAY") +
                               qgetenv("WAYLAND_DISPLAY") + qgetenv("SESSIONNAME");
    // The first 16 hex digits of the SHA-1 give "tandrivox-" plus 16 characters, the same for
    // every process of one user in one session.
    return QStringLiteral("tandrivox-") +
           QString::fromLatin1(
               QCryptographicHash::hash(user + '|' + session, QCryptographicHash::Sha1)
                   .toHex()
                   .left(16));
}

SingleInstance::Role SingleInstance::claim() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(m_key + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0); // a lock of a dead process is taken over, never waited on
    if (!m_lock->tryLock(0))
        return Role::Secondary;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock holder reaches this point, so removing a leftover socket of the same name lets
    // listen succeed after an earlier instance died.
    QLocalServer::removeServer(m_key);
    m_server->listen(m_key);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            // A notice is whole when its sender hangs up: a link may come in more than one
            // piece. One longer than any notice is dropped.
            auto notice = std::make_shared<QByteArray>();
            connect(s, &QLocalSocket::readyRead, this, [s, notice] {
                notice->append(s->readAll());
                if (notice->size() > kMaxNotice)
                    s->abort();
            });
            connect(s, &QLocalSocket::disconnected, this, [this, s, notice] {
                notice->append(s->readAll());
                s->deleteLater();
                if (!notice->isEmpty() && notice->size() <= kMaxNotice)
                    Q_EMIT noticeReceived(*notice);
            });
        }
    });
    return Role::Primary;
}

bool SingleInstance::notifyPrimary(const QByteArray &notice, int timeoutMs) {
    // A timeout of 0 expires at once, so no connection is tried and the result is false.
    QDeadlineTimer deadline(timeoutMs);
    // The running instance may still be starting its listener: try for a little while.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_key);
        if (socket.waitForConnected(500)) {
            socket.write(notice);
            // The result only shows whether the bytes were written within a second; disconnecting
            // afterwards tells the primary that the notice is complete.
            const bool ok = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return ok;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace tdx
