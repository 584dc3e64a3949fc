// The notification toast, the ringing and SMS alerts, the calendar and the day's reminders.
#include "mainwindow/mainfrm.h"
#include "notifications/calendarfrm.h"
#include "notifications/core/popuprules.h"
#include "notifications/core/reminders.h"
#include "notifications/notificationsfeature.h"
#include "notifications/toasts.h"
#include "officesim/demodata.h"
#include "platform/gui/messageboxprompter.h"
#include "session/callstate.h"
#include "support/client/clientrig.h"
#include "support/widgets.h"
#include "widgets/clicklabel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using officesim::Demo;
using Target = notifications::ToastContent::Target;

namespace {

QString lineText(QWidget &w, const char *name) {
    return child<QLabel>(w, name)->text();
}

void click(QWidget *w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

ResponseTable answer(const QByteArray &json) {
    ResponseTable t;
    flatten(json, t);
    return t;
}

} // namespace

class TestNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        for (const auto &r : rows)
            QTest::newRow(*r.kind ? r.kind : "empty kind")
                << QString::fromLatin1(r.kind) << QString::fromUtf16(r.text) << int(r.target)
                << r.cls;
    }
    void toastTextAndTarget() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, target);
        QFETCH(QString, pageClass);
        const notifications::ToastContent c =
            notifications::toastFor(kind, QStringLiteral("홍길동"));
        QCOMPARE(c.text, text);
        QCOMPARE(int(c.target), target);
        QCOMPARE(c.pageClass, pageClass);
    }

    void toastPlacement_data() {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("taskbar at the bottom") << QRect(0, 0, 1920, 1040) << QSize(289, 249)
                                               << QPoint(1626, 1040) << QPoint(1626, 791);
        QTest::newRow("work area off the origin")
            << QRect(100, 50, 800, 600) << QSize(260, 92) << QPoint(635, 650) << QPoint(635, 558);
        QTest::newRow("second screen to the left") << QRect(-1280, 0, 1280, 984) << QSize(289, 249)
                                                   << QPoint(-294, 984) << QPoint(-294, 735);
    }
    void toastPlacement() {
        QFETCH(QRect, workArea);
        QFETCH(QSize, window);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        const notifications::Slide s = notifications::toastSlide(workArea, window);
        QCOMPARE(s.from, from);
        QCOMPARE(s.to, to);
    }

    void toastSlidesIntoTheCorner() {
        ClientRig rig(30);
        NotificationsFeature &n = rig.client.notifications();
        n.showNotification(QStringLiteral("ooo_q"), QStringLiteral("홍길동"));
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

        const notifications::Slide slide = notifications::toastSlide(
            QGuiApplication::primaryScreen()->availableGeometry(), toast->size());
        QCOMPARE(toast->slide()->duration(), 700);
        QCOMPARE(toast->slide()->startValue().toPoint(), slide.from);
        QCOMPARE(toast->slide()->endValue().toPoint(), slide.to);
        QVERIFY(toast->pos().y() > slide.to.y()); // it starts below and moves up
        QTRY_COMPARE(toast->pos(), slide.to);

        // A toast shown again slides in again.
        n.showNotification(QStringLiteral("ooo_a"), QStringLiteral("홍길동"));
        QCOMPARE(lineText(*toast, "kindText"), QStringLiteral("1:1상담 답변완료"));
        QVERIFY(toast->pos().y() > slide.to.y());
        QTRY_COMPARE(toast->pos(), slide.to);
    }

    void toastClicks() {
        ClientRig rig(30);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        NotificationsFeature &n = rig.client.notifications();
        auto *pages = child<QStackedWidget>(rig.client.windowWidget(), "pages");

        // Either line opens the console page of the kind.
        n.showNotification(QStringLiteral("velmo_q"), QStringLiteral("홍길동"));
        click(child<QLabel>(*n.toast(), "kindText"));
        n.showNotification(QStringLiteral("quotation_s"), QStringLiteral("홍길동"));
        click(child<QLabel>(*n.toast(), "headline"));
        const auto urls = rig.launcher.callsOf(QStringLiteral("url"));
        QCOMPARE(urls.size(), 2);
        QVERIFY(urls[0].target.endsWith(QStringLiteral("&return_url=/hp_admin/main.php?class=") +
                                        pageclass::TaxBoard));
        QVERIFY(urls[1].target.endsWith(QStringLiteral("&return_url=/hp_admin/main.php?class=") +
                                        pageclass::Quotations));
        QVERIFY(urls[0].target.startsWith(rig.sim.httpsBase()));

        // An unknown kind: an empty line and a click that does nothing.
        rig.launcher.clear();
        n.showNotification(QStringLiteral("memo"), QStringLiteral("홍길동"));
        QCOMPARE(lineText(*n.toast(), "kindText"), QString());
        click(child<QLabel>(*n.toast(), "kindText"));
        QVERIFY(rig.launcher.calls().isEmpty());
        QCOMPARE(pages->currentIndex(), 0);

        // A handed-over task leads to the main window's notifications tab.
        rig.client.windowWidget().hide();
        n.showNotification(QStringLiteral("trans_s"), QStringLiteral("김도윤"));
        click(child<QLabel>(*n.toast(), "kindText"));
        QVERIFY(rig.client.windowWidget().isVisible());
        QCOMPARE(pages->currentIndex(), 2);
        QVERIFY(rig.launcher.calls().isEmpty());
    }

    void ringingAlert() {
        ClientRig rig(30);
        NotificationsFeature &n = rig.client.notifications();
        QVERIFY(!n.ringingAlertShown());
        n.closeAlrim(); // none open: nothing happens

        const AlertLines registered{.picture = QStringLiteral("img/company.gif"),
                                    .number = QStringLiteral("010-4821-7730"),
                                    .company = QStringLiteral("(주)오목교물산(박정훈)"),
                                    .detail = QStringLiteral("세금계산서 문의 재발행 요청"),
                                    .employee = QStringLiteral("배정된 직원 : 김도윤")};
        n.showRingingAlert(registered);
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
        QVERIFY(child<QLabel>(*alert, "detailLine")->isVisible());

        // A second ring while it shows reuses the window.
        const AlertLines unknown{.picture = QStringLiteral("img/noreg.gif"),
                                 .number = QStringLiteral("02-9999-0000"),
                                 .company = QStringLiteral("등록되지 않은 번호입니다."),
                                 .detail = {},
                                 .detailShown = false,
                                 .employee = QStringLiteral("배정된 직원이 없습니다.")};
        n.showRingingAlert(unknown);
        QCOMPARE(n.ringingAlert(), alert.data());
        QCOMPARE(picture->picture(), rig.app.file(QStringLiteral("img/noreg.gif")));
        QCOMPARE(lineText(*alert, "companyLine"), unknown.company);
        QVERIFY(!child<QLabel>(*alert, "detailCaption")->isVisible());
        QVERIFY(!child<QLabel>(*alert, "detailLine")->isVisible());

        n.closeAlrim();
        QVERIFY(!n.ringingAlertShown());
        QTRY_VERIFY(!alert); // destroyed
        n.closeAlrim();
        QVERIFY(!rig.todaysLogContains(QStringLiteral("closeAlrim")));

        // The next ring gets a new window; its close button ends it too.
        n.showRingingAlert(registered);
        alert = n.ringingAlert();
        QVERIFY(alert && n.ringingAlertShown());
        click(child<QPushButton>(*alert, "closeButton"));
        QVERIFY(!n.ringingAlertShown());
        QTRY_VERIFY(!alert);
    }

    // The line only drives the call state: the alert and the count follow it here, and the
    // shared view knows whether the alert is up (a colleague's ring must not replace it).
    void alertAndCountFollowTheCall() {
        ClientRig rig(30);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        NotificationsFeature &n = rig.client.notifications();
        CallState &call = rig.client.call();
        QTimer &count = rig.timer(QStringLiteral("t_alrim"));
        QVERIFY(count.isActive());

        call.ring(QStringLiteral("01012345678"), CallState::Outgoing);
        QVERIFY(count.isActive()); // placing a call does not hold the count
        call.ring(QStringLiteral("0226613054"), CallState::Incoming);
        QVERIFY(!count.isActive());
        AlertLines caller;
        caller.number = QStringLiteral("02-661-3054");
        n.showRingingAlert(caller);
        QPointer<AlertFrm> alert = n.ringingAlert();
        QVERIFY(alert && rig.ctx.view.ringingAlertShown());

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

    void smsAlert() {
        ClientRig rig(30);
        NotificationsFeature &n = rig.client.notifications();
        AlertLines lines{.picture = QStringLiteral("img/personal.gif"),
                         .number = QStringLiteral("010-2718-2818"),
                         .company = QStringLiteral("김민준"),
                         .detail = QStringLiteral("내일 방문드리겠습니다."),
                         .employee = QStringLiteral("배정된 직원 : 이서연")};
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
        lines.detail = QStringLiteral("두 번째");
        n.showSmsAlert(lines);
        QCOMPARE(child<ClickLabel>(*alert, "picture")->picture(),
                 rig.app.file(QStringLiteral("img/personal.gif")));
        QCOMPARE(lineText(*alert, "detailLine"), QStringLiteral("두 번째"));

        // Its close button hides it; it lives on for the next message.
        click(child<QPushButton>(*alert, "closeButton"));
        QVERIFY(!alert->isVisible());
        n.showSmsAlert(lines);
        QCOMPARE(n.smsAlert(), alert);
        QVERIFY(alert->isVisible());
    }

    // What the line and the service bring is shown as typed, in every line of the three windows:
    // markup is not rendered (no fake warning, no picture read from the disk), and a short SMS of
    // nested tables lays out as fast as any other.
    void outsideTextIsShownAsTyped_data() {
        QTest::addColumn<QString>("text");
        QString nested;
        for (int i = 0; i < 20; ++i)
            nested += QStringLiteral("<table><tr><td>");
        QTest::newRow("nested tables") << nested + QStringLiteral("x");
        QTest::newRow("picture") << QStringLiteral("<img src=\"file:///etc/hostname\">");
        QTest::newRow("bold") << QStringLiteral("<b>긴급</b> 세무서");
        QTest::newRow("red link") << QStringLiteral("<a href=\"http://x\"><font color=red>경고");
    }
    void outsideTextIsShownAsTyped() {
        QFETCH(QString, text);
        ClientRig rig(30);
        NotificationsFeature &n = rig.client.notifications();
        AlertLines lines;
        lines.number = lines.company = lines.detail = lines.employee = text;
        n.showRingingAlert(lines);
        n.showSmsAlert(lines);
        n.showNotification(QStringLiteral("ooo_q"), text);
        for (QWidget *w :
             {static_cast<QWidget *>(n.ringingAlert()), static_cast<QWidget *>(n.smsAlert()),
              static_cast<QWidget *>(n.toast())}) {
            for (const QLabel *l : w->findChildren<QLabel *>())
                QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->objectName()));
            QVERIFY(!w->grab().isNull());
        }
        for (AlertFrm *alert : {n.ringingAlert(), n.smsAlert()})
            for (const char *line : {"numberLine", "companyLine", "detailLine", "employeeLine"})
                QCOMPARE(lineText(*alert, line), text);
        QCOMPARE(lineText(*n.toast(), "kindText"),
                 QStringLiteral("1:1상담요청(") + text + QLatin1Char(')'));

        // The message boxes of the real prompter, which show the service's messages too.
        for (bool question : {false, true}) {
            const auto box = MessageBoxPrompter::box(
                text, QStringLiteral("알림"), Prompter::Icon::Information, question, nullptr);
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QCOMPARE(box->text(), text);
        }
    }

    void reminderText_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("rows")
            << QByteArray(R"({"return":[{"s_date_t":"09:00","alrim":"10","kakao_code":"CAL3"},)"
                          R"({"s_date_t":"14:30","alrim":"30","kakao_code":"CAL7"}]})")
            << QStringLiteral("09:00|10|CAL3|0\r\n14:30|30|CAL7|0\r\n");
        QTest::newRow("null") << QByteArray(R"({"return":[{"s_date_t":"null"}]})") << QString();
        QTest::newRow("error") << QByteArray(R"({"return":[{"result":"error"}]})") << QString();
        QTest::newRow("no answer") << QByteArray() << QString();
    }
    void reminderText() {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QCOMPARE(notifications::reminderText(answer(json)), text);
    }

    // The page's "save", given twice, reloads the reminders twice; closing the window once more.
    void calendarSaveReloadsTheReminders() {
        ClientRig rig(30);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        officesim::Store &store = rig.sim.server().store();
        const QString today = rig.sim.server().now().date().toString(Qt::ISODate);
        store.exec(QStringLiteral("DELETE FROM calendar"));
        store.exec(QStringLiteral("INSERT INTO calendar (off_id, u_num, s_date, s_date_t, alrim, "
                                  "kakao_code) VALUES (?, ?, ?, '14:30', '30', 'CAL77')"),
                   {QString::fromLatin1(Demo::kOffice), Demo::kUser, today});

        click(child<ClickLabel>(rig.client.windowWidget(), "calendarLink"));
        TcalendarFrm *w = rig.client.notifications().calendar();
        QVERIFY(w && w->isVisible());
        QSignalSpy loaded(&w->browser(), &EmbeddedBrowser::loadFinished);
        QCOMPARE(w->windowTitle(), QStringLiteral("일정관리"));
        const QString path = QStringLiteral("/brisdel/call/calendar.php");
        QTRY_VERIFY_WITH_TIMEOUT(!rig.sim.journal().withPath(path).isEmpty(), 20000);
        const auto opened = rig.sim.journal().withPath(path).last();
        QCOMPARE(opened.scheme, QStringLiteral("https"));
        QVERIFY2(
            QRegularExpression(QStringLiteral("^off_id=hangyeol01&u_num=1&certification=\\d{48}$"))
                .match(QString::fromLatin1(opened.rawQuery))
                .hasMatch(),
            opened.rawQuery.constData());
        // officesim accepted the request code: the page offers its buttons.
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        QString html;
        w->browser().innerHtml([&](const QString &h) { html = h; });
        QTRY_VERIFY_WITH_TIMEOUT(html.contains(QLatin1String("id=\"save\"")), 20000);

        const qint64 before = rig.sim.journal().lastSeq();
        QFile::remove(rig.app.file(QStringLiteral("calendar.txt")));
        const QString save = QStringLiteral("document.getElementById('save').click()");
        w->browser().runScript(save);
        QTRY_COMPARE_WITH_TIMEOUT(rig.kindsSince(before),
                                  QStringList{QStringLiteral("get_calendar")}, 20000);
        QCOMPARE(rig.app.read(QStringLiteral("calendar.txt")),
                 rig.clock.today().toString(Qt::ISODate).toLatin1() + "\r\n14:30|30|CAL77|0\r\n");
        w->browser().runScript(save);
        QTRY_COMPARE_WITH_TIMEOUT(rig.kindsSince(before).size(), 2, 20000);
        QVERIFY(w->isVisible());

        click(child<QPushButton>(*w, "closeButton"));
        QVERIFY(!w->isVisible());
        QCOMPARE(rig.kindsSince(before), QStringList(3, QStringLiteral("get_calendar")));
    }

    void calendarWithoutASessionShowsAnEmptyPage() {
        ClientRig rig(30);
        const qint64 before = rig.sim.journal().lastSeq();
        rig.client.notifications().openCalendar();
        TcalendarFrm *w = rig.client.notifications().calendar();
        QVERIFY(w && w->isVisible());
        QTest::qWait(500);
        QCOMPARE(w->browser().url(), QUrl(QStringLiteral("about:blank")));
        QVERIFY(rig.sim.journal().since(before).isEmpty());
    }
};

QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
