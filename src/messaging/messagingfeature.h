#pragma once

#include "session/actions.h"

#include <QObject>

namespace tdx {

struct AppContext;
class PopupHost;

// The messaging feature: the SMS composers, the recipient picker, group SMS, the notice list and
// AlimTalk, each as its window lands.
class MessagingFeature : public QObject, public MessagingActions {
    Q_OBJECT
public:
    struct Uses {
        LineActions &line;
        PopupHost &popups;
    };
    MessagingFeature(AppContext &ctx, Uses uses, QObject *parent = nullptr);

    // MessagingActions
    void quickSms(const QString &number, const QString &text = {}) override;
    void recipientPicker(const QString &mobiles, const QRect &anchor) override;
    bool recipientPickerOpen() const override;
    void closeRecipientPicker() override;
    void groupSms() override;
    void smsToAll() override;
    void alimTalk() override;

private:
    AppContext &m_ctx;
    Uses m_uses;
};

} // namespace tdx
