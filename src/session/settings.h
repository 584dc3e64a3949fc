#pragma once

#include "platform/hosts.h"

#include <QString>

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
    QString path() const { return m_path; }

    // The hosts of this installation: officesim on loopback unless the file names others
    // ("service_http", "service_https", "centrex_host", "address_host", "line_host", "ca_file").
    Hosts hosts(const QString &appDir) const;

    // The raw stored text of a value (digits), for tests and diagnostics.
    QString raw(const QString &name) const;

private:
    QString m_path;
};

// The root of the recordings' shared tree ("serverpath"), as the recorder stores into it and the
// recording list reads it: a "\\server\share" path through its drive when that can be
// connected, else the path itself; empty when none is set.
QString recordShareRoot(const Settings &settings, NetworkDrive &drives);

} // namespace tdx
