/*
 * Applies the client's desktop changes. On Windows it writes registry keys opened with QSettings
 * in native format; elsewhere it writes a start entry file in an autostart folder and uses Qt's
 * application font database. The autostart folder is fixed at construction, and entryFile derives
 * the entry's path from it, so setAutostart, autostart and firstShowSetup all work on that one
 * folder. removeFont only undoes the font that the last successful addFont registered.
 */
#include "platform/desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <QSettings>
#include <windows.h>
#endif

namespace tdx {

SystemDesktop::SystemDesktop(QString autostartDir) : m_autostartDir(std::move(autostartDir)) {
    // An empty folder means the user's config location plus "autostart", for example
    // "~/.config/autostart" on Linux.
    if (m_autostartDir.isEmpty())
        m_autostartDir = QDir(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation))
                             .filePath(QStringLiteral("autostart"));
}

QString SystemDesktop::entryFile() const {
    return QDir(m_autostartDir).filePath(QStringLiteral("tandrivox.desktop"));
}

void SystemDesktop::firstShowSetup(const QString &executableName) {
#ifdef Q_OS_WIN
    QSettings emulation(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\"
                                       "Internet Explorer\\MAIN\\FeatureControl\\"
                                       "FEATURE_BROWSER_EMULATION"),
                        QSettings::NativeFormat);
    emulation.setValue(executableName, 11000);
    QSettings run(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\"
                                 "CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    run.remove(QStringLiteral("VORNEL"));
    QSettings policies(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\"
                                      "CurrentVersion\\Policies\\System"),
                       QSettings::NativeFormat);
    // Linked connections are set only when the policies key already holds values.
    if (!policies.childKeys().isEmpty())
        policies.setValue(QStringLiteral("EnableLinkedConnections"), 1);
    // sync forces the emulation value to be written, so its status shows whether the store
    // accepted it.
    emulation.sync();
    if (emulation.status() != QSettings::NoError)
        throw std::runtime_error("registry not writable");
#else
    // The embedded browser and network drives need nothing here; an old start entry of the
    // previous product name is removed.
    Q_UNUSED(executableName);
    QFile::remove(QDir(m_autostartDir).filePath(QStringLiteral("vornel.desktop")));
#endif
}

void SystemDesktop::removeOldShortcut() {
#ifdef Q_OS_WIN
    const QString lnk = QStringLiteral(
        "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\Tandrivox.lnk");
    // A missing shortcut is not an error; only a shortcut that exists and cannot be removed
    // throws.
    if (QFile::exists(lnk) && !QFile::remove(lnk))
        throw std::runtime_error("cannot delete the old start-up shortcut");
#endif
}

void SystemDesktop::setAutostart(bool on, const QString &command) {
#ifdef Q_OS_WIN
    QSettings run(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\"
                                 "CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    // The command is stored with native separators, so "C:/App/t.exe" is written as
    // "C:\App\t.exe".
    if (on)
        run.setValue(QStringLiteral("Tandrivox"), QDir::toNativeSeparators(command));
    else
        run.remove(QStringLiteral("Tandrivox"));
    run.sync();
    // sync flushes the change so that a refused write shows in the status and throws.
    if (run.status() != QSettings::NoError)
        throw std::runtime_error("액세스가 거부되었습니다.");
#else
    // Turning autostart off removes the entry; the result of the removal is not checked, so a
    // missing file is no error.
    if (!on) {
        QFile::remove(entryFile());
        return;
    }
    if (!QDir().mkpath(m_autostartDir))
        throw std::runtime_error("cannot create the autostart folder");
    const QString exec = desktopExec(command); // throws before anything is written
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry as it was.
    QSaveFile f(entryFile());
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(f.errorString().toStdString());
    f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Tandrivox\nExec=%1\n"
                           "X-GNOME-Autostart-enabled=true\n")
                .arg(exec)
                .toUtf8());
    if (!f.commit())
        throw std::runtime_error(f.errorString().toStdString());
#endif
}

QString desktopExec(const QString &program) {
    QString quoted;
    // Each character is checked and escaped on its own. For example, "/opt/a$b" becomes
    // "/opt/a\$b"; after the backslash doubling below, the result is "/opt/a\\$b" in quotes.
    for (const QChar c : program) {
        // A line break would end the entry's line and start one of the path's choosing.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw std::runtime_error("the program path holds a control character");
        // Inside double quotes a quote, backquote, dollar sign and backslash are escaped with
        // a backslash; a percent sign would be a field code.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A percent sign is doubled, so "50%" becomes "50%%".
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    // The value is a string of the entry too, whose own escaping doubles each backslash.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool SystemDesktop::autostart() const {
#ifdef Q_OS_WIN
    QSettings run(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\"
                                 "CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    return run.contains(QStringLiteral("Tandrivox"));
#else
    // Autostart counts as on whenever the entry file exists, whatever it contains.
    return QFile::exists(entryFile());
#endif
}

bool SystemDesktop::addFont(const QString &file) {
    if (!QFileInfo::exists(file))
        return false;
    // addApplicationFont returns -1 on failure, so the stored id also marks whether a font is
    // loaded.
    m_fontId = QFontDatabase::addApplicationFont(file);
    return m_fontId >= 0;
}

// The file argument is ignored; the id from the last addFont decides what is removed, and
// resetting it to -1 makes a second call do nothing.
void SystemDesktop::removeFont(const QString &) {
    if (m_fontId >= 0)
        QFontDatabase::removeApplicationFont(m_fontId);
    m_fontId = -1;
}

bool underDebugger() {
#ifdef Q_OS_WIN
    return IsDebuggerPresent();
#else
    // A process counts as traced when the TracerPid line of /proc/self/status holds a non-zero id;
    // an unreadable file or a missing line counts as not traced.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toInt() != 0;
    return false;
#endif
}

} // namespace tdx
