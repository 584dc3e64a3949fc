#pragma once

// Windows only, not built on the development machines: the real LG U+ OpenAPI control hosted the
// way Qt hosts ActiveX controls (ActiveQt's QAxWidget), behind the same interface as the
// simulated one. Calls go by dispatch number, as the control's interface gives them.
#include "telephony/core/lgucontrol.h"

class QAxWidget;
class QWidget;

namespace tdx {

class AxLguControl final : public LguControl {
    Q_OBJECT
public:
    // host: the main window; the control lives in it as a 1 × 1 pixel child.
    explicit AxLguControl(QWidget *host);
    ~AxLguControl() override;

    // Whether the control could be created (it is registered on this PC).
    bool available() const;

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

private:
    QAxWidget *m_control;
};

} // namespace tdx
