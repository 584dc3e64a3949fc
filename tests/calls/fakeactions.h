/*
 * Test doubles for the line, messaging and console action interfaces that write each request they
 * record as one text line into a shared ActionLog. A test can then check what a call window asked
 * for, and in which order across the three. Requests with no entry here, such as the recipient
 * picker, group messages or statistics, do nothing.
 */
#pragma once

#include "session/actions.h"

#include <QStringList>

namespace tdx::test {

// What the call windows asked of the line, the messaging and the console, one line per request.
struct ActionLog {
    QStringList calls;
};

struct FakeLine final : LineActions {
    explicit FakeLine(ActionLog &log) : log(log) {}
    ActionLog &log;
    void dial(const QString &n) override { log.calls << QStringLiteral("dial ") + n; }
    void transferCall(const QString &t) override { log.calls << QStringLiteral("transfer ") + t; }
    void stopCallRecording() override { log.calls << QStringLiteral("stopRecording"); }
    void sendPeerMessage(const QString &t, const QString &m) override {
        log.calls << QStringLiteral("peer %1 %2").arg(t, m);
    }
    // Logs the message and reports success at once when a callback is given, so code waiting on
    // the result carries on.
    void sendSms(const QString &n, const QString &m, const SmsDone &done) override {
        log.calls << QStringLiteral("smsLine %1 %2").arg(n, m);
        if (done)
            done(true);
    }
};

struct FakeMessaging final : MessagingActions {
    explicit FakeMessaging(ActionLog &log) : log(log) {}
    ActionLog &log;
    void quickSms(const QString &n, const QString &text) override {
        log.calls << QStringLiteral("sms %1 %2").arg(n, text);
    }
    void recipientPicker(const QString &, const QRect &, const RecipientTarget &) override {}
    void groupSms(const QString &) override {}
    void smsToAll() override {}
    void alimTalk() override {}
    void alimTalkFor(const QString &, const QString &) override {}
};

struct FakeConsole final : ConsoleActions {
    explicit FakeConsole(ActionLog &log) : log(log) {}
    ActionLog &log;
    void openConsolePage(const QString &c) override { log.calls << QStringLiteral("console ") + c; }
    void openDirections(const QString &n) override {
        log.calls << QStringLiteral("directions ") + n;
    }
    void showUpdateNotes() override {}
    void showStatistics(const QRect &) override {}
    void closeStatistics() override {}
};

// The three together, as the call pop-up uses them.
struct FakeActions {
    // Declared first, so it is built before the three fakes that keep a reference to it.
    ActionLog log;
    FakeLine line{log};
    FakeMessaging messaging{log};
    FakeConsole console{log};
};

} // namespace tdx::test
