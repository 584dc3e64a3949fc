#include "update/core/versioncheck.h"

#include "service/httpclient.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <filesystem>

namespace tdx::update {

namespace {

std::optional<QList<qulonglong>> parts(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QList<qulonglong> out;
    for (const QString &p : t.split(QLatin1Char('.'))) {
        if (p.isEmpty() || p.size() > 9)
            return std::nullopt;
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        out << p.toULongLong();
    }
    return out;
}

} // namespace

std::optional<int> compareVersions(const QString &a, const QString &b) {
    const auto pa = parts(a), pb = parts(b);
    if (!pa || !pb)
        return std::nullopt;
    for (qsizetype i = 0; i < qMax(pa->size(), pb->size()); ++i) {
        const qulonglong x = pa->value(i, 0), y = pb->value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

Finding compare(const std::optional<QString> &installed, const std::optional<QString> &published) {
    if (!installed || !published)
        return Finding::Unreadable;
    const auto c = compareVersions(*installed, *published);
    if (!c)
        return Finding::Unreadable;
    return *c < 0 ? Finding::Newer : Finding::Current;
}

std::optional<QString> installedVersion(const QString &versionFile) {
    QFile f(versionFile);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromLatin1(f.readAll()).trimmed();
}

PackageResult downloadPackage(const Hosts &hosts, const QString &file, int timeoutMs) {
    const HttpClient http(hosts);
    const HttpReply manifest =
        http.get(hosts.service(Hosts::Scheme::Https, kManifestPath), timeoutMs);
    if (!manifest.ok)
        return {false, QStringLiteral("no manifest: ") + manifest.error};
    // "<sha-256 in hex> <size>"
    const QList<QByteArray> fields = manifest.body.simplified().split(' ');
    bool sized = false;
    const qint64 size = fields.value(1).toLongLong(&sized);
    const QByteArray sha = fields.value(0).toLower();
    if (fields.size() != 2 || !sized || size < 0 || sha.size() != 64)
        return {false, QStringLiteral("unreadable manifest")};

    // The package arrives under a name of its own and takes the real name only once checked.
    const QString part = file + QStringLiteral(".part");
    const HttpReply got =
        http.download(hosts.service(Hosts::Scheme::Https, kPackagePath), part, timeoutMs);
    if (!got.ok) {
        QFile::remove(part);
        return {false, QStringLiteral("download failed: ") + got.error};
    }
    QFile in(part);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!in.open(QIODevice::ReadOnly) || !hash.addData(&in) || in.size() != size ||
        hash.result().toHex() != sha) {
        in.close();
        QFile::remove(part);
        return {false, QStringLiteral("the package does not match its manifest")};
    }
    in.close();
    // One step that replaces a package already there: never a moment without one.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(part.toStdU16String()),
                            std::filesystem::path(file.toStdU16String()), error);
    if (error) {
        QFile::remove(part);
        return {false, QStringLiteral("the package cannot be put in place")};
    }
    return {true, {}};
}

} // namespace tdx::update
