#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace tdx::test {

// A plain HTTP server that takes its time, as a struggling office service does: it answers
// `body` after `delayMs` (or what `answer` gives for the request), or, with `trickleMs`, sends
// a promised large body one byte every `trickleMs` (which keeps any time-out between two bytes
// from ever firing) until `stopAfterMs`.
class SlowServer : public QTcpServer {
public:
    struct Answer {
        int delayMs = 0;
        QByteArray body;
    };
    int delayMs = 0;
    QByteArray body;
    std::function<Answer(const QByteArray &request)> answer;
    int trickleMs = 0;
    int stopAfterMs = 5000;

    SlowServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection())
                serve(s);
        });
    }
    QUrl url(const QString &path = QStringLiteral("/slow")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

private:
    void serve(QTcpSocket *s) {
        s->setParent(this);
        if (trickleMs > 0) {
            s->write(
                "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1000000\r\n\r\n");
            auto *drip = new QTimer(s);
            connect(drip, &QTimer::timeout, s, [s] { s->write("x"); });
            drip->start(trickleMs);
            QTimer::singleShot(stopAfterMs, s, [s] { s->close(); });
            return;
        }
        if (!answer) {
            reply(s, {delayMs, body});
            return;
        }
        // The whole request first (headers, then as many bytes as they announce).
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
            QByteArray &got = m_requests[s];
            got += s->readAll();
            const qsizetype end = got.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const qsizetype at = got.toLower().indexOf("content-length:");
            const qsizetype length =
                at < 0 ? 0 : got.mid(at + 15, got.indexOf('\r', at) - at - 15).trimmed().toInt();
            if (got.size() >= end + 4 + length)
                reply(s, answer(got));
        });
    }
    void reply(QTcpSocket *s, const Answer &a) {
        QTimer::singleShot(a.delayMs, s, [s, a] {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
                     "Connection: close\r\nContent-Length: " +
                     QByteArray::number(a.body.size()) + "\r\n\r\n" + a.body);
            s->disconnectFromHost();
        });
    }
    QHash<QTcpSocket *, QByteArray> m_requests;
};

} // namespace tdx::test
