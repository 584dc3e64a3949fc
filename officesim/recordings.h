#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>

namespace officesim {

// Every recording the line made during this run. SK Broadband hands out an address per
// recording; LG U+ keeps recordings in the Centrex account of the desk until the client deletes
// them. The audio is a short tone whose pitch depends on the recording, so two calls never give
// the same bytes.
class Recordings {
public:
    struct Recording {
        int id = 0;
        QString desk;  // the desk that recorded
        QString other; // the other party
        bool incoming = false;
        QDateTime start;     // when the call was connected
        QString name;        // the Centrex record name (LG U+ only)
        bool listed = false; // still in the desk's Centrex record list
    };

    // A finished recording of a call; returns its id.
    int add(const QString &desk, const QString &other, bool incoming, const QDateTime &start);
    // The same, kept in the desk's Centrex list under "<ext>_<yyyyMMddHHmmss>_<other>.wav".
    int addCentrex(const QString &desk, const QString &other, bool incoming,
                   const QDateTime &start);

    const Recording *find(int id) const;
    const Recording *findCentrex(const QString &desk, const QString &name) const;
    // The desk's listed Centrex recordings, oldest first.
    QList<const Recording *> centrexList(const QString &desk) const;
    // Removes the named recordings from the desk's list; returns how many were listed.
    int deleteCentrex(const QString &desk, const QStringList &names);
    int count() const { return int(m_recordings.size()); }

    // One second of 8 kHz mono 16-bit PCM in a RIFF/WAVE file, different for every id.
    static QByteArray wav(int id);

private:
    std::map<int, Recording> m_recordings;
    int m_next = 0;
};

} // namespace officesim
