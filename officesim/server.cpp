/*
 * Hosts the office simulator: one Server owns the SQLite store, the request journal, the HTTP and
 * HTTPS fronts and the simulated line. While it is being built, the Service, Line, Centrex and
 * Pages objects register their handlers on it. start then sets the clock, opens the store, creates
 * the schema, optionally seeds the demo office and binds the listeners in a fixed order. Both
 * fronts hand every request to dispatch, which journals it, picks an exact or prefix route and
 * writes the answer's status back into that journal entry.
 */
#include "officesim/server.h"

#include "officesim/address.h"
#include "officesim/centrex.h"
#include "officesim/demodata.h"
#include "officesim/feedcontrol.h"
#include "officesim/line.h"
#include "officesim/pages.h"
#include "officesim/schema.h"
#include "officesim/service.h"
#include "officesim/simcontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace officesim {

Server::Server(QObject *parent)
    : QObject(parent), m_clock([] { return QDateTime::currentDateTime(); }) {
    // The service registers its routes first; Line must exist before registerLineControl and
    // Centrex, which both take it by reference.
    m_service = std::make_unique<Service>(*this);
    m_line = new Line(*this);
    registerLineControl(*this, *m_line);
    registerFeedControl(*this);
    m_centrex = std::make_unique<Centrex>(*this, *m_line);
    m_pages = std::make_unique<Pages>(*this);
    installAddressSearch(*this);
    route(QStringLiteral("/sim/journal"), [this](const Request &r) {
        // Only a query that begins with "since=" is read, everything after those six characters
        // being the number; any other query asks for the journal from 0.
        const QByteArray since = r.rawQuery.startsWith("since=") ? r.rawQuery.mid(6) : "0";
        return Response::json(m_journal.toJson(since.toLongLong()));
    });
}

Server::~Server() = default;

QString Server::defaultCertDir() {
    // The build puts the certificates beside the client; officesim runs from a folder of its own
    // next to it.
    const QDir here(QCoreApplication::applicationDirPath());
    // The local "certs" folder wins when it exists, and it is also the answer when neither folder
    // exists.
    if (here.exists(QStringLiteral("certs")) || !here.exists(QStringLiteral("../bin/certs")))
        return here.filePath(QStringLiteral("certs"));
    return QDir::cleanPath(here.filePath(QStringLiteral("../bin/certs")));
}

void Server::route(const QString &path, Handler handler) {
    m_routes.insert(path, std::move(handler));
}

void Server::routePrefix(const QString &prefix, Handler handler) {
    m_prefixRoutes.append({prefix, std::move(handler)});
}

quint16 Server::linePort() const {
    return m_line ? m_line->port() : 0;
}

// listenCapped answers the bound port, 0 meaning failure; a requested port of 0 takes any free
// port, and bound is what httpPort and httpsPort later report.
bool Server::listen(HttpFront &front, quint16 port, quint16 *bound, QString *error,
                    const QSslConfiguration *tls) {
    *bound = front.listenCapped(m_options.address, port, tls);
    if (*bound == 0) {
        if (error)
            *error = QStringLiteral("cannot listen on %1:%2")
                         .arg(m_options.address.toString())
                         .arg(port);
        return false;
    }
    return true;
}

bool Server::start(const Options &options, QString *error) {
    m_options = options;
    // A valid fixedNow replaces the wall clock before the demo is seeded, so demo rows and
    // request-code checks see the same frozen time.
    if (options.fixedNow.isValid()) {
        const QDateTime fixed = options.fixedNow;
        m_clock = [fixed] { return fixed; };
    }
    // Each failing step returns false, with error filled when one is given, and every later step
    // is skipped.
    if (!m_store.open(options.dbPath, error))
        return false;
    createSchema(m_store);
    if (options.demo) {
        DemoOptions demo;
        demo.customers = options.customers;
        demo.now = now();
        seedDemo(m_store, demo);
    }

    m_http = std::make_unique<HttpFront>(QStringLiteral("http"),
                                         [this](const Request &r) { return dispatch(r); });
    if (!listen(*m_http, options.httpPort, &m_httpPort, error))
        return false;

    QFile certFile(QDir(options.certDir).filePath(options.certFile));
    QFile keyFile(QDir(options.certDir).filePath(options.keyFile));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no certificate in ") + options.certDir;
        return false;
    }
    const QSslCertificate cert(certFile.readAll(), QSsl::Pem);
    // The key is read only as an EC key in PEM form; a key of another algorithm stays null and
    // start fails below.
    const QSslKey key(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    if (cert.isNull() || key.isNull()) {
        if (error)
            *error = QStringLiteral("unreadable certificate or key in ") + options.certDir;
        return false;
    }
    m_https = std::make_unique<HttpFront>(QStringLiteral("https"),
                                          [this](const Request &r) { return dispatch(r); });
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(cert);
    tls.setPrivateKey(key);
    tls.setProtocol(QSsl::SecureProtocols);
    if (!listen(*m_https, options.httpsPort, &m_httpsPort, error, &tls))
        return false;
    // The line listens last, on the same address, and its result is the result of start.
    return m_line->listen(options.address, options.linePort, error);
}

Response Server::dispatch(const Request &request) {
    JournalEntry entry;
    entry.at = now();
    entry.scheme = request.scheme;
    entry.method = QString::fromLatin1(request.method);
    entry.path = request.path;
    entry.rawQuery = request.rawQuery;
    entry.body = request.body;
    // Handlers receive a copy carrying the journal sequence number, which lets them find and
    // extend their own entry, as Service::dataEndpoint does with the operation name and fields.
    Request annotated = request;
    annotated.journalSeq = m_journal.append(std::move(entry)).seq;

    Response response;
    // An exact route wins. Otherwise prefixes are tried in registration order and the first match
    // answers, so a shorter prefix registered earlier hides a longer one registered later. With no
    // match the answer stays 404.
    auto it = m_routes.constFind(request.path);
    if (it != m_routes.constEnd()) {
        response = (*it)(annotated);
    } else {
        response = Response::text("not found", 404);
        for (const auto &[prefix, handler] : m_prefixRoutes)
            if (request.path.startsWith(prefix)) {
                response = handler(annotated);
                break;
            }
    }

    // The entry is found again by its sequence number rather than through the earlier reference,
    // and no status is stored when find returns null.
    if (JournalEntry *stored = m_journal.find(annotated.journalSeq))
        stored->status = response.status;
    return response;
}

} // namespace officesim
