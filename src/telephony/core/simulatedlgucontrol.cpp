/*
 * Carries the LG U+ control over a TCP link to a simulated line: each command is written to the
 * socket as one line record, and each record read back becomes the matching control event. A login
 * stores its LOGIN record, and whenever the link comes up onConnected sends HELLO, the settings
 * and that record. Three flags hold the state: m_wanted (a login asked for the link), m_expectOpen
 * (the link is up, so a drop is a network error) and m_loggedIn (a loginresult event came). Failed
 * connects retry on a single-shot timer. A dropped link clears m_wanted and leaves reconnecting to
 * the client.
 */
#include "telephony/core/simulatedlgucontrol.h"

#include "protocol/linerecord.h"

#include <QTcpSocket>

namespace tdx {

SimulatedLguControl::SimulatedLguControl(QString lineAddress, QObject *parent)
    : LguControl(parent), m_address(std::move(lineAddress)), m_socket(new QTcpSocket(this)) {
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &SimulatedLguControl::connectLine);
    connect(m_socket, &QTcpSocket::connected, this, &SimulatedLguControl::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &SimulatedLguControl::onData);
    connect(m_socket, &QTcpSocket::disconnected, this, &SimulatedLguControl::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        // A connect that fails; a link that was up reports through disconnected().
        if (!m_expectOpen)
            onConnectFailed();
    });
}

// Signals are cut and the flags cleared before the abort, so the abort neither emits a network
// error nor starts a retry while the object is destroyed.
SimulatedLguControl::~SimulatedLguControl() {
    m_expectOpen = false;
    m_wanted = false;
    m_socket->disconnect(this);
    m_socket->abort();
}

void SimulatedLguControl::setRetryDelays(int firstMs, int maxMs) {
    m_firstRetryMs = m_retryMs = firstMs;
    m_maxRetryMs = maxMs;
}

// Nothing starts unless a login wants the link and no connect is under way or up, so a timer tick
// and a Login cannot open two links. The address splits at its last colon, and a port that does
// not parse becomes 0.
void SimulatedLguControl::connectLine() {
    if (!m_wanted || m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    ++m_attempts;
    const qsizetype colon = m_address.lastIndexOf(QLatin1Char(':'));
    m_socket->connectToHost(m_address.left(colon), m_address.mid(colon + 1).toUShort());
}

// Each link starts with an empty reader and a fresh oversize notice, and the back-off is reset.
// The settings go before LOGIN so the line has them when it logs in.
void SimulatedLguControl::onConnected() {
    m_reader.clear();
    m_oversizeTold = false;
    m_retryMs = m_firstRetryMs;
    m_expectOpen = true;
    send({QStringLiteral("HELLO"), QStringLiteral("lgu")});
    sendSettings();
    if (!m_login.isEmpty())
        send(m_login);
}

// With the default delays of 3000 and 60000 ms, the waits run 3, 6, 12, 24 and 48 s, then 60 s
// each time. The abort returns the socket to UnconnectedState, which connectLine requires.
void SimulatedLguControl::onConnectFailed() {
    m_socket->abort();
    if (!m_wanted)
        return;
    // The server cannot be reached: try again later, less often the longer it stays away.
    m_retry.start(m_retryMs);
    m_retryMs = qMin(m_retryMs * 2, m_maxRetryMs);
}

// Only the drop of a link that onConnected opened reports an error. That drop clears m_wanted, so
// nothing reconnects until the next Login.
void SimulatedLguControl::onDisconnected() {
    m_loggedIn = false;
    if (!m_expectOpen)
        return;
    m_expectOpen = false;
    // The link dropped: the client logs in again when it decides to (its reconnect timer).
    m_wanted = false;
    Q_EMIT OnSendNetworkErrorEvent();
}

// Records are dropped, not queued, while the link is down; onConnected sends the settings and the
// login again.
void SimulatedLguControl::send(const QStringList &fields) {
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(protocol::linerecord::encode(fields));
}

// A repeated id keeps its first position and takes the new value, so (40, 15) then (40, 20) leaves
// the single entry (40, 20).
void SimulatedLguControl::preLoginSetting(int dispatchId, qint16 value) {
    for (auto &s : m_settings)
        if (s.first == dispatchId) {
            s.second = value;
            return;
        }
    m_settings.append({dispatchId, value});
}

void SimulatedLguControl::sendSettings() {
    for (const auto &[id, value] : std::as_const(m_settings))
        send({QStringLiteral("SETTING"), QString::number(id), QString::number(value)});
}

// The result is always true; the outcome arrives later as a loginresult event. When no retry is
// pending, a connect starts now; otherwise the retry's tick connects.
bool SimulatedLguControl::Login(const QString &phone, const QString &password, const QString &) {
    m_wanted = true;
    m_login = {QStringLiteral("LOGIN"), phone, password};
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        sendSettings();
        send(m_login);
    } else if (!m_retry.isActive()) {
        connectLine();
    }
    return true;
}

bool SimulatedLguControl::IsConnected() {
    return m_loggedIn && m_socket->state() == QAbstractSocket::ConnectedState;
}

// The flags are cleared before the disconnect, so the drop it causes raises no network error. The
// flush writes LOGOUT out first.
void SimulatedLguControl::Logout() {
    send({QStringLiteral("LOGOUT")});
    m_loggedIn = false;
    m_wanted = false;
    m_expectOpen = false;
    m_login.clear();
    m_retry.stop();
    m_retryMs = m_firstRetryMs;
    // A logged-out control keeps no link: the next login opens a new one.
    m_socket->flush();
    m_socket->disconnectFromHost();
}

void SimulatedLguControl::MakeCall(const QString &number, const QString &, const QString &) {
    send({QStringLiteral("MAKECALL"), number});
}

void SimulatedLguControl::SendSMS(const QString &kind, const QString &a, const QString &number,
                                  const QString &message) {
    send({QStringLiteral("SENDSMS"), kind, a, number, message});
}

void SimulatedLguControl::SendPeerMsg(const QString &, const QString &, const QString &target,
                                      const QString &text) {
    send({QStringLiteral("PEERMSG"), target, text});
}

void SimulatedLguControl::TransferCall(const QString &target) {
    send({QStringLiteral("TRANSFER"), target});
}

void SimulatedLguControl::onData() {
    // Bytes that arrive while a handler runs (it may wait for the service) are read here too:
    // the socket does not announce them again while this runs.
    do {
        m_reader.feed(m_socket->read(kReadChunk));
        // A record longer than any the line sends is none of its: told once per link.
        if (m_reader.takeDropped() > 0 && !std::exchange(m_oversizeTold, true))
            Q_EMIT OnSendEtcEvent(QStringLiteral("except=|line record over %1 bytes dropped|")
                                      .arg(protocol::linerecord::kMaxRecord),
                                  QString());
        while (m_reader.hasNext())
            dispatch(protocol::linerecord::decode(m_reader.next()));
    } while (m_socket->bytesAvailable() > 0);
}

// Missing fields read as empty strings. A loginresult sets m_loggedIn before it emits, so
// IsConnected is already true in its handlers.
void SimulatedLguControl::dispatch(const QStringList &f) {
    if (f.value(0) != QLatin1String("EVENT"))
        return;
    const QString name = f.value(1), payload = f.value(2), value = f.value(3);
    if (name == QLatin1String("ring"))
        Q_EMIT OnSendRingEvent(payload);
    else if (name == QLatin1String("channellist"))
        Q_EMIT OnSendChannelListEvent(payload);
    else if (name == QLatin1String("channelout"))
        Q_EMIT OnSendChannelOutEvent(payload);
    else if (name == QLatin1String("loginresult")) {
        m_loggedIn = true;
        Q_EMIT OnSendLoginResultEvent(payload);
    } else if (name == QLatin1String("commandresult"))
        Q_EMIT OnSendCommandResultEvent(payload);
    else if (name == QLatin1String("sms"))
        Q_EMIT OnSendSMSEvent(payload);
    else if (name == QLatin1String("peermsg"))
        Q_EMIT OnSendPeerMsgEvent(payload);
    else if (name == QLatin1String("dtmf"))
        Q_EMIT OnSendDtmfEvent(payload);
    else if (name == QLatin1String("cmderror"))
        Q_EMIT OnSendCmdErrorEvent(payload, value);
    else
        Q_EMIT OnSendEtcEvent(name, payload);
}

} // namespace tdx
