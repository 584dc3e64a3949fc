#pragma once

#include "customers/customersfeature.h"
#include "officesim/line.h"
#include "session/actions.h"
#include "session/callstate.h"
#include "support/client/clientrig.h"
#include "telephony/core/callhandler.h"
#include "telephony/core/imsevents.h"
#include "telephony/core/recordingtrigger.h"
#include "telephony/core/telephonysession.h"

#include <QList>
#include <QPair>
#include <QTest>
#include <QTimer>
#include <chrono>

namespace tdx::test {

// The alerts and the count as the call handling drives them, and as the notifications feature
// answers the call state (its own test shows it does): the count waits while an incoming call
// rings, the alert goes and the count runs again when the call ends.
struct FakeAlerts final : NotificationActions {
    explicit FakeAlerts(ViewState &view) : view(view) {}
    void watch(CallState &call) {
        QObject::connect(&call, &CallState::ringing, [this](const QString &, int direction) {
            if (direction == CallState::Incoming)
                pauseCount(true);
        });
        QObject::connect(&call, &CallState::ended, [this] {
            closeAlrim();
            pauseCount(false);
        });
    }
    ViewState &view;
    QList<AlertLines> ringing;
    QList<AlertLines> sms;
    int closes = 0;
    int refreshes = 0;
    bool shown = false;
    QList<bool> pauses;
    // When each ringing alert was shown (steady clock).
    QList<std::chrono::steady_clock::time_point> ringingAt;
    void refreshCount() override { ++refreshes; }
    void pauseCount(bool paused) override { pauses << paused; }
    void showRingingAlert(const AlertLines &l) override {
        ringing << l;
        ringingAt << std::chrono::steady_clock::now();
        shown = true;
        view.setRingingAlertShown(true);
    }
    void closeAlrim() override {
        if (shown)
            ++closes;
        shown = false;
        view.setRingingAlertShown(false);
    }
    void showSmsAlert(const AlertLines &l) override { sms << l; }
};

// The call pop-up as a live call opens it.
struct FakeCalls {
    QList<QPair<QString, int>> popups;
    void watch(CallState &call) {
        QObject::connect(&call, &CallState::live, [this](const QString &n, int direction) {
            popups << qMakePair(n, direction);
        });
    }
};

// A desk of the demo office with its own line and call handling, its alerts and pop-up faked:
// the client's service session (logged in through the rig) and customers are the real ones.
struct CallDesk {
    explicit CallDesk(ClientRig &rig, ImsLibrary *ims = nullptr)
        : rig(rig), lgu(QStringLiteral("127.0.0.1:%1").arg(rig.sim.server().linePort())),
          line(rig.ctx, lgu, ims ? *ims : rig.fakeIms, {reconnect, probe, poll}, nullptr),
          handler(rig.ctx, line, call, {rig.client.callers(), alerts}, inner),
          imsCalls(rig.ctx, line, call, handler),
          recording(call, rig.settings, startRecord, stopRecord) {
        alerts.watch(call);
        calls.watch(call);
        inner.setInterval(5000);
        // The client logs in to the service without a line of its own ("u_sk" neither 0 nor 1),
        // then this desk logs in to the line.
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("2"));
        rig.settings.write(QStringLiteral("chk_busy"), QStringLiteral("chk")); // as every show does
    }
    // Polls until the fake library holds no event: a tick stops after its time budget, which a
    // loaded machine (a sanitizer build, suites side by side) can reach before the last event.
    void drainFakeIms() {
        for (int tick = 0; tick < 100 && !rig.fakeIms.events.isEmpty(); ++tick)
            line.onImsPoll();
    }
    // Service login, then the desk's line login (LG U+ unless skb, then as this registered user).
    bool login(bool skb = false, const QString &skbId = QStringLiteral("tandrivox0212345678sk")) {
        rig.session.telephonyPassword = QStringLiteral("zekvorn5!"); // what window creation sets
        if (rig.login() != LoginFlow::Outcome::LoggedIn)
            return false;
        rig.settings.write(QStringLiteral("u_sk"), skb ? QStringLiteral("1") : QStringLiteral("0"));
        if (skb)
            rig.settings.write(QStringLiteral("skb_id"), skbId);
        line.login();
        if (skb)
            return true;
        return QTest::qWaitFor([&] {
            return rig.sim.server().line().loggedIn(QStringLiteral("0212345678")) &&
                   lgu.IsConnected();
        });
    }
    officesim::Line &sim() { return rig.sim.server().line(); }
    QStringList kinds(const QString &kind) const {
        QStringList out;
        for (const auto &e : const_cast<ClientRig &>(rig).sim.journal().withKind(kind))
            out << e.pKind;
        return out;
    }

    ClientRig &rig;
    FakeAlerts alerts{rig.ctx.view};
    FakeCalls calls;
    QTimer reconnect, probe, poll, inner, startRecord, stopRecord;
    SimulatedLguControl lgu;
    TelephonySession line;
    CallState call;
    CallHandler handler;
    ImsCalls imsCalls;
    RecordingTrigger recording;
};

} // namespace tdx::test
