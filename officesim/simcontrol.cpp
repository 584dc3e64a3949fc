/*
 * Gives a simulated telephone line an HTTP control surface and renders its part of the "/sim/"
 * page. registerLineControl binds routes on the Server: a status route, one "/sim/line/<action>"
 * route per entry of a table of actions, a prefix route that serves announced recordings, and a
 * route that sets how the next recordings are delivered. Each action reports through outcome(),
 * which answers JSON for scripts or redirects back to the page when the request carries back=1.
 * simLinePanel reads the JSON status of the line and of the Centrex host, plus the store's
 * line_sms table, and turns them into tables and forms whose posts carry back=1, so a submit
 * returns to the page.
 */
#include "officesim/simcontrol.h"

#include "officesim/centrex.h"
#include "officesim/demodata.h"
#include "officesim/encoding.h"
#include "officesim/html.h"
#include "officesim/line.h"
#include "officesim/server.h"
#include "officesim/wire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <functional>

namespace officesim {

namespace {

// The JSON body names the action and whether it went through; a refused action answers 409 instead
// of 200, so a test can tell refusal from success by the status alone.
Response json(bool ok, const QString &what) {
    Response r = Response::json(
        QJsonDocument(QJsonObject{{QStringLiteral("ok"), ok}, {QStringLiteral("action"), what}})
            .toJson(QJsonDocument::Compact));
    r.status = ok ? 200 : 409;
    return r;
}

// The "/sim/" page's forms come back to the page; scripts and tests get JSON.
Response outcome(bool ok, const QString &what, const Request &r) {
    // Only the exact value "1" selects the redirect. A refusal appends the action name, e.g. a
    // refused "transfer" sends the browser to "/sim/?refused=transfer"; 303 makes the browser
    // follow with a GET, so reloading the page does not repeat the POST.
    if (r.value("back") == QLatin1String("1"))
        return Response::redirect(ok ? QByteArray("/sim/") : "/sim/?refused=" + what.toLatin1(),
                                  303);
    return json(ok, what);
}

// A party named by "desk" (or "number", for an outside number).
QString party(const Request &r) {
    // When both are given, the desk wins and "number" is ignored.
    const QString desk = r.value("desk");
    return desk.isEmpty() ? r.value("number") : desk;
}

// A missing or empty value counts as on, so a "busy" request without "on" marks the number busy;
// apart from that only "1" and "on" are on, and anything else, e.g. "0", is off.
bool on(const QString &v) {
    return v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("on");
}

} // namespace

void registerLineControl(Server &server, Line &line) {
    // The routes keep a raw pointer to the line, so the Line must outlive every route registered
    // here.
    Line *l = &line;
    server.route(QStringLiteral("/sim/line/status"), [l](const Request &) {
        return Response::json(QJsonDocument(l->status()).toJson(QJsonDocument::Compact));
    });
    // Each action: its path, then what it does with the request's values.
    const std::pair<const char *, std::function<bool(const Request &)>> actions[] = {
        {"call",
         [l](const Request &r) {
             // "direct" must be exactly "1"; the panel's checkbox sends that value only when
             // ticked.
             return l->call(r.value("from"), r.value("to"),
                            r.value("direct") == QLatin1String("1"));
         }},
        {"answer", [l](const Request &r) { return l->answer(party(r)); }},
        {"hangup", [l](const Request &r) { return l->hangup(party(r)); }},
        {"pickup",
         [l](const Request &r) { return l->pickup(r.value("desk"), r.value("ringing")); }},
        {"transfer",
         [l](const Request &r) {
             // Any mode other than "attended", including none, asks for a blind transfer.
             return l->transfer(r.value("desk"), r.value("to"),
                                r.value("mode") == QLatin1String("attended"));
         }},
        {"sms",
         [l](const Request &r) { return l->sms(r.value("from"), r.value("to"), r.value("text")); }},
        {"drop", [l](const Request &r) { return l->drop(r.value("desk")); }},
        {"busy",
         [l](const Request &r) {
             // The setting is handed to the line even when "number" is empty; only the reported
             // outcome turns into a refusal in that case.
             l->setBusy(r.value("number"), on(r.value("on")));
             return !r.value("number").isEmpty();
         }},
        {"pwage",
         [l](const Request &r) {
             // A missing or non-numeric "days" reads as 0 through toInt, and this action never
             // reports refusal.
             l->setPasswordAge(r.value("desk"), r.value("days").toInt());
             return true;
         }},
    };
    // Each table entry becomes "/sim/line/<name>"; the route lambda captures the name and the
    // action by value, because the table is gone once registerLineControl returns.
    for (const auto &[name, act] : actions) {
        const QString what = QString::fromLatin1(name);
        server.route(QStringLiteral("/sim/line/") + what,
                     [what, act](const Request &r) { return outcome(act(r), what, r); });
    }
    server.routePrefix(QStringLiteral("/sim/rec/"), [l](const Request &r) {
        // "/sim/rec/<id>.wav": the recording the line announced.
        const QString name = r.path.mid(int(qstrlen("/sim/rec/")));
        bool ok = false;
        // chopped(4) drops the four characters of ".wav", so "17.wav" gives id 17; a name such as
        // "x.wav" fails the number check and answers 404, as does an id the recordings do not
        // know.
        const int id = name.chopped(4).toInt(&ok);
        if (!name.endsWith(QLatin1String(".wav")) || !ok || !l->recordings().find(id))
            return Response::text("not found", 404);
        return l->recordings().serve(id);
    });
    // How the next recordings are handed out (both the Centrex downloads and the addresses the
    // line announces): "framing" = "chunked" or "close" (no length), "stall" = seconds of silence
    // within the body, "pauses" = how many such silences (one unless told), "times" = how many
    // downloads.
    server.route(QStringLiteral("/sim/download"), [l](const Request &r) {
        // Fields not set below keep the defaults of Recordings::Delivery; an empty "framing" or
        // "length" leaves its framing as it is.
        Recordings::Delivery d;
        const QString framing = r.value("framing");
        if (framing == QLatin1String("chunked"))
            d.framing = Response::Framing::Chunked;
        else if (framing == QLatin1String("close"))
            d.framing = Response::Framing::Close;
        else if (!framing.isEmpty() && framing != QLatin1String("length"))
            return outcome(false, QStringLiteral("download"), r);
        // Seconds become milliseconds, clamped to 0 … 600000 (ten minutes): "stall=2.5" gives 2500
        // ms, and a negative or non-numeric value gives 0.
        d.pauseMs = int(qBound(0.0, r.value("stall").toDouble() * 1000, 600000.0));
        // With a stall, a missing "pauses" reads as 0 and is raised to 1, and more than 100
        // becomes 100; without a stall there are no pauses at all.
        d.pauses = d.pauseMs > 0 ? qBound(1, r.value("pauses").toInt(), 100) : 0;
        // At least one download is affected even when "times" is missing, zero or negative.
        d.times = qMax(1, r.value("times").toInt());
        l->recordings().setDelivery(d);
        return outcome(true, QStringLiteral("download"), r);
    });
}

namespace {

// Renders one status value as cell text: arrays become a ", "-joined list of their string
// elements, booleans "yes" or "no", numbers an integer, and anything else its string form, which
// is empty for a missing key.
QString text(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isArray()) {
        QStringList parts;
        for (const QJsonValue &e : v.toArray())
            parts << e.toString();
        return parts.join(QStringLiteral(", "));
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    // Numbers pass through toInt, so a fractional value shows without its fraction.
    return v.isDouble() ? QString::number(v.toInt()) : v.toString();
}

// A table of JSON objects, one column per key.
QString rows(const QJsonArray &items, const QList<std::pair<const char *, const char *>> &columns) {
    // Headings go in as written; only cell text, which comes from the status objects, is escaped.
    QString out = QStringLiteral("<table><tr>");
    for (const auto &[key, heading] : columns)
        out += QStringLiteral("<th>") + QString::fromUtf8(heading) + QStringLiteral("</th>");
    out += QStringLiteral("</tr>");
    for (const QJsonValue &v : items) {
        out += QStringLiteral("<tr>");
        // Every item gets a cell for every column; a key the item lacks gives an empty cell.
        for (const auto &[key, heading] : columns)
            out += QStringLiteral("<td>") + html::esc(text(v.toObject(), key)) +
                   QStringLiteral("</td>");
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

// Lists each phone with its current code as "phone → code" in the object's key order, or the word
// "none" when there are no codes.
QString codes(const QJsonObject &byPhone) {
    QString out;
    for (auto it = byPhone.constBegin(); it != byPhone.constEnd(); ++it)
        out += html::esc(it.key()) + QStringLiteral(" → <b>") + html::esc(it.value().toString()) +
               QStringLiteral("</b> ");
    return out.isEmpty() ? QStringLiteral("none") : out;
}

// Builds a text input prefilled with the escaped value; size is its visible width in characters,
// 12 unless given.
QString input(const char *name, const QString &value, int size = 12) {
    return QStringLiteral("<input name=\"%1\" value=\"%2\" size=\"%3\">")
        .arg(QLatin1String(name), html::esc(value))
        .arg(size);
}

} // namespace

// Rebuilds the whole panel on each call from fresh status snapshots and a fresh query; nothing is
// kept between page loads.
QByteArray simLinePanel(Server &server) {
    const QJsonObject line = server.line().status();
    const QJsonObject centrex = server.centrex().status();
    const QString desk = QString::fromLatin1(Demo::kPhone);
    QString out = QStringLiteral("<h2>Line (port %1)</h2>").arg(text(line, "port"));
    out += rows(line.value(QStringLiteral("desks")).toArray(), {{"phone", "desk"},
                                                                {"extension", "ext."},
                                                                {"kind", "component"},
                                                                {"loggedIn", "logged in"},
                                                                {"state", "state"},
                                                                {"call", "other party"},
                                                                {"callId", "call"},
                                                                {"recording", "recording"}});
    out += QStringLiteral("<h3>Calls</h3>") +
           rows(line.value(QStringLiteral("calls")).toArray(), {{"id", "call"},
                                                                {"caller", "caller"},
                                                                {"a", "from"},
                                                                {"b", "to"},
                                                                {"ringing", "ringing at"},
                                                                {"transferring", "transferring"},
                                                                {"target", "to"}});
    out += QStringLiteral("<h3>Ring groups</h3>") +
           rows(line.value(QStringLiteral("ringGroups")).toArray(),
                {{"name", "group"}, {"pilot", "number"}, {"members", "desks"}});
    out +=
        QStringLiteral("<p>Busy outside numbers: %1</p>").arg(html::esc(text(line, "busyNumbers")));
    // The registration codes come from the line's status, the login SMS codes from the Centrex
    // host's.
    out += QStringLiteral("<p>SK Broadband registration codes: %1</p><p>Centrex login SMS codes: "
                          "%2</p>")
               .arg(codes(line.value(QStringLiteral("authCodes")).toObject()),
                    codes(centrex.value(QStringLiteral("smsCodes")).toObject()));

    // One form per action; the page comes back after each.
    auto form = [&](const char *action, const QString &fields, const char *button) {
        // The hidden back=1 field is what makes outcome() redirect to the page instead of
        // answering JSON. The lambda captures out by reference and appends to it, so the forms
        // appear in the order they are declared below.
        out += QStringLiteral("<form method=\"post\" action=\"/sim/%1\" style=\"margin:4px 0\">"
                              "<input type=\"hidden\" name=\"back\" value=\"1\">%2 <button>%3"
                              "</button></form>")
                   .arg(QLatin1String(action), fields, QString::fromUtf8(button));
    };
    // Added to the answer and hang-up forms, because party() takes their "desk" value as it
    // stands, an outside number included.
    const QString partyHint = QStringLiteral(" (a desk, or an outside number)");
    form("line/call",
         QStringLiteral("call from ") + input("from", QStringLiteral("01048217730")) +
             QStringLiteral(" to ") + input("to", QString::fromLatin1(Demo::kGroupPilot)) +
             QStringLiteral(" <label><input type=\"checkbox\" name=\"direct\" value=\"1\"> "
                            "this desk only</label>"),
         "ring");
    form("line/answer", QStringLiteral("answer at ") + input("desk", desk) + partyHint, "answer");
    form("line/hangup", QStringLiteral("hang up at ") + input("desk", desk) + partyHint, "hang up");
    form("line/pickup",
         QStringLiteral("desk ") + input("desk", QStringLiteral("0212345680")) +
             QStringLiteral(" picks up the call ringing at ") + input("ringing", QString()),
         "pick up");
    form("line/transfer",
         QStringLiteral("desk ") + input("desk", desk) + QStringLiteral(" transfers to ") +
             input("to", QStringLiteral("5680"), 10) +
             QStringLiteral(" <select name=\"mode\"><option>blind</option><option>attended"
                            "</option></select>"),
         "transfer");
    form("line/sms",
         QStringLiteral("SMS from ") + input("from", QStringLiteral("01048217730")) +
             QStringLiteral(" to desk ") + input("to", desk) + QLatin1Char(' ') +
             input("text", QStringLiteral("안녕하세요"), 20),
         "send SMS");
    form("line/drop", QStringLiteral("desk ") + input("desk", desk), "drop the link");
    form("line/busy",
         QStringLiteral("outside number ") + input("number", QStringLiteral("01099998888")) +
             QStringLiteral(" <select name=\"on\"><option value=\"1\">answers busy</option>"
                            "<option value=\"0\">answers again</option></select>"),
         "set");
    form("line/pwage",
         QStringLiteral("Centrex password of ") + input("desk", desk) + QStringLiteral(" is ") +
             input("days", QStringLiteral("400"), 4) + QStringLiteral(" days old"),
         "set");

    // What went out as text messages, newest first, with the size the line counted in code-page
    // bytes (both providers end here: "centrex" for LG U+, "ims" for SK Broadband).
    out += QStringLiteral("<h3>SMS sent</h3><table><tr><th>via</th><th>from</th><th>to</th>"
                          "<th>bytes</th><th>message</th><th>delivered</th><th>at</th></tr>");
    // Rows whose via is 'sim' are left out; the rest come newest first by seq, at most 100.
    QSqlQuery sent = server.store().exec(
        QStringLiteral("SELECT via, from_tel, to_tel, message, delivered, created FROM line_sms "
                       "WHERE via <> 'sim' ORDER BY seq DESC LIMIT 100"));
    while (sent.next()) {
        const QString message = sent.value(3).toString();
        // The bytes column counts the message after cp949::encode, which for non-ASCII text
        // differs from its character count.
        out += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                              "<td>%6</td><td>%7</td></tr>")
                   .arg(html::esc(sent.value(0).toString()), html::esc(sent.value(1).toString()),
                        html::esc(sent.value(2).toString()))
                   .arg(cp949::encode(message).size())
                   .arg(html::esc(message),
                        sent.value(4).toInt() ? QStringLiteral("yes") : QStringLiteral("no"),
                        html::esc(sent.value(5).toString()));
    }
    out += QStringLiteral("</table>");

    // "nextRecordListAnswers" is escaped, while "brokenDownloads" goes into the page as text()
    // renders it.
    out += QStringLiteral("<h2>Centrex host</h2>") +
           rows(centrex.value(QStringLiteral("sessions")).toArray(),
                {{"account", "web session of"}, {"loggedIn", "logged in"}}) +
           QStringLiteral("<p>Next record lists answer: %1; next downloads broken: %2; SMS-code "
                          "step: %3</p>")
               .arg(html::esc(text(centrex, "nextRecordListAnswers")),
                    text(centrex, "brokenDownloads"),
                    centrex.value(QStringLiteral("smsStep")).toBool() ? QStringLiteral("on")
                                                                      : QStringLiteral("off"));
    // These four forms post to "/sim/centrex/…" routes, which registerLineControl does not set up.
    form("centrex/recordlist",
         QStringLiteral("the next ") + input("times", QStringLiteral("1"), 2) +
             QStringLiteral(" record lists answer <select name=\"answer\"><option>FAIL</option>"
                            "<option>NO_DATA</option></select>"),
         "set");
    form("centrex/download",
         QStringLiteral("the next ") + input("fail", QStringLiteral("1"), 2) +
             QStringLiteral(" downloads stop half way"),
         "set");
    form("centrex/smsstep",
         QStringLiteral("the web login <select name=\"on\"><option value=\"1\">asks for an SMS "
                        "code</option><option value=\"0\">needs no SMS code</option></select>"),
         "set");
    form("centrex/record",
         QStringLiteral("add ") + input("count", QStringLiteral("3"), 4) +
             QStringLiteral(" recordings to the list of ") + input("desk", desk),
         "add");
    out += QStringLiteral("<p><a href=\"/sim/line/status\">/sim/line/status</a> · <a "
                          "href=\"/sim/centrex/status\">/sim/centrex/status</a></p>");
    // The panel is built as a QString and returned as UTF-8 bytes.
    return out.toUtf8();
}

} // namespace officesim
