#include "app/composition.h"

#include "calls/callsfeature.h"
#include "console/consolefeature.h"
#include "customers/customersfeature.h"
#include "messaging/messagingfeature.h"
#include "notifications/notificationsfeature.h"
#include "service/serviceclient.h"
#include "session/pending.h"
#include "mainwindow/mainfrm.h"
#include "widgets/popuphost.h"
#include "telephony/telephonyfeature.h"

#include <QTimer>

namespace tdx {

namespace {

// The features reach each other through these interfaces. Each feature is built with the hub's
// references and the hub forwards to the feature once it exists, which breaks the cycles
// (telephony opens the call pop-up, the call pop-up transfers the call).
struct ActionHub final : LineActions,
                         CallActions,
                         MessagingActions,
                         CustomerActions,
                         ConsoleActions,
                         NotificationActions {
    TelephonyFeature *telephony = nullptr;
    CallsFeature *calls = nullptr;
    MessagingFeature *messaging = nullptr;
    CustomersFeature *customers = nullptr;
    ConsoleFeature *console = nullptr;
    NotificationsFeature *notifications = nullptr;

    void dial(const QString &n) override { telephony->dial(n); }
    bool skBroadband() const override { return telephony->skBroadband(); }
    void transferCall(const QString &t) override { telephony->transferCall(t); }
    void stopCallRecording() override { telephony->stopCallRecording(); }
    void sendPeerMessage(const QString &t, const QString &m) override {
        telephony->sendPeerMessage(t, m);
    }

    void show_callHistoryFrm(const QString &n, int direction) override {
        calls->show_callHistoryFrm(n, direction);
    }
    void openDiallingList(const QString &c, const QRect &a) override {
        calls->openDiallingList(c, a);
    }
    void reloadCallHistory() override { calls->reloadCallHistory(); }
    void show_recordFrm(const QString &w) override { calls->show_recordFrm(w); }
    void openCallMemo(const QString &c, const QString &n) override { calls->openCallMemo(c, n); }

    void quickSms(const QString &n, const QString &text) override { messaging->quickSms(n, text); }
    void recipientPicker(const QString &m, const QRect &a) override {
        messaging->recipientPicker(m, a);
    }
    bool recipientPickerOpen() const override { return messaging->recipientPickerOpen(); }
    void closeRecipientPicker() override { messaging->closeRecipientPicker(); }
    void groupSms() override { messaging->groupSms(); }
    void smsToAll() override { messaging->smsToAll(); }
    void alimTalk() override { messaging->alimTalk(); }

    void openCard(const QString &c) override { customers->openCard(c); }
    void openNewCard(const QString &n) override { customers->openNewCard(n); }
    ResponseTable lookupCaller(const QString &n) override { return customers->lookupCaller(n); }
    KnownCaller knownCaller(const QString &n) const override { return customers->knownCaller(n); }
    void contextMenu(const QString &c, const QString &com, const QRect &a) override {
        customers->contextMenu(c, com, a);
    }
    void importCustomers() override { customers->importCustomers(); }
    void staffList() override { customers->staffList(); }

    void openConsolePage(const QString &c) override { console->openConsolePage(c); }
    void showStatistics(const QRect &item) override { console->showStatistics(item); }
    void closeStatistics() override { console->closeStatistics(); }
    void openDirections(const QString &n) override { console->openDirections(n); }
    void showUpdateNotes() override { console->showUpdateNotes(); }

    void refreshCount() override { notifications->refreshCount(); }
    void pauseCount(bool paused) override { notifications->pauseCount(paused); }
    void showRingingAlert(const AlertLines &l) override { notifications->showRingingAlert(l); }
    bool ringingAlertShown() const override { return notifications->ringingAlertShown(); }
    void closeAlrim() override { notifications->closeAlrim(); }
    void showSmsAlert(const AlertLines &l) override { notifications->showSmsAlert(l); }
};

// The six label and number pairs of a loaded customer, as the dialling list shows them.
QStringList customerNumbers(CustomersFeature &customers, const QString &customer) {
    const PhoneDirectory &directory = customers.list().directory();
    const long row = directory.find(customer);
    QStringList pairs;
    for (int column = 1; row >= 0 && column <= 12; ++column)
        pairs << directory.cell(std::size_t(row), column);
    return pairs;
}

} // namespace

struct Composition::Parts {
    Parts(Ports p, Settings &settings, LoginKey &loginKey, Hosts hosts, AppFolders folders,
          QString executable)
        : service(folders.data, std::move(hosts), p.clock, p.prompter,
                  [this] { return session.identity(); }),
          ctx{p.prompter, p.launcher, p.clock, p.files, p.desktop, p.drives, settings,
              loginKey,   session,    service, view,    notices,   folders,  executable},
          console(ctx), notifications(ctx, {hub}), messaging(ctx, {hub, popups}),
          customers(ctx, {hub, hub, hub, popups}), telephony(ctx, p.lgu, p.ims, {hub, hub, hub}),
          calls(ctx, {hub, hub, hub, hub, popups,
                      [this](const QString &c) { return customerNumbers(customers, c); }}),
          window(ctx, {customers, telephony, calls, messaging, notifications, console, popups}) {
        service.setReachabilityObserver([this](bool reachable, HttpReply::Failure why) {
            notices.serviceReachable(reachable, why);
        });
        hub.telephony = &telephony;
        hub.calls = &calls;
        hub.messaging = &messaging;
        hub.customers = &customers;
        hub.console = &console;
        hub.notifications = &notifications;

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
    ActionHub hub;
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
