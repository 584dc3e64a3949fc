// The notification toast, the ringing and SMS alerts, the calendar and the day's reminders.
#include "mainwindow/mainfrm.h"
#include "messaging/messagingfeature.h"
#include "messaging/sms1frm.h"
#include "notifications/calendarfrm.h"
#include "notifications/core/popuprules.h"
#include "notifications/core/reminders.h"
#include "notifications/feedtab.h"
#include "notifications/notificationsfeature.h"
#include "notifications/toasts.h"
#include "officesim/demodata.h"
#include "officesim/line.h"
#include "platform/gui/messageboxprompter.h"
#include "session/callstate.h"
#include "support/client/clientrig.h"
#include "support/strings.h"
#include "support/widgets.h"
#include "widgets/clicklabel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using officesim::Demo;
using Target = notifications::ToastContent::Target;

namespace {

// Looks up the QLabel with this object name under the widget and returns its current text, so each
// check reads what the window shows rather than what was passed in.
QString lineText(QWidget &w, const char *name) {
    return child<QLabel>(w, name)->text();
}

// Presses and releases the left button at the widget's centre, so labels and buttons see a real
// mouse click and not a direct slot call.
void click(QWidget *w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// A control request to officesim's "/sim/…", as the test panel sends it.
int simControl(OfficesimFixture &sim, const QString &pathAndQuery) {
    // Each call uses its own QNetworkAccessManager, so no connection or cookie state carries from
    // one control request to the next.
    QNetworkAccessManager net;
    QNetworkReply *reply = net.get(QNetworkRequest(QUrl(sim.httpBase() + pathAndQuery)));
    QSignalSpy done(reply, &QNetworkReply::finished);
    // A request that gets no answer within ten seconds returns 0, which fails any comparison with
    // 200 at the caller.
    if (!done.wait(10000))
        return 0;
    // deleteLater only frees the reply on a later pass of the event loop, so reading the status
    // attribute on the next line is still valid.
    reply->deleteLater();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Counts the notifications officesim's own store still holds as unread for the demo user, so a
// test can check what the service recorded rather than what the client displays.
int unreadStored(ClientRig &rig) {
    return rig.sim.server()
        .store()
        .scalar(
            QStringLiteral("SELECT COUNT(*) FROM notifications WHERE is_read = 0 AND u_num = ?"),
            {Demo::kUser})
        .toInt();
}

// Turns a raw JSON answer into the ResponseTable that the parsing code under test takes; an empty
// array gives whatever flatten makes of no answer, which the "no answer" row relies on.
ResponseTable answer(const QByteArray &json) {
    ResponseTable t;
    flatten(json, t);
    return t;
}

} // namespace

// Each slot builds its own ClientRig, so no test depends on windows, timers or store rows left
// behind by another; slots named with _data feed rows to the slot of the same name.
class TestNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a notification kind, the toast line expected for the name used in the test,
    // the target a click leads to, and the console page class; only console targets carry a class.
    void toastTextAndTarget_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("pageClass");
        const QString c = QStringLiteral("홍길동");
        const struct {
            const char *kind;
            const char16_t *text;
            Target target;
            QString cls;
        } rows[] = {
            {"ooo_q", u"1:1상담요청(홍길동)", Target::ConsolePage, pageclass::OneOnOne},
            {"ooo_a", u"1:1상담 답변완료", Target::ConsolePage, pageclass::OneOnOne},
            {"velmo_q", u"세무상담요청(홍길동)", Target::ConsolePage, pageclass::TaxBoard},
            {"velmo_a", u"세무상담 답변완료", Target::ConsolePage, pageclass::TaxBoard},
            {"quotation_k", u"기장서비스 신청(홍길동)", Target::ConsolePage, pageclass::Quotations},
            {"quotation_s", u"신고대행서비스 신청(홍길동)", Target::ConsolePage,
             pageclass::Quotations},
            {"trans_s", u"업무이관신청(홍길동)", Target::NotificationPage, {}},
            {"trans_e", u"이관된 업무 완료(홍길동)", Target::NotificationPage, {}},
            {"ooo_x", u"", Target::Nothing, {}},
            {"", u"", Target::Nothing, {}},
        };
        // QTest needs a non-empty row tag, so the row with an empty kind is tagged "empty kind";
        // the target goes in as an int so it can be stored in an int column.
        for (const auto &r : rows)
            QTest::newRow(*r.kind ? r.kind : "empty kind")
                << QString::fromLatin1(r.kind) << QString::fromUtf16(r.text) << int(r.target)
                << r.cls;
    }
    // The toast's content depends only on the kind and the name, so it is checked here without any
    // window being shown.
    void toastTextAndTarget() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, target);
        QFETCH(QString, pageClass);
        // Every row uses this same name, which is why the expected lines in the data table contain
        // it in parentheses.
        const notifications::ToastContent c =
            notifications::toastFor(kind, QStringLiteral("홍길동"));
        QCOMPARE(c.text, text);
        QCOMPARE(int(c.target), target);
        QCOMPARE(c.pageClass, pageClass);
    }

    // The expected points follow one rule: x puts the window's right edge 5 px inside the work
    // area's right edge, from.y is the work area's bottom edge, and to.y is that edge minus the
    // window height.
    void toastPlacement_data() {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // 1920 − 289 − 5 = 1626 for x; the toast starts at y 1040, just below the work area, and
        // ends at 1040 − 249 = 791, flush with the taskbar.
        QTest::newRow("taskbar at the bottom") << QRect(0, 0, 1920, 1040) << QSize(289, 249)
                                               << QPoint(1626, 1040) << QPoint(1626, 791);
        // With an offset origin the edges are 100 + 800 = 900 and 50 + 600 = 650, so x = 900 − 260
        // − 5 = 635 and to.y = 650 − 92 = 558.
        QTest::newRow("work area off the origin")
            << QRect(100, 50, 800, 600) << QSize(260, 92) << QPoint(635, 650) << QPoint(635, 558);
        // A screen with a negative left edge ends at x 0, so x comes out negative: 0 − 289 − 5 =
        // −294, and to.y = 984 − 249 = 735.
        QTest::newRow("second screen to the left") << QRect(-1280, 0, 1280, 984) << QSize(289, 249)
                                                   << QPoint(-294, 984) << QPoint(-294, 735);
    }
    // toastSlide is a pure function of the work area and the window size, so the placement is
    // checked with no screen or window involved.
    void toastPlacement() {
        QFETCH(QRect, workArea);
        QFETCH(QSize, window);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        // Only the two end points are compared; the duration belongs to the animation and is
        // checked in toastSlidesIntoTheCorner.
        const notifications::Slide s = notifications::toastSlide(workArea, window);
        QCOMPARE(s.from, from);
        QCOMPARE(s.to, to);
    }

    // No login is needed: showNotification builds and shows the toast by itself.
    void toastSlidesIntoTheCorner() {
        ClientRig rig(30);
        NotificationsFeature &n = rig.client.notifications();
        n.showNotification(QStringLiteral("ooo_q"), QStringLiteral("홍길동"));
        // The same toast object is kept by the feature; the second showNotification below updates
        // and replays this window rather than making a new one.
        TnalrimFrm *toast = n.toast();
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(lineText(*toast, "headline"), QStringLiteral("새로운 알림이 도착하였습니다."));
        QCOMPARE(lineText(*toast, "kindText"), QStringLiteral("1:1상담요청(홍길동)"));
        const Qt::WindowFlags flags = toast->windowFlags();
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        // Not taking the focus is the desktop's part, asked for by these two (the offscreen
        // platform activates every window it shows, so only the asking can be checked here).
        QVERIFY(flags & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(toast->testAttribute(Qt::WA_ShowWithoutActivating));

        // The expected ends are recomputed from the primary screen the test runs on, so the test
        // holds for whatever screen size the platform reports.
        const notifications::Slide slide = notifications::toastSlide(
            QGuiApplication::primaryScreen()->availableGeometry(), toast->size());
        // The animation runs 700 ms from the point below the work area up to the resting point.
        QCOMPARE(toast->slide()->duration(), 700);
        QCOMPARE(toast->slide()->startValue().toPoint(), slide.from);
        QCOMPARE(toast->slide()->endValue().toPoint(), slide.to);
        // Checked straight after showing, before the event loop advances the animation;
        // QTRY_COMPARE then waits until it reaches the end.
        QVERIFY(toast->pos().y() > slide.to.y()); // it starts below and moves up
        QTRY_COMPARE(toast->pos(), slide.to);

        // A toast shown again slides in again.
        n.showNotification(QStringLiteral("ooo_a"), QStringLiteral("홍길동"));
        // The text changes at once while the position is reset below the corner, proving a second
        // notification restarts the slide.
        QCOMPARE(lineText(*toast, "kindText"), QStringLiteral("1:1상담 답변완료"));
        QVERIFY(toast->pos().y() > slide.to.y());
        QTRY_COMPARE(toast->pos(), slide.to);
    }

    // Logging in matters here because console targets open through the launcher with a login URL
    // built from the session.
    void toastClicks() {
        ClientRig rig(30);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        NotificationsFeature &n = rig.client.notifications();
        // The main window's page stack: index 0 is where a fresh session starts and index 2 is the
        // page the notifications target opens.
        auto *pages = child<QStackedWidget>(rig.client.windowWidget(), "pages");

        // Either line opens the console page of the kind.
        n.showNotification(QStringLiteral("velmo_q"), QStringLiteral("홍길동"));
        click(child<QLabel>(*n.toast(), "kindText"));
        n.showNotification(QStringLiteral("quotation_s"), QStringLiteral("홍길동"));
        click(child<QLabel>(*n.toast(), "headline"));
        // The launcher only records what it would open, so the two clicks above can be counted
        // without a browser starting.
        const auto urls = rig.launcher.callsOf(QStringLiteral("url"));
        QCOMPARE(urls.size(), 2);
        QVERIFY(urls[0].target.endsWith(QStringLiteral("&return_url=/hp_admin/main.php?class=") +
                                        pageclass::TaxBoard));
        QVERIFY(urls[1].target.endsWith(QStringLiteral("&return_url=/hp_admin/main.php?class=") +
                                        pageclass::Quotations));
        // Console pages are opened over HTTPS at officesim's address.
        QVERIFY(urls[0].target.startsWith(rig.sim.httpsBase()));

        // An unknown kind: an empty line and a click that does nothing.
        rig.launcher.clear();
        // "memo" is not in the toast table, so it gets an empty line and the target Nothing.
        n.showNotification(QStringLiteral("memo"), QStringLiteral("홍길동"));
        QCOMPARE(lineText(*n.toast(), "kindText"), QString());
        click(child<QLabel>(*n.toast(), "kindText"));
        QVERIFY(rig.launcher.calls().isEmpty());
        // Neither a launch nor a page switch happened for the unknown kind.
        QCOMPARE(pages->currentIndex(), 0);

        // A handed-over task leads to the main window's notifications tab.
        rig.client.windowWidget().hide();
        // A task kind targets the notification page, so hiding the window first shows that the
        // click brings it back as well as switching pages.
        n.showNotification(QStringLiteral("trans_s"), QStringLiteral("김도윤"));
        click(child<QLabel>(*n.toast(), "kindText"));
        QVERIFY(rig.client.windowWidget().isVisible());
        // No URL is launched for this target; it stays inside the client.
        QCOMPARE(pages->currentIndex(), 2);
        QVERIFY(rig.launcher.calls().isEmpty());
    }

    // A ringing alert is destroyed when it closes, unlike the SMS alert, which is only hidden; the
    // QPointer below turns null once the object is deleted.
    void ringingAlert() {
        ClientRig rig(30);
        NotificationsFeature &n = rig.client.notifications();
        // Nothing has rung yet, so no alert exists.
        QVERIFY(!n.ringingAlertShown());
        n.closeAlrim(); // none open: nothing happens

        // A known caller's lines: the picture is a path relative to the application folder, as the
        // picture check below shows.
        const AlertLines registered{.picture = QStringLiteral("img/company.gif"),
                                    .number = QStringLiteral("010-4821-7730"),
                                    .company = QStringLiteral("(주)오목교물산(박정훈)"),
                                    .detail = QStringLiteral("세금계산서 문의 재발행 요청"),
                                    .employee = QStringLiteral("배정된 직원 : 김도윤")};
        n.showRingingAlert(registered);
        // Kept in a QPointer so the test can see the window being deleted later without holding a
        // dangling pointer.
        QPointer<AlertFrm> alert = n.ringingAlert();
        QVERIFY(alert && n.ringingAlertShown());
        QCOMPARE(alert->size(), QSize(289, 249));
        QCOMPARE(alert->windowTitle(), QStringLiteral("수신중"));
        QVERIFY(alert->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(alert->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(lineText(*alert, "numberLine"), registered.number);
        QCOMPARE(lineText(*alert, "companyLine"), registered.company);
        QCOMPARE(lineText(*alert, "detailCaption"), QStringLiteral("최근통화내역 : "));
        QCOMPARE(lineText(*alert, "detailLine"), registered.detail);
        QCOMPARE(lineText(*alert, "employeeLine"), registered.employee);
        auto *picture = child<ClickLabel>(*alert, "picture");
        QCOMPARE(picture->picture(), rig.app.file(QStringLiteral("img/company.gif")));
        QVERIFY(!picture->pixmap().isNull());
        // detailShown is left at its default here, which keeps the recent-call line visible.
        QVERIFY(child<QLabel>(*alert, "detailLine")->isVisible());

        // A second ring while it shows reuses the window.
        const AlertLines unknown{.picture = QStringLiteral("img/noreg.gif"),
                                 .number = QStringLiteral("02-9999-0000"),
                                 .company = QStringLiteral("등록되지 않은 번호입니다."),
                                 .detail = {},
                                 .detailShown = false,
                                 .employee = QStringLiteral("배정된 직원이 없습니다.")};
        // Detail is empty and detailShown false, so both the caption and the detail line are
        // hidden.
        n.showRingingAlert(unknown);
        // Same object as before: the open window is refilled, not replaced.
        QCOMPARE(n.ringingAlert(), alert.data());
        QCOMPARE(picture->picture(), rig.app.file(QStringLiteral("img/noreg.gif")));
        QCOMPARE(lineText(*alert, "companyLine"), unknown.company);
        // Both the caption and its line hide together when detailShown is false.
        QVERIFY(!child<QLabel>(*alert, "detailCaption")->isVisible());
        QVERIFY(!child<QLabel>(*alert, "detailLine")->isVisible());

        // Closing drops the shown flag at once, but the deletion is deferred, so the pointer is
        // polled until it clears.
        n.closeAlrim();
        QVERIFY(!n.ringingAlertShown());
        // QTRY_VERIFY turns the event loop, which lets the deferred deletion run.
        QTRY_VERIFY(!alert); // destroyed
        n.closeAlrim();
        // Neither the close of the open window nor the second close with none open writes a
        // "closeAlrim" line to today's log.
        QVERIFY(!rig.todaysLogContains(QStringLiteral("closeAlrim")));

        // The next ring gets a new window; its close button ends it too.
        n.showRingingAlert(registered);
        // A new window, since the previous one was deleted.
        alert = n.ringingAlert();
        QVERIFY(alert && n.ringingAlertShown());
        // The close button takes the same path as closeAlrim: flag cleared and window deleted.
        click(child<QPushButton>(*alert, "closeButton"));
        QVERIFY(!n.ringingAlertShown());
        QTRY_VERIFY(!alert);
    }

    // The line only drives the call state: the alert and the count follow it here, and the
    // shared view knows whether the alert is up (a colleague's ring must not replace it).
    void alertAndCountFollowTheCall() {
        // The t_alrim count timer only runs once logged in, which is why this test starts and logs
        // in first.
        ClientRig rig(30);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        NotificationsFeature &n = rig.client.notifications();
        CallState &call = rig.client.call();
        // The test gets the count's QTimer through the rig, so it can check whether it is active.
        QTimer &count = rig.timer(QStringLiteral("t_alrim"));
        QVERIFY(count.isActive());

        // An outgoing ring leaves the count running; only an incoming ring holds it, as the next
        // check shows.
        call.ring(QStringLiteral("01012345678"), CallState::Outgoing);
        QVERIFY(count.isActive()); // placing a call does not hold the count
        call.ring(QStringLiteral("0226613054"), CallState::Incoming);
        // While an incoming call rings, the count timer stops.
        QVERIFY(!count.isActive());
        AlertLines caller;
        caller.number = QStringLiteral("02-661-3054");
        n.showRingingAlert(caller);
        QPointer<AlertFrm> alert = n.ringingAlert();
        // The shared view's flag is set as soon as the alert shows, so other code reading the view
        // sees the alert is up.
        QVERIFY(alert && rig.ctx.view.ringingAlertShown());

        // Ending the call closes the alert, clears the view's flag, and restarts the count.
        call.end();
        QVERIFY(!rig.ctx.view.ringingAlertShown());
        QTRY_VERIFY(!alert);
        QVERIFY(count.isActive());

        // Closed by its own button, the view knows it too.
        n.showRingingAlert(caller);
        alert = n.ringingAlert();
        click(child<QPushButton>(*alert, "closeButton"));
        QTRY_VERIFY(!alert);
        QVERIFY(!rig.ctx.view.ringingAlertShown());
    }

    // The SMS alert is one window kept for later messages: closing hides it and the next message
    // shows the same object.
    void smsAlert() {
        ClientRig rig(30);
        NotificationsFeature &n = rig.client.notifications();
        AlertLines lines{.picture = QStringLiteral("img/personal.gif"),
                         .number = QStringLiteral("010-2718-2818"),
                         .company = QStringLiteral("김민준"),
                         .detail = QStringLiteral("내일 방문드리겠습니다."),
                         .employee = QStringLiteral("배정된 직원 : 이서연")};
        // The detail caption differs from the ringing alert's, and the window has the same 289×249
        // size.
        n.showSmsAlert(lines);
        AlertFrm *alert = n.smsAlert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->windowTitle(), QStringLiteral("문자수신 알림"));
        QCOMPARE(alert->size(), QSize(289, 249));
        QCOMPARE(lineText(*alert, "numberLine"), lines.number);
        QCOMPARE(lineText(*alert, "companyLine"), lines.company);
        QCOMPARE(lineText(*alert, "detailCaption"), QStringLiteral("내용"));
        QCOMPARE(lineText(*alert, "detailLine"), lines.detail);
        QCOMPARE(lineText(*alert, "employeeLine"), lines.employee);

        // A known sender leaves the picture as it was.
        lines.picture.clear();
        // With the picture cleared, the second message only replaces the text lines; the earlier
        // picture stays.
        lines.detail = QStringLiteral("두 번째");
        n.showSmsAlert(lines);
        QCOMPARE(child<ClickLabel>(*alert, "picture")->picture(),
                 rig.app.file(QStringLiteral("img/personal.gif")));
        QCOMPARE(lineText(*alert, "detailLine"), QStringLiteral("두 번째"));

        // Its close button hides it; it lives on for the next message.
        click(child<QPushButton>(*alert, "closeButton"));
        // Hidden, not deleted: the plain pointer stays valid for the next call.
        QVERIFY(!alert->isVisible());
        n.showSmsAlert(lines);
        // The next message reuses the hidden window and shows it again.
        QCOMPARE(n.smsAlert(), alert);
        QVERIFY(alert->isVisible());
    }

    // What the line and the service bring is shown as typed, in every line of the three windows:
    // markup is not rendered (no fake warning, no picture read from the disk), and a short SMS of
    // nested tables lays out as fast as any other.
    void outsideTextIsShownAsTyped_data() {
        QTest::addColumn<QString>("text");
        // Twenty opening table tags with nothing closed, followed by one character, to check that
        // layout does not slow down on nesting.
        QString nested;
        for (int i = 0; i < 20; ++i)
            nested += QStringLiteral("<table><tr><td>");
        QTest::newRow("nested tables") << nested + QStringLiteral("x");
        QTest::newRow("picture") << QStringLiteral("<img src=\"file:///etc/hostname\">");
        QTest::newRow("bold") << QStringLiteral("<b>긴급</b> 세무서");
        QTest::newRow("red link") << QStringLiteral("<a href=\"http://x\"><font color=red>경고");
    }
    // The same hostile text is put through all three windows and the message boxes, so one missed
    // label shows up by its object name in the failure message.
    void outsideTextIsShownAsTyped() {
        QFETCH(QString, text);
        ClientRig rig(30);
        NotificationsFeature &n = rig.client.notifications();
        AlertLines lines;
        // Chained assignment puts the same text in all four lines of both alerts.
        lines.number = lines.company = lines.detail = lines.employee = text;
        n.showRingingAlert(lines);
        n.showSmsAlert(lines);
        n.showNotification(QStringLiteral("ooo_q"), text);
        // The casts give the initializer list one element type, since the three windows have
        // different classes.
        for (QWidget *w :
             {static_cast<QWidget *>(n.ringingAlert()), static_cast<QWidget *>(n.smsAlert()),
              static_cast<QWidget *>(n.toast())}) {
            for (const QLabel *l : w->findChildren<QLabel *>())
                QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->objectName()));
            // grab() paints the whole window, so any slow or broken layout of the text would show
            // here.
            QVERIFY(!w->grab().isNull());
        }
        for (AlertFrm *alert : {n.ringingAlert(), n.smsAlert()})
            for (const char *line : {"numberLine", "companyLine", "detailLine", "employeeLine"})
                QCOMPARE(lineText(*alert, line), text);
        // The name goes into the toast line as given, wrapped in the kind's parentheses.
        QCOMPARE(lineText(*n.toast(), "kindText"),
                 QStringLiteral("1:1상담요청(") + text + QLatin1Char(')'));

        // The message boxes of the real prompter, which show the service's messages too.
        for (bool question : {false, true}) {
            // Both the plain message and the question box are built with the text as the message
            // body and must keep it plain.
            const auto box = MessageBoxPrompter::box(
                text, QStringLiteral("알림"), Prompter::Icon::Information, question, nullptr);
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QCOMPARE(box->text(), text);
        }
    }

    // Each answer row becomes one line: the time, the second field, the code and a trailing 0,
    // joined by '|' and ended with CRLF.
    void reminderText_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        // Two rows give two lines in answer order, each with 0 appended.
        QTest::newRow("rows")
            << QByteArray(R"({"return":[{"s_date_t":"09:00","alrim":"10","kakao_code":"CAL3"},)"
                          R"({"s_date_t":"14:30","alrim":"30","kakao_code":"CAL7"}]})")
            << QStringLiteral("09:00|10|CAL3|0\r\n14:30|30|CAL7|0\r\n");
        // A time field of "null" means no reminders, so the text is empty, not a line holding
        // "null".
        QTest::newRow("null") << QByteArray(R"({"return":[{"s_date_t":"null"}]})") << QString();
        QTest::newRow("error") << QByteArray(R"({"return":[{"result":"error"}]})") << QString();
        // An empty answer and an error row both give an empty text.
        QTest::newRow("no answer") << QByteArray() << QString();
    }
    // reminderText works on the flattened table, so the parsing is checked without any network.
    void reminderText() {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        // The answer helper flattens the JSON before handing it over.
        QCOMPARE(notifications::reminderText(answer(json)), text);
    }

    // The page's "save", given twice, reloads the reminders twice; closing the window once more.
    void calendarSaveReloadsTheReminders() {
        // The calendar page needs a session because its request carries the office, the user and a
        // certification code.
        ClientRig rig(30);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        officesim::Store &store = rig.sim.server().store();
        const QString today = rig.sim.server().now().date().toString(Qt::ISODate);
        // Clearing the table leaves the one row inserted next as the only reminder, so the file
        // content can be compared exactly.
        store.exec(QStringLiteral("DELETE FROM calendar"));
        store.exec(QStringLiteral("INSERT INTO calendar (off_id, u_num, s_date, s_date_t, alrim, "
                                  "kakao_code) VALUES (?, ?, ?, '14:30', '30', 'CAL77')"),
                   {QString::fromLatin1(Demo::kOffice), Demo::kUser, today});

        // The calendar opens from the main window's link, not by calling openCalendar directly.
        click(child<ClickLabel>(rig.client.windowWidget(), "calendarLink"));
        TcalendarFrm *w = rig.client.notifications().calendar();
        QVERIFY(w && w->isVisible());
        // The spy is attached straight after the window opens, so the first loadFinished of the
        // page is caught.
        QSignalSpy loaded(&w->browser(), &EmbeddedBrowser::loadFinished);
        QCOMPARE(w->windowTitle(), QStringLiteral("일정관리"));
        const QString path = QStringLiteral("/brisdel/call/calendar.php");
        // The journal records officesim's incoming requests; the page may take a while to be
        // requested, hence the long timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.sim.journal().withPath(path).isEmpty(), 20000);
        const auto opened = rig.sim.journal().withPath(path).last();
        QCOMPARE(opened.scheme, QStringLiteral("https"));
        // The query must be exactly the office id, the user number and a 48-digit certification
        // code, in that order.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^off_id=hangyeol01&u_num=1&certification=\\d{48}$"))
                .match(QString::fromLatin1(opened.rawQuery))
                .hasMatch(),
            opened.rawQuery.constData());
        // officesim accepted the request code: the page offers its buttons.
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        // innerHtml answers through a callback, so the HTML is filled in later and polled below.
        QString html;
        w->browser().innerHtml([&](const QString &h) { html = h; });
        QTRY_VERIFY_WITH_TIMEOUT(html.contains(QLatin1String("id=\"save\"")), 20000);

        // The journal's last sequence number marks the point from which request kinds are counted.
        const qint64 before = rig.sim.journal().lastSeq();
        // Removing the file first shows that the save rewrites it and the test does not read an
        // old copy.
        QFile::remove(rig.app.file(QStringLiteral("calendar.txt")));
        const QString save = QStringLiteral("document.getElementById('save').click()");
        // Clicking the page's save button through script triggers one get_calendar request from
        // the client.
        w->browser().runScript(save);
        QTRY_COMPARE_WITH_TIMEOUT(rig.kindsSince(before),
                                  QStringList{QStringLiteral("get_calendar")}, 20000);
        // The file is the client clock's date on its first line, then one line per reminder with
        // its flag at 0.
        QCOMPARE(rig.app.read(QStringLiteral("calendar.txt")),
                 rig.clock.today().toString(Qt::ISODate).toLatin1() + "\r\n14:30|30|CAL77|0\r\n");
        // A second save gives a second reload; the window stays open.
        w->browser().runScript(save);
        QTRY_COMPARE_WITH_TIMEOUT(rig.kindsSince(before).size(), 2, 20000);
        QVERIFY(w->isVisible());

        // Closing reloads once more, so three get_calendar requests follow the mark in all.
        click(child<QPushButton>(*w, "closeButton"));
        QVERIFY(!w->isVisible());
        // QStringList(3, …) builds a list of three equal kinds.
        QCOMPARE(rig.kindsSince(before), QStringList(3, QStringLiteral("get_calendar")));
    }

    // A notification added on officesim's test panel reaches the desk at once: the line's
    // message makes the client count, the toast shows the newest, the badge carries the count.
    // Counting again without news shows nothing more.
    void aNewNotificationBringsTheToast() {
        // The pushed path needs the phone line logged in at officesim and the client's line
        // connected, so both are awaited before anything is sent.
        ClientRig rig(30);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        // qWaitFor polls the condition while running the event loop and fails the test if it never
        // becomes true.
        QVERIFY(QTest::qWaitFor([&] {
            return rig.sim.server().line().loggedIn(QString::fromLatin1(Demo::kPhone)) &&
                   rig.lgu.IsConnected();
        }));
        // Marking every stored notification read makes the count start at 0 regardless of the demo
        // data.
        rig.sim.server().store().exec(QStringLiteral("UPDATE notifications SET is_read = 1"));
        NotificationsFeature &n = rig.client.notifications();
        // refreshCount asks the service for the count; with nothing unread, no toast is built and
        // the badge stays hidden.
        n.refreshCount();
        QCOMPARE(rig.ctx.view.notificationCount().value(), 0);
        QVERIFY(!n.toast());
        auto *badge = child<QLabel>(rig.client.windowWidget(), "alrimTabButtonBadge");
        QVERIFY(!badge->isVisible());

        // With now=1 the notification is delivered at once; the name travels percent-encoded in
        // the query and is expected back in the toast line.
        QCOMPARE(simControl(rig.sim,
                            QStringLiteral(
                                "/sim/notify?kind=velmo_q&name=%EB%B0%95%EC%A7%80%ED%98%B8&now=1")),
                 200);
        // The toast appears without the five-minute timer firing.
        QTRY_VERIFY_WITH_TIMEOUT(n.toast() && n.toast()->isVisible(), 20000);
        QCOMPARE(lineText(*n.toast(), "kindText"), QStringLiteral("세무상담요청(박지호)"));
        QCOMPARE(rig.ctx.view.notificationCount().value(), 1);
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), QStringLiteral("1"));
        // The journal keeps every alrim_count request, and the latest must be for the demo user
        // number.
        const auto counts = rig.sim.journal().withKind(QStringLiteral("alrim_count"));
        QCOMPARE(counts.last().field(QStringLiteral("u_num")), QStringLiteral("1"));

        // Hidden by hand, then counted again with no new notification: the toast stays hidden and
        // the count stays 1.
        n.toast()->hide();
        n.refreshCount();
        QVERIFY(!n.toast()->isVisible());
        QCOMPARE(rig.ctx.view.notificationCount().value(), 1);

        // Without the desk's message the five-minute count finds it.
        QTimer &count = rig.timer(QStringLiteral("t_alrim"));
        QVERIFY(count.isActive());
        // 300000 ms is the five-minute count period.
        QCOMPARE(count.interval(), 300000);
        QCOMPARE(simControl(rig.sim, QStringLiteral("/sim/notify?kind=quotation_s&name=%EC%B5%9C%"
                                                    "EC%9C%A0%EB%82%98")),
                 200);
        // Without now=1 nothing is pushed, so after 300 ms the toast is still hidden and only the
        // timer can find the new entry.
        QTest::qWait(300);
        QVERIFY(!n.toast()->isVisible());
        // Restarting the timer at 50 ms makes the next count happen almost at once.
        count.start(50);
        QTRY_VERIFY_WITH_TIMEOUT(n.toast()->isVisible(), 10000);
        QCOMPARE(lineText(*n.toast(), "kindText"), QStringLiteral("신고대행서비스 신청(최유나)"));
        QCOMPARE(badge->text(), QStringLiteral("2"));
        // Puts the timer back on its five-minute period.
        count.start(300000);
    }

    // Opening the tab lists the feed, marks the unread entries new this once and read at the
    // service, and the badge goes; the refresh button marks nothing.
    void openingTheTabMarksWhatItShows() {
        // The demo data has three unread notifications out of eight, which the counts below rely
        // on.
        ClientRig rig(30);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        NotificationsFeature &n = rig.client.notifications();
        n.refreshCount();
        // The demo's unread entries give a count of 3 before the tab is opened.
        QCOMPARE(rig.ctx.view.notificationCount().value(), 3); // the demo's unread ones
        const qint64 before = rig.sim.journal().lastSeq();
        click(child<ClickLabel>(rig.client.windowWidget(), "alrimTabButton"));
        // Opening the tab lists the feed and then marks it read at the service, in that order.
        QCOMPARE(rig.kindsSince(before), strs({"alrim", "update_alrim"}));
        QCOMPARE(rig.ctx.view.notificationCount().value(), 0);
        QVERIFY(!child<QLabel>(rig.client.windowWidget(), "alrimTabButtonBadge")->isVisible());
        // The store itself now has no unread rows for the user, not just the badge.
        QCOMPARE(unreadStored(rig), 0);
        QVERIFY(rig.ctx.view.enabled());
        FeedTab *tab = n.feedTab();
        QVERIFY(tab && tab->isVisible());
        QCOMPARE(n.feed().entryCount(), 8);
        int marked = 0;
        // NewRole flags the entries that were unread when the tab opened; exactly the three unread
        // ones are flagged.
        for (int i = 0; i < n.feed().rowCount(); ++i)
            marked += n.feed().index(i).data(notifications::FeedModel::NewRole).toBool() ? 1 : 0;
        QCOMPARE(marked, 3);
        QVERIFY(!tab->grab().isNull());

        const qint64 refreshed = rig.sim.journal().lastSeq();
        // Refresh only reloads the list, with no update_alrim, and the new flags go, since the
        // service now reports nothing unread.
        click(child<QPushButton>(*tab, "alrimRefreshButton"));
        QCOMPARE(rig.kindsSince(refreshed), strs({"alrim"}));
        marked = 0;
        for (int i = 0; i < n.feed().rowCount(); ++i)
            marked += n.feed().index(i).data(notifications::FeedModel::NewRole).toBool() ? 1 : 0;
        // No entry is flagged new after the refresh.
        QCOMPARE(marked, 0);
    }

    // An entry's box or text opens where its kind leads: the console page logged in, or the task
    // panel with the task's call data; an unknown kind does nothing; a task that cannot be found
    // shows an empty panel, not the previous task.
    void entriesOpenTheirTargets() {
        // Two rows are added to the demo feed: a kind with no target and a handed-over task whose
        // task number is looked up in the check below.
        ClientRig rig(30);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        officesim::Store &store = rig.sim.server().store();
        // The old created date keeps this row apart from the demo's own entries.
        store.exec(QStringLiteral("INSERT INTO notifications (off_id, u_num, kind, name, created) "
                                  "VALUES (?, ?, 'memo', '누군가', '2000-01-01 00:00:00')"),
                   {QString::fromLatin1(Demo::kOffice), Demo::kUser});
        // Task 9999 is the number neither lookup finds, as the two request kinds checked below
        // show.
        store.exec(QStringLiteral("INSERT INTO notifications (off_id, u_num, kind, name, created, "
                                  "task) VALUES (?, ?, 'trans_e', '없음', '2000-01-02 00:00:00', "
                                  "9999)"),
                   {QString::fromLatin1(Demo::kOffice), Demo::kUser});
        click(child<ClickLabel>(rig.client.windowWidget(), "alrimTabButton"));
        NotificationsFeature &n = rig.client.notifications();
        FeedTab *tab = n.feedTab();
        // Returns the first row whose kind matches, or −1 when none does.
        auto rowOf = [&](const char *kind) {
            for (int i = 0; i < n.feed().rowCount(); ++i)
                if (n.feed().index(i).data(notifications::FeedModel::NotificationKindRole) ==
                    QString::fromLatin1(kind))
                    return i;
            return -1;
        };
        // The row is scrolled into view first, so the centre of the part's rectangle lands on the
        // visible row in the viewport.
        auto clickPart = [&](int row, FeedDelegate::Part part) {
            tab->view()->scrollTo(n.feed().index(row));
            QTest::mouseClick(tab->view()->viewport(), Qt::LeftButton, {},
                              tab->partRect(row, part).center());
        };
        // Clearing the launcher means only the clicks below are counted.
        rig.launcher.clear();
        clickPart(rowOf("ooo_q"), FeedDelegate::Part::Box);
        clickPart(rowOf("quotation_k"), FeedDelegate::Part::Text);
        const auto urls = rig.launcher.callsOf(QStringLiteral("url"));
        QCOMPARE(urls.size(), 2);
        QVERIFY(urls[0].target.startsWith(
            rig.sim.httpsBase() +
            QStringLiteral("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=demo&user_pwd=")));
        QVERIFY(urls[0].target.endsWith(QStringLiteral("&return_url=/hp_admin/main.php?class=") +
                                        pageclass::OneOnOne));
        // A click on the text of a quotation entry opens the same quotation page as the toast
        // does.
        QVERIFY(urls[1].target.endsWith(pageclass::Quotations));

        rig.launcher.clear();
        // Neither part of an unknown kind opens anything or shows the task panel.
        clickPart(rowOf("memo"), FeedDelegate::Part::Box);
        clickPart(rowOf("memo"), FeedDelegate::Part::Text);
        QVERIFY(rig.launcher.calls().isEmpty());
        QVERIFY(!tab->taskPanel()->isVisible());

        // The demo's "trans_s" is a customer's call handed over by 이서연.
        const qint64 before = rig.sim.journal().lastSeq();
        // One callData request fetches the task's call data for the panel.
        clickPart(rowOf("trans_s"), FeedDelegate::Part::Text);
        QCOMPARE(rig.kindsSince(before), strs({"callData"}));
        QVERIFY(tab->taskPanel()->isVisible());
        QVERIFY(lineText(*tab, "taskSender").startsWith(QStringLiteral("이서연 ")));
        QVERIFY(!lineText(*tab, "taskCompany").isEmpty());
        QCOMPARE(lineText(*tab, "taskContent"), QStringLiteral("고객 문의 전달드립니다."));
        // The phone is shown with dashes; the call sent to the line is expected without them.
        const QString phone = lineText(*tab, "taskPhone");
        QVERIFY(phone.contains(QLatin1Char('-')));
        for (const QLabel *l : tab->taskPanel()->findChildren<QLabel *>())
            QCOMPARE(l->textFormat(), Qt::PlainText);

        // The call button goes through the phone line, so the line must be logged in at officesim
        // first.
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.sim.server().line().loggedIn(QString::fromLatin1(Demo::kPhone)); }));
        // The line receives one MAKECALL with the shown number's digits.
        click(child<QPushButton>(*tab, "taskCallButton"));
        QTRY_COMPARE_WITH_TIMEOUT(
            rig.sim.lineCommands(QStringLiteral("MAKECALL"), QString::fromLatin1(Demo::kPhone)),
            QStringList{QString(phone).remove(QLatin1Char('-'))}, 10000);
        // The SMS button writes to the customer's mobile.
        Tsms1Frm *sms = rig.client.messaging().quickDialog();
        // The SMS button opens the quick dialog with the task's one number filled in.
        click(child<QPushButton>(*tab, "taskSmsButton"));
        QVERIFY(sms->isVisible());
        // Exactly one non-empty number, the customer's mobile.
        QCOMPARE(sms->numbers().size(), 1);
        QVERIFY(!sms->numbers().first().isEmpty());
        sms->reject();

        // A task neither lookup finds: the panel is emptied, not left with the previous task.
        clickPart(rowOf("trans_e"), FeedDelegate::Part::Box);
        // The row is found by its display text, since more than one row can share the trans_e
        // kind; the last match is kept.
        int gone = -1;
        for (int i = 0; i < n.feed().rowCount(); ++i)
            if (n.feed().index(i).data().toString().startsWith(QStringLiteral("없음")))
                gone = i;
        QVERIFY(gone >= 0);
        const qint64 lookups = rig.sim.journal().lastSeq();
        clickPart(gone, FeedDelegate::Part::Text);
        // Both lookups run and both fail, callData and then callData_empty.
        QCOMPARE(rig.kindsSince(lookups), strs({"callData", "callData_empty"}));
        QVERIFY(tab->taskPanel()->isVisible());
        // Each line of the panel is cleared rather than left with the previous task's values.
        for (const char *line :
             {"taskSender", "taskCompany", "taskPhone", "taskDate", "taskContent"})
            QCOMPARE(lineText(*tab, line), QString());
        // Nor are the previous task's numbers left behind its buttons.
        click(child<QPushButton>(*tab, "taskCallButton"));
        click(child<QPushButton>(*tab, "taskSmsButton"));
        // Gives any call or dialog the two clicks might start time to show up before checking.
        QTest::qWait(300);
        // Still only the one MAKECALL from before: the emptied panel has no number behind its call
        // button.
        QCOMPARE(
            rig.sim.lineCommands(QStringLiteral("MAKECALL"), QString::fromLatin1(Demo::kPhone)),
            QStringList{QString(phone).remove(QLatin1Char('-'))});
        QVERIFY(!sms->isVisible());
        // The panel's close button hides it.
        click(child<QPushButton>(*tab, "taskCloseButton"));
        QVERIFY(!tab->taskPanel()->isVisible());
    }

    // A long feed is painted, not laid out: 5,000 entries build and scroll at once.
    void aLongFeedScrolls() {
        // Builds 5,000 entries straight as an answer, with no server, so the feed model and view
        // are tested alone.
        QString json = QStringLiteral("{\"return\":[");
        // Month 1 + i/500 and day 1 + i%28 keep every date valid; for example i = 4999 gives month
        // 10 and day 16, and seq runs from 0 to 4999.
        for (int i = 0; i < 5000; ++i)
            json += QStringLiteral("%1{\"rvalue\":\"ooo_q\",\"a_date\":\"2026-%2-%3 09:00:00\","
                                   "\"name\":\"고객%4\",\"seq\":\"%4\"}")
                        .arg(i ? QStringLiteral(",") : QString())
                        .arg(1 + i / 500, 2, 10, QLatin1Char('0'))
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                        .arg(i);
        json += QStringLiteral("]}");
        ClientRig rig(30);
        notifications::FeedModel model;
        FeedTab tab(rig.ctx, model);
        tab.resize(340, 480);
        tab.show();
        model.setFeed(answer(json.toUtf8()), {});
        QCOMPARE(model.entryCount(), 5000);
        QScrollBar *bar = tab.view()->verticalScrollBar();
        // A maximum over 5000 × 40 shows the scroll range covers every entry at more than 40
        // pixels each.
        QTRY_VERIFY(bar->maximum() > 5000 * 40);
        bar->setValue(bar->maximum());
        QVERIFY(!tab.grab().isNull());
        QVERIFY(child<QSlider>(tab, "alrimSlider")->isVisible());
        // After scrolling to the end, the last entry's rectangle falls inside the viewport.
        const QModelIndex last = model.index(model.rowCount() - 1);
        QVERIFY(tab.view()->viewport()->rect().intersects(tab.view()->visualRect(last)));
    }

    // The 10-second check runs from the start, before any login, on the file the previous run
    // left, and starts the reminder program of the installation once.
    void remindersFireFromTheTimer() {
        // No start or login: the reminder timer runs without a session.
        ClientRig rig(30);
        const QDate today = rig.clock.today();
        // At 08:55 the 09:00 entry with 10 in its second field is expected to be due.
        rig.clock.set(QDateTime(today, QTime(8, 55)));
        rig.app.write(QStringLiteral("calendar.txt"),
                      today.toString(Qt::ISODate).toLatin1() + "\r\n09:00|10|CAL1|0\r\n");
        // The check timer is already running when the rig is built.
        QTimer &check = rig.timer(QStringLiteral("t_calendar"));
        QVERIFY(check.isActive());
        QCOMPARE(check.interval(), 10000);
        // A 20 ms interval lets several checks run within the waits below.
        check.setInterval(20);
        // The first due check starts the reminder program once, with the entry's code as its only
        // argument.
        QTRY_COMPARE(rig.launcher.callsOf(QStringLiteral("program")).size(), 1);
        const auto started = rig.launcher.callsOf(QStringLiteral("program"));
        QCOMPARE(started[0].target, rig.app.file(QStringLiteral("alrim.exe")));
        QCOMPARE(started[0].arguments, QStringList{QStringLiteral("CAL1")});
        // More checks run in these 200 ms, but the program is not started again.
        QTest::qWait(200);
        QCOMPARE(rig.launcher.callsOf(QStringLiteral("program")).size(), 1);
        // The fired entry's last field turns from 0 to 1 in the file, which is what stops it
        // firing again.
        QVERIFY(rig.app.read(QStringLiteral("calendar.txt")).endsWith("09:00|10|CAL1|1\r\n"));
    }

    // Without a session the calendar window still opens, but its browser stays on a blank page.
    void calendarWithoutASessionShowsAnEmptyPage() {
        // No start or login, so the session the calendar request needs does not exist.
        ClientRig rig(30);
        const qint64 before = rig.sim.journal().lastSeq();
        // Opened directly, since the main window's link is not used here.
        rig.client.notifications().openCalendar();
        TcalendarFrm *w = rig.client.notifications().calendar();
        QVERIFY(w && w->isVisible());
        // Half a second is given for any load to start before the URL and the journal are checked.
        QTest::qWait(500);
        QCOMPARE(w->browser().url(), QUrl(QStringLiteral("about:blank")));
        // officesim received no request at all after the mark.
        QVERIFY(rig.sim.journal().since(before).isEmpty());
    }
};

// Generates the main function that builds the test application and runs every slot of the class.
QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
