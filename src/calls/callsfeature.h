#pragma once

#include "calls/core/calllist.h"
#include "platform/gui/embeddedbrowser.h"
#include "session/actions.h"
#include "session/callstate.h"
#include "session/feature.h"
#include "session/loginflow.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace tdx {

struct AppContext;
class CallsTab;
class PopupHost;
class TcallHistoryFrm;
class ThistoryFrm;
class TrecordListFrm;
class TtelFrm;

// The calls feature: the call pop-up, the calls tab, the call memo, the recording list and the
// dialling list.
class CallsFeature : public QObject, public Feature {
    Q_OBJECT
public:
    struct Uses {
        // A live call opens its page in the pop-up.
        CallState &call;
        // A customer's numbers for the dialling list.
        CallerDirectory &callers;
        LineActions &line;
        CustomerActions &customers;
        MessagingActions &messaging;
        ConsoleActions &console;
        PopupHost &popups;
    };
    CallsFeature(AppContext &ctx, Uses uses, QObject *parent = nullptr);
    ~CallsFeature() override;

    CallsTab *tab() const;
    // The pages of the call pop-up's tabs (tests hand in their own engine or a fake).
    void setBrowserFactory(BrowserFactory factory) { m_browsers = std::move(factory); }

    // The windows while they exist (the pop-up only while open).
    TcallHistoryFrm *callPopup() const;
    ThistoryFrm *memoWindow();
    TrecordListFrm *recordWindow();
    TtelFrm *diallingList();

    // What other features ask of the calls (see CallActions).
    void show_callHistoryFrm(const QString &number, int direction);
    void openDiallingList(const QString &customer, const QRect &anchor);
    void reloadCallHistory();
    void show_recordFrm(const QString &word);
    void openCallMemo(const QString &customer, const QString &name);
    // Click-to-call from another program (a "tel:" link on the command line or from a second
    // start): a link without a dialable number is refused at once; otherwise the number is
    // asked and dialled as the dialling list does, once a session is open. Before the login it
    // waits for it, a newer link taking the place of an older one.
    void dialLink(const QString &link);
    bool linkWaiting() const { return !m_waitingLink.isEmpty(); }

    // Feature
    QList<TabContribution> tabs() override;
    void sessionStarted() override;
    void sessionEnded() override;
    void shutdown() override;

private:
    // The calls tab of the main view.
    QWidget *createTab(QWidget *parent);
    void dialWaitingLink();

    AppContext &m_ctx;
    Uses m_uses;
    BrowserFactory m_browsers;
    CallHistory m_history;
    QPointer<CallsTab> m_tab;
    QPointer<TcallHistoryFrm> m_popup;
    QPointer<ThistoryFrm> m_memo;
    QPointer<TrecordListFrm> m_records;
    QPointer<TtelFrm> m_tel;
    QString m_waitingLink; // the number of a link given before the login
    bool m_askingLink = false;
};

} // namespace tdx
