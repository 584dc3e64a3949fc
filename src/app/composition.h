#pragma once

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/filechooser.h"
#include "platform/hosts.h"
#include "platform/launcher.h"
#include "platform/networkdrive.h"
#include "platform/prompter.h"
#include "session/appcontext.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QTimer;
class QWidget;

namespace tdx {

class CallerDirectory;
class CallState;
class CallsFeature;
class ConsoleFeature;
class CustomersFeature;
class ImsLibrary;
class LguControl;
class LoginFlow;
class MessagingFeature;
class NotificationsFeature;
class PopupHost;
class TelephonyFeature;
class TmainFrm;
class UpdateFeature;

// Everything outside the client that it is given: the desktop's ports and the two telephony
// components. main() passes the real ones, the tests fakes.
struct Ports {
    Prompter &prompter;
    Launcher &launcher;
    Clock &clock;
    FileChooser &files;
    DesktopIntegration &desktop;
    NetworkDrive &drives;
    LguControl &lgu;
    ImsLibrary &ims;
};

// Builds the client and wires its parts: the session, the service channel, the features, the
// interfaces through which they reach each other, and the main window that shows them.
class Composition {
public:
    Composition(Ports ports, Settings &settings, LoginKey &loginKey, Hosts hosts,
                AppFolders folders, QString executable);
    // Shuts down first when shutdown() was not called.
    ~Composition();
    Composition(const Composition &) = delete;
    Composition &operator=(const Composition &) = delete;

    AppContext &context();
    Session &session();
    ServiceClient &service();
    TmainFrm &window();
    // The same window for code that needs only a widget (its children, its visibility).
    QWidget &windowWidget();
    LoginFlow &loginFlow();
    PopupHost &popups();
    // The cores built before the features.
    CallerDirectory &callers();
    CallState &call();
    CustomersFeature &customers();
    TelephonyFeature &telephony();
    CallsFeature &calls();
    MessagingFeature &messaging();
    NotificationsFeature &notifications();
    ConsoleFeature &console();
    UpdateFeature &update();

    // Before anything is destroyed: the main window and then every feature, in reverse order of
    // construction, close their windows, stop their timers and let go of the line. Nothing of
    // the client runs afterwards; main() calls it when the event loop has ended.
    void shutdown();

    // What a second start hands the running client: the duplicate-start notice ("Mutex"), or a
    // "tel:" link to dial.
    void receiveNotice(const QByteArray &notice);
    // A "tel:" link given to this start or handed over by a second one: asked and dialled as
    // the dialling list does; before the login it waits for it, with the window shown.
    void dialLink(const QString &link);

    // A timer of the main window or a feature by its name ("t_alrim", "uplus_connect", …).
    QTimer *timer(const QString &name) const;

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

} // namespace tdx
