// The service's web console and the pages the client embeds, with their title commands.
#include "officesim/demodata.h"
#include "officesim/wire.h"
#include "support/officesimfixture.h"
#include "support/strings.h"
#include "wireclient.h"

#include <QSqlQuery>
#include <QUrlQuery>
#include <QtTest>

using namespace wiretest;
using officesim::Demo;
using tdx::test::OfficesimFixture;

namespace {

// The console link as the client builds it: the password's code-page bytes scrambled.
QString consoleLink(const QString &account, const QByteArray &passwordBytes,
                    const QString &pageClass) {
    // The return URL keeps the client's "class=...@tab=..." form with "@" between parameters, and
    // the rows below expect the console to land with each "@" turned into "&". For example,
    // "wemblorx@tab=user" lands on main.php with the query "class=wemblorx&tab=user". The
    // scrambled password bytes are read back as Latin-1, so each byte becomes exactly one
    // character of the link.
    return QStringLiteral("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=%1&user_pwd=%2"
                          "&return_url=/hp_admin/main.php?class=%3")
        .arg(account, QString::fromLatin1(officesim::wire::scrambleFixed(passwordBytes)),
             pageClass);
}

// The command a button of the page sets as the title.
bool hasCommand(const QByteArray &page, const QByteArray &command) {
    // Matches only the exact attribute text onclick="cmd('...')". A command written with other
    // quoting or spacing counts as absent, and the negative checks below rely on that.
    return page.contains("onclick=\"cmd('" + command + "')\"");
}

} // namespace

// init builds a fresh simulator for each test and cleanup drops it, so accounts, groups, calendar
// rows and clock changes made by one test do not reach the next.
class TestOfficesimPages : public QObject {
    Q_OBJECT

    std::unique_ptr<OfficesimFixture> sim;

    // Reads the first value of a query straight from the simulator's store as text, so tests can
    // check what a page wrote without going through another page.
    QString scalar(const QString &sql) { return sim->server().store().scalar(sql).toString(); }
    // The query is appended as given, so callers percent-encode it themselves.
    QString callPage(const QString &query) {
        return QStringLiteral("/brisdel/call/init.php?") + query;
    }

private Q_SLOTS:
    void init() {
        // A failed start stops the test here with the fixture's own error text, not later at the
        // first request.
        sim = startSim(30);
        QVERIFY2(sim->ok(), qPrintable(sim->error()));
    }
    void cleanup() { sim.reset(); }

    void consoleLinksLandOnTheirPage_data() {
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        // Titles are UTF-16 literals so the Hangul survives as written. Class and query strings
        // are plain ASCII, with the search word already percent-encoded, so Latin-1 is enough for
        // them. Each row is named after its class string.
        const struct {
            const char *cls, *query;
            const char16_t *title;
        } rows[] = {
            {"wemblorx@tab=call_history", "class=wemblorx&tab=call_history", u"통화내역"},
            {"wemblorx@tab=call_history@sechword=%EC%98%A4%EB%AA%A9%EA%B5%90",
             "class=wemblorx&tab=call_history&sechword=%EC%98%A4%EB%AA%A9%EA%B5%90", u"통화내역"},
            {"homepage@tab=oneonone", "class=homepage&tab=oneonone", u"1:1상담내역"},
            {"wemblorx@tab=kakao_history", "class=wemblorx&tab=kakao_history", u"알림톡 발송내역"},
            {"wemblorx@tab=sms_history", "class=wemblorx&tab=sms_history", u"SMS 발송내역"},
            {"wemblorx@tab=work_history", "class=wemblorx&tab=work_history", u"업무 히스토리"},
            {"wemblorx@tab=error_history", "class=wemblorx&tab=error_history", u"오류 건의사항"},
            {"wemblorx@tab=user", "class=wemblorx&tab=user", u"사용자 관리"},
            {"customer@tab=member", "class=customer&tab=member", u"거래처 관리"},
            {"homepage@tab=board@b_class=12", "class=homepage&tab=board&b_class=12", u"세무상담"},
            {"homepage@tab=homepage_online", "class=homepage&tab=homepage_online", u"견적상담"},
        };
        for (const auto &r : rows)
            QTest::newRow(r.cls) << QString::fromLatin1(r.cls) << QString::fromLatin1(r.query)
                                 << QString::fromUtf16(r.title);
    }
    void consoleLinksLandOnTheirPage() {
        QFETCH(QString, pageClass);
        QFETCH(QString, query);
        QFETCH(QString, title);
        WebClient web(*sim);
        // Every row logs in as demo/demo1234 through the scrambled link, and this single GET must
        // end on the requested console page.
        const WebClient::Page p =
            web.get(consoleLink(QStringLiteral("demo"), "demo1234", pageClass));
        QCOMPARE(p.status, 200);
        QCOMPARE(p.url.path(), QStringLiteral("/hp_admin/main.php"));
        // Compared fully encoded, so the percent-encoded search word in the second row has to come
        // back byte for byte, not decoded.
        QCOMPARE(p.url.query(QUrl::FullyEncoded), query);
        QVERIFY(p.body.contains("<h1>" + title.toUtf8() + "</h1>"));
        // The office name on the page ties it to the demo office the login belongs to.
        QVERIFY(p.body.contains("한결세무회계"));
    }

    void consolePasswordsAndWrongLogins() {
        // A password with "&", "+", "#" and Hangul (iconv: "세무&+#1").
        const QByteArray password = QByteArray::fromHex("bcd39736632ab0da");
        // The new account belongs to the demo office and carries a hash salted with the literal
        // "salt".
        sim->server().store().exec(
            QStringLiteral("INSERT INTO accounts VALUES ('kim', ?, 'salt', ?)"),
            {QString::fromLatin1(Demo::kOffice),
             officesim::passwordHash(QStringLiteral("salt"), QStringLiteral("세무&+#1"))});
        WebClient web(*sim);
        WebClient::Page p = web.get(
            consoleLink(QStringLiteral("kim"), password, QStringLiteral("wemblorx@tab=user")));
        QCOMPARE(p.url.path(), QStringLiteral("/hp_admin/main.php"));
        QVERIFY(p.body.contains("사용자 관리"));
        // The session stays for the other console pages.
        QVERIFY(web.get(QStringLiteral("/hp_admin/main.php?class=customer&tab=member"))
                    .body.contains("거래처 관리"));

        // A separate client that does not reuse the kim session.
        WebClient stranger(*sim);
        p = stranger.get(
            consoleLink(QStringLiteral("kim"), "demo1234", QStringLiteral("wemblorx@tab=user")));
        // The demo password against the kim account must give the mismatch message and not the
        // requested page.
        QVERIFY(p.body.contains("일치하지 않습니다"));
        QVERIFY(!p.body.contains("사용자 관리"));
        // An empty user id shows the login form without the mismatch message, so it counts as no
        // attempt rather than a failed one.
        p = stranger.get(QStringLiteral("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id="));
        QVERIFY(p.body.contains("관리자 로그인"));
        QVERIFY(!p.body.contains("일치하지 않습니다"));
        // No session: the console asks for a login, then lands where it was asked to.
        p = stranger.get(QStringLiteral("/hp_admin/main.php?class=wemblorx&tab=user"));
        // Without a session the console redirects to the login page, and the query of that
        // redirect carries the return_url used below.
        QCOMPARE(p.url.path(), QStringLiteral("/hp_admin/login_app.php"));
        // The return_url taken from the redirect is posted back with a form login. The landing
        // query shows the console kept the page that was first asked for.
        p = stranger.post(
            QStringLiteral("/hp_admin/login_app.php"),
            "mode=LOGIN_FORM&user_id=demo&user_pw=demo1234&return_url=" +
                QUrlQuery(p.url).queryItemValue(QStringLiteral("return_url")).toUtf8());
        QCOMPARE(p.url.query(), QStringLiteral("class=wemblorx&tab=user"));
    }

    void callPageShowsTheCallerAndTheCommands() {
        // A customer whose mobile is stored as "010-4821-7730", called from that number.
        const QString query = QStringLiteral(
            "c_tel=010%204821-7730&off_id=hangyeol01&u_id=demo&u_pwd=demo1234&c_flag=1"
            "&u_num=1");
        // Both schemes must produce the same page.
        for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https")}) {
            const QByteArray page = Sender{*sim, scheme}.get(callPage(query)).raw;
            QVERIFY(page.contains("<title>Brisdel</title>"));
            QVERIFY(page.contains("<td id=\"company\">(주)오목교물산</td>"));
            QVERIFY(page.contains("<td id=\"contact\">박정훈</td>"));
            // The message command lists a number, then the company, then the contact, separated by
            // commas.
            QVERIFY(hasCommand(page, "msg,01027182818,(주)오목교물산,박정훈"));
            QVERIFY(hasCommand(page, "callhistory,01048217730"));
            QVERIFY(hasCommand(page, "kakao_open,01048217730,(주)오목교물산"));
            QVERIFY(hasCommand(page, "transfer,5679"));
            QVERIFY(!hasCommand(page, "transfer,5678")); // not to oneself
            // The transfer target also has its own element, with the extension in its id.
            QVERIFY(page.contains("id=\"igwan-5679\""));
        }
        // An unknown number: no customer, the commands all the same.
        QByteArray page =
            Sender{*sim}
                .get(callPage(QStringLiteral("c_tel=0299990000&off_id=hangyeol01&u_id=demo&"
                                             "u_pwd=demo1234&c_flag=0&u_num=1")))
                .raw;
        // Even with no customer the commands remain. The company and contact fields of the message
        // command fall back to the caller number, written with hyphens.
        QVERIFY(page.contains("등록되지 않은 번호입니다."));
        QVERIFY(hasCommand(page, "msg,01027182818,02-9999-0000,02-9999-0000"));
        // A wrong password shows nothing of the office.
        page = Sender{*sim}
                   .get(callPage(QStringLiteral("c_tel=01048217730&off_id=hangyeol01&u_id="
                                                "demo&u_pwd=x&c_flag=1&u_num=1")))
                   .raw;
        QVERIFY(page.contains("로그인 정보가 올바르지 않습니다."));
        // No command at all, not just a missing customer.
        QVERIFY(!page.contains("cmd('"));

        // Handing the call over leaves a task for the colleague.
        const WebClient::Page handed =
            WebClient(*sim).post(QStringLiteral("/brisdel/call/igwan_ok.php"),
                                 "off_id=hangyeol01&u_num=1&to=2&c_tel=01048217730");
        // igwan_ok.php answers with the plain body "complete" and no page markup.
        QCOMPARE(handed.body, QByteArray("complete"));
        // The newest notification for user 2 carries the caller's name and the kind trans_s.
        QCOMPARE(
            scalar(QStringLiteral("SELECT name || ' ' || kind FROM notifications WHERE u_num = "
                                  "2 ORDER BY seq DESC LIMIT 1")),
            QStringLiteral("김도윤 trans_s"));
        QCOMPARE(scalar(QStringLiteral("SELECT c_tel FROM tasks ORDER BY seq DESC LIMIT 1")),
                 QStringLiteral("01048217730"));
        // A target user who is not in the office is refused with status 400 rather than a page.
        QCOMPARE(WebClient(*sim)
                     .post(QStringLiteral("/brisdel/call/igwan_ok.php"),
                           "off_id=hangyeol01&u_num=1&to=7&c_tel=01048217730")
                     .status,
                 400); // no colleague of the office
    }

    void directionsPage() {
        WebClient web(*sim);
        const QString page = QStringLiteral("/brisdel/call/toLocation.php?c_tel=01048217730&off_id="
                                            "hangyeol01");
        // The GET page offers the close command and a send button.
        const QByteArray body = web.get(page).body;
        QVERIFY(hasCommand(body, "kakao_close"));
        QVERIFY(body.contains("id=\"send\""));
        // An empty POST sends the location and writes one sms_log row of kind kakao_location for
        // the caller number.
        QCOMPARE(web.post(page, {}).body, QByteArray("complete"));
        QCOMPARE(scalar(QStringLiteral("SELECT kind || ' ' || numbers FROM sms_log")),
                 QStringLiteral("kakao_location 01048217730"));
        // Without parameters the page still offers close but no send button.
        const QByteArray empty = web.get(QStringLiteral("/brisdel/call/toLocation.php")).body;
        QVERIFY(hasCommand(empty, "kakao_close"));
        QVERIFY(!empty.contains("id=\"send\""));
    }

    void groupSmsPage() {
        // The lowest g_num of user 1, because scalar keeps only the first row.
        const QString group =
            scalar(QStringLiteral("SELECT g_num FROM groups WHERE u_num = 1 ORDER BY g_num"));
        const QByteArray page =
            WebClient(*sim)
                .get(QStringLiteral("/brisdel/call/sms_group.php?off_id=hangyeol01&m_group=%1"
                                    "&u_num=1")
                         .arg(group))
                .body;
        QVERIFY(page.contains("name=\"smsList\""));
        QVERIFY(page.contains("name=\"smsContent\""));
        // A command with empty fields between the pipes, which hasCommand cannot express because
        // it only checks the onclick form.
        QVERIFY(page.contains("cmd('msg|||')"));
        QVERIFY(hasCommand(page, "close"));
        // Every number offered is a mobile number of a member.
        QVERIFY(page.count("name=\"num\" value=\"01") > 0);
        // Every offered number that starts with "0" also starts with "01", because the two counts
        // must be equal.
        QCOMPARE(page.count("name=\"num\" value=\"0"), page.count("name=\"num\" value=\"01"));
        const QByteArray bare =
            WebClient(*sim).get(QStringLiteral("/brisdel/call/sms_group.php")).body;
        // Without a group the page shows a prompt and still keeps the close command.
        QVERIFY(bare.contains("그룹을 선택하세요."));
        QVERIFY(hasCommand(bare, "close"));
    }

    void groupEditorChangesTheGroups() {
        WebClient web(*sim);
        const QString editor =
            QStringLiteral("/brisdel/call/toGroupList.php?off_id=hangyeol01&u_num=1");
        QVERIFY(hasCommand(web.get(editor).body, "group_close"));
        // The create action redirects to a URL carrying the new g_num, which the later steps
        // reuse.
        WebClient::Page p = web.post(editor, "action=create&g_name=%EC%8B%A0%EA%B7%9C");
        const QString g = QUrlQuery(p.url).queryItemValue(QStringLiteral("g_num"));
        QVERIFY(!g.isEmpty());
        QVERIFY(p.body.contains("<h1 id=\"g_name\">신규</h1>"));
        web.post(editor + QStringLiteral("&g_num=") + g, "action=add&m_num=3");
        web.post(editor + QStringLiteral("&g_num=") + g, "action=add&m_num=8");
        // Adding member 3 a second time must not duplicate it. m_nums stays comma-wrapped in
        // insertion order, giving ",3,8,".
        web.post(editor + QStringLiteral("&g_num=") + g, "action=add&m_num=3");
        QCOMPARE(scalar(QStringLiteral("SELECT m_nums FROM groups WHERE g_num = ") + g),
                 QStringLiteral(",3,8,"));
        web.post(editor + QStringLiteral("&g_num=") + g, "action=remove&m_num=3");
        QCOMPARE(scalar(QStringLiteral("SELECT m_nums FROM groups WHERE g_num = ") + g),
                 QStringLiteral(",8,"));
        // Another user's editor cannot touch it.
        web.post(QStringLiteral("/brisdel/call/toGroupList.php?off_id=hangyeol01&u_num=2&g_num=") +
                     g,
                 "action=delete");
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM groups WHERE g_num = ") + g),
                 QStringLiteral("1"));
        web.post(editor + QStringLiteral("&g_num=") + g, "action=delete");
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM groups WHERE g_num = ") + g),
                 QStringLiteral("0"));
    }

    void calendarChecksTheRequestCode() {
        WebClient web(*sim);
        const QString page =
            QStringLiteral("/brisdel/call/calendar.php?off_id=hangyeol01&u_num=1&certification=") +
            QString::fromLatin1(kCercode);
        // The request code kCercode is accepted at the current clock.
        WebClient::Page p = web.get(page);
        QVERIFY(hasCommand(p.body, "save"));
        // This snippet only appears on the page after a successful add.
        QVERIFY(!p.body.contains("cmd('save'); });")); // nothing saved yet
        p = web.post(page, "action=add&s_date=2026-12-12&s_date_t=14:30&alrim=30&s_title=%EC%83%81"
                           "%EB%8B%B4");
        QVERIFY(p.body.contains("cmd('save'); });"));
        // In SQLite "||" binds tighter than "=", so the last field compares kakao_code with 'CAL'
        // plus the row id. Row 5, for example, must hold 'CAL5', and a match prints 1.
        QCOMPARE(scalar(QStringLiteral("SELECT s_date || ' ' || s_date_t || ' ' || alrim || ' ' || "
                                       "s_title || ' ' || (kakao_code = 'CAL' || id) FROM calendar "
                                       "ORDER BY id DESC LIMIT 1")),
                 QStringLiteral("2026-12-12 14:30 30 상담 1"));
        // An unreadable date adds nothing, so no save snippet appears.
        QVERIFY(!web.post(page, "action=add&s_date=x&s_date_t=14:30&alrim=30")
                     .body.contains("cmd('save'); });"));

        // A request code of another time, or none: no calendar.
        sim->server().setClock([] { return serviceNow().addSecs(11 * 60); });
        for (const QString &bad : {page, QStringLiteral("/brisdel/call/calendar.php?off_id="
                                                        "hangyeol01&u_num=1")}) {
            const QByteArray body = web.get(bad).body;
            QVERIFY(body.contains("인증 정보가 올바르지 않습니다."));
            QVERIFY(!body.contains("cmd('"));
        }
    }
};

// The test runs on a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestOfficesimPages)
#include "tst_officesim_pages.moc"
