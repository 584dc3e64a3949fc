#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace officesim {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct Request {
    QString scheme;      // "http" or "https"
    QByteArray method;   // "GET", "POST", …
    QString path;        // decoded path, e.g. "/Tandrivox/get_data.php"
    QByteArray rawQuery; // the query exactly as it came, without "?"
    HeaderList headers;
    QByteArray body;
    QHostAddress peer;
    qint64 journalSeq = 0; // this request's journal entry, for handlers that annotate it

    QByteArray header(const QByteArray &name) const;
    // The named values of the query and, for a form POST, of the body: names and values
    // form-decoded as UTF-8; the first of a repeated name wins.
    QHash<QString, QString> values() const;
    QString value(const char *name) const { return values().value(QString::fromLatin1(name)); }
    // A cookie sent with the request.
    QByteArray cookie(const QByteArray &name) const;
};

struct Response {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    HeaderList headers;
    // When set, the body stops after this many bytes and the connection closes: a transfer
    // broken half way.
    qint64 cutAfter = -1;
    // How the body's end is told: by its length, by chunks, or by closing the connection.
    enum class Framing { Length, Chunked, Close };
    Framing framing = Framing::Length;
    // The body in `pauses` + 1 equal parts with `pauseMs` of silence between two.
    int pauses = 0;
    int pauseMs = 0;

    static Response text(const QByteArray &body, int status = 200);
    static Response html(const QByteArray &body);
    static Response json(const QByteArray &body);
    static Response redirect(const QByteArray &location, int status = 302);
};

using Handler = std::function<Response(const Request &)>;

// One listening endpoint (plain or TLS) that hands every request to the handler.
class HttpFront final : public QAbstractHttpServer {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBody = 16LL * 1024 * 1024;
    // A request line longer than a web server takes is answered 414, as Apache does.
    static constexpr qsizetype kMaxUrl = 8 * 1024;

    HttpFront(QString scheme, Handler handler, QObject *parent = nullptr);

    // Listens (over TLS with a configuration) on a server of its own that never holds a request
    // much larger than kMaxBody: a body announced larger is answered 413 before it is read, and
    // a connection that sends more than that before its answer is answered 413 and closed, what
    // it sent being dropped as it comes. 0 when it cannot listen.
    quint16 listenCapped(const QHostAddress &address, quint16 port,
                         const QSslConfiguration *tls = nullptr);
    // Bytes the guard dropped or refused so far (what was never held).
    qint64 refusedBytes() const { return m_refused; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void guard(QTcpSocket *socket);

    QString m_scheme;
    Handler m_handler;
    qint64 m_refused = 0;
};

} // namespace officesim
