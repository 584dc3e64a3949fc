/*
 * Builds the desktop application's object graph and owns it for the program's lifetime.
 * Composition keeps everything in one Parts object whose member order is the construction order:
 * shared state and the service client, then the shared hubs, then seven features, then the main
 * window. The Parts constructor wires the features' requests to one another over Qt connections,
 * gives the login flow its steps and participants, and routes service reachability to the notice
 * board. Shutdown runs once, window first and features in reverse, before anything is destroyed;
 * the other methods forward incoming notices and hand out references to the parts.
 */
#include "app/composition.h"

#include "calls/callsfeature.h"
#include "calls/core/dialling.h"
#include "console/consolefeature.h"
#include "customers/core/customerlist.h"
#include "customers/customersfeature.h"
#include "mainwindow/mainfrm.h"
#include "messaging/messagingfeature.h"
#include "notifications/notificationsfeature.h"
#include "service/serviceclient.h"
#include "telephony/telephonyfeature.h"
#include "update/updatefeature.h"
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
    QObject::connect(&r, &Requests::smsRequested, &telephony, &TelephonyFeature::sendSms);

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
    QObject::connect(&r, &Requests::alimTalkForRequested, &messaging,
                     &MessagingFeature::alimTalkFor);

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

    // Notifications take the count refresh and pause, and the ringing, SMS and closing of alerts.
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

// Members are initialised in declaration order, not list order, so each may use only those
// declared above it: ctx refers to session, service, view and notices, the features get requests,
// call, customerList and popups, and the window gets the built features. Moving a declaration can
// hand a part a reference to an object not yet constructed.
struct Composition::Parts {
    // The service's identity callback reads session only when called; session is declared first,
    // so it exists by then.
    Parts(Ports p, Settings &settings, LoginKey &loginKey, Hosts hosts, AppFolders folders,
          QString executable)
        : service(folders.data, std::move(hosts), p.clock, p.prompter,
                  [this] { return session.identity(); }),
          ctx{p.prompter, p.launcher, p.clock, p.files, p.desktop, p.drives, settings,
              loginKey,   session,    service, view,    notices,   folders,  executable},
          customerList(ctx), console(std::make_unique<ConsoleFeature>(ctx)),
          notifications(std::make_unique<NotificationsFeature>(
              ctx, NotificationsFeature::Uses{requests, requests, requests, call})),
          messaging(
              std::make_unique<MessagingFeature>(ctx, MessagingFeature::Uses{requests, popups})),
          customers(std::make_unique<CustomersFeature>(
              ctx, CustomersFeature::Uses{customerList, requests, requests, requests, popups,
                                          requests})),
          telephony(std::make_unique<TelephonyFeature>(
              ctx, p.lgu, p.ims, TelephonyFeature::Uses{call, customerList, requests})),
          calls(std::make_unique<CallsFeature>(ctx, CallsFeature::Uses{call, customerList, requests,
                                                                       requests, requests, requests,
                                                                       popups})),
          update(std::make_unique<UpdateFeature>(ctx)), features{*console,   *notifications,
                                                                 *messaging, *customers,
                                                                 *telephony, *calls,
                                                                 *update},
          window(std::make_unique<TmainFrm>(ctx, features,
                                            TmainFrm::Uses{requests, requests, requests, popups})) {
        // Done in the body, so every feature exists before any connection is made.
        connectRequests(requests, *telephony, *calls, *messaging, *customers, *console,
                        *notifications);
        // Each change in the service's reachability reaches the notice board together with the
        // failure reason.
        service.setReachabilityObserver([this](bool reachable, HttpReply::Failure why) {
            notices.serviceReachable(reachable, why);
        });
        // Opening the notification page restores the main window and selects its tab at index 2.
        notifications->showNotificationPage = [this] {
            window->showAndRestore();
            window->selectTab(2);
        };
        // The login flow belongs to the window, which is built last, so its steps are filled in
        // here; each step calls into a feature that already exists.
        LoginFlow &flow = window->loginFlow();
        flow.steps.loadUser = [this] { return customers->loadUser(); };
        flow.steps.loadFirstPage = [this] { return customers->loadFirstPage(); };
        flow.steps.importCustomers = [this] { customers->importCustomers(); };
        flow.steps.loadReminders = [this] { notifications->loadReminders(); };
        flow.steps.telephonyLogin = [this] { telephony->login(); };
        flow.steps.passwordRenewalDue = [this] { return telephony->passwordRenewalDue(); };
        flow.steps.openPasswordWindow = [this] { telephony->openPasswordWindow(); };
        // Every feature joins the flow, in build order.
        for (Feature &f : features)
            flow.addParticipant(f);
    }

    // shutdown() returns at once if Composition::shutdown already ran. The window goes first
    // because it holds the features; the members not reset here, requests and customerList among
    // them, are destroyed afterwards in reverse declaration order.
    ~Parts() {
        shutdown();
        // Nothing of a feature runs after its shutdown, so the order they go in no longer
        // matters: the window first, then the features in the order they were built.
        window.reset();
        console.reset();
        notifications.reset();
        messaging.reset();
        customers.reset();
        telephony.reset();
        calls.reset();
        update.reset();
    }

    // The window, then every feature in reverse order of construction: windows close (a call
    // pop-up hands a waiting transfer over to the line, which is still there), timers stop, the
    // line logs out.
    void shutdown() {
        // exchange sets the flag and returns its previous value, so a second call, from
        // Composition::shutdown or the destructor, does nothing.
        if (std::exchange(shutDown, true))
            return;
        window->shutdown();
        // Reverse order of construction: update shuts down first, console last.
        for (auto f = features.rbegin(); f != features.rend(); ++f)
            f->get().shutdown();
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
    std::unique_ptr<ConsoleFeature> console;
    std::unique_ptr<NotificationsFeature> notifications;
    std::unique_ptr<MessagingFeature> messaging;
    std::unique_ptr<CustomersFeature> customers;
    std::unique_ptr<TelephonyFeature> telephony;
    std::unique_ptr<CallsFeature> calls;
    std::unique_ptr<UpdateFeature> update;
    Features features; // in the order they were built
    std::unique_ptr<TmainFrm> window;
    bool shutDown = false;
};

// Hosts, folders and the executable path are moved into Parts.
Composition::Composition(Ports ports, Settings &settings, LoginKey &loginKey, Hosts hosts,
                         AppFolders folders, QString executable)
    : m(std::make_unique<Parts>(ports, settings, loginKey, std::move(hosts), std::move(folders),
                                std::move(executable))) {}

Composition::~Composition() = default;

// May be called before destruction; the destructor then skips a second shutdown.
void Composition::shutdown() {
    m->shutdown();
}

// A notice whose text is a tel link dials it; any other notice goes to the window as its raw
// bytes.
void Composition::receiveNotice(const QByteArray &notice) {
    const QString text = QString::fromUtf8(notice);
    if (dialling::isTelLink(text))
        dialLink(text);
    else
        m->window->onNotice(notice);
}

// When the link is left waiting and nobody is logged in yet, the window is raised so the user can
// log in.
void Composition::dialLink(const QString &link) {
    m->calls->dialLink(link);
    // Whoever clicked the link sees the login it waits for.
    if (m->calls->linkWaiting() && !m->session.loggedIn)
        m->window->showAndRestore();
}

// Each accessor returns a reference into Parts, valid as long as this Composition exists.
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
    return *m->window;
}
QWidget &Composition::windowWidget() {
    return *m->window;
}
LoginFlow &Composition::loginFlow() {
    return m->window->loginFlow();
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
    return *m->customers;
}
TelephonyFeature &Composition::telephony() {
    return *m->telephony;
}
CallsFeature &Composition::calls() {
    return *m->calls;
}
MessagingFeature &Composition::messaging() {
    return *m->messaging;
}
NotificationsFeature &Composition::notifications() {
    return *m->notifications;
}
ConsoleFeature &Composition::console() {
    return *m->console;
}

UpdateFeature &Composition::update() {
    return *m->update;
}

// Finds a timer by object name: "t_loading" is the view's loading guard; otherwise each owner's
// children are searched, recursively by findChild's default, in the listed order, and the first
// match wins. Gives null when no owner has a timer of that name.
QTimer *Composition::timer(const QString &name) const {
    if (name == QLatin1String("t_loading"))
        return &m->view.loadingGuard();
    for (const QObject *owner : std::initializer_list<const QObject *>{
             m->customers.get(), m->telephony.get(), m->calls.get(), m->messaging.get(),
             m->notifications.get(), m->console.get(), m->window.get()})
        if (auto *t = owner->findChild<QTimer *>(name))
            return t;
    return nullptr;
}

} // namespace tdx
