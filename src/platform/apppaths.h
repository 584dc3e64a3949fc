#pragma once

#include <QString>

namespace tdx {

// The program's two folders. What ships with the program (pictures, certificates, the font, the
// sibling programs, the installed version and its notes) stays where it was installed; what the
// program writes (settings, logs, txt/, records, hd.code, calendar.txt …) goes to the application
// directory. In a portable install whose folder is writable they are one folder.
struct AppFolders {
    QString program; // the executable's folder
    QString data;    // the application directory

    enum class Home { Program, Data };
    // Which folder a program-relative name lives in.
    static Home homeOf(const QString &relative);
    // The name joined to its home (see AppPaths::file).
    QString file(const QString &relative) const;
    // For an executable's folder: a portable folder (its pictures beside the executable) is the
    // program folder, and the application directory too when it is writable. An installed
    // executable ("<prefix>/bin") finds what shipped in "<prefix>/share/tandrivox" and writes to
    // the user's data folder.
    static AppFolders choose(const QString &executableDir);
    // "<prefix>/share/tandrivox" for an installed executable's folder; empty for a portable one.
    static QString installedProgramDir(const QString &executableDir);
};

} // namespace tdx

namespace tdx::AppPaths {

// The application directory is the executable's folder when it is writable (the client is
// deployed as a portable install); otherwise a per-user data folder.
QString chooseAppDir(const QString &executableDir);

// "<executable name>.ini" in the application directory.
QString settingsFile(const QString &appDir, const QString &executableName);

// A program-relative name such as "log/log_20240105.txt" or "\txt\ver\1.02.47" joined to the
// application directory. Backslashes and leading separators in the relative name are accepted;
// ".." is resolved. A name that leaves the directory (or names a drive) gives an empty path.
QString file(const QString &appDir, const QString &relative);

} // namespace tdx::AppPaths
