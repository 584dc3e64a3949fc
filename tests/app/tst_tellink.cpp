// Click-to-call from other programs: a "tel:" link given to a second start reaches the running
// client, which asks and dials as its dialling list does; before the login it waits for it.
#include "calls/callsfeature.h"
#include "mainwindow/mainfrm.h"
#include "officesim/line.h"
#include "platform/singleinstance.h"
#include "support/client/clientrig.h"
#include "support/strings.h"

#include <QProcess>
#include <QUuid>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using P = FakePrompter;

namespace {

QStringList dialled(ClientRig &rig) {
    QStringList out;
    for (const QStringList &c : rig.sim.server().line().commands())
        if (c.value(1) == QLatin1String("MAKECALL"))
            out << c.value(2);
    return out;
}

P::Prompt asked(const QString &shown) {
    return P::question(shown + QStringLiteral(" 번으로 통화를 하시겠습니까?"),
                       QStringLiteral("전화걸기"));
}

} // namespace

class TestTelLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The program itself started a second time with a link, as a browser starts it: it hands
    // the link to the running client over the single-instance channel and ends.
    void aSecondStartDialsThroughTheRunningClient() {
        ClientRig rig(5);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);

        // A desktop session of this test's own, so no other client here answers.
        qputenv("XDG_SESSION_ID", QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        SingleInstance running(SingleInstance::sessionKey());
        QCOMPARE(running.claim(), SingleInstance::Role::Primary);
        connect(&running, &SingleInstance::noticeReceived, &rig.client.window(),
                [&rig](const QByteArray &notice) { rig.client.receiveNotice(notice); });

        rig.prompter.answerOk();
        QProcess second;
        second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        second.start(QStringLiteral(TDX_BIN_DIR "/tandrivox"), {QStringLiteral("tel:02-660-9271")});
        QVERIFY(second.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QTRY_COMPARE(dialled(rig), strs({"026609271"}));
        // Asked once, as the dialling list asks; no duplicate-start message.
        QCOMPARE(rig.prompter.prompts(), QList<P::Prompt>{asked(QStringLiteral("02-660-9271"))});

        // A plain second start still only tells the running client it was tried.
        rig.prompter.clear();
        QProcess plain;
        plain.start(QStringLiteral(TDX_BIN_DIR "/tandrivox"), QStringList());
        QVERIFY(plain.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(plain.state(), QProcess::NotRunning, 20000);
        QCOMPARE(plain.exitCode(), 0);
        QTRY_COMPARE(rig.prompter.prompts().size(), 1);
        QVERIFY(rig.prompter.last().text.startsWith(QStringLiteral("중복실행을 시도하셨습니다.")));
        QCOMPARE(dialled(rig), strs({"026609271"}));
    }

    void aLinkBeforeTheLoginWaitsForIt() {
        ClientRig rig(5);
        rig.start();
        rig.client.window().hide();
        rig.client.receiveNotice("tel:+82-2-1111-2222");
        // A newer link takes the older one's place.
        rig.client.receiveNotice("tel:+82-10-2290-6614");
        QVERIFY(rig.client.window().isVisible()); // the login it waits for is in front
        QTest::qWait(50);
        QVERIFY(rig.prompter.prompts().isEmpty());

        // The user reads the question while the line comes up (a command given to a line still
        // connecting goes nowhere).
        bool lineUp = false;
        rig.prompter.onPrompt([&rig, &lineUp](const P::Prompt &) {
            lineUp = QTest::qWaitFor([&rig] { return rig.lgu.IsConnected(); }, 5000);
        });
        rig.prompter.answerOk();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        QTRY_COMPARE(dialled(rig), strs({"01022906614"}));
        QVERIFY(lineUp);
        QCOMPARE(rig.prompter.prompts(), QList<P::Prompt>{asked(QStringLiteral("010-2290-6614"))});
        QVERIFY(!rig.client.calls().linkWaiting());
    }

    void refusedAndDeclinedLinksDialNothing() {
        ClientRig rig(5);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);

        rig.client.receiveNotice("tel:1588-CALL");
        QCOMPARE(
            rig.prompter.prompts(),
            QList<P::Prompt>{P::msg(QStringLiteral("전화를 걸 수 없는 번호입니다.\r\n숫자로 된 "
                                                   "전화번호만 걸 수 있습니다."),
                                    QStringLiteral("전화걸기"), Prompter::Icon::Warning)});
        QVERIFY(!rig.client.calls().linkWaiting());

        // Cancel calls nobody; the next link is dialled alone.
        rig.prompter.clear();
        rig.prompter.answer(Prompter::Answer::Cancel);
        rig.client.receiveNotice("tel:02-3333-4444");
        QTRY_COMPARE(rig.prompter.prompts().size(), 1);
        rig.prompter.answerOk();
        rig.client.receiveNotice("tel:02-5555-6666");
        QTRY_COMPARE(dialled(rig), strs({"0255556666"}));
        QCOMPARE(rig.prompter.prompts(), (QList<P::Prompt>{asked(QStringLiteral("02-3333-4444")),
                                                           asked(QStringLiteral("02-5555-6666"))}));
    }
};

QTEST_MAIN(TestTelLink)
#include "tst_tellink.moc"
