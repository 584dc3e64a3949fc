#include "officesim/feedcontrol.h"

#include "officesim/demodata.h"
#include "officesim/encoding.h"
#include "officesim/html.h"
#include "officesim/line.h"
#include "officesim/server.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace officesim {

namespace {

Response outcome(bool ok, const QString &what, const Request &r) {
    if (r.value("back") == QLatin1String("1"))
        return Response::redirect(ok ? QByteArray("/sim/") : "/sim/?refused=" + what.toLatin1(),
                                  303);
    Response out = Response::json(
        QJsonDocument(QJsonObject{{QStringLiteral("ok"), ok}, {QStringLiteral("action"), what}})
            .toJson(QJsonDocument::Compact));
    out.status = ok ? 200 : 409;
    return out;
}

const char *const kKinds[] = {"ooo_q",       "ooo_a",       "velmo_q", "velmo_a",
                              "quotation_k", "quotation_s", "trans_s", "trans_e"};

// How the server publishes besides the version: whether the next package downloads come
// broken (their bytes differ from the manifest), and how long the version's answer falls silent
// half way (a service that hangs).
struct Release {
    int brokenDownloads = 0;
    int versionStallMs = 0;
};

} // namespace

QByteArray packageOf(const QString &version) {
    // A header line, then each file as its path, its size and its bytes: the release notes (in
    // the code page the client reads them in) and a program file the size of a small program.
    QByteArray program;
    for (int i = 0; program.size() < 200 * 1024; ++i)
        program += QByteArray::number(i * 2654435761u % 1000003) + ' ';
    const QByteArray notes =
        cp949::encode(QStringLiteral("버전 ") + version +
                      QStringLiteral("\r\n알림 목록이 날짜별로 정리됩니다.\r\n"));
    QByteArray p = "TANDRIVOX-PACKAGE " + version.toUtf8() + "\n";
    for (const auto &[path, bytes] : {std::pair<QByteArray, QByteArray>{"txt/update.txt", notes},
                                      {"lib/tandrivox-core.bin", program}})
        p += path + '\n' + QByteArray::number(bytes.size()) + '\n' + bytes;
    return p;
}

QByteArray manifestOf(const QByteArray &package) {
    return QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex() + ' ' +
           QByteArray::number(package.size()) + '\n';
}

void registerFeedControl(Server &server) {
    Server *s = &server;
    auto release = std::make_shared<Release>();
    // A notification for a user (the demo user unless told); "now=1" also sends the user's LG U+
    // desk the message a colleague's hand-over sends, so the client counts at once.
    server.route(QStringLiteral("/sim/notify"), [s](const Request &r) {
        const QString office =
            r.value("off_id").isEmpty() ? QString::fromLatin1(Demo::kOffice) : r.value("off_id");
        const qint64 user =
            r.value("u_num").isEmpty() ? Demo::kUser : r.value("u_num").toLongLong();
        const QString kind = r.value("kind").isEmpty() ? QStringLiteral("ooo_q") : r.value("kind");
        const QString name = r.value("name").isEmpty() ? QStringLiteral("홍길동") : r.value("name");
        const QString tel = s->store()
                                .scalar(QStringLiteral("SELECT u_tel FROM staff WHERE off_id = ? "
                                                       "AND u_num = ?"),
                                        {office, user})
                                .toString();
        if (tel.isEmpty())
            return outcome(false, QStringLiteral("notify"), r);
        s->store().exec(
            QStringLiteral("INSERT INTO notifications (off_id, u_num, kind, name, "
                           "created) VALUES (?, ?, ?, ?, ?)"),
            {office, user, kind, name, s->now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        if (r.value("now") == QLatin1String("1"))
            s->line().peerMessage(tel, QStringLiteral("igwan"), QStringLiteral("0000"));
        return outcome(true, QStringLiteral("notify"), r);
    });
    server.route(QStringLiteral("/Tandrivox/version.txt"), [s, release](const Request &) {
        Response out = Response::text(s->options().version.toUtf8());
        if (release->versionStallMs > 0) {
            out.pauses = 1;
            out.pauseMs = release->versionStallMs;
        }
        return out;
    });
    // The published release: "version" changes it, "broken" = how many package downloads come
    // with bytes that do not match the manifest, "stall" = seconds of silence in the middle of
    // every version answer from now on (0 ends it).
    server.route(QStringLiteral("/sim/update"), [s, release](const Request &r) {
        if (!r.value("version").isEmpty())
            s->setVersion(r.value("version"));
        if (!r.value("broken").isEmpty())
            release->brokenDownloads = qMax(0, r.value("broken").toInt());
        if (!r.value("stall").isEmpty())
            release->versionStallMs =
                int(qBound(0.0, r.value("stall").toDouble() * 1000, 600000.0));
        return outcome(true, QStringLiteral("update"), r);
    });
    server.route(QStringLiteral("/Tandrivox/update/update.txt"), [s](const Request &) {
        return Response::text("버전 " + s->options().version.toUtf8() +
                              "\n알림 목록이 날짜별로 정리됩니다.\n일정 알림이 하루에 한 번만 "
                              "울립니다.\n");
    });
    server.route(QStringLiteral("/Tandrivox/update/package.sha256"), [s](const Request &) {
        return Response::text(manifestOf(packageOf(s->options().version)));
    });
    server.route(QStringLiteral("/Tandrivox/update/package"), [s, release](const Request &) {
        Response out;
        out.contentType = "application/octet-stream";
        out.body = packageOf(s->options().version);
        if (release->brokenDownloads > 0) {
            --release->brokenDownloads;
            out.body[out.body.size() / 2] = out.body[out.body.size() / 2] ^ 0x20;
        }
        return out;
    });
}

QByteArray simFeedPanel(Server &server) {
    QString out = QStringLiteral("<h2>Notifications and release</h2>");
    out += QStringLiteral("<form method=\"post\" action=\"/sim/notify\" style=\"margin:4px 0\">"
                          "<input type=\"hidden\" name=\"back\" value=\"1\">a notification of "
                          "kind <select name=\"kind\">");
    for (const char *k : kKinds)
        out += QStringLiteral("<option>%1</option>").arg(QLatin1String(k));
    out += QStringLiteral("</select> from <input name=\"name\" value=\"홍길동\" size=\"10\"> for "
                          "user <input name=\"u_num\" value=\"%1\" size=\"3\"> <label><input "
                          "type=\"checkbox\" name=\"now\" value=\"1\" checked> tell the desk at "
                          "once</label> <button>add</button></form>")
               .arg(Demo::kUser);
    out += QStringLiteral("<form method=\"post\" action=\"/sim/update\" style=\"margin:4px 0\">"
                          "<input type=\"hidden\" name=\"back\" value=\"1\">published version "
                          "<input name=\"version\" value=\"%1\" size=\"10\">, its answer "
                          "silent half way for <input name=\"stall\" value=\"0\" size=\"3\"> s "
                          "<button>publish</button></form>")
               .arg(html::esc(server.options().version));
    return out.toUtf8();
}

} // namespace officesim
