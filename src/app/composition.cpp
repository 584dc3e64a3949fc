#include "app/composition.h"

#include "calls/callsfeature.h"
#include "console/consolefeature.h"
#include "customers/core/customerlist.h"
#include "customers/customersfeature.h"
#include "mainwindow/mainfrm.h"
#include "messaging/messagingfeature.h"
#include "notifications/notificationsfeature.h"
#include "service/serviceclient.h"
#include "session/pending.h"
#include "telephony/telephonyfeature.h"
#include "widgets/popuphost.h"

#include <QTimer>

namespace tdx {

namespace {

// Each request goes to the feature that acts on it. A feature that is gone no longer answers:
// its connections went with it.
void connectRequests(Requests &r, TelephonyFeature &telephony, CallsFeature &calls,
                     MessagingFeature &messaging, CustomersFeature &customers,
                     ConsoleFeature &console, NotificationsFeature &notifications) {
    QObject::connect(&r, &Requests::dialRequested, &telephony, &TelephonyFeature::dial);
    QObject::connect(&r, &Requests::transferRequested, &telephony, &TelephonyFeature::transferCall);
    QObject::connect(&r, &Requests::stopRecordingRequested, &telephony,
                     &TelephonyFeature::stopCallRecording);
    QObject::connect(&r, &Requests::peerMessageRequested, &telephony,
                     &TelephonyFeature::sendPeerMessage);

    QObject::connect(&r, &Requests::callPopupRequested, &calls, &CallsFeature::show_callHistoryFrm);
    QObject::connect(&r, &Requests::diallingListRequested, &calls, &CallsFeature::openDiallingList);
    QObject::connect(&r, &Requests::callHistoryReloadRequested, &calls,
                     &CallsFeature::reloadCallHistory);
    QObject::connect(&r, &Requests::recordListRequested, &calls, &CallsFeature::show_recordFrm);
    QObject::connect(&r, &Requests::callMemoRequested, &calls, &CallsFeature::openCallMemo);

    QObject::connect(&r, &Requests::quickSmsRequested, &messaging, &MessagingFeature::quickSms);
    QObject::connect(&r, &Requests::recipientPickerRequested, &messaging,
                     &MessagingFeature::recipientPicker);
    QObject::connect(&r, &Requests::groupSmsRequested, &messaging, &MessagingFeature::groupSms);
    QObject::connect(&r, &Requests::smsToAllRequested, &messaging, &MessagingFeature::smsToAll);
    QObject::connect(&r, &Requests::alimTalkRequested, &messaging, &MessagingFeature::alimTalk);

    QObject::connect(&r, &Requests::cardRequested, &customers, &CustomersFeature::openCard);
    QObject::connect(&r, &Requests::newCardRequested, &customers, &CustomersFeature::openNewCard);
    QObject::connect(&r, &Requests::contextMenuRequested, &customers,
                     &CustomersFeature::contextMenu);
    QObject::connect(&r, &Requests::importRequested, &customers,
                     &CustomersFeature::importCustomers);
    QObject::connect(&r, &Requests::staffListRequested, &customers, &CustomersFeature::staffList);

    QObject::connect(&r, &Requests::consolePageRequested, &console,
                     &ConsoleFeature::openConsolePage);
    QObject::connect(&r, &Requests::statisticsRequested, &console, &ConsoleFeature::showStatistics);
    QObject::connect(&r, &Requests::statisticsCloseRequested, &console,
                     &ConsoleFeature::closeStatistics);
    QObject::connect(&r, &Requests::directionsRequested, &console, &ConsoleFeature::openDirections);
    QObject::connect(&r, &Requests::updateNotesRequested, &console,
                     &ConsoleFeature::showUpdateNotes);

    QObject::connect(&r, &Requests::countRefreshRequested, &notifications,
                     &NotificationsFeature::refreshCount);
    QObject::connect(&r, &Requests::countPauseRequested, &notifications,
                     &NotificationsFeature::pauseCount);
    QObject::connect(&r, &Requests::ringingAlertRequested, &notifications,
                     &NotificationsFeature::showRingingAlert);
    QObject::connect(&r, &Requests::alertCloseRequested, &notifications,
                     &NotificationsFeature::closeAlrim);
    QObject::connect(&r, &Requests::smsAlertRequested, &notifications,
                     &NotificationsFeature::showSmsAlert);
}

} // namespace

struct Composition::Parts {
    Parts(Ports p, Settings &settings, LoginKey &loginKey, Hosts hosts, AppFolders folders,
          QString executable)
        : service(folders.data, std::move(hosts), p.clock, p.prompter,
                  [this] { return session.identity(); }),
          ctx{p.prompter, p.launcher, p.clock, p.files, p.desktop, p.drives, settings,
              loginKey,   session,    service, view,    notices,   folders,  executable},
          customerList(ctx), console(ctx), notifications(ctx, {requests, call}),
          messaging(ctx, {requests, popups}),
          customers(ctx, {customerList, requests, requests, requests, popups}),
          telephony(ctx, p.lgu, p.ims, {call, customerList, requests}),
          calls(ctx, {call, customerList, requests, requests, requests, requests, popups}),
          window(ctx, {customers, telephony, calls, messaging, notifications, console, popups}) {
        connectRequests(requests, telephony, calls, messaging, customers, console, notifications);
        service.setReachabilityObserver([this](bool reachable, HttpReply::Failure why) {
            notices.serviceReachable(reachable, why);
        });
        window.updateNotes = [this] { console.showUpdateNotes(); };
        window.updateCheck = [] { notBuiltYet("update check"); };
        notifications.showNotificationPage = [this] {
            window.showAndRestore();
            window.selectTab(2);
        };
        LoginFlow &flow = window.loginFlow();
        flow.steps.loadUser = [this] { return customers.loadUser(); };
        flow.steps.loadFirstPage = [this] { return customers.loadFirstPage(); };
        flow.steps.importCustomers = [this] { customers.importCustomers(); };
        flow.steps.loadReminders = [this] { notifications.loadReminders(); };
        flow.steps.telephonyLogin = [this] { telephony.login(); };
        flow.steps.passwordRenewalDue = [this] { return telephony.passwordRenewalDue(); };
        for (SessionParticipant *s : std::initializer_list<SessionParticipant *>{
                 &customers, &calls, &telephony, &notifications})
            flow.addParticipant(s);
    }

    Session session;
    ServiceClient service;
    ViewState view;
    NoticeBoard notices;
    AppContext ctx;
    // Built before the features and gone after them: the requests they send each other, the
    // call in progress and the customer register they ask about.
    Requests requests;
    CallState call;
    CustomerList customerList;
    PopupHost popups;
    ConsoleFeature console;
    NotificationsFeature notifications;
    MessagingFeature messaging;
    CustomersFeature customers;
    // The line outlives the calls feature: a call pop-up that goes at exit may still hand its call
    // over (a transfer waiting for its pause).
    TelephonyFeature telephony;
    CallsFeature calls;
    TmainFrm window;
};

Composition::Composition(Ports ports, Settings &settings, LoginKey &loginKey, Hosts hosts,
                         AppFolders folders, QString executable)
    : m(std::make_unique<Parts>(ports, settings, loginKey, std::move(hosts), std::move(folders),
                                std::move(executable))) {}

Composition::~Composition() = default;

AppContext &Composition::context() {
    return m->ctx;
}
Session &Composition::session() {
    return m->session;
}
ServiceClient &Composition::service() {
    return m->service;
}
TmainFrm &Composition::window() {
    return m->window;
}
QWidget &Composition::windowWidget() {
    return m->window;
}
LoginFlow &Composition::loginFlow() {
    return m->window.loginFlow();
}
PopupHost &Composition::popups() {
    return m->popups;
}
CallerDirectory &Composition::callers() {
    return m->customerList;
}
CallState &Composition::call() {
    return m->call;
}
CustomersFeature &Composition::customers() {
    return m->customers;
}
TelephonyFeature &Composition::telephony() {
    return m->telephony;
}
CallsFeature &Composition::calls() {
    return m->calls;
}
MessagingFeature &Composition::messaging() {
    return m->messaging;
}
NotificationsFeature &Composition::notifications() {
    return m->notifications;
}
ConsoleFeature &Composition::console() {
    return m->console;
}

QTimer *Composition::timer(const QString &name) const {
    if (name == QLatin1String("t_loading"))
        return &m->view.loadingGuard();
    for (const QObject *owner : std::initializer_list<const QObject *>{
             &m->customers, &m->telephony, &m->calls, &m->messaging, &m->notifications, &m->console,
             &m->window})
        if (auto *t = owner->findChild<QTimer *>(name))
            return t;
    return nullptr;
}

} // namespace tdx
