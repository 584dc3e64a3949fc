#pragma once

#include <QString>

namespace tdx {

// Shared folders named "\\server\share…": Windows connects them to the drive K:; elsewhere the
// share is reached where it is mounted.
class NetworkDrive {
public:
    virtual ~NetworkDrive() = default;
    // The local folder that stands for the shared root, or empty when it cannot be reached.
    virtual QString map(const QString &uncRoot) = 0;
};

// Windows: WNetAddConnection2 of the root to "K:" (a disk resource, no user or password).
// Elsewhere: the share mounted under /mnt/<server>/<share>, /media/<server>/<share> or the
// desktop's own mounts (gvfs), with the rest of the path below it.
class SystemNetworkDrive final : public NetworkDrive {
public:
    QString map(const QString &uncRoot) override;
    // The candidate local folders for a root, first the most usual (for tests and diagnostics).
    static QStringList candidates(const QString &uncRoot, const QString &runtimeDir);
};

} // namespace tdx
