#pragma once

#include "platform/hosts.h"

#include <QString>
#include <QStringList>

namespace tdx {

class NetworkDrive;

// The settings file: "<executable name>.ini" next to the executable, one section per value,
// key "String", the value scrambled with the fixed scrambler. Every read and write opens the
// file anew; nothing is cached.
class Settings {
public:
    explicit Settings(QString iniPath) : m_path(std::move(iniPath)) {}

    // A name that could not stand as a section header of its own reads empty and is not written.
    QString read(const QString &name) const;
    bool write(const QString &name, const QString &value);
    static bool validName(const QString &name);
    // Every name the program reads from the file: what the command line may set.
    static const QStringList &knownNames();
    QString path() const { return m_path; }

    // The hosts of this installation: officesim on loopback unless the file names others
    // ("service_http", "service_https", "centrex_host", "address_host", "line_host", "ca_file").
    Hosts hosts(const QString &appDir) const;

    // The raw stored text of a value (digits), for tests and diagnostics.
    QString raw(const QString &name) const;

    // ---- the values whose meaning several parts of the program share
    // "u_sk" = "1": SK Broadband serves the line, else LG U+.
    bool skBroadband() const;
    void setSkBroadband(bool on);
    // "u_sk" as every show leaves it: "0" or "1" (anything but empty and "0" meant SK Broadband).
    // True for SK Broadband.
    bool normaliseProvider();
    // "record" = "1": the calls are recorded.
    bool autoRecord() const;
    // "chk_busy" = "chk": unanswered incoming calls count as missed.
    bool countMissedCalls() const;
    // "innernum" = "chk": colleagues' ringing calls are shown too.
    bool allIncomingCalls() const;
    // "serverpath": the shared folder of the recordings, as typed.
    QString sharedFolder() const;
    // "upluspass": the LG U+ Centrex password; "sha512": its digest as the Centrex login sends it.
    QString telephonyPassword() const;
    QString telephonyDigest() const;

private:
    QString m_path;
};

// The root of the recordings' shared tree ("serverpath"), as the recorder stores into it and the
// recording list reads it: a "\\server\share" path through its drive when that can be
// connected, else the path itself; empty when none is set.
QString recordShareRoot(const Settings &settings, NetworkDrive &drives);

} // namespace tdx
