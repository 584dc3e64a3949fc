#pragma once

#include "platform/hosts.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class QSaveFile;

namespace tdx {

struct HttpReply {
    // What kind of failure, for a caller that tells the user once that the service cannot be
    // reached (the detail stays in `error`, for the log and the report).
    enum class Failure {
        None,
        Address,    // no http(s) address
        Connection, // refused, host unknown, connection dropped
        Timeout,    // no answer within the request's time
        Tls,        // the handshake failed: certificate not trusted, wrong host, …
        Redirect,   // a redirect to another origin, refused
        TooLarge,   // the answer outgrew the body cap
        Status,     // the server answered with an HTTP error status
        Storage,    // a download's file could not be written (the disk, not the network)
    };
    bool ok = false; // transport and HTTP status both fine
    int status = 0;  // HTTP status when one arrived
    QByteArray body; // the received body (also for an HTTP error status)
    QString error;   // why it failed
    Failure failure = Failure::None;
    qint64 written = 0; // a download: the bytes stored
};

// One blocking request on the calling thread. A fresh network manager per request, a local
// event loop that keeps timers and window events running meanwhile, the hosts' CA certificates
// trusted in addition to the system's, TLS errors never ignored and redirects only within the
// same origin. The time-out bounds the whole request, not only the silence between two bytes:
// a server that trickles its answer cannot hold the caller for longer. A download is the
// exception: its time-out is for silence, since a large file over a slow link takes its time.
// Ends the requests that watch it at once and refuses the ones after (the program is leaving):
// they fail as cut short.
class HttpCancel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel() {
        if (!std::exchange(m_cancelled, true))
            Q_EMIT cancelled();
    }
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

class HttpClient {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    static constexpr qint64 kMaxBody = 32LL * 1024 * 1024;

    explicit HttpClient(Hosts hosts) : m_hosts(std::move(hosts)) {}

    HttpReply get(const QUrl &url, int timeoutMs, const Headers &headers = {}) const;
    HttpReply post(const QUrl &url, const QByteArray &body, int timeoutMs,
                   const Headers &headers = {}) const;

    // A GET streamed into a file instead of memory: written under a temporary name and put in
    // place only when the whole answer arrived (as many bytes as the server announced, within the
    // body cap); nothing is left behind otherwise. `timeoutMs` is the longest silence. An answer
    // without a length that the server ends by closing is whole as far as HTTP can tell: the
    // caller checks what the file says of itself.
    HttpReply download(const QUrl &url, const QString &file, int timeoutMs,
                       const Headers &headers = {}) const;

    void setMaxBody(qint64 bytes) { m_maxBody = bytes; }
    void setCancel(const HttpCancel *cancel) { m_cancel = cancel; }

private:
    HttpReply send(const QByteArray &verb, const QUrl &url, const QByteArray *body, int timeoutMs,
                   const Headers &headers, QSaveFile *sink = nullptr) const;

    Hosts m_hosts;
    qint64 m_maxBody = kMaxBody;
    const HttpCancel *m_cancel = nullptr;
};

} // namespace tdx
