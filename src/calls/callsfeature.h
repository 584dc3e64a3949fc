#pragma once

#include "shell/core/actions.h"
#include "shell/core/loginflow.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tdx {

struct AppContext;
class PopupHost;

// The calls feature: the call pop-up, the calls tab, the call memo, the recording list and the
// dialling list, each as its window lands.
class CallsFeature : public QObject, public CallActions, public SessionParticipant {
    Q_OBJECT
public:
    struct Uses {
        LineActions &line;
        CustomerActions &customers;
        MessagingActions &messaging;
        ConsoleActions &console;
        PopupHost &popups;
    };
    CallsFeature(AppContext &ctx, Uses uses, QObject *parent = nullptr);

    // The calls tab of the main view.
    QWidget *createTab(QWidget *parent);

    // CallActions
    void show_callHistoryFrm(const QString &number, int direction) override;
    void openDiallingList(const QString &customer, const QRect &anchor) override;
    void reloadCallHistory() override;

    // SessionParticipant
    void sessionEnded() override;

private:
    AppContext &m_ctx;
    Uses m_uses;
    QPointer<QWidget> m_tab;
};

} // namespace tdx
