#pragma once

#include "session/actions.h"
#include "session/feature.h"

#include <QObject>
#include <QPointer>

namespace tdx {

struct AppContext;
class PopupHost;
class TsendListFrm;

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

    // What other features ask of the messaging (see MessagingActions).
    void quickSms(const QString &number, const QString &text = {});
    void recipientPicker(const QString &mobiles, const QRect &anchor);
    bool recipientPickerOpen() const;
    void closeRecipientPicker();
    void groupSms();
    void smsToAll();
    void alimTalk();
    // The open notice list, if any.
    TsendListFrm *noticeList() const;

    // Feature
    QList<LinkContribution> links() override;
    void shutdown() override;

private:
    AppContext &m_ctx;
    Uses m_uses;
    QPointer<TsendListFrm> m_noticeList;
};

} // namespace tdx
