/*
 * Plays the Centrex web host and its REST services on routes the constructor registers with the
 * Server. Web pages share cookie sessions in m_sessions: a first visit gets a PHPSESSID cookie,
 * and webLogin checks the desk and password held by Line. While m_smsStep is on, a login then
 * waits for a six-digit code that smsAuth accepts, and only after that do the record list,
 * download and delete pages open. The REST handlers take a SHA-512 digest instead and answer JSON.
 * Recordings live in the Line's recordings; the "/sim/centrex/" routes queue failures, break
 * downloads, expire sessions, add recordings and report the state.
 */
#include "officesim/centrex.h"

#include "officesim/encoding.h"
#include "officesim/html.h"
#include "officesim/line.h"
#include "officesim/server.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrl>

namespace officesim {

using html::esc;

namespace {

// A session unseen for more than 30 minutes is logged out on its next lookup but kept, so its
// cookie and account remain.
constexpr qint64 kSessionIdleSecs = 30 * 60;
// Records per REST page; page 2 starts at the 1001st record.
constexpr int kRecordsPerPage = 1000;
// Measured on the CP949 encoding, where a Hangul syllable takes two bytes, so 1,000 syllables
// reach the limit.
constexpr int kMaxSmsBytes = 2000; // an LMS, in the code page the phones use

const QString kMenu = QStringLiteral("녹음/메모 내역 관리");

// The picture of the login button (a transparent pixel; the page is found by its name).
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");

// Builds the JSON answer with RESULT placed before the extra members, in the list order handed to
// orderedJson.
Response rest(const QString &result, const QList<QPair<QString, QString>> &more = {}) {
    QList<QPair<QString, QString>> members{{QStringLiteral("RESULT"), result}};
    members += more;
    return Response::json(html::orderedJson(members));
}

} // namespace

Centrex::Centrex(Server &server, Line &line) : m_server(server), m_line(line) {
    // Pairs of route and member function. Each lambda keeps this, so the Centrex must live as long
    // as the server can call its routes.
    const std::pair<const char *, Response (Centrex::*)(const Request &)> pages[] = {
        {"/premium/", &Centrex::home},
        {"/premium/PHP/web_login.php", &Centrex::webLogin},
        {"/premium/PHP/sms_auth.php", &Centrex::smsAuth},
        {"/premium/backoffice/record_list.html", &Centrex::recordList},
        {"/premium/PHP/recorddownload.html", &Centrex::download},
        {"/premium/PHP/deleteRecordFile.php", &Centrex::remove},
        {"/RestApi/recordlist", &Centrex::restRecordList},
        {"/RestApi/startrecord", &Centrex::restStartRecord},
        {"/RestApi/smssend", &Centrex::restSmsSend},
    };
    for (const auto &[path, handler] : pages)
        server.route(QString::fromLatin1(path),
                     [this, h = handler](const Request &r) { return (this->*h)(r); });
    // The login button picture, answered without a session so the page can be recognised by it.
    server.route(QStringLiteral("/premium/img/btn_login.gif"), [](const Request &) {
        Response r;
        r.contentType = "image/gif";
        r.body = kGif;
        return r;
    });
    // A fixed password-change page with nothing behind it.
    server.route(QStringLiteral("/premium/backoffice/pwc.html"), [](const Request &) {
        return html::page(QStringLiteral("비밀번호 변경"),
                          QStringLiteral("<h1>비밀번호 변경</h1>"));
    });

    // The switches a test or a person uses to make the site misbehave as the real one can.
    server.route(QStringLiteral("/sim/centrex/recordlist"), [this](const Request &r) {
        // Queues an answer that the next REST record-list requests take before any check. A
        // missing times or one below 1 queues one; times=3 queues three. Any other answer is
        // refused with 400 and queues nothing.
        const QString answer = r.value("answer");
        if (answer != QLatin1String("FAIL") && answer != QLatin1String("NO_DATA"))
            return Response::text("answer must be FAIL or NO_DATA", 400);
        for (int i = qMax(1, r.value("times").toInt()); i > 0; --i)
            m_listAnswers << answer;
        return switched(r);
    });
    server.route(QStringLiteral("/sim/centrex/download"), [this](const Request &r) {
        // The next fail downloads, at least one, are cut short; a new call replaces the count
        // instead of adding to it.
        m_brokenDownloads = qMax(1, r.value("fail").toInt());
        return switched(r);
    });
    // Every web session ends, as the site's own expiry ends them.
    server.route(QStringLiteral("/sim/centrex/expire"), [this](const Request &r) {
        // Clearing also drops pending SMS codes, and the next visit gets a new cookie.
        m_sessions.clear();
        return switched(r);
    });
    server.route(QStringLiteral("/sim/centrex/smsstep"), [this](const Request &r) {
        // Only "0" turns the SMS step off, and a missing value turns it on. Logins already waiting
        // for a code keep their code.
        m_smsStep = r.value("on") != QLatin1String("0");
        return switched(r);
    });
    server.route(QStringLiteral("/sim/centrex/record"), [this](const Request &r) {
        // Recordings of calls nobody made here: a full list for the client to fetch.
        const QString desk = r.value("desk");
        // The desk must be one the Line knows, else 404. other defaults to a fixed mobile number,
        // and count adds at least one recording.
        if (!m_line.knowsDesk(desk))
            return Response::text("unknown desk", 404);
        const QString other =
            r.value("other").isEmpty() ? QStringLiteral("01055554444") : r.value("other");
        for (int i = qMax(1, r.value("count").toInt()); i > 0; --i)
            m_line.recordings().addCentrex(desk, other, true, m_server.now());
        return switched(r);
    });
    server.route(QStringLiteral("/sim/centrex/status"),
                 [this](const Request &r) { return switched(r); });
}

// The "/sim/" page's forms come back to the page; scripts and tests get the state.
Response Centrex::switched(const Request &r) const {
    // back=1 sends the browser back to /sim/ with 303, so a reload does not repost the form;
    // otherwise the state is answered as compact JSON.
    if (r.value("back") == QLatin1String("1"))
        return Response::redirect("/sim/", 303);
    return Response::json(QJsonDocument(status()).toJson(QJsonDocument::Compact));
}

// ---- the web session

Centrex::Session *Centrex::session(const Request &r) {
    // Looks up the session of the PHPSESSID cookie without creating one, giving nullptr for a
    // missing or unknown cookie. Each lookup refreshes seen, so the idle limit counts from the
    // last request.
    const auto it = m_sessions.find(r.cookie("PHPSESSID"));
    if (it == m_sessions.end())
        return nullptr;
    if (it->seen.secsTo(m_server.now()) > kSessionIdleSecs)
        it->loggedIn = false;
    it->seen = m_server.now();
    return &*it;
}

// Returns the request's session or makes a new one and appends its Set-Cookie to response. Callers
// copy those headers onto the page they return, or the browser would not learn the id. Sessions
// unseen for a day are pruned only here, when a new one is made.
Centrex::Session &Centrex::sessionFor(const Request &r, Response &response) {
    if (Session *s = session(r))
        return *s;
    // Sessions of browsers long gone are forgotten.
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = it->seen.secsTo(m_server.now()) > 24 * 3600 ? m_sessions.erase(it) : std::next(it);
    QByteArray id;
    // Four random 32-bit numbers in hex without padding, so ids run from 4 to 32 characters.
    for (int i = 0; i < 4; ++i)
        id += QByteArray::number(QRandomGenerator::global()->generate(), 16);
    response.headers.append({"Set-Cookie", "PHPSESSID=" + id + "; Path=/; HttpOnly"});
    Session &s = m_sessions[id];
    s.seen = m_server.now();
    return s;
}

// The message is escaped into its own paragraph. The button is a link that runs on_login(), which
// submits only when the id field is not empty.
Response Centrex::loginPage(const QString &message) {
    return html::page(
        QStringLiteral("U+ Centrex"),
        QStringLiteral("<h1>U+ Centrex 로그인</h1>") +
            (message.isEmpty() ? QString()
                               : QStringLiteral("<p>") + esc(message) + QStringLiteral("</p>")) +
            QStringLiteral(
                "<form id=\"loginForm\" method=\"post\" action=\"/premium/PHP/web_login.php\">"
                "<p>아이디 <input type=\"text\" id=\"id\" name=\"id\"></p>"
                "<p>비밀번호 <input type=\"password\" id=\"pass\" name=\"pass\"></p>"
                "<a href=\"javascript:on_login()\"><img src=\"/premium/img/btn_login.gif\" "
                "alt=\"로그인\" width=\"80\" height=\"24\"></a></form>"),
        QStringLiteral("<script>function on_login() {"
                       " if (!document.getElementById('id').value) return false;"
                       " document.getElementById('loginForm').submit(); return true; }"
                       "</script>"));
}

// A form posting the code to smsAuth; maxlength 6 matches the codes webLogin makes.
Response Centrex::codePage(const QString &message) {
    return html::page(
        QStringLiteral("U+ Centrex"),
        QStringLiteral("<h1>본인 인증</h1><p>휴대폰으로 받은 인증번호를 입력하시고 확인 버튼을 "
                       "눌러주세요.</p>") +
            (message.isEmpty() ? QString()
                               : QStringLiteral("<p>") + esc(message) + QStringLiteral("</p>")) +
            QStringLiteral("<form method=\"post\" action=\"/premium/PHP/sms_auth.php\">"
                           "<input type=\"text\" id=\"smscode\" name=\"smscode\" maxlength=\"6\">"
                           " <button type=\"submit\" id=\"confirm\">확인</button></form>"));
}

// Every back-office page starts with a link to the record list.
Response Centrex::backOffice(const QString &title, const QString &body) {
    return html::page(title,
                      QStringLiteral("<p><a href=\"/premium/backoffice/record_list.html\">") +
                          kMenu + QStringLiteral("</a></p>") + body);
}

Response Centrex::home(const Request &r) {
    Response out;
    // out only gathers the Set-Cookie of a new session, and its headers are moved onto the page
    // built next.
    const Session &s = sessionFor(r, out);
    Response page = s.loggedIn ? backOffice(QStringLiteral("U+ Centrex"),
                                            QStringLiteral("<h1>") + esc(s.account) +
                                                QStringLiteral(" 님, 환영합니다.</h1>"))
                               : loginPage();
    page.headers += out.headers;
    return page;
}

Response Centrex::webLogin(const Request &r) {
    const QString id = r.value("id");
    // An unknown desk or a wrong password shows the login page again and makes no session.
    if (!m_line.knowsDesk(id) || r.value("pass") != m_line.centrexPassword(id))
        return loginPage(QStringLiteral("아이디 또는 비밀번호가 일치하지 않습니다."));
    // A password older than 365 days stops the login with an alert page; no session is made or
    // changed.
    if (m_line.passwordAge(id) > 365)
        return html::page(QStringLiteral("U+ Centrex"),
                          QStringLiteral("비밀번호는 12개월 주기로 변경해 주세요."),
                          QStringLiteral("<script>alert('고객님의 비밀번호는 12개월 주기로 "
                                         "변경하셔야 합니다.');</script>"));
    Response out;
    Session &s = sessionFor(r, out);
    s.account = id;
    // With the SMS step on, the session stays logged out until smsAuth gets the code, a number
    // from 100000 to 999999. This also logs out a session that was already logged in.
    s.loggedIn = !m_smsStep;
    s.code = m_smsStep ? QString::number(100000 + QRandomGenerator::global()->bounded(900000))
                       : QString();
    Response page = m_smsStep ? codePage() : Response::redirect("/premium/");
    page.headers += out.headers;
    return page;
}

Response Centrex::smsAuth(const Request &r) {
    Session *s = session(r);
    // Without a session or a pending code there is nothing to confirm, so the login page comes
    // back.
    if (!s || s->code.isEmpty())
        return loginPage();
    // A wrong code stays pending for another try; the right one is cleared, so each code works
    // once.
    if (r.value("smscode").trimmed() != s->code)
        return codePage(QStringLiteral("인증번호가 일치하지 않습니다."));
    s->code.clear();
    s->loggedIn = true;
    return Response::redirect("/premium/");
}

Response Centrex::recordList(const Request &r) {
    const Session *s = session(r);
    if (!s || !s->loggedIn)
        return loginPage();
    // prefix and proxyip are the values that download and remove check; the first four characters
    // of a record name serve as naesun.
    const QString prefix = prefixOf(s->account), proxy = QString::fromLatin1(kProxyIp);
    QString rows;
    for (const Recordings::Recording *rec : m_line.recordings().centrexList(s->account)) {
        // The record name is percent-encoded for the link, and the whole query is escaped again
        // for the HTML attribute.
        const QString query = QStringLiteral("filename=%1&prefix=%2&naesun=%3&proxyip=%4")
                                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(rec->name)),
                                       prefix, rec->name.left(4), proxy);
        // The checkbox value is naesun|name; remove keeps only the part after the first '|'.
        rows += QStringLiteral("<tr><td><input type=\"checkbox\" name=\"chk\" value=\"%1|%2\">"
                               "</td><td>%2</td><td>%3</td><td>%4</td><td><a href=\"/premium/PHP/"
                               "recorddownload.html?%5\">다운로드</a></td></tr>")
                    .arg(rec->name.left(4), esc(rec->name),
                         rec->start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         esc(rec->other), esc(query));
    }
    // An empty list gets one placeholder row.
    if (rows.isEmpty())
        rows = QStringLiteral("<tr><td colspan=\"5\">녹음파일이 없습니다.</td></tr>");
    // removeChecked numbers the checked boxes chk[0], chk[1] and so on in page order, and
    // navigates only when at least one box is checked.
    return backOffice(
        QStringLiteral("녹음파일 리스트"),
        QStringLiteral("<h2>녹음파일 리스트</h2><form id=\"listForm\">"
                       "<input name=\"prefix\" type=\"hidden\" value=\"%1\">"
                       "<input name=\"proxyip\" type=\"hidden\" value=\"%2\">"
                       "<table><tr><th></th><th>파일</th><th>통화일시</th><th>상대번호</th>"
                       "<th></th></tr>%3</table>"
                       "<button type=\"button\" onclick=\"removeChecked()\">선택 삭제</button>"
                       "</form><script>function removeChecked() {"
                       " var url = '/premium/PHP/deleteRecordFile.php?prefix=%1&proxyip=%2';"
                       " var boxes = document.getElementsByName('chk'), n = 0;"
                       " for (var i = 0; i < boxes.length; ++i) if (boxes[i].checked)"
                       "  url += '&chk[' + (n++) + ']=' + encodeURIComponent(boxes[i].value);"
                       " if (n) location.href = url; }</script>")
            .arg(prefix, proxy, rows));
}

Response Centrex::download(const Request &r) {
    const Session *s = session(r);
    // Unlike the other pages, a missing login redirects to the home page instead of showing the
    // form.
    if (!s || !s->loggedIn)
        return Response::redirect("/premium/");
    const QString name = r.value("filename");
    const Recordings::Recording *rec = m_line.recordings().findCentrex(s->account, name);
    // All four query values must match what the record list put in the link; any mismatch or
    // unknown name answers 404.
    if (!rec || r.value("prefix") != prefixOf(s->account) ||
        r.value("proxyip") != QLatin1String(kProxyIp) || r.value("naesun") != name.left(4))
        return Response::text("파일이 존재하지 않습니다.", 404);
    Response wav = m_line.recordings().serve(rec->id);
    wav.headers.append({"Content-Disposition", "attachment; filename=\"" + name.toUtf8() + '"'});
    if (m_brokenDownloads > 0) {
        --m_brokenDownloads;
        // Sets cutAfter to half the body size (50,000 for a 100,000-byte file) and counts one
        // broken download off.
        wav.cutAfter = wav.body.size() / 2;
    }
    return wav;
}

Response Centrex::remove(const Request &r) {
    const Session *s = session(r);
    if (!s || !s->loggedIn)
        return loginPage();
    // A prefix or proxyip that is not this account's gives an error page and deletes nothing.
    if (r.value("prefix") != prefixOf(s->account) || r.value("proxyip") != QLatin1String(kProxyIp))
        return backOffice(QStringLiteral("녹음파일 삭제"),
                          QStringLiteral("<p>잘못된 요청입니다.</p>"));
    QStringList names;
    const auto values = r.values();
    // chk indices are read from 0 upwards and stop at the first missing one, so chk[0] and chk[2]
    // without chk[1] deletes only the first. A value such as "1234|1234x" yields "1234x".
    for (int i = 0; values.contains(QStringLiteral("chk[%1]").arg(i)); ++i)
        names << values.value(QStringLiteral("chk[%1]").arg(i)).section(QLatin1Char('|'), 1);
    // The page reports the count that deleteCentrex returns.
    const int deleted = m_line.recordings().deleteCentrex(s->account, names);
    return backOffice(QStringLiteral("녹음파일 삭제"),
                      QStringLiteral("<p>%1건의 녹음파일이 삭제되었습니다.</p>").arg(deleted));
}

// ---- the REST services

bool Centrex::digestOk(const QString &id, const QString &pass) const {
    // An unknown desk fails before any hashing.
    if (!m_line.knowsDesk(id))
        return false;
    const QByteArray digest =
        QCryptographicHash::hash(m_line.centrexPassword(id).toUtf8(), QCryptographicHash::Sha512)
            .toHex();
    // The sent digest is lower-cased first, so upper-case hex is accepted; it must be the
    // 128-character hex SHA-512 of the UTF-8 password.
    return pass.toLatin1().toLower() == digest;
}

Response Centrex::restRecordList(const Request &r) {
    // A queued answer is taken first, one per request, before the method and credentials are
    // checked.
    if (!m_listAnswers.isEmpty())
        return rest(m_listAnswers.takeFirst());
    const QString id = r.value("id");
    // Anything other than a POST with a valid digest fails with an authentication message.
    if (r.method != "POST" || !digestOk(id, r.value("pass")))
        return rest(QStringLiteral("FAIL"), {{QStringLiteral("MSG"), QStringLiteral("인증 실패")}});
    const QList<const Recordings::Recording *> all = m_line.recordings().centrexList(id);
    const int page = qMax(1, r.value("page").toInt());
    // Page 2 takes records 1000 to 1999 of the list; a page past the end, or any page of an empty
    // list, answers NO_DATA.
    const auto shown = all.mid((page - 1) * kRecordsPerPage, kRecordsPerPage);
    if (shown.isEmpty())
        return rest(QStringLiteral("NO_DATA"));
    QByteArray datas;
    // NO continues across pages, so the first record of page 2 is numbered 1001.
    int no = (page - 1) * kRecordsPerPage;
    for (const Recordings::Recording *rec : shown) {
        if (!datas.isEmpty())
            datas += ',';
        // The record name is the second member.
        datas += html::orderedJson({{QStringLiteral("NO"), QString::number(++no)},
                                    {QStringLiteral("FILENAME"), rec->name},
                                    {QStringLiteral("CALLDATE"),
                                     rec->start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                    {QStringLiteral("TEL"), rec->other},
                                    {QStringLiteral("NAESUN"), rec->name.left(4)}});
    }
    QByteArray body = html::orderedJson({{QStringLiteral("RESULT"), QStringLiteral("SUCCESS")},
                                         {QStringLiteral("TOTAL"), QString::number(all.size())},
                                         {QStringLiteral("PAGE"), QString::number(page)}});
    // Drops the closing brace of the head object so the DATAS array can be appended inside it;
    // this relies on orderedJson output ending with '}'.
    body.chop(1);
    return Response::json(body + ",\"DATAS\":[" + datas + "]}");
}

Response Centrex::restStartRecord(const Request &r) {
    const QString id = r.value("id");
    if (r.method != "POST" || !digestOk(id, r.value("pass")))
        return rest(QStringLiteral("FAIL"), {{QStringLiteral("MSG"), QStringLiteral("인증 실패")}});
    // Fails when the Line does not start a recording for the desk.
    if (!m_line.startRecording(id))
        return rest(QStringLiteral("FAIL"),
                    {{QStringLiteral("MSG"), QStringLiteral("통화중이 아닙니다.")}});
    return rest(QStringLiteral("SUCCESS"));
}

Response Centrex::restSmsSend(const Request &r) {
    const QString id = r.value("id");
    if (r.method != "POST" || !digestOk(id, r.value("pass")))
        return rest(QStringLiteral("FAIL"), {{QStringLiteral("MSG"), QStringLiteral("인증 실패")}});
    const QString message = r.value("smsmsg");
    // A blank message, or one over 2000 CP949 bytes, fails before anything is sent.
    if (message.trimmed().isEmpty() || cp949::encode(message).size() > kMaxSmsBytes)
        return rest(QStringLiteral("FAIL"),
                    {{QStringLiteral("MSG"), QStringLiteral("메시지 길이 오류")}});
    const QStringList sent =
        m_line.sendSms(QStringLiteral("centrex"), id, r.value("destnumber"), message);
    // An empty list from sendSms fails; otherwise COUNT is its size.
    if (sent.isEmpty())
        return rest(QStringLiteral("FAIL"),
                    {{QStringLiteral("MSG"), QStringLiteral("수신번호 오류")}});
    return rest(QStringLiteral("SUCCESS"),
                {{QStringLiteral("COUNT"), QString::number(sent.size())}});
}

QJsonObject Centrex::status() const {
    QJsonArray sessions;
    QJsonObject codes;
    for (const Session &s : m_sessions) {
        // Sessions that never logged in carry no account and are left out.
        if (s.account.isEmpty())
            continue;
        sessions.append(QJsonObject{{QStringLiteral("account"), s.account},
                                    {QStringLiteral("loggedIn"), s.loggedIn}});
        if (!s.code.isEmpty())
            codes.insert(s.account, s.code);
    }
    return {{QStringLiteral("sessions"), sessions},
            {QStringLiteral("smsCodes"), codes},
            {QStringLiteral("smsStep"), m_smsStep},
            {QStringLiteral("nextRecordListAnswers"), QJsonArray::fromStringList(m_listAnswers)},
            {QStringLiteral("brokenDownloads"), m_brokenDownloads}};
}

} // namespace officesim
