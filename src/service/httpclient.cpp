#include "service/httpclient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace tdx {

HttpReply HttpClient::get(const QUrl &url, int timeoutMs, const Headers &headers) const {
    return send("GET", url, nullptr, timeoutMs, headers);
}

HttpReply HttpClient::post(const QUrl &url, const QByteArray &body, int timeoutMs,
                           const Headers &headers) const {
    return send("POST", url, &body, timeoutMs, headers);
}

namespace {

QString cutShort() {
    return QStringLiteral("the answer was cut short: the program is ending");
}

HttpReply::Failure failureOf(QNetworkReply::NetworkError e) {
    using E = QNetworkReply::NetworkError;
    using F = HttpReply::Failure;
    switch (e) {
    case E::NoError:
        return F::None;
    case E::TimeoutError:
    case E::OperationCanceledError: // what the transfer time-out gives
        return F::Timeout;
    case E::SslHandshakeFailedError:
        return F::Tls;
    case E::InsecureRedirectError:
    case E::TooManyRedirectsError:
        return F::Redirect;
    case E::ContentReSendError: // the connection dropped after the request went out
        return F::Connection;
    case E::ProtocolUnknownError: // our own addresses are http(s): a redirect to file:// or so
        return F::Redirect;
    default:
        break;
    }
    // Qt numbers them by group: 2xx the content (404 and the like), 4xx the server (500 and
    // the like) answer with a status; the connection (1–99), the proxy (1xx) and the protocol
    // (3xx) mean no usable answer came at all.
    const int code = int(e);
    return (code >= 200 && code < 300) || (code >= 400 && code < 500) ? F::Status : F::Connection;
}

// The body of one request, read once by the network layer as it sends it. Qt's HTTP layer
// sends a request again on its own when the connection drops before the answer came (a login,
// an SMS or an exception report would then arrive twice), and to do so it first rewinds the
// body, which is all it ever rewinds it for. This body cannot be rewound: the request fails
// instead, and the caller decides what a failure means.
class SendOnce final : public QIODevice {
public:
    SendOnce(QByteArray body, QObject *parent) : QIODevice(parent), m_body(std::move(body)) {
        // Unbuffered: every read and seek reaches this device, whose position is the one read.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_body.size(); }
    bool seek(qint64 pos) override { return pos == m_at && QIODevice::seek(pos); }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 max) override {
        const qint64 n = std::min(max, m_body.size() - m_at);
        std::memcpy(data, m_body.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_body;
    qint64 m_at = 0;
};

} // namespace

HttpReply HttpClient::download(const QUrl &url, const QString &file, int timeoutMs,
                               const Headers &headers) const {
    QSaveFile sink(file);
    if (!sink.open(QIODevice::WriteOnly)) {
        HttpReply r;
        r.error = QStringLiteral("cannot write %1: %2").arg(file, sink.errorString());
        r.failure = HttpReply::Failure::Storage;
        return r;
    }
    HttpReply r = send("GET", url, nullptr, timeoutMs, headers, &sink);
    // A disk that fills half way is the disk's failure, not the network's.
    if (sink.error() != QFileDevice::NoError) {
        r.ok = false;
        r.error = QStringLiteral("cannot write %1: %2").arg(file, sink.errorString());
        r.failure = HttpReply::Failure::Storage;
    }
    if (!r.ok || !sink.commit()) {
        sink.cancelWriting();
        if (r.ok) {
            r.ok = false;
            r.error = QStringLiteral("cannot put %1 in place").arg(file);
            r.failure = HttpReply::Failure::Storage;
        }
        r.written = 0;
    }
    return r;
}

HttpReply HttpClient::send(const QByteArray &verb, const QUrl &url, const QByteArray *body,
                           int timeoutMs, const Headers &headers, QSaveFile *sink) const {
    HttpReply result;
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        result.error = QStringLiteral("invalid address: ") + url.toString();
        result.failure = HttpReply::Failure::Address;
        return result;
    }

    if (m_cancel && m_cancel->isCancelled()) {
        result.error = cutShort();
        result.failure = HttpReply::Failure::Connection;
        return result;
    }

    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkRequest request(url);
    // A download is bounded by silence (the transfer time-out restarts with every byte); any
    // other request by the whole wait, below.
    request.setTransferTimeout(sink ? timeoutMs : 0);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    if (url.scheme() == QLatin1String("https")) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        const auto extra = m_hosts.trustedCertificates();
        if (!extra.isEmpty())
            ssl.addCaCertificates(extra);
        request.setSslConfiguration(ssl);
    }

    // Every request has a body to send once, an empty one for a GET: no request of ours is
    // ever repeated by the network layer, whether it changes something or not.
    auto *once = new SendOnce(body ? *body : QByteArray(), &manager);
    QNetworkReply *reply = manager.sendCustomRequest(request, verb, once);
    bool tooLarge = false, late = false, unwritten = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        if (received > m_maxBody && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    // A download goes to its file as it arrives (an HTTP error page does not); a write that
    // fails ends the transfer.
    const auto store = [&](const QByteArray &bytes) {
        const qint64 n = sink->write(bytes);
        if (n == bytes.size()) {
            result.written += n;
        } else if (!unwritten) {
            unwritten = true;
            reply->abort();
        }
    };
    if (sink)
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() < 400 &&
                !tooLarge && !unwritten)
                store(reply->readAll());
        });
    // The transfer time-out restarts with every byte; this one does not. A download is bounded by
    // silence alone: a long recording over a slow link is no failure, a stalled one is.
    QTimer deadline;
    deadline.setSingleShot(true);
    // A coarse timer may fire up to a twentieth early: a time-out is not cut short.
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        late = true;
        reply->abort();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (m_cancel)
        QObject::connect(m_cancel, &HttpCancel::cancelled, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        if (!sink)
            deadline.start(timeoutMs);
        loop.exec();
    }
    deadline.stop();
    // The wait can end without the answer: the program is leaving (every event loop quits).
    const bool cut = !reply->isFinished();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (unwritten) {
        result.error = QStringLiteral("cannot write: ") + sink->errorString();
        result.failure = HttpReply::Failure::Storage;
    } else if (tooLarge) {
        result.error = QStringLiteral("answer larger than %1 bytes").arg(m_maxBody);
        result.failure = HttpReply::Failure::TooLarge;
    } else if (late) {
        result.error = QStringLiteral("no whole answer within %1 ms").arg(timeoutMs);
        result.failure = HttpReply::Failure::Timeout;
    } else if (cut) {
        result.error = cutShort();
        result.failure = HttpReply::Failure::Connection;
    } else {
        if (reply->isOpen()) {
            if (sink && result.status < 400)
                store(reply->readAll());
            else
                result.body = reply->readAll();
        }
        result.failure = failureOf(reply->error());
        // An answer with a good status whose content failed is one that inflated past what
        // Qt lets a compressed answer grow to (a gzip bomb).
        if (result.failure == HttpReply::Failure::Status && result.status > 0 &&
            result.status < 400)
            result.failure = HttpReply::Failure::TooLarge;
        if (result.failure == HttpReply::Failure::None)
            result.ok = true;
        else
            result.error = reply->errorString();
        // A download is whole only with every byte the server announced.
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (sink && result.ok && announced.isValid() && announced.toLongLong() != result.written) {
            result.ok = false;
            result.failure = HttpReply::Failure::Connection;
            result.error = QStringLiteral("%1 of %2 bytes arrived")
                               .arg(result.written)
                               .arg(announced.toLongLong());
        }
    }
    delete reply;
    return result;
}

} // namespace tdx
