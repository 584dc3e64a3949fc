/*
 * Holds the updater's logic that needs no widgets: parsing and comparing version texts, fetching
 * and checking the published package, and unpacking a package into the program folder. A version
 * text becomes a list of numeric parts, and both compare and installPackage go through
 * compareVersions, so an unparsable version reads as Unreadable or as a mismatch. downloadPackage
 * saves the package under a ".part" name and checks it against the manifest's size and SHA-256
 * before renaming it into place. installPackage parses and checks every entry before its first
 * write, then writes the files through QSaveFile and writes version.txt last, from the package's
 * own header.
 */
#include "update/core/versioncheck.h"

#include "service/httpclient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <filesystem>

namespace tdx::update {

namespace {

// Splits on dots after trimming; an empty part, a non-digit or a part of more than nine digits
// gives nothing, so each part fits in qulonglong. For " 1.02.47\n" the result is {1, 2, 47}.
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
    // The loop runs to the longer list, with value(i, 0) padding the shorter one: "1.10" against
    // "1.9" gives 10 > 9 and returns 1, while "1.0" against "1" ends at 0.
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
    // A published version that is older also counts as Current, so no downgrade is offered.
    return *c < 0 ? Finding::Newer : Finding::Current;
}

std::optional<QString> installedVersion(const QString &versionFile) {
    QFile f(versionFile);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The bytes are read as Latin-1; trimming drops the CRLF that installPackage writes after the
    // version.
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
    // A missing size leaves sized false; an extra field, a negative size or a hash that is not 64
    // characters long rejects the manifest before any download.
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
    // addData reads the whole file; then the size is compared, and the lowercase hex digest is
    // checked against the lowercased manifest hash.
    if (!in.open(QIODevice::ReadOnly) || !hash.addData(&in) || in.size() != size ||
        hash.result().toHex() != sha) {
        in.close();
        QFile::remove(part);
        return {false, QStringLiteral("the package does not match its manifest")};
    }
    // The file is closed before the rename so that it is not still held open.
    in.close();
    // One step that replaces a package already there: never a moment without one.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(part.toStdU16String()),
                            std::filesystem::path(file.toStdU16String()), error);
    // On failure the ".part" copy is removed and an error is returned.
    if (error) {
        QFile::remove(part);
        return {false, QStringLiteral("the package cannot be put in place")};
    }
    return {true, {}};
}

namespace {

// A path inside the program folder: relative, forward slashes, no empty, "." or ".." part.
bool safePath(const QByteArray &path) {
    if (path.isEmpty() || path.startsWith('/') || path.contains('\\') || path.contains(':'))
        return false;
    for (const QByteArray &part : path.split('/'))
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

} // namespace

InstallResult installPackage(const QByteArray &package, const QString &programDir,
                             const QString &expectedVersion) {
    const QByteArray magic = "TANDRIVOX-PACKAGE ";
    qsizetype at = package.indexOf('\n');
    // The first line is the magic prefix followed by the version; at points at that line's break,
    // and a package without a break is refused.
    if (!package.startsWith(magic) || at < 0)
        return {false, QStringLiteral("not a package"), {}};
    const QString version = QString::fromUtf8(package.mid(magic.size(), at - magic.size()));
    // An unreadable version compares as nothing, which is also not 0, so it is refused like a
    // mismatch.
    if (compareVersions(version, expectedVersion) != 0)
        return {false, QStringLiteral("the package holds version ") + version, {}};
    ++at;
    // Read every entry first: nothing is written for a package that is not whole and sound.
    struct Entry {
        QString path;
        QByteArray bytes;
    };
    QList<Entry> entries;
    // Each entry is a path line, a decimal size line and that many raw bytes. For
    // "bin/a.dll\n3\nxyz" the path ends at the first break and the size 3 at the second, and at
    // moves past the three bytes to the next entry.
    while (at < package.size()) {
        const qsizetype pathEnd = package.indexOf('\n', at);
        // A missing path break or size break means the package stops inside an entry.
        const qsizetype sizeEnd = pathEnd < 0 ? -1 : package.indexOf('\n', pathEnd + 1);
        if (sizeEnd < 0)
            return {false, QStringLiteral("a cut entry"), {}};
        const QByteArray path = package.mid(at, pathEnd - at);
        bool sized = false;
        const qint64 size = package.mid(pathEnd + 1, sizeEnd - pathEnd - 1).toLongLong(&sized);
        if (!safePath(path))
            return {false,
                    QStringLiteral("a path outside the program: ") + QString::fromUtf8(path),
                    {}};
        // The size may not exceed the bytes left after the size line, so a short package is
        // refused rather than read as a shorter file.
        if (!sized || size < 0 || size > package.size() - sizeEnd - 1)
            return {false, QStringLiteral("a cut entry"), {}};
        const QString rel = QString::fromUtf8(path);
        // version.txt is refused inside the package so that only the final step below writes it,
        // after every other file.
        if (rel.compare(QLatin1String("version.txt"), Qt::CaseInsensitive) == 0)
            return {false, QStringLiteral("the package may not hold version.txt"), {}};
        entries.append({rel, package.mid(sizeEnd + 1, size)});
        at = sizeEnd + 1 + size;
    }
    InstallResult out;
    const QDir dir(programDir);
    // put creates the parent folders and writes through QSaveFile, whose commit replaces the file
    // whole; a failed write leaves the old file as it was.
    auto put = [&](const QString &rel, const QByteArray &bytes) {
        const QString file = dir.filePath(rel);
        if (!QDir().mkpath(QFileInfo(file).path()))
            return false;
        QSaveFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    };
    // A failed write stops with ok false. written then lists the files already replaced, and
    // version.txt still holds the old version.
    for (const Entry &e : entries) {
        if (!put(e.path, e.bytes)) {
            out.error = QStringLiteral("cannot write ") + e.path;
            return out;
        }
        out.written << e.path;
    }
    // The version is written with a CRLF ending, which installedVersion trims when it reads the
    // file back.
    if (!put(QStringLiteral("version.txt"), version.toUtf8() + "\r\n")) {
        out.error = QStringLiteral("cannot write version.txt");
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace tdx::update
