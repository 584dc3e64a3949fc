#pragma once

#include "protocol/linerecord.h"
#include "telephony/core/lgucontrol.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTimer>

class QTcpSocket;

namespace tdx {

// The control talking to officesim's telephone line on loopback instead of LG U+'s servers.
// Events arrive on the thread that owns it, as the real control raises them. Nothing here blocks
// the window: a login connects in the background and, while its server cannot be reached, tries
// again at growing intervals without raising events (the network-error event is for a link that
// drops).
class SimulatedLguControl final : public LguControl {
    Q_OBJECT
public:
    // lineAddress: "host:port" of the line.
    explicit SimulatedLguControl(QString lineAddress, QObject *parent = nullptr);
    ~SimulatedLguControl() override;

    void preLoginSetting(int dispatchId, qint16 value) override;
    bool Login(const QString &phone, const QString &password, const QString &extra) override;
    bool IsConnected() override;
    void Logout() override;
    void MakeCall(const QString &number, const QString &a, const QString &b) override;
    void SendSMS(const QString &kind, const QString &a, const QString &number,
                 const QString &message) override;
    void SendPeerMsg(const QString &kind, const QString &a, const QString &target,
                     const QString &text) override;
    void TransferCall(const QString &target) override;

    // The first wait before another connect after a failed one, doubled up to the second.
    void setRetryDelays(int firstMs, int maxMs);
    // Connect attempts made since construction (for tests of back-off).
    int connectAttempts() const { return m_attempts; }

private:
    void connectLine();
    void onConnected();
    void onConnectFailed();
    void onDisconnected();
    void send(const QStringList &fields);
    void onData();
    void dispatch(const QStringList &fields);

    QString m_address;
    QTcpSocket *m_socket;
    static constexpr qint64 kReadChunk = 64 * 1024;
    protocol::linerecord::Reader m_reader;
    bool m_oversizeTold = false;
    // The settings made before a login, once each, in the order they were made.
    QList<QPair<int, qint16>> m_settings;
    void sendSettings();
    QStringList m_login; // the LOGIN record while the link comes up
    QTimer m_retry;
    int m_firstRetryMs = 3000;
    int m_maxRetryMs = 60000;
    int m_retryMs = 3000;
    int m_attempts = 0;
    bool m_loggedIn = false;
    bool m_wanted = false;     // a login asked for the link and no logout came since
    bool m_expectOpen = false; // the link is up: its drop is a network error
};

} // namespace tdx
