#pragma once

#include "officesim/server.h"
#include "platform/hosts.h"

#include <QTemporaryDir>
#include <memory>

namespace tdx::test {

// officesim in this process on ephemeral ports, with a fresh SQLite file.
class OfficesimFixture {
public:
    explicit OfficesimFixture(officesim::Options options = {});
    ~OfficesimFixture();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    officesim::Server &server() { return *m_server; }
    officesim::Journal &journal() { return m_server->journal(); }

    // A copy of our IMS library in this fixture's folder with the line file that points it at
    // this officesim's line; the library's path (what the client's "ims_library" names). Each
    // fixture's copy is a library of its own, with its own connection.
    QString imsLibrary();
    // Copies the library into dir; with an address, writes the line file beside it.
    static QString placeImsLibrary(const QString &dir, const QString &lineAddress);

    // How many exception reports officesim stored under a label.
    int reports(const QString &label);
    // The commands desks sent on the line with that name (only the desk's, when given): their
    // fields after the name, joined by blanks.
    QStringList lineCommands(const QString &name, const QString &desk = {});

    // Hosts pointing the client at this officesim, trusting its CA.
    Hosts hosts() const;
    QString httpBase() const;
    QString httpsBase() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<officesim::Server> m_server;
    bool m_ok = false;
    QString m_error;
};

} // namespace tdx::test
