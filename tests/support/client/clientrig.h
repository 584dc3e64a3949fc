#pragma once

#include "app/composition.h"
#include "service/serviceclient.h"
#include "session/appcontext.h"
#include "session/loginflow.h"
#include "support/client/fakedesktop.h"
#include "support/client/fakefilechooser.h"
#include "support/client/fakeims.h"
#include "support/client/fakenetworkdrive.h"
#include "support/fakeclock.h"
#include "support/fakeprompter.h"
#include "support/launcherspy.h"
#include "support/officesimfixture.h"
#include "support/tempappdir.h"
#include "telephony/core/simulatedlgucontrol.h"

class QLineEdit;

namespace tdx::test {

// The whole client as main() builds it, against an in-process officesim: fakes for every desktop
// port, the simulated LG U+ control on officesim's line, an IMS library (a fake unless a test
// gives another), a temporary application folder with a real settings file and login key.
struct ClientRig {
    explicit ClientRig(int customers = 300, ImsLibrary *ims = nullptr);
    explicit ClientRig(officesim::Options options, ImsLibrary *ims = nullptr);

    OfficesimFixture sim;
    TempAppDir app{true, true};
    FakePrompter prompter;
    LauncherSpy launcher;
    FakeClock clock{QDateTime::currentDateTime()};
    FakeFileChooser files;
    FakeDesktop desktop;
    FakeNetworkDrive drives;
    Settings settings{app.file(QStringLiteral("tandrivox.ini"))};
    LoginKey loginKey{app.file(QStringLiteral("loginkey.ini"))};
    FakeIms fakeIms;
    SimulatedLguControl lgu;
    Composition client;
    AppContext &ctx;
    Session &session;
    ServiceClient &service;

    // Window creation and the first show, as main() does them.
    void start();
    // The login sequence with the demo account (or another phone), as the login view sends it.
    LoginFlow::Outcome login(const QString &phone = QStringLiteral("0212345678"),
                             const QString &id = QStringLiteral("demo"),
                             const QString &password = QStringLiteral("demo1234"));
    QTimer &timer(const QString &name) const;
    // An office without customers: the login opens the register import, which is closed as soon
    // as it shows (its page without a web engine).
    void closeImportWhenShown();

    // The data requests officesim received since `since`, as their operation names.
    QStringList kindsSince(qint64 since) const;
    // Whether today's daily log holds the text.
    bool todaysLogContains(const QString &text) const;
};

// Types into a field as a user does: entering it (which clears a shown placeholder), the keys,
// leaving it.
void enter(QLineEdit *edit, const QString &text);

} // namespace tdx::test
