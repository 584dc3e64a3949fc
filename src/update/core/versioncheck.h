#pragma once

#include "platform/hosts.h"

#include <QString>
#include <QStringList>
#include <optional>

// The update check without widgets: version texts, the published version, the package.
namespace tdx::update {

// A version text ("1.02.47") compared part by part as numbers, so "1.10" is newer than "1.9" and
// "2.0.0" newer than "1.02.47"; a missing part counts as 0. Blanks and line breaks around a text
// do not count. <0, 0 or >0 as a is older, the same or newer; nothing when either is not a
// version (empty, a part that is not digits, an empty part).
std::optional<int> compareVersions(const QString &a, const QString &b);

// What the automatic check found.
enum class Finding {
    Newer,      // the service publishes a newer version: ask to update
    Current,    // the same or an older one: nothing to do
    Unreadable, // no answer, or a text that is no version, or no installed version
};
Finding compare(const std::optional<QString> &installed, const std::optional<QString> &published);

inline const QString kPackagePath = QStringLiteral("/Tandrivox/update/package");
inline const QString kManifestPath = QStringLiteral("/Tandrivox/update/package.sha256");
inline const QString kNotesPath = QStringLiteral("/Tandrivox/update/update.txt");

// The installed version: "version.txt" trimmed; nothing when the file cannot be read.
std::optional<QString> installedVersion(const QString &versionFile);

// The published package, fetched whole and checked against the manifest's size and SHA-256
// before it takes the name `file`; nothing is left under that name otherwise, and a package
// already there stays until a good one replaces it.
struct PackageResult {
    bool ok = false;
    QString error;
};
PackageResult downloadPackage(const Hosts &hosts, const QString &file, int timeoutMs = 30000);

// Installs a checked package into the program folder: each file under a temporary name and then
// renamed over the old one, "version.txt" last, so an update cut short still reads as the old
// version and is offered again. A path that leaves the folder (absolute, "..", a drive) refuses
// the whole package before anything is written; so does a package of another version than
// `expectedVersion`.
struct InstallResult {
    bool ok = false;
    QString error;
    QStringList written; // the files replaced, relative, in package order
};
InstallResult installPackage(const QByteArray &package, const QString &programDir,
                             const QString &expectedVersion);

} // namespace tdx::update
