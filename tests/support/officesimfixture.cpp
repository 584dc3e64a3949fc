/*
 * Starts an officesim server for one test, keeping its database in a temporary folder that lives
 * as long as the fixture. A failed start is stored in ok() and error() rather than thrown, so each
 * test checks ok() itself. The other methods read the running server: its base URLs and the Hosts
 * built from them, stored exception reports, line commands, and a copy of the IMS library wired to
 * the line port.
 */
#include "support/officesimfixture.h"

#include "officesim/line.h"
#include "officesim/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tdx::test {

OfficesimFixture::OfficesimFixture(officesim::Options options)
    : m_server(std::make_unique<officesim::Server>()) {
    // m_dir is declared before m_server, so its folder already exists here and each fixture gets
    // an empty database file of its own.
    if (options.dbPath.isEmpty())
        options.dbPath = QDir(m_dir.path()).filePath(QStringLiteral("officesim.db"));
    if (options.certDir.isEmpty())
        options.certDir = QStringLiteral(TDX_CERT_DIR);
    m_ok = m_server->start(options, &m_error);
    if (!m_ok)
        qWarning("officesim fixture: %s", qPrintable(m_error));
}

OfficesimFixture::~OfficesimFixture() = default;

QString OfficesimFixture::httpBase() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->httpPort());
}

QString OfficesimFixture::httpsBase() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(m_server->httpsPort());
}

QString OfficesimFixture::placeImsLibrary(const QString &dir, const QString &lineAddress) {
#ifdef TDX_IMS_LIBRARY
    const QString source = QStringLiteral(TDX_IMS_LIBRARY);
    const QString target = QDir(dir).filePath(QFileInfo(source).fileName());
    QDir().mkpath(dir);
    // An existing copy is kept, so a second call on the same folder does not copy again. A failed
    // copy, or a line file that cannot be written, gives an empty path.
    if (!QFile::exists(target) && !QFile::copy(source, target))
        return {};
    if (!lineAddress.isEmpty()) {
        QFile line(QDir(dir).filePath(QStringLiteral("SKB_OpenAPI_IMS.line")));
        if (!line.open(QIODevice::WriteOnly))
            return {};
        line.write(lineAddress.toLatin1() + '\n');
    }
    return target;
#else
    Q_UNUSED(dir);
    Q_UNUSED(lineAddress);
    return {};
#endif
}

QString OfficesimFixture::imsLibrary() {
    return placeImsLibrary(QDir(m_dir.path()).filePath(QStringLiteral("ims")),
                           QStringLiteral("127.0.0.1:%1").arg(m_server->linePort()));
}

int OfficesimFixture::reports(const QString &label) {
    return m_server->store()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM exceptions WHERE fcname = ?"), {label})
        .toInt();
}

QStringList OfficesimFixture::lineCommands(const QString &name, const QString &desk) {
    QStringList out;
    // Each recorded command holds the desk first, the name second and then its fields. A PEERMSG
    // with fields ALLDOMAIN and ringX therefore yields "ALLDOMAIN ringX".
    for (const QStringList &c : m_server->line().commands())
        if (c.value(1) == name && (desk.isEmpty() || c.value(0) == desk))
            out << c.mid(2).join(QLatin1Char(' '));
    return out;
}

Hosts OfficesimFixture::hosts() const {
    Hosts h;
    h.serviceHttp = QUrl(httpBase());
    h.serviceHttps = QUrl(httpsBase());
    // The centrex and address hosts reuse the HTTPS and HTTP bases, so every request the client
    // makes goes to this one server.
    h.centrex = h.serviceHttps;
    h.address = h.serviceHttp;
    h.caFile = QStringLiteral(TDX_CERT_DIR "/ca.pem");
    return h;
}

} // namespace tdx::test
