/*
 * Serves two groups of pages on the server's routes: a web console, and the pages shown inside the
 * client's call pop-up windows. The console needs consoleLogin to place an in-memory session in
 * m_console under a random cookie, which consoleMain then looks up. The embedded pages all share
 * the fixed title and the cmd() script, and report a user action to the window by setting the
 * document title to a command string. Each page checks its office or staff member against m_store
 * and takes times from the server's clock. The call page's hand-over buttons post to handOver.
 */
#include "officesim/pages.h"

#include "officesim/demodata.h"
#include "officesim/encoding.h"
#include "officesim/html.h"
#include "officesim/records.h"
#include "officesim/server.h"
#include "officesim/service.h"
#include "officesim/store.h"
#include "officesim/wire.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QUrl>

namespace officesim {

using html::esc;

namespace {

// Every embedded page carries this fixed title through embedded(), so a title change comes only
// from cmd().
const QString kTitle = QStringLiteral("Brisdel"); // the title the windows ignore
// Every button built by commandButton calls cmd, so a page using those buttons must include this
// script; embedded() adds it.
const QString kCommandScript = QStringLiteral("<script>function cmd(t) { document.title = t; }"
                                              "</script>");
// Where the demo office is, for the directions message.
const QString kOfficeAddress = QStringLiteral("서울특별시 중구 세종대로 110 한결빌딩 7층");

// A button that sets the document title to a command.
QString commandButton(const QString &id, const QString &label, const QString &command) {
    // %1 is the element id, %2 the command inside cmd('...'), and %3 the visible label, each
    // passed through esc.
    return QStringLiteral("<button type=\"button\" id=\"%1\" onclick=\"cmd('%2')\">%3</button>")
        .arg(esc(id), esc(command), esc(label));
}

// kCommandScript comes first, so a page's own script can call cmd.
Response embedded(const QString &body, const QString &script = {}) {
    return html::page(kTitle, body, kCommandScript + script);
}

// Maps c_flag to text: "0" outgoing, "1" incoming, "10" outgoing failed. Any other value,
// including an empty one, reads as a missed call.
QString directionText(const QString &flag) {
    if (flag == QLatin1String("0"))
        return QStringLiteral("발신");
    if (flag == QLatin1String("1"))
        return QStringLiteral("수신");
    if (flag == QLatin1String("10"))
        return QStringLiteral("발신실패");
    return QStringLiteral("부재중");
}

// A table of a query's rows under the given headings.
QString table(QSqlQuery &q, const QStringList &headings) {
    // Columns are read by position, 0 to headings.size() − 1, so the query must select at least
    // that many columns, in heading order.
    QString out = QStringLiteral("<table><tr>");
    for (const QString &h : headings)
        out += QStringLiteral("<th>") + esc(h) + QStringLiteral("</th>");
    out += QStringLiteral("</tr>");
    int rows = 0;
    while (q.next()) {
        ++rows;
        out += QStringLiteral("<tr>");
        for (int i = 0; i < headings.size(); ++i)
            out += QStringLiteral("<td>") + esc(q.value(i).toString()) + QStringLiteral("</td>");
        out += QStringLiteral("</tr>");
    }
    // With no rows, one cell spans the table: 5 headings give colspan="5".
    if (rows == 0)
        out += QStringLiteral("<tr><td colspan=\"%1\">내역이 없습니다.</td></tr>")
                   .arg(headings.size());
    return out + QStringLiteral("</table>");
}

// The console pages by class and tab: title, query (bound to the office) and headings.
struct ConsolePage {
    // key is "class/tab" from the console's query. A null sql selects the call-history search
    // built in consoleMain.
    const char *key;
    const char16_t *title;
    const char *sql;
    const char16_t *headings;
};
// Each sql binds exactly one value, the session's office. Only the first entry has no sql.
const ConsolePage kConsolePages[] = {
    {"wemblorx/call_history", u"통화내역", nullptr, u"일시|직원|전화번호|구분|메모"},
    {"homepage/oneonone", u"1:1상담내역",
     "SELECT created, kind, name FROM notifications WHERE off_id = ? AND kind LIKE 'ooo%' "
     "ORDER BY created DESC LIMIT 50",
     u"일시|구분|이름"},
    {"wemblorx/kakao_history", u"알림톡 발송내역",
     "SELECT created, user_id, s_kind, s_type, messages FROM kakao_sends WHERE off_id = ? "
     "ORDER BY seq DESC LIMIT 50",
     u"일시|계정|종류|기간|건수"},
    {"wemblorx/sms_history", u"SMS 발송내역",
     "SELECT created, c_name, numbers, c_content FROM sms_log WHERE off_id = ? ORDER BY seq "
     "DESC LIMIT 50",
     u"일시|보낸사람|받는번호|내용"},
    {"wemblorx/work_history", u"업무 히스토리",
     "SELECT h.created, s.u_name, c.m_com, h.c_content FROM history h LEFT JOIN staff s ON "
     "s.u_num = h.u_num LEFT JOIN customers c ON c.m_num = h.m_num WHERE h.off_id = ? ORDER BY "
     "h.seq DESC LIMIT 50",
     u"일시|직원|거래처|내용"},
    {"wemblorx/error_history", u"오류 건의사항",
     "SELECT created, formname, fcname, state FROM exceptions WHERE off_id = ? ORDER BY seq "
     "DESC LIMIT 50",
     u"일시|화면|위치|상태"},
    {"wemblorx/user", u"사용자 관리",
     "SELECT u_name, u_position, u_tel, u_hp FROM staff WHERE off_id = ? ORDER BY u_num",
     u"이름|직위|전화|휴대폰"},
    {"customer/member", u"거래처 관리",
     "SELECT m_com, m_tel, m_name_ceo FROM customers WHERE off_id = ? ORDER BY m_com LIMIT 50",
     u"거래처|전화|대표자"},
    {"homepage/board", u"세무상담",
     "SELECT created, kind, name FROM notifications WHERE off_id = ? AND kind LIKE 'velmo%' "
     "ORDER BY created DESC LIMIT 50",
     u"일시|구분|이름"},
    {"homepage/homepage_online", u"견적상담",
     "SELECT created, kind, name FROM notifications WHERE off_id = ? AND kind LIKE "
     "'quotation%' ORDER BY created DESC LIMIT 50",
     u"일시|구분|이름"},
};

} // namespace

// Each entry pairs a path with a member function. The lambda captures this, so the routes call
// into this object.
Pages::Pages(Server &server) : m_server(server), m_store(server.store()) {
    const std::pair<const char *, Response (Pages::*)(const Request &)> pages[] = {
        {"/hp_admin/login_app.php", &Pages::consoleLogin},
        {"/hp_admin/main.php", &Pages::consoleMain},
        {"/brisdel/call/init.php", &Pages::callPage},
        {"/brisdel/call/igwan_ok.php", &Pages::handOver},
        {"/brisdel/call/toLocation.php", &Pages::directions},
        {"/brisdel/call/sms_group.php", &Pages::groupSms},
        {"/brisdel/call/toGroupList.php", &Pages::groupEditor},
        {"/brisdel/call/calendar.php", &Pages::calendar},
    };
    // h copies the member function pointer into the lambda.
    for (const auto &[path, handler] : pages)
        server.route(QString::fromLatin1(path),
                     [this, h = handler](const Request &r) { return (this->*h)(r); });
}

// An empty office fails without a query. A non-numeric uNum becomes 0 through toLongLong.
bool Pages::isStaff(const QString &office, const QString &uNum) const {
    return !office.isEmpty() &&
           m_store.any(QStringLiteral("SELECT COUNT(*) FROM staff WHERE u_num = ? AND off_id = ?"),
                       {uNum.toLongLong(), office});
}

QString Pages::officeName(const QString &office) const {
    return m_store.scalar(QStringLiteral("SELECT name FROM offices WHERE off_id = ?"), {office})
        .toString();
}

// Server time, not wall-clock time, formatted like "2000-01-31 13:05:09".
QString Pages::stamp() const {
    return m_server.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// ---- the web console

Response Pages::consoleLogin(const Request &r) {
    // user_pw comes from the console's own form, and user_pwd from the client's LOGIN_ACTION
    // request.
    const QString account = r.value("user_id");
    QString password = r.value("user_pw"); // the console's own form
    // The scrambled user_pwd, when present, replaces any user_pw.
    if (r.value("mode") == QLatin1String("LOGIN_ACTION") && !r.value("user_pwd").isEmpty())
        // The client scrambles the password's code-page bytes.
        password = cp949::decode(wire::unscrambleFixed(r.value("user_pwd").toLatin1()));
    // The page to land on, "@" standing for "&" inside it.
    QByteArray target = r.rawQuery.mid(r.rawQuery.indexOf("return_url=") + 11);
    // Without return_url in the raw query, indexOf gives −1 and the slice above is meaningless.
    // target is then rebuilt from the decoded form value, re-encoded with "/?=@&%" kept as they
    // are. The raw slice runs to the end of the query, so later parameters stay part of it.
    if (!r.rawQuery.contains("return_url="))
        target = QUrl::toPercentEncoding(r.value("return_url"), "/?=@&%");
    // For example, "/hp_admin/main.php?class=wemblorx@tab=sms_history" becomes
    // "...?class=wemblorx&tab=sms_history".
    target.replace('@', '&');
    // Only pages under /hp_admin/ are followed; anything else lands on the main page.
    if (!target.startsWith("/hp_admin/"))
        target = "/hp_admin/main.php?class=main";
    // checkAccount yields the account's office, and an empty account or password skips the query.
    const QString office = account.isEmpty() || password.isEmpty()
                               ? QString()
                               : checkAccount(m_store, account, password);
    // The error line appears only when an account was given. A redirect from consoleMain sends
    // user_id empty, so it shows a plain form. return_url is written back with "&" as "@", so it
    // survives the form post.
    if (office.isEmpty())
        return html::page(
            QStringLiteral("관리자 로그인"),
            QStringLiteral("<h1>관리자 로그인</h1>%1<form method=\"post\" "
                           "action=\"/hp_admin/login_app.php\"><input type=\"hidden\" "
                           "name=\"mode\" value=\"LOGIN_FORM\"><input type=\"hidden\" "
                           "name=\"return_url\" value=\"%2\"><p>아이디 <input name=\"user_id\" "
                           "value=\"%3\"></p><p>비밀번호 <input type=\"password\" "
                           "name=\"user_pw\"></p><button type=\"submit\">로그인</button></form>")
                .arg(account.isEmpty() ? QString()
                                       : QStringLiteral("<p>아이디 또는 비밀번호가 일치하지 "
                                                        "않습니다.</p>"),
                     esc(QString::fromLatin1(target).replace(QLatin1Char('&'), QLatin1Char('@'))),
                     esc(account)));
    // Four random 32-bit numbers in unpadded hex, so the id is at most 32 characters and may be
    // shorter.
    QByteArray id;
    for (int i = 0; i < 4; ++i)
        id += QByteArray::number(QRandomGenerator::global()->generate(), 16);
    // Sessions live only in this object's map.
    m_console.insert(id, {account, office});
    Response out = Response::redirect(target);
    // The cookie's Path limits it to the console's pages.
    out.headers.append({"Set-Cookie", "HPSESSID=" + id + "; Path=/hp_admin/; HttpOnly"});
    return out;
}

Response Pages::consoleMain(const Request &r) {
    // A missing or unknown cookie both end here.
    const auto session = m_console.constFind(r.cookie("HPSESSID"));
    if (session == m_console.constEnd()) {
        QByteArray back = "/hp_admin/main.php?" + r.rawQuery;
        // "&" becomes "@" so the whole original query travels as the single return_url value.
        // consoleLogin turns it back.
        back.replace('&', '@');
        return Response::redirect("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=&return_url=" +
                                  back);
    }
    // For example, class=wemblorx&tab=sms_history gives "wemblorx/sms_history". With neither
    // parameter the key is "/", which matches no page.
    const QString key = r.value("class") + QLatin1Char('/') + r.value("tab");
    const QString header = QStringLiteral("<p>%1 · %2</p>")
                               .arg(esc(officeName(session->office)), esc(session->account));
    for (const ConsolePage &p : kConsolePages) {
        if (key != QLatin1String(p.key))
            continue;
        const QString title = QString::fromUtf16(p.title);
        // For example, the call history's headings split into 5 columns.
        const QStringList headings = QString::fromUtf16(p.headings).split(QLatin1Char('|'));
        QSqlQuery q;
        if (p.sql) {
            q = m_store.exec(QString::fromLatin1(p.sql), {session->office});
        } else {
            // The call history, searched by number or by the customer's name.
            const QString word = r.value("sechword").trimmed();
            // A word with no digits uses "-" as the number pattern. It has no wildcard, so it
            // matches only a stored "-"; an empty digit string would give "%%" and match every
            // call. "010" gives "%010%". The name test matches calls to any phone of a customer
            // whose name contains the word. An empty word passes "? = ''" and lists all calls.
            const QString digits = digitsOnly(word);
            q = m_store.exec(
                QStringLiteral(
                    "SELECT c.c_date, s.u_name, c.c_tel, c.c_flag, c.c_content FROM calls c "
                    "LEFT JOIN staff s ON s.u_num = c.u_num WHERE c.off_id = ? AND (? = '' OR "
                    "c.c_tel LIKE ? OR c.c_tel IN (SELECT p.tel FROM customer_phones p JOIN "
                    "customers m ON m.m_num = p.m_num WHERE m.off_id = c.off_id AND m.m_com "
                    "LIKE ?)) ORDER BY c.c_date DESC, c.c_num DESC LIMIT 50"),
                {session->office, word,
                 digits.isEmpty() ? QStringLiteral("-")
                                  : QLatin1Char('%') + digits + QLatin1Char('%'),
                 QLatin1Char('%') + word + QLatin1Char('%')});
        }
        QString body = header + QStringLiteral("<h1>") + esc(title) + QStringLiteral("</h1>");
        // The search word is shown only when one was given.
        if (!r.value("sechword").isEmpty())
            body += QStringLiteral("<p>검색어: <b id=\"sechword\">%1</b></p>")
                        .arg(esc(r.value("sechword")));
        return html::page(title, body + table(q, headings));
    }
    Response missing = html::page(QStringLiteral("관리자"),
                                  header + QStringLiteral("<h1>페이지를 찾을 수 없습니다.</h1>"));
    // An unknown class/tab pair still shows the office and account header, with status 404.
    missing.status = 404;
    return missing;
}

// ---- the call pop-up's page

Response Pages::callPage(const Request &r) {
    // The account must belong to the same office that off_id names; otherwise only an error line
    // is shown.
    const QString office = r.value("off_id"), uNum = r.value("u_num");
    if (office.isEmpty() || checkAccount(m_store, r.value("u_id"), r.value("u_pwd")) != office)
        return embedded(QStringLiteral("<p>로그인 정보가 올바르지 않습니다.</p>"));
    // The normalised number is used for the lookup, the history and the commands; the formatted
    // form is only for display.
    const QString tel = normalisePhone(r.value("c_tel"));
    const QString shown = phoneShown(tel);
    QString body = QStringLiteral("<h1 id=\"number\">%1 <small>(%2)</small></h1>")
                       .arg(esc(shown), directionText(r.value("c_flag")));

    // The caller, looked up as "customer_tel" does.
    QString company, contact;
    // A zero result means no customer has this number, and the else branch runs.
    if (const qint64 m = customerByNumber(m_store, office, tel)) {
        QSqlQuery c = m_store.exec(
            QStringLiteral("SELECT c.m_com, c.m_name_ceo, c.m_addr, COALESCE(s.u_name, ''), "
                           "c.m_hp, c.m_name, c.m_hp_ceo, c.m_name_ceo, c.m_tel, c.add_tel, "
                           "c.add_name, c.add_tel_1, c.add_name_1, c.add_tel_2, c.add_name_2 FROM "
                           "customers c LEFT JOIN staff s ON s.u_num = c.u_num WHERE c.m_num = ?"),
            {m});
        c.next();
        company = c.value(0).toString();
        // Index 4 (m_hp) takes its name from m_name, and 6 (m_hp_ceo) from m_name_ceo. Index 8 is
        // m_tel, which is labelled as the main number instead of taking the next column. The first
        // match stops the search, and contact stays empty when nothing matches.
        for (int i = 4; i < 15; i += 2)
            if (normalisePhone(c.value(i).toString()) == tel) {
                contact = i == 8 ? QStringLiteral("대표번호") : c.value(i + 1).toString();
                break;
            }
        body += QStringLiteral("<table id=\"customer\"><tr><th>거래처</th><td id=\"company\">%1"
                               "</td></tr><tr><th>연락처</th><td id=\"contact\">%2</td></tr><tr>"
                               "<th>대표자</th><td>%3</td></tr><tr><th>주소</th><td>%4</td></tr>"
                               "<tr><th>담당</th><td id=\"staff\">%5</td></tr></table>")
                    .arg(esc(company), esc(contact), esc(c.value(1).toString()),
                         esc(c.value(2).toString()), esc(c.value(3).toString()));
    } else {
        body += QStringLiteral("<p id=\"company\">등록되지 않은 번호입니다.</p>");
    }

    // The last 10 calls with this number in this office, newest first.
    QSqlQuery calls = m_store.exec(
        QStringLiteral("SELECT c.c_date, c.c_flag, COALESCE(s.u_name, ''), c.c_content FROM calls "
                       "c LEFT JOIN staff s ON s.u_num = c.u_num WHERE c.off_id = ? AND c.c_tel = "
                       "? ORDER BY c.c_date DESC, c.c_num DESC LIMIT 10"),
        {office, tel});
    body += QStringLiteral("<h2>최근 통화</h2><table id=\"calls\"><tr><th>일시</th><th>구분</th>"
                           "<th>직원</th><th>메모</th></tr>");
    while (calls.next())
        body += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(esc(calls.value(0).toString()), directionText(calls.value(1).toString()),
                         esc(calls.value(2).toString()), esc(calls.value(3).toString()));
    body += QStringLiteral("</table>");

    // The commands: one button each, per colleague where the command names one.
    const QString caller = html::field(company.isEmpty() ? shown : company);
    // The commands are "callhistory,<number>" and "kakao_open,<number>,<company>"; the company is
    // empty for an unknown number.
    body += QStringLiteral("<p>") +
            commandButton(QStringLiteral("callhistory"), QStringLiteral("통화내역"),
                          QStringLiteral("callhistory,") + tel) +
            commandButton(QStringLiteral("kakao_open"), QStringLiteral("찾아오시는길"),
                          QStringLiteral("kakao_open,%1,%2").arg(tel, html::field(company))) +
            QStringLiteral("</p><table id=\"colleagues\">");
    // Lists every colleague in the office except the user viewing the page.
    QSqlQuery staff = m_store.exec(QStringLiteral("SELECT u_num, u_name, u_position, u_tel, u_hp "
                                                  "FROM staff WHERE off_id = ? AND u_num <> ? "
                                                  "ORDER BY u_num"),
                                   {office, uNum.toLongLong()});
    while (staff.next()) {
        // ext is the last four characters of the colleague's office phone. It names the transfer
        // target and the hand-over button.
        const QString num = staff.value(0).toString(), ext = staff.value(3).toString().right(4);
        body += QStringLiteral("<tr><td>%1 %2</td><td>")
                    .arg(esc(staff.value(1).toString()), esc(staff.value(2).toString())) +
                commandButton(QStringLiteral("msg-") + num, QStringLiteral("문자"),
                              QStringLiteral("msg,%1,%2,%3")
                                  .arg(digitsOnly(staff.value(4).toString()), caller,
                                       html::field(contact.isEmpty() ? shown : contact))) +
                commandButton(QStringLiteral("transfer-") + ext, QStringLiteral("돌려주기"),
                              QStringLiteral("transfer,") + ext) +
                QStringLiteral("<button type=\"button\" id=\"igwan-%1\" onclick=\"igwan(%2, "
                               "'%1')\">업무이관</button></td></tr>")
                    .arg(esc(ext), num);
    }
    body += QStringLiteral("</table>");
    // Posts the hand-over with the office, this user, the chosen colleague and the number; no memo
    // is sent, so c_content stays empty. cmd('igwan,' + ext) runs whether the request succeeds or
    // fails, so the window is told either way.
    const QString handOverScript =
        QStringLiteral("<script>function igwan(to, ext) {"
                       " fetch('/brisdel/call/igwan_ok.php', {method: 'POST', headers:"
                       " {'Content-Type': 'application/x-www-form-urlencoded'}, body:"
                       " 'off_id=%1&u_num=%2&to=' + to + '&c_tel=%3'})"
                       " .then(function () { cmd('igwan,' + ext); },"
                       " function () { cmd('igwan,' + ext); }); }</script>")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(office)), digitsOnly(uNum), tel);
    return embedded(body, handOverScript);
}

// Requires a POST and two different staff members of the same office. Anything else gets 400
// "fail_input" and stores nothing.
Response Pages::handOver(const Request &r) {
    const QString office = r.value("off_id"), from = r.value("u_num"), to = r.value("to");
    if (r.method != "POST" || !isStaff(office, from) || !isStaff(office, to) || from == to)
        return Response::text("fail_input", 400);
    m_store.exec(QStringLiteral("INSERT INTO tasks (off_id, from_u_num, c_date, c_tel, c_content) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {office, from.toLongLong(), stamp(), normalisePhone(r.value("c_tel")),
                  r.value("c_content")});
    // The id of the task row just inserted, stored on the notification to link the two.
    const QVariant task = m_store.scalar(QStringLiteral("SELECT last_insert_rowid()"));
    // The notification goes to the receiving colleague and carries the sender's name.
    m_store.exec(QStringLiteral("INSERT INTO notifications (off_id, u_num, kind, name, created, "
                                "task) VALUES (?, ?, 'trans_s', ?, ?, ?)"),
                 {office, to.toLongLong(),
                  m_store.scalar(QStringLiteral("SELECT u_name FROM staff WHERE u_num = ?"),
                                 {from.toLongLong()}),
                  stamp(), task});
    return Response::text("complete");
}

// ---- directions

Response Pages::directions(const Request &r) {
    const QString office = r.value("off_id"), tel = normalisePhone(r.value("c_tel"));
    // An office counts as known when it has a name.
    const bool known = !officeName(office).isEmpty();
    if (r.method == "POST") {
        if (!known || tel.isEmpty())
            return Response::text("fail_input", 400);
        // The send is recorded in sms_log with kind kakao_location and staff number 0. The text
        // joins the office name and kOfficeAddress.
        m_store.exec(
            QStringLiteral("INSERT INTO sms_log (off_id, kind, u_num, c_name, numbers, "
                           "c_content, c_history, created) VALUES (?, 'kakao_location', "
                           "0, ?, ?, ?, '0', ?)"),
            {office, officeName(office), tel,
             QStringLiteral("[%1] 찾아오시는길: %2").arg(officeName(office), kOfficeAddress),
             stamp()});
        return Response::text("complete");
    }
    // Closing sends "kakao_close" to the window.
    const QString close = commandButton(QStringLiteral("close"), QStringLiteral("닫기"),
                                        QStringLiteral("kakao_close"));
    if (!known || tel.isEmpty())
        return embedded(QStringLiteral("<p>번호가 없습니다.</p>") + close);
    // send() posts to the page's own URL with no body. off_id and c_tel are read from the query,
    // so the POST branch sees the same values; on success it closes the window.
    return embedded(
        QStringLiteral("<h1>찾아오시는길 알림톡 발송</h1><p>%1</p><p>%2</p><p>받는 번호: <b "
                       "id=\"number\">%3</b></p><button type=\"button\" id=\"send\" "
                       "onclick=\"send()\">알림톡 발송</button> ")
                .arg(esc(officeName(office)), esc(kOfficeAddress), esc(phoneShown(tel))) +
            close,
        QStringLiteral("<script>function send() { fetch(location.href, {method: 'POST'})"
                       ".then(function () { cmd('kakao_close'); }); }</script>"));
}

// ---- group SMS

Response Pages::groupSms(const Request &r) {
    const QString office = r.value("off_id");
    const QString close =
        commandButton(QStringLiteral("close"), QStringLiteral("취소"), QStringLiteral("close"));
    if (office.isEmpty())
        return embedded(QStringLiteral("<p>그룹을 선택하세요.</p>") + close);
    // The group must belong to the same office; its number comes from m_group.
    QSqlQuery g = m_store.exec(
        QStringLiteral("SELECT g_name, m_nums FROM groups WHERE g_num = ? AND off_id = ?"),
        {r.value("m_group").toLongLong(), office});
    // The user must also be staff of that office.
    if (!g.next() || !isStaff(office, r.value("u_num")))
        return embedded(QStringLiteral("<p>그룹이 없습니다.</p>") + close);
    QString rows;
    QStringList seen;
    // m_nums holds customer numbers between commas, e.g. ",12,40," gives "12" and "40".
    // SkipEmptyParts drops the empty pieces at the ends.
    for (const QString &part : g.value(1).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QSqlQuery c = m_store.exec(
            QStringLiteral("SELECT m_com, m_name, m_hp, m_name_ceo, m_hp_ceo, add_name, add_tel, "
                           "add_name_1, add_tel_1, add_name_2, add_tel_2 FROM customers WHERE "
                           "m_num = ? AND off_id = ?"),
            {part.toLongLong(), office});
        if (!c.next())
            continue;
        // Pairs run name at i, phone at i + 1: m_name/m_hp, m_name_ceo/m_hp_ceo, add_name/add_tel,
        // add_name_1/add_tel_1, add_name_2/add_tel_2.
        for (int i = 1; i < 11; i += 2) {
            const QString n = normalisePhone(c.value(i + 1).toString());
            // Only mobile numbers are listed, each once across the whole group, under the first
            // customer and name it appears with.
            if (!isMobile(n) || seen.contains(n))
                continue;
            seen << n;
            rows += QStringLiteral("<li><label><input type=\"checkbox\" name=\"num\" value=\"%1\" "
                                   "checked> %2 %3 (%4)</label></li>")
                        .arg(n, esc(c.value(0).toString()), esc(c.value(i).toString()),
                             esc(phoneShown(n)));
        }
    }
    // send() joins the checked numbers into the hidden smsList field and sets the title to
    // "msg|||". The message text stays in smsContent.
    return embedded(
        QStringLiteral("<h1>%1</h1><form id=\"smsForm\" onsubmit=\"return false\"><ul>%2</ul>"
                       "<input type=\"hidden\" name=\"smsList\" id=\"smsList\">"
                       "<textarea name=\"smsContent\" id=\"smsContent\" rows=\"5\" cols=\"40\">"
                       "</textarea><p><button type=\"button\" id=\"send\" onclick=\"send()\">"
                       "보내기</button> ")
                .arg(esc(g.value(0).toString()), rows) +
            close + QStringLiteral("</p></form>"),
        QStringLiteral("<script>function send() { var list = [];"
                       " var boxes = document.getElementsByName('num');"
                       " for (var i = 0; i < boxes.length; ++i)"
                       "  if (boxes[i].checked) list.push(boxes[i].value);"
                       " document.getElementById('smsList').value = list.join(',');"
                       " cmd('msg|||'); }</script>"));
}

// ---- group editor

Response Pages::groupEditor(const Request &r) {
    const QString office = r.value("off_id"), uNum = r.value("u_num");
    const QString done = commandButton(QStringLiteral("close"), QStringLiteral("완료"),
                                       QStringLiteral("group_close"));
    if (!isStaff(office, uNum))
        return embedded(QStringLiteral("<p>잘못된 요청입니다.</p>") + done);
    // The page's own URL, reused for every form and redirect so the office and user carry over.
    const QString self =
        QStringLiteral("/brisdel/call/toGroupList.php?off_id=%1&u_num=%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(office)), digitsOnly(uNum));
    qint64 group = r.value("g_num").toLongLong();
    // The values for ownGroup's three placeholders, in order. Any query that appends ownGroup must
    // bind its own values before these.
    const QVariantList own{group, office, uNum.toLongLong()};
    const QString ownGroup = QStringLiteral(" WHERE g_num = ? AND off_id = ? AND u_num = ?");
    // True only when the group exists and belongs to this staff member. A missing or zero g_num is
    // never mine, which leads to the group list.
    const bool mine = m_store.any(QStringLiteral("SELECT COUNT(*) FROM groups") + ownGroup, own);

    if (r.method == "POST") {
        const QString action = r.value("action");
        const qint64 m = r.value("m_num").toLongLong();
        // Members are stored between commas, so ",1," never matches inside ",12,". Adding 40 to
        // ",12," appends "40," and gives ",12,40,". The instr test skips the update when ",40," is
        // already present. Removing 12 replaces ",12," with "," and gives ",40,".
        const QString mark = QStringLiteral(",%1,").arg(m);
        // Creating needs no existing group. The new group starts as "," and its id becomes the
        // redirect's g_num, so the editor opens it.
        if (action == QLatin1String("create") && !r.value("g_name").trimmed().isEmpty()) {
            m_store.exec(QStringLiteral("INSERT INTO groups (off_id, u_num, g_name, m_nums) "
                                        "VALUES (?, ?, ?, ',')"),
                         {office, uNum.toLongLong(), r.value("g_name").trimmed()});
            group = m_store.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        } else if (mine && action == QLatin1String("rename") &&
                   !r.value("g_name").trimmed().isEmpty()) {
            m_store.exec(QStringLiteral("UPDATE groups SET g_name = ?") + ownGroup,
                         QVariantList{r.value("g_name").trimmed()} + own);
        } else if (mine && action == QLatin1String("add") &&
                   m_store.any(QStringLiteral("SELECT COUNT(*) FROM customers WHERE m_num = ? "
                                              "AND off_id = ?"),
                               {m, office})) {
            // Only a customer of the same office can be added.
            m_store.exec(QStringLiteral("UPDATE groups SET m_nums = m_nums || ?") + ownGroup +
                             QStringLiteral(" AND instr(m_nums, ?) = 0"),
                         QVariantList{QString::number(m) + QLatin1Char(',')} + own +
                             QVariantList{mark});
        } else if (mine && action == QLatin1String("remove")) {
            m_store.exec(QStringLiteral("UPDATE groups SET m_nums = replace(m_nums, ?, ',')") +
                             ownGroup,
                         QVariantList{mark} + own);
        } else if (mine && action == QLatin1String("delete")) {
            // A zero group makes the redirect omit g_num, returning to the list.
            m_store.exec(QStringLiteral("DELETE FROM groups") + ownGroup, own);
            group = 0;
        }
        // A 303 redirect after every POST, whatever happened, so reloading the page does not
        // repeat the action.
        return Response::redirect(
            (self + (group ? QStringLiteral("&g_num=%1").arg(group) : QString())).toUtf8(), 303);
    }

    // %1 is the page URL, %2 the group, %3 the action, and %4 the form's own inputs and button.
    const QString post = QStringLiteral("<form method=\"post\" action=\"%1&g_num=%2\" "
                                        "style=\"display:inline\"><input type=\"hidden\" "
                                        "name=\"action\" value=\"%3\">%4</form>");
    // The list of this user's groups, plus a create form posted with g_num 0.
    if (!mine) {
        QString list;
        QSqlQuery g = m_store.exec(QStringLiteral("SELECT g_num, g_name FROM groups WHERE off_id "
                                                  "= ? AND u_num = ? ORDER BY g_num"),
                                   {office, uNum.toLongLong()});
        while (g.next())
            list += QStringLiteral("<li><a href=\"%1&g_num=%2\">%3</a></li>")
                        .arg(esc(self), g.value(0).toString(), esc(g.value(1).toString()));
        return embedded(
            QStringLiteral("<h1>그룹 관리</h1><ul id=\"groups\">%1</ul>").arg(list) +
            post.arg(esc(self), QStringLiteral("0"), QStringLiteral("create"),
                     QStringLiteral("<input name=\"g_name\" id=\"g_name\" "
                                    "placeholder=\"새 그룹 이름\"> <button "
                                    "type=\"submit\" id=\"create\">그룹 추가</button>")) +
            QStringLiteral("<p>") + done + QStringLiteral("</p>"));
    }
    // mine showed the row exists, so the first row is read directly.
    QSqlQuery g = m_store.exec(QStringLiteral("SELECT g_name, m_nums FROM groups") + ownGroup, own);
    g.next();
    const QString gNum = QString::number(group);
    QString members;
    for (const QString &part : g.value(1).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A member number with no matching customer in this office shows an empty name.
        const QString com =
            m_store
                .scalar(
                    QStringLiteral("SELECT m_com FROM customers WHERE m_num = ? AND off_id = ?"),
                    {part.toLongLong(), office})
                .toString();
        members += QStringLiteral("<li>%1 ").arg(esc(com)) +
                   post.arg(esc(self), gNum, QStringLiteral("remove"),
                            QStringLiteral("<input type=\"hidden\" name=\"m_num\" value=\"%1\">"
                                           "<button type=\"submit\">제외</button>")
                                .arg(part.toLongLong())) +
                   QStringLiteral("</li>");
    }
    QString found;
    // The search matches company names containing the word, returning up to 20.
    const QString word = r.value("q").trimmed();
    if (!word.isEmpty()) {
        QSqlQuery c = m_store.exec(QStringLiteral("SELECT m_num, m_com FROM customers WHERE off_id "
                                                  "= ? AND m_com LIKE ? ORDER BY m_com LIMIT 20"),
                                   {office, QLatin1Char('%') + word + QLatin1Char('%')});
        while (c.next())
            found += QStringLiteral("<li>%1 ").arg(esc(c.value(1).toString())) +
                     post.arg(esc(self), gNum, QStringLiteral("add"),
                              QStringLiteral("<input type=\"hidden\" name=\"m_num\" value=\"%1\">"
                                             "<button type=\"submit\">추가</button>")
                                  .arg(c.value(0).toString())) +
                     QStringLiteral("</li>");
    }
    // The search form repeats off_id, u_num and g_num, so the results stay on the same group.
    return embedded(
        QStringLiteral("<h1 id=\"g_name\">%1</h1>").arg(esc(g.value(0).toString())) +
        post.arg(esc(self), gNum, QStringLiteral("rename"),
                 QStringLiteral("<input name=\"g_name\" value=\"%1\"> <button type=\"submit\">"
                                "이름 변경</button>")
                     .arg(esc(g.value(0).toString()))) +
        QStringLiteral("<h2>거래처</h2><ul id=\"members\">%1</ul><form method=\"get\" "
                       "action=\"/brisdel/call/toGroupList.php\"><input type=\"hidden\" "
                       "name=\"off_id\" value=\"%2\"><input type=\"hidden\" name=\"u_num\" "
                       "value=\"%3\"><input type=\"hidden\" name=\"g_num\" value=\"%4\"><input "
                       "name=\"q\" value=\"%5\" placeholder=\"거래처 검색\"> <button "
                       "type=\"submit\">검색</button></form><ul id=\"found\">%6</ul><p>")
            .arg(members, esc(office), digitsOnly(uNum), gNum, esc(word), found) +
        post.arg(esc(self), gNum, QStringLiteral("delete"),
                 QStringLiteral("<button type=\"submit\">그룹 삭제</button>")) +
        QLatin1Char(' ') + done + QStringLiteral("</p>"));
}

// ---- calendar

Response Pages::calendar(const Request &r) {
    const QString office = r.value("off_id"), uNum = r.value("u_num");
    // certification is decoded to a time that must lie within Service::kCercodeToleranceSecs of
    // the server clock, before or after.
    const auto at = wire::cercodeTime(r.value("certification").toLatin1());
    if (!isStaff(office, uNum) || !at ||
        qAbs(at->secsTo(m_server.now())) > Service::kCercodeToleranceSecs)
        return embedded(QStringLiteral("<p>인증 정보가 올바르지 않습니다.</p>"));
    const QVariantList owner{office, uNum.toLongLong()};
    bool saved = false;
    if (r.method == "POST") {
        const QDate date = QDate::fromString(r.value("s_date"), Qt::ISODate);
        const QTime time = QTime::fromString(r.value("s_date_t"), QStringLiteral("HH:mm"));
        bool ok = false;
        const int lead = r.value("alrim").toInt(&ok);
        // Adding needs an ISO date, an HH:mm time and a lead of 0 to 1440 minutes (one day).
        // Anything else saves nothing and the list is shown again.
        if (r.value("action") == QLatin1String("add") && date.isValid() && time.isValid() && ok &&
            lead >= 0 && lead <= 24 * 60) {
            m_store.exec(QStringLiteral("INSERT INTO calendar (off_id, u_num, s_date, s_date_t, "
                                        "alrim, s_title) VALUES (?, ?, ?, ?, ?, ?)"),
                         owner + QVariantList{date.toString(Qt::ISODate),
                                              time.toString(QStringLiteral("HH:mm")),
                                              QString::number(lead), r.value("s_title").trimmed()});
            // Runs straight after the insert, so last_insert_rowid() is that row: id 42 gets code
            // "CAL42".
            m_store.exec(QStringLiteral("UPDATE calendar SET kakao_code = 'CAL' || id WHERE id = "
                                        "last_insert_rowid()"));
            saved = true;
        } else if (r.value("action") == QLatin1String("delete")) {
            // Deletion is limited to this user's own entries, and counts as saved only when a row
            // was removed.
            saved = m_store
                        .exec(QStringLiteral("DELETE FROM calendar WHERE off_id = ? AND u_num = ? "
                                             "AND id = ?"),
                              owner + QVariantList{r.value("id").toLongLong()})
                        .numRowsAffected() > 0;
        }
    }
    // The raw query keeps off_id, u_num and certification in the forms' action. It is HTML-escaped
    // because it goes into an attribute.
    const QString self = QStringLiteral("/brisdel/call/calendar.php?") +
                         QString::fromLatin1(r.rawQuery).toHtmlEscaped();
    QString rows;
    // Entries from today on, in date and time order, at most 100.
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT id, s_date, s_date_t, alrim, s_title FROM calendar WHERE off_id = ? "
                       "AND u_num = ? AND s_date >= ? ORDER BY s_date, s_date_t LIMIT 100"),
        owner + QVariantList{m_server.now().date().toString(Qt::ISODate)});
    while (q.next())
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3분 전</td><td>%4</td><td><form "
                               "method=\"post\" action=\"%5\"><input type=\"hidden\" "
                               "name=\"action\" value=\"delete\"><input type=\"hidden\" "
                               "name=\"id\" value=\"%6\"><button type=\"submit\">삭제</button>"
                               "</form></td></tr>")
                    .arg(esc(q.value(1).toString()), esc(q.value(2).toString()),
                         esc(q.value(3).toString()), esc(q.value(4).toString()), self,
                         q.value(0).toString());
    // After a save, the page tells the window on load with cmd('save'); the 저장 button sends the
    // same command by hand. The add form defaults to today at 09:00.
    return embedded(
        QStringLiteral("<h1>일정관리</h1><table id=\"entries\"><tr><th>날짜</th><th>시간</th>"
                       "<th>알림</th><th>내용</th><th></th></tr>%1</table><form method=\"post\" "
                       "action=\"%2\" id=\"addForm\"><input type=\"hidden\" name=\"action\" "
                       "value=\"add\"><input type=\"date\" name=\"s_date\" value=\"%3\"> <input "
                       "type=\"time\" name=\"s_date_t\" value=\"09:00\"> <select name=\"alrim\">"
                       "<option>10</option><option>30</option><option>60</option></select> "
                       "<input name=\"s_title\" placeholder=\"내용\"> <button type=\"submit\" "
                       "id=\"add\">추가</button></form><p>")
                .arg(rows, self, m_server.now().date().toString(Qt::ISODate)) +
            commandButton(QStringLiteral("save"), QStringLiteral("저장"), QStringLiteral("save")) +
            QStringLiteral("</p>"),
        saved ? QStringLiteral("<script>window.addEventListener('load', function () {"
                               " cmd('save'); });</script>")
              : QString());
}

} // namespace officesim
