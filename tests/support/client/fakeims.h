/*
 * Stands in for the IMS library inside the test process. Every command the client issues is
 * appended to calls as one readable line, events a test has queued are handed out one at a time,
 * and IMS_CreateUser answers with whatever createResult holds. A test fills events before polling
 * the line to drive it, and reads calls afterwards to check what was sent.
 */
#pragma once

#include "telephony/core/imslibrary.h"

#include <QQueue>
#include <QStringList>

namespace tdx::test {

// An IMS library in the process: events come from a queue, calls are recorded.
class FakeIms final : public ImsLibrary {
public:
    // One entry per command, in call order. For example, IMS_SendSms("0101", "hi") adds "SendSms
    // 0101 hi". Tests compare these strings, so the formats below are part of what they check.
    QStringList calls;
    QQueue<ImsEvent> events;
    // What IMS_CreateUser returns: 0 unless a test sets another value.
    int createResult = 0;

    bool available() const override { return true; }
    void IMS_Init(const QString &key) override { calls << QStringLiteral("Init ") + key; }
    void IMS_Login(const QString &id, const QString &pw) override {
        calls << QStringLiteral("Login %1 %2").arg(id, pw);
    }
    // Returns false as soon as the queue is empty, which is what ends a polling loop such as
    // CallDesk::drainFakeIms. Otherwise it moves the oldest event into e.
    bool IMS_GetEvent(ImsEvent &e) override {
        if (events.isEmpty())
            return false;
        e = events.dequeue();
        return true;
    }
    void IMS_ClickCall_Start(const QString &n, int r, int a, int b) override {
        calls << QStringLiteral("ClickCall %1 %2 %3 %4").arg(n).arg(r).arg(a).arg(b);
    }
    void IMS_SendSms(const QString &d, const QString &m) override {
        calls << QStringLiteral("SendSms %1 %2").arg(d, m);
    }
    void IMS_TermRec_Start() override { calls << QStringLiteral("TermRec_Start"); }
    void IMS_TermRec_Stop() override { calls << QStringLiteral("TermRec_Stop"); }
    void IMS_CallTransfer_Start(const QString &t, int x) override {
        calls << QStringLiteral("Transfer %1 %2").arg(t).arg(x);
    }
    void IMS_AuthSms(const QString &p) override { calls << QStringLiteral("AuthSms ") + p; }
    int IMS_CreateUser(const QString &id, const QString &pw, const QString &phone,
                       const QString &code) override {
        calls << QStringLiteral("CreateUser %1 %2 %3 %4").arg(id, pw, phone, code);
        return createResult;
    }
    void IMS_Close() override { calls << QStringLiteral("Close"); }
};

} // namespace tdx::test
