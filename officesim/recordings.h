#pragma once

#include "officesim/httpfront.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>

namespace officesim {

// Every recording the line made during this run. SK Broadband hands out an address per
// recording; LG U+ keeps recordings in the Centrex account of the desk until the client deletes
// them. The audio is a tone as long as the call was talked, whose pitch depends on the recording,
// so two calls never give the same bytes. A recording is handed out as the switches say: framed
// by its length, in chunks or up to the connection's close, with a pause half way.
class Recordings {
public:
    struct Recording {
        int id = 0;
        QString desk;  // the desk that recorded
        QString other; // the other party
        bool incoming = false;
        QDateTime start; // when the call was connected
        qint64 talkedMs = 1000;
        QString name;        // the Centrex record name (LG U+ only)
        bool listed = false; // still in the desk's Centrex record list
    };

    // A finished recording of a call; returns its id.
    int add(const QString &desk, const QString &other, bool incoming, const QDateTime &start,
            qint64 talkedMs = 1000);
    // The same, kept in the desk's Centrex list under "<ext>_<yyyyMMddHHmmss>_<other>.wav".
    int addCentrex(const QString &desk, const QString &other, bool incoming, const QDateTime &start,
                   qint64 talkedMs = 1000);

    const Recording *find(int id) const;
    const Recording *findCentrex(const QString &desk, const QString &name) const;
    // The desk's listed Centrex recordings, oldest first.
    QList<const Recording *> centrexList(const QString &desk) const;
    // Removes the named recordings from the desk's list; returns how many were listed.
    int deleteCentrex(const QString &desk, const QStringList &names);
    int count() const { return int(m_recordings.size()); }

    // The recording's file: 8 kHz mono 16-bit PCM as long as the call was talked.
    QByteArray wav(int id) const;
    // A RIFF/WAVE file of 8 kHz mono 16-bit PCM lasting `ms`, different for every id.
    static QByteArray tone(int id, qint64 ms);

    // How the next `times` recordings are handed out.
    struct Delivery {
        Response::Framing framing = Response::Framing::Length;
        int pauses = 0;  // silences within the body
        int pauseMs = 0; // the length of each
        int times = 0;   // how many downloads still get this delivery
    };
    void setDelivery(const Delivery &d) { m_delivery = d; }
    const Delivery &delivery() const { return m_delivery; }
    // The recording as a download answers it (the delivery switched on used once).
    Response serve(int id);

private:
    std::map<int, Recording> m_recordings;
    Delivery m_delivery;
    int m_next = 0;
};

} // namespace officesim
