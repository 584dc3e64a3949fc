#pragma once

#include "calls/callsfeature.h"
#include "officesim/demodata.h"
#include "officesim/line.h"
#include "support/client/clientrig.h"

#include <QTest>

namespace tdx::test {

inline const QString kDesk = QString::fromLatin1(officesim::Demo::kPhone);

// The demo office with a few customers.
inline officesim::Options smallOffice(int customers = 20,
                                      const QString &certFile = QStringLiteral("server.pem")) {
    officesim::Options o;
    o.customers = customers;
    o.certFile = certFile;
    return o;
}

// The client at the demo desk, shown as main() shows it and logged in.
struct CallDesk {
    explicit CallDesk(officesim::Options o = smallOffice()) : rig(std::move(o)) {
        rig.start();
        loggedIn = rig.login() == LoginFlow::Outcome::LoggedIn;
    }
    CallsFeature &calls() { return rig.client.calls(); }
    // The commands the desk's control sent on the line with that name: their fields.
    QStringList lineCommands(const QString &name) { return rig.sim.lineCommands(name, kDesk); }
    // Both ends know the desk is logged in on the line.
    bool onLine() {
        return QTest::qWaitFor(
            [&] { return rig.sim.server().line().loggedIn(kDesk) && rig.lgu.IsConnected(); });
    }
    ClientRig rig;
    bool loggedIn = false;
};

} // namespace tdx::test
