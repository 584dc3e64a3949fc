/*
 * Drives officesim from the outside using its own wire formats. One client posts form-encoded
 * requests and reads the answer JSON into ordered rows of decoded fields. A desk on the TCP line
 * turns each newline-ended record into an event string. A web client fetches HTTPS pages through
 * one network manager. Sender builds each URL from the fixture's hosts and the chosen scheme, then
 * hands status and body to parse. LineDesk and WebClient both spin the event loop while they wait,
 * so their calls finish one at a time.
 */
#include "wireclient.h"

#include "officesim/line.h"
#include "service/httpclient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QtTest>

#include <rapidjson/document.h>

namespace wiretest {

// Returns placeholder text instead of failing. A row past the end gives "<no row>" and an unknown
// name gives "<no field>". When a name repeats, the first one wins, because the scan stops at the
// first match.
QString Answer::at(int row, const QString &name) const {
    if (row >= rows.size())
        return QStringLiteral("<no row>");
    for (const auto &f : rows[row])
        if (f.first == name)
            return f.second;
    return QStringLiteral("<no field>");
}

// Returns an empty list for a row past the end.
QStringList Answer::names(int row) const {
    QStringList out;
    if (row < rows.size())
        for (const auto &f : rows[row])
            out << f.first;
    return out;
}

// Turns '+' into a space before decoding %XX escapes, so an encoded plus survives as a literal
// one. For example, "a+b%2Bc" becomes "a b+c".
static QString formDecode(const char *s, size_t n) {
    QByteArray b(s, qsizetype(n));
    b.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(b));
}

// Always carries status and raw body. Rows stay empty unless the body is a JSON object whose
// "return" member is an array. Each array element becomes one Row, in member order, with each
// value form-decoded.
Answer parse(int status, const QByteArray &body) {
    Answer a;
    a.status = status;
    a.raw = body;
    rapidjson::Document doc;
    doc.Parse(body.constData(), size_t(body.size()));
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("return") ||
        !doc["return"].IsArray())
        return a;
    for (const auto &r : doc["return"].GetArray()) {
        Row row;
        for (const auto &m : r.GetObject())
            row.append({QString::fromUtf8(m.name.GetString()),
                        formDecode(m.value.GetString(), m.value.GetStringLength())});
        a.rows << row;
    }
    return a;
}

std::unique_ptr<tdx::test::OfficesimFixture> startSim(int customers) {
    officesim::Options o;
    o.customers = customers;
    o.fixedNow = serviceNow();
    return std::make_unique<tdx::test::OfficesimFixture>(o);
}

static tdx::Hosts hostsFor(const Sender &s) {
    return s.sim.hosts();
}

// Only the exact string "https" selects Https; any other scheme value falls back to Http.
static QUrl urlFor(const Sender &s, const QString &path) {
    const tdx::Hosts h = hostsFor(s);
    return h.service(s.scheme == QLatin1String("https") ? tdx::Hosts::Scheme::Https
                                                        : tdx::Hosts::Scheme::Http,
                     path);
}

// Sends the body unchanged, so the caller must already have form-encoded any values. The timeout
// is 10000 ms.
Answer Sender::raw(const QByteArray &body, const QString &path) const {
    const tdx::HttpReply r = tdx::HttpClient(hostsFor(*this))
                                 .post(urlFor(*this, path), body, 10000,
                                       {{"Content-Type", "application/x-www-form-urlencoded"}});
    return parse(r.status, r.body);
}

Answer Sender::data(const QByteArray &fields, const QString &path) const {
    // Nothing here is escaped. For example, fields "pKind":"myname" gives
    // param={"param":[{"pKind":"myname","off_id":...,"telNo":...,"cercode":...}]}, so fields must
    // be JSON members with no trailing comma.
    const QByteArray json = "{\"param\":[{" + fields + ",\"off_id\":\"" + offId +
                            "\",\"telNo\":\"" + telNo + "\",\"cercode\":\"" + cercode + "\"}]}";
    return raw("param=" + json, path);
}

// Rows stay empty because this body is never parsed.
Answer Sender::get(const QString &pathAndQuery) const {
    const tdx::HttpReply r =
        tdx::HttpClient(hostsFor(*this)).get(urlFor(*this, pathAndQuery), 10000);
    Answer a;
    a.status = r.status;
    a.raw = r.body;
    return a;
}

LineDesk::LineDesk(tdx::test::OfficesimFixture &sim, const QString &kind)
    : m_socket(new QTcpSocket), m_kind(kind), m_sim(sim) {
    // Each complete line becomes one event and is removed along with its newline. A trailing
    // partial line stays in m_buffer until a later read completes it.
    QObject::connect(m_socket, &QTcpSocket::readyRead, [this] {
        m_buffer += m_socket->readAll();
        qsizetype nl;
        while ((nl = m_buffer.indexOf('\n')) >= 0) {
            m_events << format(officesim::Line::parse(m_buffer.left(nl)));
            m_buffer.remove(0, nl + 1);
        }
    });
    m_socket->connectToHost(QStringLiteral("127.0.0.1"), sim.server().linePort());
    // HELLO with the kind is sent only if the connection succeeds within 5 s.
    if (m_socket->waitForConnected(5000))
        send({QStringLiteral("HELLO"), kind});
}

LineDesk::~LineDesk() {
    delete m_socket;
}

QString LineDesk::format(const QStringList &r) const {
    // The first three fields are joined by slashes and the next three by spaces, and empty
    // trailing fields are trimmed away. For example, IMSEVT 30 260 0 0212345678 gives "30/260/0
    // 0212345678", the string login expects.
    if (r.value(0) == QLatin1String("IMSEVT"))
        return QStringLiteral("%1/%2/%3 %4 %5 %6")
            .arg(r.value(1), r.value(2), r.value(3), r.value(4), r.value(5), r.value(6))
            .trimmed();
    if (r.value(0) == QLatin1String("EVENT"))
        return QStringList(r.mid(1)).join(QLatin1Char(' '));
    return r.join(QLatin1Char(' '));
}

bool LineDesk::login(const QString &phone) {
    if (m_kind == QLatin1String("ims")) {
        // INSERT OR REPLACE lets a second login for the same phone overwrite its user row instead
        // of failing. Success means the first event is result 30/260/0 for that phone.
        const QString id = QStringLiteral("tandrivox") + phone + QStringLiteral("sk");
        m_sim.server().store().exec(
            QStringLiteral("INSERT OR REPLACE INTO ims_users VALUES (?, ?, ?)"),
            {id, phone + QStringLiteral("pw"), phone});
        send({QStringLiteral("LOGIN"), id, phone + QStringLiteral("pw")});
        return take().value(0) == QStringLiteral("30/260/0 ") + phone;
    }
    send({QStringLiteral("LOGIN"), phone, m_sim.server().line().centrexPassword(phone)});
    // Either way, only the first event to arrive within 5 s is checked.
    return take().value(0).startsWith(QLatin1String("loginresult RESULT:0|"));
}

void LineDesk::send(const QStringList &fields) {
    m_socket->write(officesim::Line::record(fields));
    m_socket->flush();
}

QStringList LineDesk::take(int n) {
    // Fewer than n after the wait: the caller compares what came.
    [[maybe_unused]] const bool all = QTest::qWaitFor([&] { return m_events.size() >= n; }, 5000);
    const QStringList out = m_events.mid(0, n);
    // Only the returned events are removed, so later ones stay queued for the next call.
    m_events.remove(0, out.size());
    return out;
}

QStringList LineDesk::drain() {
    // Spinning the loop for 50 ms lets records already in flight be read before everything queued
    // is handed over and cleared.
    QTest::qWait(50);
    const QStringList out = m_events;
    m_events.clear();
    return out;
}

void LineDesk::close() {
    m_socket->abort();
}

} // namespace wiretest

namespace wiretest {

WebClient::WebClient(tdx::test::OfficesimFixture &sim)
    : m_sim(sim), m_net(new QNetworkAccessManager) {}

WebClient::~WebClient() {
    delete m_net;
}

WebClient::Page WebClient::get(const QString &pathAndQuery) {
    return send(pathAndQuery, nullptr);
}

WebClient::Page WebClient::post(const QString &path, const QByteArray &form) {
    return send(path, &form);
}

WebClient::Page WebClient::send(const QString &pathAndQuery, const QByteArray *form) {
    QNetworkRequest request(QUrl(m_sim.httpsBase() + pathAndQuery));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Trusts the test CA on top of the default roots. The redirect policy follows redirects except
    // those going from https to http.
    tls.addCaCertificates(QSslCertificate::fromPath(QStringLiteral(TDX_CERT_DIR "/ca.pem")));
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply;
    if (form) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/x-www-form-urlencoded"));
        reply = m_net->post(request, *form);
    } else {
        reply = m_net->get(request);
    }
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocks in a nested loop until the reply finishes, so on return the reply has either finished
    // or failed.
    loop.exec();
    Page page;
    // Status is 0 when no HTTP status line arrived, for example on a connection failure.
    page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    page.body = reply->readAll();
    page.url = reply->url();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    page.length = length.isValid();
    // False when the server closed early or when the bytes read differ from the announced length.
    // For example, Content-Length 100 with 60 bytes read gives false. With no length announced,
    // only the close check counts.
    page.complete = reply->error() != QNetworkReply::RemoteHostClosedError &&
                    (!length.isValid() || length.toLongLong() == page.body.size());
    reply->deleteLater();
    return page;
}

} // namespace wiretest
