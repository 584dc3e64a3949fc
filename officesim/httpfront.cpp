/*
 * Puts a plain Request/Response interface in front of Qt's HTTP server. handleRequest turns each
 * QHttpServerRequest into a Request, passes it to the handler and writes the returned Response
 * through respond. Pauses, cuts and non-length framing make respond write the body to the socket
 * by hand in timed parts. listenCapped wraps the listening server so that guard sees every
 * connection's bytes before the HTTP parser does, answering oversized requests with 413 itself.
 * m_refused accumulates what the guard discarded.
 */
#include "officesim/httpfront.h"

#include "officesim/wire.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace officesim {

// Linear scan with a case-insensitive name match, returning the first match. A missing header and
// an empty one both come back empty.
QByteArray Request::header(const QByteArray &name) const {
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

// The query comes first in the joined string, so a query name shadows the same name in the body.
// Example: query "a=1" and body "a=2&b=3" give "a=1&a=2&b=3", hence a=1, b=3. Multipart bodies are
// left out entirely.
QHash<QString, QString> Request::values() const {
    QHash<QString, QString> out;
    QByteArray all = rawQuery;
    if (method == "POST" && !body.isEmpty() && !header("Content-Type").startsWith("multipart/"))
        all += (all.isEmpty() ? "" : "&") + body;
    for (const QByteArray &pair : all.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // A piece without '=' (eq -1, e.g. "flag") or with an empty name (eq 0, e.g. "=x") is
        // skipped.
        if (eq <= 0)
            continue;
        // A name that fails to decode is kept as its raw bytes; a value that fails to decode
        // becomes empty.
        const QString name =
            QString::fromUtf8(wire::formDecode(pair.left(eq)).value_or(pair.left(eq)));
        if (!out.contains(name))
            out.insert(
                name, QString::fromUtf8(wire::formDecode(pair.mid(eq + 1)).value_or(QByteArray())));
    }
    return out;
}

// Every Cookie header is searched, and the first "name=" prefix found wins. Matching on name plus
// '=' keeps "id" from matching "idx=…"; the name comparison is case-sensitive.
QByteArray Request::cookie(const QByteArray &name) const {
    for (const auto &h : headers) {
        if (h.first.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (QByteArray part : h.second.split(';')) {
            part = part.trimmed();
            if (part.startsWith(name + '='))
                return part.mid(name.size() + 1);
        }
    }
    return {};
}

// The body is the short text "moved"; the caller picks the status, 302 by default.
Response Response::redirect(const QByteArray &location, int status) {
    Response r = text("moved", status);
    r.headers.append({"Location", location});
    return r;
}

// Keeps the default plain-text content type and Length framing.
Response Response::text(const QByteArray &body, int status) {
    Response r;
    r.status = status;
    r.body = body;
    return r;
}

// Status stays at the default 200.
Response Response::html(const QByteArray &body) {
    Response r;
    r.contentType = "text/html; charset=utf-8";
    r.body = body;
    return r;
}

// Status stays at the default 200.
Response Response::json(const QByteArray &body) {
    Response r;
    r.contentType = "application/json; charset=utf-8";
    r.body = body;
    return r;
}

HttpFront::HttpFront(QString scheme, Handler handler, QObject *parent)
    : QAbstractHttpServer(parent), m_scheme(std::move(scheme)), m_handler(std::move(handler)) {}

namespace {

// One chunk of a chunked body.
QByteArray chunk(const QByteArray &bytes) {
    // An empty part yields no bytes at all, because an empty chunk would end the chunked body
    // early. Example: 26 bytes become "1a\r\n" + bytes + "\r\n".
    return bytes.isEmpty() ? QByteArray()
                           : QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

// Writes the body's parts as the response frames them, a pause before each after the first. The
// end of a chunked body is its empty chunk, the end of an unframed one (or of one cut short) the
// connection's close.
void writeParts(QTcpSocket *socket, const Response &r, QList<QByteArray> parts, bool cut) {
    // parts must not be empty, because takeFirst needs an element. The timer's context is the
    // socket, so a socket destroyed during a pause stops the remaining writes. Each step captures
    // its own copy of r and of the parts still left.
    const QByteArray part = parts.takeFirst();
    socket->write(r.framing == Response::Framing::Chunked ? chunk(part) : part);
    if (!parts.isEmpty()) {
        QTimer::singleShot(r.pauseMs, socket,
                           [socket, r, parts, cut] { writeParts(socket, r, parts, cut); });
        return;
    }
    // A cut body gets no terminating chunk; the connection closes instead, so the client sees the
    // transfer break off.
    if (r.framing == Response::Framing::Chunked && !cut)
        socket->write("0\r\n\r\n");
    if (r.framing == Response::Framing::Close || cut)
        socket->disconnectFromHost();
}

// A listening server that hands each new connection to a guard before the HTTP server sees it,
// so that the guard's handler of its data runs first.
template <class Base> class GuardedServer final : public Base {
public:
    GuardedServer(std::function<void(QTcpSocket *)> guard, QObject *parent)
        : Base(parent), m_guard(std::move(guard)) {}
    // The guard runs before the socket is returned to the HTTP server. Its readyRead slot is
    // therefore connected first and, with Qt calling slots in connection order, runs first.
    QTcpSocket *nextPendingConnection() override {
        QTcpSocket *s = Base::nextPendingConnection();
        if (s)
            m_guard(s);
        return s;
    }

private:
    std::function<void(QTcpSocket *)> m_guard;
};

// The announced length of the request whose head begins the bytes, or -1 when the head is not
// complete yet or names none.
qint64 announcedLength(const QByteArray &head) {
    // Nothing is reported until the blank line ending the head has arrived. Lines are split on
    // '\n' and trimmed, which removes the '\r'. Only the first Content-Length counts, and a value
    // that does not parse counts as none.
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return -1;
    for (const QByteArray &line : head.left(end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 &&
            line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 n = line.mid(colon + 1).trimmed().toLongLong(&ok);
            return ok ? n : -1;
        }
    }
    return -1;
}

} // namespace

// A server that cannot listen is deleted and 0 is returned. Otherwise bind hands it to the HTTP
// server. serverPort gives the port actually chosen, which matters when port is 0.
quint16 HttpFront::listenCapped(const QHostAddress &address, quint16 port,
                                const QSslConfiguration *tls) {
    const auto guardIt = [this](QTcpSocket *s) { guard(s); };
    QTcpServer *server = nullptr;
    if (tls) {
        auto *ssl = new GuardedServer<QSslServer>(guardIt, this);
        ssl->setSslConfiguration(*tls);
        server = ssl;
    } else {
        server = new GuardedServer<QTcpServer>(guardIt, this);
    }
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    bind(server);
    return server->serverPort();
}

// Each connection gets one State, shared by its two lambdas through a shared_ptr.
void HttpFront::guard(QTcpSocket *socket) {
    // What the connection sent since its last answer; the head of its next request while that
    // head is still arriving.
    struct State {
        qint64 sent = 0;
        QByteArray head;
        bool refused = false;
    };
    auto state = std::make_shared<State>();
    constexpr qint64 kHeadroom = 64 * 1024; // the request's head besides its body
    // Any answer written starts a fresh count for the next request. A refused connection keeps its
    // state so that it stays refused.
    connect(socket, &QTcpSocket::bytesWritten, socket, [state] {
        if (!state->refused) {
            state->sent = 0;
            state->head.clear();
        }
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, state] {
        if (state->refused) {
            m_refused += socket->skip(socket->bytesAvailable());
            return;
        }
        const qint64 available = socket->bytesAvailable();
        // peek leaves the bytes in the socket for the HTTP server. At most kHeadroom bytes of head
        // are collected.
        if (state->head.size() < kHeadroom)
            state->head += socket->peek(qMin<qint64>(available, kHeadroom - state->head.size()));
        state->sent += available;
        const qint64 announced = announcedLength(state->head);
        // A head with no length yet (-1) passes. Example: "Content-Length: 20000000" exceeds
        // kMaxBody (16777216) and is refused as soon as the head is complete, before any body byte
        // arrives.
        if (announced <= kMaxBody && state->sent <= kMaxBody + kHeadroom)
            return;
        // Answered at once, and nothing more of it is held. The connection stays until the
        // sender closes it: closing on unread bytes would reset it, taking the answer along.
        state->refused = true;
        // skip takes the bytes out of the socket so the HTTP parser never sees them; the count
        // goes to refusedBytes.
        m_refused += socket->skip(available);
        // Content-Length 22 is the byte length of "request body too large".
        socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/plain\r\n"
                      "Content-Length: 22\r\nConnection: close\r\n\r\n"
                      "request body too large");
    });
}

static void respond(QHttpServerResponder &responder, const Response &r,
                    QTcpSocket *socket = nullptr) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(r.status));
    responder.writeHeader("Content-Type", r.contentType);
    // Close framing sends neither a length nor chunking; the body's end is the connection's close.
    if (r.framing == Response::Framing::Length)
        responder.writeHeader("Content-Length", QByteArray::number(r.body.size()));
    else if (r.framing == Response::Framing::Chunked)
        responder.writeHeader("Transfer-Encoding", "chunked");
    else
        responder.writeHeader("Connection", "close");
    responder.writeHeader("Cache-Control", "no-store");
    for (const auto &h : r.headers)
        responder.writeHeader(h.first, h.second);
    // The plain case goes through the responder alone, as does every call made without a socket.
    const bool plain = r.framing == Response::Framing::Length && r.pauses <= 0 && r.cutAfter < 0;
    if (!socket || plain) {
        responder.writeBody(r.body);
        return;
    }
    const bool cut = r.cutAfter >= 0;
    // cutAfter 0 sends headers and no body, then closes.
    const QByteArray body = cut ? r.body.left(r.cutAfter) : r.body;
    // The responder ends the header block; the body goes straight to the socket, framed by hand.
    responder.writeBody(QByteArray());
    QList<QByteArray> parts;
    // Example: pauses 2 and a 10-byte body give n 3, step 4, and parts of 4, 4 and 2 bytes. A
    // negative pauses value still gives a single part.
    const qsizetype n = qMax(1, r.pauses + 1);
    const qsizetype step = (body.size() + n - 1) / n;
    for (qsizetype i = 0; i < n; ++i)
        parts << body.mid(i * step, step);
    writeParts(socket, r, parts, cut);
}

// Both limits are checked before the handler sees anything, and every path reports the request as
// handled. URL length is checked first.
bool HttpFront::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    if (request.url().toEncoded().size() > kMaxUrl) {
        respond(responder, Response::text("request-URI too long", 414));
        return true;
    }
    if (request.body().size() > kMaxBody) {
        respond(responder, Response::text("request body too large", 413));
        return true;
    }
    Request r;
    r.scheme = m_scheme;
    // Any method other than GET, POST or HEAD reaches the handler as "OTHER".
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        r.method = "GET";
        break;
    case QHttpServerRequest::Method::Post:
        r.method = "POST";
        break;
    case QHttpServerRequest::Method::Head:
        r.method = "HEAD";
        break;
    default:
        r.method = "OTHER";
        break;
    }
    const QUrl url = request.url();
    r.path = url.path();
    // The query is kept fully encoded; decoding happens later in Request::values.
    r.rawQuery = url.query(QUrl::FullyEncoded).toLatin1();
    for (const auto &h : request.headers())
        r.headers.append({h.first, h.second});
    r.body = request.body();
    r.peer = request.remoteAddress();
    // Passing the socket lets respond take the hand-written path for pauses, cuts and non-length
    // framing.
    respond(responder, m_handler(r), socket);
    return true;
}

// Unrouted requests get a plain 404 without reaching the handler.
void HttpFront::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    respond(responder, Response::text("not found", 404));
}

} // namespace officesim
