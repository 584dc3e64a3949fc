#include "officesim/simcontrol.h"

#include "officesim/line.h"
#include "officesim/server.h"
#include "officesim/wire.h"

#include <QJsonDocument>
#include <functional>

namespace officesim {

namespace {

Response json(bool ok, const QString &what) {
    Response r = Response::json(
        QJsonDocument(QJsonObject{{QStringLiteral("ok"), ok}, {QStringLiteral("action"), what}})
            .toJson(QJsonDocument::Compact));
    r.status = ok ? 200 : 409;
    return r;
}

// The "/sim/" page's forms come back to the page; scripts and tests get JSON.
Response outcome(bool ok, const QString &what, const Request &r) {
    if (r.value("back") == QLatin1String("1")) {
        Response back = Response::redirect("/sim/", 303);
        back.body = ok ? "done" : "refused";
        return back;
    }
    return json(ok, what);
}

// A party named by "desk" (or "number", for an outside number).
QString party(const Request &r) {
    const QString desk = r.value("desk");
    return desk.isEmpty() ? r.value("number") : desk;
}

bool on(const QString &v) {
    return v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("on");
}

} // namespace

void registerLineControl(Server &server, Line &line) {
    Line *l = &line;
    server.route(QStringLiteral("/sim/line/status"), [l](const Request &) {
        return Response::json(QJsonDocument(l->status()).toJson(QJsonDocument::Compact));
    });
    // Each action: its path, then what it does with the request's values.
    const std::pair<const char *, std::function<bool(const Request &)>> actions[] = {
        {"call",
         [l](const Request &r) {
             return l->call(r.value("from"), r.value("to"),
                            r.value("direct") == QLatin1String("1"));
         }},
        {"answer", [l](const Request &r) { return l->answer(party(r)); }},
        {"hangup", [l](const Request &r) { return l->hangup(party(r)); }},
        {"pickup",
         [l](const Request &r) { return l->pickup(r.value("desk"), r.value("ringing")); }},
        {"transfer",
         [l](const Request &r) {
             return l->transfer(r.value("desk"), r.value("to"),
                                r.value("mode") == QLatin1String("attended"));
         }},
        {"sms",
         [l](const Request &r) { return l->sms(r.value("from"), r.value("to"), r.value("text")); }},
        {"drop", [l](const Request &r) { return l->drop(r.value("desk")); }},
        {"busy",
         [l](const Request &r) {
             l->setBusy(r.value("number"), on(r.value("on")));
             return !r.value("number").isEmpty();
         }},
        {"pwage",
         [l](const Request &r) {
             l->setPasswordAge(r.value("desk"), r.value("days").toInt());
             return true;
         }},
    };
    for (const auto &[name, act] : actions) {
        const QString what = QString::fromLatin1(name);
        server.route(QStringLiteral("/sim/line/") + what,
                     [what, act](const Request &r) { return outcome(act(r), what, r); });
    }
    server.routePrefix(QStringLiteral("/sim/rec/"), [l](const Request &r) {
        // "/sim/rec/<id>.wav": the recording the line announced.
        const QString name = r.path.mid(int(qstrlen("/sim/rec/")));
        bool ok = false;
        const int id = name.chopped(4).toInt(&ok);
        if (!name.endsWith(QLatin1String(".wav")) || !ok || !l->recordings().find(id))
            return Response::text("not found", 404);
        Response resp;
        resp.contentType = "audio/wav";
        resp.body = Recordings::wav(id);
        return resp;
    });
}

} // namespace officesim
