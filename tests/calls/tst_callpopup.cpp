// The call pop-up in the client: its pages in the real web engine against officesim's call page
// (the address, each command and its effect on the line, the console or the SMS window, the guard),
// and its tabs and window behaviour with pages that only give titles.
#include "calldesk.h"
#include "calls/callhistoryfrm.h"
#include "calls/callsfeature.h"
#include "console/consolefeature.h"
#include "console/directionfrm.h"
#include "fakeactions.h"
#include "messaging/messagingfeature.h"
#include "messaging/sms1frm.h"
#include "notifications/calendarfrm.h"
#include "notifications/notificationsfeature.h"
#include "officesim/demodata.h"
#include "officesim/line.h"
#include "officesim/wireclient.h"
#include "platform/web/webenginebrowser.h"
#include "support/client/clientrig.h"
#include "support/client/titlepage.h"
#include "support/strings.h"
#include "support/widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using P = FakePrompter;

namespace {

const QString kColleague = QStringLiteral("0212345679"); // extension 5679
const QString kOutside = QStringLiteral("0299998888");
const QString kCustomer = QStringLiteral("026613054"); // (주)오목교물산, stored as 02-661-3054
const int kPageMs = 30000;

struct Desk : CallDesk {
    using CallDesk::CallDesk;
    TcallHistoryFrm *popup() { return calls().callPopup(); }
    QList<officesim::JournalEntry> pages() {
        return rig.sim.journal().withPath(QStringLiteral("/brisdel/call/init.php"));
    }
};

// Runs a script in the page until it gives `want` (the page may still be loading).
bool pageGives(EmbeddedBrowser *page, const QString &script, const QString &want) {
    QString got;
    return QTest::qWaitFor(
        [&] {
            page->runScript(script, [&](const QString &t) { got = t; });
            QTest::qWait(50);
            return got == want;
        },
        kPageMs);
}

bool hasButton(EmbeddedBrowser *page, const QString &id) {
    return pageGives(page, QStringLiteral("String(!!document.getElementById('%1'))").arg(id),
                     QStringLiteral("true"));
}

void click(EmbeddedBrowser *page, const QString &id) {
    page->runScript(QStringLiteral("document.getElementById('%1').click()").arg(id));
}

} // namespace

class TestCallPopup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thePageComesOverHttpsWithItsQuery() {
        Desk d;
        QVERIFY(d.loggedIn);
        d.calls().show_callHistoryFrm(QStringLiteral("02-661-3054"), 0);
        TcallHistoryFrm *w = d.popup();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("상담내역"));
        QCOMPARE(w->tabs()->tabText(0), QStringLiteral("02-661-3054"));
        QVERIFY(pageGives(w->browser(0),
                          QStringLiteral("document.getElementById('company')"
                                         ".textContent"),
                          QStringLiteral("(주)오목교물산")));
        // The service password travels only over HTTPS.
        QCOMPARE(d.pages().size(), 1);
        QCOMPARE(d.pages()[0].scheme, QStringLiteral("https"));
        QCOMPARE(d.pages()[0].rawQuery, QByteArray("c_tel=02-661-3054&off_id=hangyeol01&u_id=demo"
                                                   "&u_pwd=demo1234&c_flag=1&u_num=1"));
        // An outgoing call, then one of unknown direction: it keeps the previous tab's.
        d.calls().show_callHistoryFrm(kOutside, 1);
        d.calls().show_callHistoryFrm(kCustomer, -1);
        QCOMPARE(w->tabs()->count(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(d.pages().size(), 3, kPageMs);
        for (int i : {1, 2})
            QVERIFY(d.pages()[i].rawQuery.contains("&c_flag=0&"));
    }

    void aStrangersCertificateIsRefused() {
        Desk d(smallOffice(20, QStringLiteral("stranger.pem")));
        d.calls().show_callHistoryFrm(kCustomer, 0);
        QSignalSpy loaded(d.popup()->browser(0), &EmbeddedBrowser::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kPageMs);
        QCOMPARE(loaded[0][0].toBool(), false);
        QVERIFY(d.pages().isEmpty());
    }

    void commandsReachTheLineTheConsoleAndTheSmsWindow() {
        Desk d;
        QVERIFY(d.loggedIn);
        officesim::Line &line = d.rig.sim.server().line();
        wiretest::LineDesk colleague(d.rig.sim, QStringLiteral("lgu"));
        QVERIFY(colleague.login(kColleague));
        QVERIFY(d.onLine());
        QVERIFY(line.call(kOutside, kDesk, true));
        QVERIFY(line.answer(kDesk));

        d.calls().show_callHistoryFrm(kOutside, 0);
        EmbeddedBrowser *page = d.popup()->browser(0);
        QVERIFY(hasButton(page, QStringLiteral("transfer-5679")));
        click(page, QStringLiteral("callhistory"));
        QTRY_COMPARE(d.rig.launcher.callsOf(QStringLiteral("url")).size(), 1);
        const QUrl console(d.rig.launcher.callsOf(QStringLiteral("url"))[0].target);
        QCOMPARE(console.scheme(), QStringLiteral("https"));
        QCOMPARE(console.path(), QStringLiteral("/hp_admin/login_app.php"));
        QVERIFY(console.query().endsWith(QLatin1String(
            "&return_url=/hp_admin/main.php?class=wemblorx@tab=call_history@sechword=0299998888")));
        // The console was opened: no other command until the next call's tab.
        QSignalSpy titles(page, &EmbeddedBrowser::titleChanged);
        click(page, QStringLiteral("transfer-5679"));
        QTRY_VERIFY(titles.contains(QVariantList{QStringLiteral("transfer,5679")}));
        QTest::qWait(300);
        QCOMPARE(d.lineCommands(QStringLiteral("TRANSFER")), QStringList());

        d.calls().show_callHistoryFrm(kOutside, 0);
        page = d.popup()->browser(1);
        QVERIFY(hasButton(page, QStringLiteral("msg-2")));
        // The SMS window comes back and the guard with it.
        click(page, QStringLiteral("msg-2"));
        Tsms1Frm *sms = d.rig.client.messaging().quickDialog();
        QTRY_VERIFY(sms->isVisible());
        QCOMPARE(sms->numbers().size(), 1);
        QVERIFY2(sms->numbers()[0].contains(QRegularExpression(QStringLiteral("^01\\d{8,9}$"))),
                 qPrintable(sms->numbers()[0]));
        QCOMPARE(sms->message(),
                 QStringLiteral("[사무실]02-9999-8888(02-9999-8888) 에서 전화가 왔습니다."));
        sms->reject();
        click(page, QStringLiteral("igwan-5679"));
        // (The call's ring told the colleagues too: "ALLDOMAIN ring…" before it.)
        QTRY_COMPARE(d.lineCommands(QStringLiteral("PEERMSG")).filter(QStringLiteral("igwan")),
                     strs({"5679 igwan"}));
        QStringList heard;
        QTRY_VERIFY((heard += colleague.take(), !heard.filter(QStringLiteral("igwan")).isEmpty()));
        QCOMPARE(heard.filter(QStringLiteral("igwan")), strs({"peermsg MSG:igwan|FROM:5678"}));
        QVERIFY(
            !d.rig.sim.journal().withPath(QStringLiteral("/brisdel/call/igwan_ok.php")).isEmpty());

        // The transfer takes the live call to the colleague's desk with the caller's number.
        d.calls().show_callHistoryFrm(kOutside, 0);
        page = d.popup()->browser(2);
        QVERIFY(hasButton(page, QStringLiteral("transfer-5679")));
        click(page, QStringLiteral("transfer-5679"));
        QTRY_COMPARE(d.lineCommands(QStringLiteral("TRANSFER")), strs({"5679"}));
        QCOMPARE(colleague.take(), strs({"ring ISDIAL:0|CALLERID:0299998888"}));
    }

    // Escapes in the page's address ("+", "&", "#", quotes, Hangul) do not make the address a
    // command that would take the guard down before the page speaks.
    void anAccountThatBreaksAQueryStillCommands() {
        Desk d;
        QVERIFY(d.loggedIn);
        const QString id = QStringLiteral("세무+회계"),
                      password = QStringLiteral("a+b&c#\"세무\"<>");
        d.rig.sim.server().store().exec(
            QStringLiteral("INSERT INTO accounts VALUES (?, ?, 'salt', ?)"),
            {id, QString::fromLatin1(officesim::Demo::kOffice),
             officesim::passwordHash(QStringLiteral("salt"), password)});
        d.rig.session.accountId = id;
        d.rig.session.password = password;
        d.calls().show_callHistoryFrm(kCustomer, 0);
        EmbeddedBrowser *page = d.popup()->browser(0);
        QVERIFY(hasButton(page, QStringLiteral("callhistory"))); // the service let it in
        QVERIFY(d.pages()[0].rawQuery.toLower().contains(
            "&u_pwd=a%2bb%26c%23%22%ec%84%b8%eb%ac%b4%22%3c%3e&"));
        click(page, QStringLiteral("callhistory"));
        QTRY_COMPARE(d.rig.launcher.callsOf(QStringLiteral("url")).size(), 1);
    }

    void skBroadbandTransferStopsTheRecordingThenWaits() {
        Desk d;
        QVERIFY(d.loggedIn);
        d.rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        d.calls().show_callHistoryFrm(kOutside, 0);
        EmbeddedBrowser *page = d.popup()->browser(0);
        QVERIFY(hasButton(page, QStringLiteral("transfer-5679")));
        d.rig.fakeIms.calls.clear();
        click(page, QStringLiteral("transfer-5679"));
        QTRY_COMPARE(d.rig.fakeIms.calls, strs({"TermRec_Stop"}));
        QElapsedTimer waited;
        waited.start();
        QTRY_COMPARE(d.rig.fakeIms.calls, strs({"TermRec_Stop", "Transfer 5679 0"}));
        QVERIFY(waited.elapsed() >= 200);
    }

    void aTransferWaitingAtExitIsHandedOver_data() {
        QTest::addColumn<bool>("shutdownFirst");
        QTest::newRow("destroyed") << false;
        QTest::newRow("shutdown, then destroyed") << true;
    }
    void aTransferWaitingAtExitIsHandedOver() {
        QFETCH(bool, shutdownFirst);
        FakeIms ims;
        {
            ClientRig rig(smallOffice(), &ims);
            rig.start();
            QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
            rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
            rig.client.calls().show_callHistoryFrm(kOutside, 0);
            EmbeddedBrowser *page = rig.client.calls().callPopup()->browser(0);
            QVERIFY(hasButton(page, QStringLiteral("transfer-5679")));
            ims.calls.clear();
            click(page, QStringLiteral("transfer-5679"));
            QTRY_COMPARE(ims.calls, strs({"TermRec_Stop"}));
            if (shutdownFirst) {
                rig.client.shutdown();
                QCOMPARE(ims.calls, strs({"TermRec_Stop", "Transfer 5679 0"}));
            }
        } // the program ends within the pause: the line is still there to hand the call over
        QCOMPARE(ims.calls, strs({"TermRec_Stop", "Transfer 5679 0"}));
    }

    void pageCommandsOnlyFromTheCallPage() {
        ClientRig rig(smallOffice());
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        FakeActions fake;
        rig.sim.server().route(QStringLiteral("/elsewhere/t.html"), [](const officesim::Request &) {
            return officesim::Response::html(
                "<html><head><title>x</title></head><body>"
                "<script>document.title='transfer,5679';</script></body></html>");
        });
        TcallHistoryFrm w(rig.ctx, {fake.line, fake.messaging, fake.console},
                          WebEngineBrowser::factory(rig.ctx.hosts().trustedCertificates()));
        w.setCall(kCustomer, 0);
        w.make_TabSeet();
        w.show();
        EmbeddedBrowser *page = w.browser(0);
        QVERIFY(hasButton(page, QStringLiteral("kakao_open")));
        // "kakao_open" gives the number and the company: the directions window for the number.
        click(page, QStringLiteral("kakao_open"));
        QTRY_COMPARE(fake.log.calls, strs({"directions 026613054"}));
        // A page the tab was led to speaks for nobody.
        w.commands().arm();
        page->runScript(QStringLiteral("location.href='/elsewhere/t.html'"));
        QTRY_COMPARE_WITH_TIMEOUT(page->url().path(), QStringLiteral("/elsewhere/t.html"), kPageMs);
        QTRY_COMPARE(page->title(), QStringLiteral("transfer,5679"));
        // Nor does a page that writes the call page's address over its own, nor one whose path
        // reaches the call page's folder only through escaped steps. Each then leads the tab
        // back to the call page, whose command is heard: what came before it was not.
        rig.sim.server().route(QStringLiteral("/elsewhere/r.html"), [](const officesim::Request &) {
            return officesim::Response::html(
                "<html><head><title>x</title></head><body><script>"
                "history.replaceState(null,'','/brisdel/call/init.php?c_tel=1');"
                "document.title='transfer,5679';</script></body></html>");
        });
        rig.sim.server().route(
            QStringLiteral("/brisdel/call/../../elsewhere/t.html"), [](const officesim::Request &) {
                return officesim::Response::html(
                    "<html><head><title>x</title></head><body>"
                    "<script>document.title='transfer,5679';</script></body></html>");
            });
        const QStringList hostile = {QStringLiteral("/elsewhere/r.html"),
                                     QStringLiteral("/brisdel/call/..%2F..%2Felsewhere%2Ft.html")};
        for (const QString &path : hostile) {
            page->navigate(w.lastAddress());
            QVERIFY(hasButton(page, QStringLiteral("kakao_open")));
            page->runScript(QStringLiteral("location.href='%1'").arg(path));
            QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("transfer,5679"), kPageMs);
            // Its address alone would pass for the call page's.
            QVERIFY2(page->url().path().startsWith(QLatin1String("/brisdel/call/")),
                     qPrintable(page->url().toString()));
            page->navigate(w.lastAddress());
            QVERIFY(hasButton(page, QStringLiteral("kakao_open")));
            click(page, QStringLiteral("kakao_open"));
            QTRY_COMPARE(fake.log.calls.size(), 2);
            QCOMPARE(fake.log.calls, strs({"directions 026613054", "directions 026613054"}));
            fake.log.calls.removeLast();
            w.commands().arm();
        }
    }

    void tabsTheirWidthsAndClosing() {
        Desk d;
        d.calls().setBrowserFactory(TitlePage::factory());
        d.calls().show_callHistoryFrm(QString(), 0);
        QVERIFY(d.popup());
        QCOMPARE(d.popup()->tabs()->count(), 0); // no number, no tab
        TcallHistoryFrm *w = d.popup();
        QTabBar *bar = w->tabs()->tabBar();
        for (int i = 1; i <= 6; ++i)
            d.calls().show_callHistoryFrm(QStringLiteral("0101234000%1").arg(i), 0);
        QCOMPARE(bar->tabText(5), QStringLiteral("010-1234-0006"));
        QCOMPARE(w->tabs()->currentIndex(), 5);
        QTRY_COMPARE(bar->tabRect(0).width(), 150);
        d.calls().show_callHistoryFrm(QStringLiteral("0101234000"), 0);
        QTRY_COMPARE(bar->tabRect(0).width(), 100);
        QCOMPARE(bar->tabRect(6).width(), 100);
        // The close button sits on the active tab, 8 pixels inside its right edge.
        auto *close = child<QToolButton>(*w, "tabCloseButton");
        QVERIFY(close->isVisible());
        const QRect active(bar->mapTo(w, bar->tabRect(6).topLeft()), bar->tabRect(6).size());
        QCOMPARE(close->geometry().right(), active.right() - 8);
        QVERIFY(active.contains(close->geometry()));

        w->tabs()->setCurrentIndex(3);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(w->tabs()->count(), 6);
        QCOMPARE(w->tabs()->currentIndex(), 0);
        QVERIFY(!bar->tabText(3).endsWith(QLatin1String("0004")) &&
                bar->tabText(2).endsWith(QLatin1String("0003")));
        QTRY_COMPARE(bar->tabRect(0).width(), 150);
        while (w->tabs()->count() > 1)
            QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(d.popup());
        QPointer<TcallHistoryFrm> closed = w;
        QTest::mouseClick(close, Qt::LeftButton); // the last tab takes the window with it
        QVERIFY(!w->isVisible());
        // A call at once makes a new window, its direction outgoing until told.
        d.calls().show_callHistoryFrm(kOutside, -1);
        QVERIFY(d.popup() && d.popup() != w);
        QCOMPARE(d.popup()->tabs()->count(), 1);
        QTRY_VERIFY(!closed);
        QVERIFY(d.popup()->lastAddress().query().contains(QLatin1String("&c_flag=0&")));
    }

    void onTopUntilTheUserActivatesIt() {
        Desk d;
        d.calls().setBrowserFactory(TitlePage::factory());
        d.calls().show_callHistoryFrm(kOutside, 0);
        TcallHistoryFrm *w = d.popup();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->onTop());
        QTest::qWait(100);
        QVERIFY(w->onTop()); // its own activation does not count
        const QRect where = w->geometry();
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        w->activateWindow(); // the user's click
        QTRY_VERIFY(!w->onTop());
        QVERIFY(w->isVisible());
        QCOMPARE(w->geometry(), where);
        // It keeps the activation the user gave it.
        QTest::qWait(100);
        QCOMPARE(QApplication::activeWindow(), w);
        // Minimised, a new call brings it back, on top again.
        w->showMinimized();
        d.calls().show_callHistoryFrm(kCustomer, 0);
        QVERIFY(!w->isMinimized());
        QVERIFY(w->onTop());
        QCOMPARE(w->tabs()->count(), 2);
    }

    // A page acts on the call of its own tab: an older call's "transfer" hands over nobody.
    void aTitleCommandActsOnItsOwnCallOnly() {
        Desk d;
        QVERIFY(d.loggedIn);
        QVERIFY(d.onLine());
        d.calls().setBrowserFactory(TitlePage::factory());
        CallState &call = d.rig.client.call();
        call.ring(kOutside, CallState::Incoming);
        call.setConnected(kOutside, CallState::Incoming);
        call.end();
        call.ring(kCustomer, CallState::Incoming);
        const auto page = [&](int tab) {
            return static_cast<TitlePage *>(d.popup()->browser(tab));
        };
        // Ringing: the older tab is not the ringing caller's.
        page(0)->say(QStringLiteral("transfer,5679"));
        call.setConnected(kCustomer, CallState::Incoming);
        QCOMPARE(d.popup()->tabs()->count(), 2);
        page(0)->say(QStringLiteral("transfer,5679"));
        page(0)->say(QStringLiteral("igwan,5679"));
        QVERIFY(d.popup()->commands().armed());
        page(1)->say(QStringLiteral("transfer,5680"));
        QTRY_COMPARE(d.lineCommands(QStringLiteral("TRANSFER")), strs({"5680"}));
        QCOMPARE(d.lineCommands(QStringLiteral("PEERMSG")), QStringList());
        // Its call ended: the newest tab hands over nobody either; other commands still run.
        call.end();
        d.popup()->commands().arm();
        page(1)->say(QStringLiteral("transfer,5681"));
        QVERIFY(d.popup()->commands().armed());
        page(0)->say(QStringLiteral("callhistory,026613054"));
        QVERIFY(!d.popup()->commands().armed());
        QCOMPARE(d.rig.launcher.calls().size(), 1);
        // The next call's tab is heard; the line got nothing in between.
        call.ring(kColleague, CallState::Incoming);
        call.setConnected(kColleague, CallState::Incoming);
        page(2)->say(QStringLiteral("transfer,5682"));
        QTRY_COMPARE(d.lineCommands(QStringLiteral("TRANSFER")), strs({"5680", "5682"}));
    }

    // A logout takes every window that shows the previous user's pages with it.
    void aLogoutTakesThePreviousUsersPages() {
        Desk d;
        QVERIFY(d.loggedIn);
        d.calls().setBrowserFactory(TitlePage::factory());
        d.calls().show_callHistoryFrm(kCustomer, 0);
        QVERIFY(d.popup() && d.popup()->isVisible());
        QPointer<QWidget> popup = d.popup();
        d.rig.client.notifications().openCalendar();
        QPointer<QWidget> calendar = d.rig.client.notifications().calendar();
        d.rig.client.console().openDirections(QStringLiteral("01048217730"));
        QPointer<QWidget> directions = d.rig.client.console().directions();
        QVERIFY(calendar && calendar->isVisible());
        QVERIFY(directions && directions->isVisible());
        d.rig.client.loginFlow().logout();
        QVERIFY(!d.popup());
        QTRY_VERIFY(!popup && !calendar && !directions);
    }

    void theTestPanelOpensATab() {
        Desk d;
        d.calls().setBrowserFactory(TitlePage::factory());
        d.rig.client.loginFlow().logout();
        d.rig.closeImportWhenShown(); // the test office has no customers
        QCOMPARE(d.rig.login(QString::fromLatin1(officesim::Demo::kTestPhone),
                             QString::fromLatin1(officesim::Demo::kTestAccount),
                             QString::fromLatin1(officesim::Demo::kTestPassword)),
                 LoginFlow::Outcome::LoggedIn);
        QWidget &main = d.rig.client.windowWidget();
        QTest::mouseClick(child<QWidget>(main, "logoPicture"), Qt::LeftButton);
        auto *number = child<QLineEdit>(main, "testNumberEdit");
        QVERIFY(number->isVisible());
        QCOMPARE(number->placeholderText(), QStringLiteral("번호"));
        number->setText(QStringLiteral(" 026613054 "));
        QTest::mouseClick(child<QPushButton>(main, "testCallButton"), Qt::LeftButton);
        QVERIFY(d.popup());
        QCOMPARE(d.popup()->tabs()->tabText(0), QStringLiteral("02-661-3054"));
        QVERIFY(d.popup()->lastAddress().query().startsWith(QLatin1String(
            "c_tel=026613054&off_id=tstoffice&u_id=tester&u_pwd=test1234&c_flag=1&")));
    }
};

QTEST_MAIN(TestCallPopup)
#include "tst_callpopup.moc"
