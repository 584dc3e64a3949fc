#pragma once

#include <QObject>
#include <QString>

namespace tdx {

// The call in progress (there is never more than one): the other party's number, the direction
// and whether it connected. The providers' event handlers drive it; the call pop-up, the
// recording, the alerts and the count observe it. Built before the features.
class CallState : public QObject {
    Q_OBJECT
public:
    enum Direction { Unknown = -1, Incoming = 0, Outgoing = 1 };

    using QObject::QObject;

    QString number() const { return m_number; }
    int direction() const { return m_direction; }
    bool connected() const { return m_connected; }
    // "c_flag" of the pages and reports: "1" for an incoming call, "0" otherwise.
    static QString cFlag(int direction) {
        return direction == Incoming ? QStringLiteral("1") : QStringLiteral("0");
    }

    // The call that ended last, as it was when it ended (the recording reported seconds later
    // belongs to it, whatever rings meanwhile).
    struct Ended {
        QString number;
        int direction = Unknown;
        bool connected = false;
    };
    Ended lastEnded() const { return m_ended; }

    // A new call rings (connected cleared).
    void ring(const QString &number, int direction);
    void setNumber(const QString &number);
    void setDirection(int direction);
    void setConnected(const QString &number, int direction);
    // The call's page is due: it connected, or the user placed it (an outgoing call shows its
    // page before the other end answers).
    void setLive(const QString &number, int direction);
    // The call ended; the state keeps its values until the next call, and remembers them.
    void end();

Q_SIGNALS:
    void ringing(const QString &number, int direction);
    void connectedChanged(const QString &number, int direction);
    void live(const QString &number, int direction);
    void ended(const QString &number, int direction, bool connected);

private:
    QString m_number;
    int m_direction = Unknown;
    bool m_connected = false;
    Ended m_ended;
};

} // namespace tdx
