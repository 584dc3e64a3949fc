// The web console's links, the statistics pop-up, the directions window and the update notes.
#include "console/consolefeature.h"
#include "console/core/consolerules.h"
#include "console/directionfrm.h"
#include "console/statfrm.h"
#include "console/updatefrm.h"
#include "mainwindow/mainfrm.h"
#include "officesim/demodata.h"
#include "officesim/wireclient.h"
#include "platform/web/webenginebrowser.h"
#include "service/scrambler.h"
#include "session/version.h"
#include "support/client/clientrig.h"
#include "support/widgets.h"
#include "widgets/clicklabel.h"
#include "widgets/placeholderedit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using officesim::Demo;

namespace {

// An account whose id and password hold what breaks a query: "&", "#", "+", a blank, Hangul.
const QString kOddAccount = QStringLiteral("세무&#+ 회계");
// The password, like the id, mixes Hangul with "&", "+" and "#", so the console login in
// consoleLinkLandsOnItsPage only succeeds if both survive encoding and scrambling on the way to
// the server.
const QString kOddPassword = QStringLiteral("세무&+#1");

// Writes the account row straight into officesim's store for Demo::kOffice, hashing the password
// with officesim::passwordHash and the fixed salt "salt", the same value the row's salt column
// holds.
void addAccount(ClientRig &rig, const QString &id, const QString &password) {
    rig.sim.server().store().exec(QStringLiteral("INSERT INTO accounts VALUES (?, ?, 'salt', ?)"),
                                  {id, QString::fromLatin1(Demo::kOffice),
                                   officesim::passwordHash(QStringLiteral("salt"), password)});
}

// Returns, in call order, the target of each "url" call the fake launcher recorded, so a test sees
// exactly which addresses the client asked a browser to open.
QStringList urlsOpened(const ClientRig &rig) {
    QStringList out;
    for (const auto &c : rig.launcher.callsOf(QStringLiteral("url")))
        out << c.target;
    return out;
}

// Where an address of officesim's HTTPS side leads a browser with its own cookies.
wiretest::WebClient::Page follow(ClientRig &rig, const QString &url) {
    // Only the path and query after the HTTPS base are sent to a fresh wiretest::WebClient; an
    // address on any other host yields a default-constructed Page and no request.
    const QString base = rig.sim.httpsBase();
    if (!url.startsWith(base))
        return {};
    return wiretest::WebClient(rig.sim).get(url.mid(base.size()));
}

// Presses and releases at the widget's centre with no modifiers, so both ClickLabel and
// QPushButton see a click inside their rect.
void click(QWidget *w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

// Most tests share one ClientRig; controlsOpenTheirClass and updateNotesOncePerVersion build their
// own, one to start and log in, the other to work on fresh app files.
class TestConsole : public QObject {
    Q_OBJECT

    std::unique_ptr<ClientRig> rig;

private Q_SLOTS:
    // Built once for the whole run, and the odd account is added before any test, so
    // consoleLinkLandsOnItsPage can log in with it.
    void initTestCase() {
        rig = std::make_unique<ClientRig>(30);
        // Ends the run at once, with the simulator's own error text, if officesim did not come up.
        QVERIFY2(rig->sim.ok(), qPrintable(rig->sim.error()));
        addAccount(*rig, kOddAccount, kOddPassword);
    }
    // Releases the shared rig explicitly at the end of the run rather than when the test object is
    // destroyed.
    void cleanupTestCase() { rig.reset(); }
    // Clears launcher calls so that urlsOpened sees only the current test's launches; session
    // fields a test sets are not reset and stay for the tests after it.
    void init() { rig->launcher.clear(); }

    // The values written out by hand: E() is UTF-8, form-encoded with lower-case hex.
    void addressesCarryTheirValuesEncoded_data() {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        // In the id, "&", "#" and "+" become %26, %23 and %2b and the blank becomes "+", while the
        // password is not form-encoded but replaced by scrambler::scramble's output; the
        // return_url joins class and tab with "@".
        QTest::newRow("console link")
            << consoleLoginPath(kOddAccount, QStringLiteral("a&b"), pageclass::Users)
            << QStringLiteral("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=%ec%84%b8%eb%ac"
                              "%b4%26%23%2b+%ed%9a%8c%ea%b3%84&user_pwd=") +
                   scrambler::scramble(QStringLiteral("a&b")) +
                   QStringLiteral("&return_url=/hp_admin/main.php?class=wemblorx@tab=user");
        // The blank in the number becomes "+" and "#" becomes %23, and "&" in the office id
        // becomes %26, so each arrives as a single value.
        QTest::newRow("directions")
            << console::directionsPath(QStringLiteral("010 4821#7730"), QStringLiteral("off&1"))
            << QStringLiteral("/brisdel/call/toLocation.php?c_tel=010+4821%237730&off_id=off%261");
        // Either argument empty gives an empty path, just as openDirections without a number loads
        // nothing in directionsWindow.
        QTest::newRow("directions without a number")
            << console::directionsPath({}, kOddAccount) << QString();
        QTest::newRow("directions without an office")
            << console::directionsPath(QStringLiteral("01048217730"), {}) << QString();
        // With both fields present, userManagementPath is exactly the console login link for the
        // Users class.
        QTest::newRow("user management, both given")
            << console::userManagementPath(QStringLiteral("kim"), QStringLiteral("pw"))
            << consoleLoginPath(QStringLiteral("kim"), QStringLiteral("pw"), pageclass::Users);
        // Unlike directionsPath, a missing id or password still yields an address: the login page
        // with an empty user_id, the case controlsOpenTheirClass sees as the bare login address.
        QTest::newRow("user management without an id")
            << console::userManagementPath({}, QStringLiteral("pw"))
            << QStringLiteral("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=");
        QTest::newRow("user management without a password")
            << console::userManagementPath(QStringLiteral("kim"), {})
            << QStringLiteral("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=");
    }
    void addressesCarryTheirValuesEncoded() {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // Every class lands on its console page, logged in with the odd account: only if the id and
    // the password arrived intact does the console let it in.
    void consoleLinkLandsOnItsPage_data() {
        // Each row gives the page class, the exact query main.php must end up with, and the h1
        // title the console shows on that page.
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        const struct {
            QString cls;
            const char *query;
            const char16_t *title;
        } rows[] = {
            {pageclass::CallHistory, "class=wemblorx&tab=call_history", u"통화내역"},
            {pageclass::OneOnOne, "class=homepage&tab=oneonone", u"1:1상담내역"},
            {pageclass::KakaoHistory, "class=wemblorx&tab=kakao_history", u"알림톡 발송내역"},
            {pageclass::SmsHistory, "class=wemblorx&tab=sms_history", u"SMS 발송내역"},
            {pageclass::WorkHistory, "class=wemblorx&tab=work_history", u"업무 히스토리"},
            {pageclass::ErrorHistory, "class=wemblorx&tab=error_history", u"오류 건의사항"},
            {pageclass::Users, "class=wemblorx&tab=user", u"사용자 관리"},
            {pageclass::Customers, "class=customer&tab=member", u"거래처 관리"},
            {pageclass::TaxBoard, "class=homepage&tab=board&b_class=12", u"세무상담"},
            {pageclass::Quotations, "class=homepage&tab=homepage_online", u"견적상담"},
        };
        // The class string doubles as the row name, so a failure report names the page class.
        for (const auto &r : rows)
            QTest::newRow(qPrintable(r.cls))
                << r.cls << QString::fromLatin1(r.query) << QString::fromUtf16(r.title);
    }
    void consoleLinkLandsOnItsPage() {
        QFETCH(QString, pageClass);
        QFETCH(QString, query);
        QFETCH(QString, title);
        // Set directly on the shared session, so the link is built without running a login flow.
        rig->session.accountId = kOddAccount;
        rig->session.password = kOddPassword;
        rig->client.console().openConsolePage(pageClass);
        const QStringList urls = urlsOpened(*rig);
        // Exactly one browser launch per openConsolePage call.
        QCOMPARE(urls.size(), 1);
        // The password travels: the link goes over HTTPS.
        QVERIFY(
            urls[0].startsWith(rig->sim.httpsBase() + QStringLiteral("/hp_admin/login_app.php?")));

        // Following the link performs the login; ending on main.php with status 200 and the row's
        // query shows the console took the id and password and went on to return_url.
        const auto page = follow(*rig, urls[0]);
        QCOMPARE(page.status, 200);
        QCOMPARE(page.url.path(), QStringLiteral("/hp_admin/main.php"));
        // Compared fully encoded, so the final query must match the row byte for byte.
        QCOMPARE(page.url.query(QUrl::FullyEncoded), query);
        QVERIFY(page.body.contains("<h1>" + title.toUtf8() + "</h1>"));
        // The journal's last login_app.php request is the one follow just made.
        const auto login =
            rig->sim.journal().withPath(QStringLiteral("/hp_admin/login_app.php")).last();
        QCOMPARE(login.scheme, QStringLiteral("https"));
        // Only digits of the password reach the address.
        QVERIFY(QRegularExpression(QStringLiteral("&user_pwd=\\d+&"))
                    .match(QString::fromLatin1(login.rawQuery))
                    .hasMatch());
    }

    // Runs on its own started rig, because it drives the main window's widgets and logs in.
    void controlsOpenTheirClass() {
        ClientRig r(30);
        addAccount(r, kOddAccount, kOddPassword);
        r.start();
        TmainFrm &w = r.client.window();
        const QString console = r.sim.httpsBase() + QStringLiteral("/hp_admin/login_app.php?");
        const QString bare = r.sim.httpsBase() + console::kBareLoginPath;

        // The login view's user-management button: the bare login address until both fields are
        // typed in.
        auto *users = child<ClickLabel>(w, "userManagementLink");
        // The first click has neither field filled and the second only the id; both open the bare
        // address.
        click(users);
        enter(child<PlaceholderEdit>(w, "idEdit"), kOddAccount);
        click(users);
        QCOMPARE(urlsOpened(r), QStringList({bare, bare}));
        enter(child<PlaceholderEdit>(w, "passwordEdit"), kOddPassword);
        click(users);
        // With both fields typed, the third click opens the full console link, which lands on user
        // management.
        QCOMPARE(urlsOpened(r).size(), 3);
        QVERIFY(urlsOpened(r)[2].startsWith(console));
        QVERIFY(follow(r, urlsOpened(r)[2]).body.contains("<h1>사용자 관리</h1>"));
        // The bare address asks for a login.
        QVERIFY(follow(r, bare).body.contains("<h1>관리자 로그인</h1>"));

        // Launches recorded before the login are dropped, so only the three link clicks and the
        // four pop-up items are counted.
        QCOMPARE(r.login(), LoginFlow::Outcome::LoggedIn);
        r.launcher.clear();
        // As the expected list shows, workHistoryLink opens WorkHistory, consultLink OneOnOne and
        // errorLink ErrorHistory.
        for (const char *link : {"workHistoryLink", "consultLink", "errorLink"})
            click(child<ClickLabel>(w, link));
        ConsoleFeature &feature = r.client.console();
        // Shown once before the loop; each pass shows it again because the previous item's click
        // closed it.
        feature.showStatistics(QRect(200, 200, 168, 25));
        // statItem1 to statItem4 open CallHistory, OneOnOne, KakaoHistory and SmsHistory in turn.
        for (int i = 1; i <= 4; ++i) {
            feature.showStatistics(QRect(200, 200, 168, 25));
            click(child<QLabel>(*feature.statistics(),
                                qPrintable(QStringLiteral("statItem%1").arg(i))));
            QVERIFY(!feature.statistics()->isVisible()); // a click closes the pop-up
        }
        QStringList classes;
        for (const QString &url : urlsOpened(r)) {
            QVERIFY(url.startsWith(console));
            // Keeps everything after the return_url's "class=", so each link must end with its
            // page class and nothing after it.
            classes << url.section(QStringLiteral("&return_url=/hp_admin/main.php?class="), 1);
        }
        QCOMPARE(classes,
                 QStringList({pageclass::WorkHistory, pageclass::OneOnOne, pageclass::ErrorHistory,
                              pageclass::CallHistory, pageclass::OneOnOne, pageclass::KakaoHistory,
                              pageclass::SmsHistory}));
    }

    void statisticsPopupHighlightsAndLeaves() {
        ConsoleFeature &feature = rig->client.console();
        feature.showStatistics(QRect(200, 200, 168, 25));
        TstatFrm *stat = feature.statistics();
        QVERIFY(stat->isVisible());
        // x is the item's right edge minus 5: 200 + 168 − 5 = 363; y stays at the item's top, 200.
        QCOMPARE(stat->pos(), QPoint(200 + 168 - 5, 200)); // to the right of the item
        auto *first = child<QLabel>(*stat, "statItem1");
        auto *second = child<QLabel>(*stat, "statItem2");
        QCOMPARE(first->text(), QStringLiteral("통화내역"));
        QEvent enter(QEvent::Enter);
        // The Enter event is sent directly, so the highlight follows the event, not the cursor
        // position.
        QCoreApplication::sendEvent(first, &enter);
        QCOMPARE(stat->highlighted(), first);
        QVERIFY(first->styleSheet().contains(QLatin1String("background:#5d6c95;color:white")));
        // Moving to the second item resets the first to black on white.
        QCoreApplication::sendEvent(second, &enter);
        QVERIFY(first->styleSheet().contains(QLatin1String("background:white;color:black")));
        QVERIFY(second->styleSheet().contains(QLatin1String("background:#5d6c95;color:white")));

        // Leaving an item for another one of the pop-up keeps it; leaving the pop-up closes it.
        QEvent leave(QEvent::Leave);
        // Leave alone does not close the pop-up: with the cursor placed over the first item, the
        // second item's Leave keeps it open.
        QCursor::setPos(stat->mapToGlobal(first->geometry().center()));
        QCoreApplication::sendEvent(second, &leave);
        QVERIFY(stat->isVisible());
        // Twenty pixels past the pop-up's right edge is outside it, so the same Leave now closes
        // it.
        QCursor::setPos(stat->mapToGlobal(QPoint(stat->width() + 20, 5)));
        QCoreApplication::sendEvent(second, &leave);
        QVERIFY(!stat->isVisible());
        // Hovering and leaving never opens a console page.
        QVERIFY(urlsOpened(*rig).isEmpty());
    }

    void statisticsPopupBesideItsItem_data() {
        QTest::addColumn<QRect>("item");
        QTest::addColumn<QPoint>("expected");
        // 100 + 168 − 5 = 263, and 263 + 130 = 393 fits inside the 800-wide screen.
        QTest::newRow("right") << QRect(100, 100, 168, 25) << QPoint(263, 100);
        // 700 + 168 − 5 = 863 would overflow 800, so the pop-up goes left with the same 5-pixel
        // overlap: 700 − 130 − 5 = 565.
        QTest::newRow("left at the right edge") << QRect(700, 100, 168, 25) << QPoint(565, 100);
        // 550 + 104 = 654 passes 600, so the pop-up moves up until its bottom meets the item's
        // top: 550 − 104 = 446.
        QTest::newRow("up at the bottom edge") << QRect(100, 550, 168, 25) << QPoint(263, 446);
        // x is 270 + 400 − 5 = 665, ending at 795; y is 496 + 104 = 600, exactly the bottom, and
        // that still counts as fitting.
        QTest::newRow("fits exactly") << QRect(270, 496, 400, 25) << QPoint(665, 496);
    }
    void statisticsPopupBesideItsItem() {
        QFETCH(QRect, item);
        QFETCH(QPoint, expected);
        // A pop-up of 130 × 104 on an 800 × 600 screen.
        QCOMPARE(console::besideItem(item, QSize(130, 104), QRect(0, 0, 800, 600)), expected);
    }

    void directionsWindow() {
        // The session's officeId becomes off_id; the raw query below expects Demo::kOffice to read
        // hangyeol01.
        rig->session.officeId = QString::fromLatin1(Demo::kOffice);
        ConsoleFeature &feature = rig->client.console();
        feature.openDirections(QStringLiteral("01048217730"));
        TDirectionFrm *w = feature.directions();
        QVERIFY(w && w->isVisible());
        // The spy waits for loadFinished, so the script below runs only on a loaded page.
        QSignalSpy loaded(&w->browser(), &EmbeddedBrowser::loadFinished);
        QCOMPARE(w->windowTitle(), QStringLiteral("찾아오시는길 알림톡 발송"));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        // The embedded browser loads asynchronously, so the test polls the journal for up to 20
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            !rig->sim.journal().withPath(QStringLiteral("/brisdel/call/toLocation.php")).isEmpty(),
            20000);
        const auto opened =
            rig->sim.journal().withPath(QStringLiteral("/brisdel/call/toLocation.php")).last();
        // Unlike the console link, the directions page is fetched over plain HTTP.
        QCOMPARE(opened.scheme, QStringLiteral("http"));
        QCOMPARE(opened.rawQuery, QByteArray("c_tel=01048217730&off_id=hangyeol01"));

        // The page's send button sends and then closes the window through "kakao_close".
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        w->browser().runScript(QStringLiteral("document.getElementById('send').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);
        // Confirms the send on the server: the newest kakao_location row in sms_log holds the
        // number.
        QCOMPARE(rig->sim.server()
                     .store()
                     .scalar(QStringLiteral("SELECT numbers FROM sms_log WHERE kind = "
                                            "'kakao_location' ORDER BY seq DESC LIMIT 1"))
                     .toString(),
                 QStringLiteral("01048217730"));

        // Without a number the window shows and loads nothing.
        const qint64 sent = rig->sim.journal().lastSeq();
        feature.openDirections(QString());
        QVERIFY(w->isVisible());
        // Gives a load half a second to begin before the test checks that none did.
        QTest::qWait(500);
        QCOMPARE(w->browser().url(), QUrl(QStringLiteral("about:blank")));
        QVERIFY(rig->sim.journal().since(sent).isEmpty());
        // The window's own close button hides it, as kakao_close did above.
        click(child<QPushButton>(*w, "closeButton"));
        QVERIFY(!w->isVisible());
    }

    // A page that moves to another host cannot close the window.
    void directionsIgnoreAnotherHost() {
        // A second officesim instance is the other host; its page sets the title to kakao_close,
        // which would close the window if it came from the expected host.
        OfficesimFixture elsewhere;
        QVERIFY(elsewhere.ok());
        elsewhere.server().route(QStringLiteral("/brisdel/call/toLocation.php"),
                                 [](const officesim::Request &) {
                                     return officesim::Response::html(
                                         "<html><head><title>x</title></head><body><script>"
                                         "document.title='kakao_close';</script></body></html>");
                                 });
        const QByteArray away =
            (elsewhere.httpBase() + QStringLiteral("/brisdel/call/toLocation.php")).toUtf8();
        // The rig's own page sends the browser to the other host by script, so the window starts
        // on the rig's host and ends up elsewhere.
        rig->sim.server().route(
            QStringLiteral("/brisdel/call/away.php"), [away](const officesim::Request &) {
                return officesim::Response::html("<html><body><script>location.href='" + away +
                                                 "';</script></body></html>");
            });
        // A standalone window with a real WebEngine browser, not one made by ConsoleFeature.
        TDirectionFrm w(WebEngineBrowser::factory());
        w.showPage(QUrl(rig->sim.httpBase() + QStringLiteral("/brisdel/call/away.php")));
        // The title reaching kakao_close proves the other host's page ran.
        QTRY_COMPARE_WITH_TIMEOUT(w.browser().title(), QStringLiteral("kakao_close"), 20000);
        // Gives the window time to react to the title before checking that it stayed open.
        QTest::qWait(300);
        QVERIFY(w.isVisible());
    }

    void notesIndentation_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("shown");
        // Lines starting with 버전 stay flush left, and every other line gets three spaces.
        QTest::newRow("versions flush left")
            << QStringLiteral("버전 1.02.48\n- 녹취 개선\n버전 1.02.47\n- 첫 배포")
            << QStringLiteral("버전 1.02.48\n   - 녹취 개선\n버전 1.02.47\n   - 첫 배포");
        // Empty lines get the three spaces too, but the final break adds no indented empty line
        // after it.
        QTest::newRow("empty lines and the last break")
            << QStringLiteral("- a\n\n- b\n") << QStringLiteral("   - a\n   \n   - b\n");
        // A leading blank means the line does not start with 버전, so it gets three spaces on top of
        // its own.
        QTest::newRow("a blank before 버전")
            << QStringLiteral(" 버전 2") << QStringLiteral("    버전 2");
        // 버전 counts only at the very start of a line.
        QTest::newRow("버전 inside a line")
            << QStringLiteral("새 버전") << QStringLiteral("   새 버전");
    }
    void notesIndentation() {
        QFETCH(QString, notes);
        QFETCH(QString, shown);
        QCOMPARE(console::indentNotes(notes), shown);
    }

    void updateNotesOncePerVersion() {
        ClientRig r(30);
        ConsoleFeature &feature = r.client.console();
        // The marker is named after kVersionText, so the notes are shown once for each version.
        const QString marker = QStringLiteral("txt/ver/") + QString::fromLatin1(kVersionText);
        // No notes installed: nothing to show, and nothing marked.
        feature.showUpdateNotes();
        QVERIFY(!feature.updateNotes());
        QVERIFY(!QFile::exists(r.app.file(marker)));

        // "버전 1.02.47\r\n- 통화 팝업\r\n" in the Windows code page (iconv).
        r.app.write(QStringLiteral("txt/update.txt"),
                    QByteArray::fromHex("b9f6c0fc20312e30322e34370d0a2d20c5ebc8ad20c6cbbef70d0a"));
        feature.showUpdateNotes();
        TupdateFrm *w = feature.updateNotes();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("업데이트 내역"));
        QCOMPARE(w->notes(), QStringLiteral("버전 1.02.47\n   - 통화 팝업\n"));
        // Showing the notes writes no marker; only the confirm button does.
        QVERIFY(!QFile::exists(r.app.file(marker)));
        click(child<QPushButton>(*w, "confirmButton"));
        QVERIFY(!w->isVisible());
        // Confirming writes "1" into the version's marker file.
        QCOMPARE(r.app.read(marker), QByteArray("1"));

        // Once the marker exists, the same version shows nothing again.
        feature.showUpdateNotes();
        QVERIFY(!w->isVisible());
    }
};

// QTEST_MAIN supplies main(), creates the application object the widgets and the web engine need,
// and runs the private slots in declaration order.
QTEST_MAIN(TestConsole)
#include "tst_console.moc"
