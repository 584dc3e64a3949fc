/*
 * Holds the current call's number, direction and connection flag and announces changes. ring
 * clears connected and emits ringing; setConnected emits connectedChanged, then live; setLive
 * emits only live. setNumber and setDirection change the state silently.
 */
#include "session/callstate.h"

namespace tdx {

void CallState::ring(const QString &number, int direction) {
    m_number = number;
    m_direction = direction;
    m_connected = false;
    Q_EMIT ringing(number, direction);
}

void CallState::setNumber(const QString &number) {
    m_number = number;
}

void CallState::setDirection(int direction) {
    m_direction = direction;
}

void CallState::setConnected(const QString &number, int direction) {
    m_number = number;
    m_direction = direction;
    m_connected = true;
    Q_EMIT connectedChanged(number, direction);
    Q_EMIT live(number, direction);
}

void CallState::setLive(const QString &number, int direction) {
    m_number = number;
    m_direction = direction;
    Q_EMIT live(number, direction);
}

void CallState::end() {
    // The snapshot is stored before ended is emitted, so handlers can read it. The current number,
    // direction and flag are kept as they are.
    m_ended = {m_number, m_direction, m_connected};
    Q_EMIT ended(m_number, m_direction, m_connected);
}

} // namespace tdx
