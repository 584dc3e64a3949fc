#pragma once

#include "messaging/core/smssend.h"
#include "platform/gui/embeddedbrowser.h"
#include "session/actions.h"
#include "session/feature.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace tdx {

struct AppContext;
class PopupHost;
class Tsms1Frm;
class TsmsFrm;
class TselectsmsFrm;
class Tgroup_smsFrm;
class TsendListFrm;
class TkakaoFrm;

// The messaging feature: the SMS composers, the recipient picker, group SMS, the notice list and
// AlimTalk, each as its window lands.
class MessagingFeature : public QObject, public Feature {
    Q_OBJECT
public:
    struct Uses {
        LineActions &line;
        PopupHost &popups;
    };
    MessagingFeature(AppContext &ctx, Uses uses, QObject *parent = nullptr);
    ~MessagingFeature() override;

    // What other features ask of the messaging (see MessagingActions).
    void quickSms(const QString &number, const QString &text = {});
    void recipientPicker(const QString &mobiles, const QRect &anchor,
                         const RecipientTarget &target);
    bool recipientPickerOpen() const;
    void closeRecipientPicker();
    void groupSms(const QString &group);
    void smsToAll();
    void alimTalk();
    void alimTalkFor(const QString &customer, const QString &numbers);
    // The open notice list, if any.
    TsendListFrm *noticeList() const;
    // The AlimTalk window (created at its first use).
    TkakaoFrm *kakaoWindow();

    // The windows (created at their first use); tests reach them here.
    Tsms1Frm *quickDialog();
    TselectsmsFrm *picker();
    TsmsFrm *composer() const;
    Tgroup_smsFrm *groupWindow() const;
    // The send under way of the composer or group SMS (none when idle).
    SmsSend *bulkSend() const { return m_bulk; }
    void setBrowserFactory(BrowserFactory browsers) { m_browsers = std::move(browsers); }

    // Feature
    QList<LinkContribution> links() override;
    void shutdown() override;

private:
    // Sends a composer or group message, one line request per group, through the queue with its
    // progress and Cancel, logged as a batch; then tells the outcome.
    void sendBulk(const QStringList &groups, const QString &message, bool history);
    void group_sms(const QString &smsList, const QString &smsContent);
    // Shows the AlimTalk window for the logged-in user; with a customer and numbers, preset.
    void openAlimTalk(bool preset, const QString &customer, const QString &numbers);

    AppContext &m_ctx;
    Uses m_uses;
    BrowserFactory m_browsers;
    QPointer<Tsms1Frm> m_quick;
    QPointer<TselectsmsFrm> m_picker;
    QPointer<TsmsFrm> m_composer;
    QPointer<Tgroup_smsFrm> m_group;
    QPointer<SmsSend> m_bulk;
    QPointer<TkakaoFrm> m_kakao;
    RecipientTarget m_pickTarget; // where the picker's numbers go
};

} // namespace tdx
