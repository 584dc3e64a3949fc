#include "platform/apppaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tdx::AppPaths {

static bool isWritableDir(const QString &dir) {
    if (!QFileInfo(dir).isDir())
        return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".writable-XXXXXX")));
    return probe.open();
}

QString chooseAppDir(const QString &executableDir) {
    if (isWritableDir(executableDir))
        return QDir::cleanPath(executableDir);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return QDir::cleanPath(data);
}

QString settingsFile(const QString &appDir, const QString &executableName) {
    QString base = QFileInfo(executableName).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("Tandrivox");
    return QDir(appDir).filePath(base + QStringLiteral(".ini"));
}

QString file(const QString &appDir, const QString &relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    // A drive ("C:") would make the name absolute on Windows.
    if (rel.size() >= 2 && rel.at(1) == QLatin1Char(':'))
        return {};
    // ".." is resolved before joining, and a name that climbs out of the directory has no file
    // here: reading or writing the empty name fails instead of touching a file outside.
    rel = QDir::cleanPath(rel);
    if (rel == QLatin1String("..") || rel.startsWith(QLatin1String("../")))
        return {};
    if (rel == QLatin1String("."))
        rel.clear();
    return QDir::cleanPath(QDir(appDir).filePath(rel));
}

} // namespace tdx::AppPaths

namespace tdx {

AppFolders::Home AppFolders::homeOf(const QString &relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    rel = QDir::cleanPath(rel).toLower();
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    static const QStringList folders{QStringLiteral("img"), QStringLiteral("certs")};
    static const QStringList files{
        QStringLiteral("nanumgothic.ttf"), QStringLiteral("version.txt"),
        QStringLiteral("txt/update.txt"),  QStringLiteral("u_client.exe"),
        QStringLiteral("alrim.exe"),       QStringLiteral("lgubaseopenapi.ocx")};
    const QString first = rel.section(QLatin1Char('/'), 0, 0);
    if (folders.contains(first) || files.contains(rel))
        return Home::Program;
    return Home::Data;
}

QString AppFolders::file(const QString &relative) const {
    return AppPaths::file(homeOf(relative) == Home::Program ? program : data, relative);
}

QString AppFolders::installedProgramDir(const QString &executableDir) {
    // A portable folder carries its pictures beside the executable.
    const QDir exe(executableDir);
    if (exe.exists(QStringLiteral("img")))
        return {};
    // An installed program (/usr/bin/tandrivox) keeps what it shipped in the shared data folder
    // of the same prefix, found relative to the executable so that an unpacked package runs
    // from wherever it was unpacked.
    const QString shared = QDir::cleanPath(exe.filePath(QStringLiteral("../share/tandrivox")));
    return QFileInfo(QDir(shared).filePath(QStringLiteral("img"))).isDir() ? shared : QString();
}

AppFolders AppFolders::choose(const QString &executableDir) {
    const QString installed = installedProgramDir(executableDir);
    if (installed.isEmpty())
        return {QDir::cleanPath(executableDir), AppPaths::chooseAppDir(executableDir)};
    // Never beside an installed executable, even when it could be written (as root).
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return {installed, QDir::cleanPath(data)};
}

} // namespace tdx
