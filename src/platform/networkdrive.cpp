/*
 * Resolves a UNC root to a local folder. Windows connects the root to K:; other systems try the
 * mount points from candidates in order and take the first one that exists as a folder.
 */
#include "platform/networkdrive.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#include <winnetwk.h>
#endif

namespace tdx {

QStringList SystemNetworkDrive::candidates(const QString &uncRoot, const QString &runtimeDir) {
    QString path = uncRoot;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1String("//")))
        return {};
    // After the leading "//", the first two non-empty parts are the server and the share. For
    // example, "\\srv\data\in" gives server "srv", share "data" and rest "in".
    const QStringList parts = path.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return {};
    const QString server = parts[0], share = parts[1];
    const QString rest = parts.mid(2).join(QLatin1Char('/'));
    auto below = [&](const QString &mount) {
        return rest.isEmpty() ? mount : mount + QLatin1Char('/') + rest;
    };
    // For that example, the first candidates are "/mnt/srv/data/in" and then "/media/srv/data/in".
    QStringList out{below(QStringLiteral("/mnt/%1/%2").arg(server, share)),
                    below(QStringLiteral("/media/%1/%2").arg(server, share))};
    if (!runtimeDir.isEmpty())
        out << below(runtimeDir + QStringLiteral("/gvfs/smb-share:server=%1,share=%2")
                                      .arg(server.toLower(), share.toLower()));
    return out;
}

QString SystemNetworkDrive::map(const QString &uncRoot) {
#ifdef Q_OS_WIN
    NETRESOURCEW resource{};
    resource.dwType = RESOURCETYPE_DISK;
    std::wstring local = L"K:";
    std::wstring remote = uncRoot.toStdWString();
    resource.lpLocalName = local.data();
    resource.lpRemoteName = remote.data();
    // Any result other than NO_ERROR gives an empty path; on success the drive letter itself
    // stands for the root.
    return WNetAddConnection2W(&resource, nullptr, nullptr, 0) == NO_ERROR ? QStringLiteral("K:")
                                                                           : QString();
#else
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    for (const QString &c : candidates(uncRoot, runtime))
        if (QFileInfo(c).isDir())
            return c;
    return {};
#endif
}

} // namespace tdx
