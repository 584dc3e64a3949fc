/*
 * Turns the notice screen's requests into named catalogue operations. Each public method packs its
 * name/value fields and goes through send() to sendEncrypted(), which forces the HTTPS scheme, and
 * then reads the ResponseTable the service returns, mostly judging success by a single "complete"
 * field. File uploads bypass the catalogue: the multipart body is built by hand and posted with
 * HttpClient to the service host. Failures there go to the Reporter built with the form name.
 */
#include "messaging/core/noticeservice.h"

#include "service/catalogue.h"
#include "service/httpclient.h"
#include "service/serviceclient.h"
#include "service/textutil.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace tdx::notice {

NoticeService::NoticeService(ServiceClient &service)
    : m_service(service), m_reporter(service, form()) {}

ResponseTable sendEncrypted(ServiceClient &service, const QString &name,
                            const QList<QPair<QString, QString>> &fields) {
    // The scheme is changed on the local copy held in op, so it applies to this request only.
    Operation op = operation(name);
    op.scheme = Hosts::Scheme::Https;
    return service.send(op, fields);
}

ResponseTable NoticeService::send(const QString &name,
                                  const QList<QPair<QString, QString>> &fields) {
    return sendEncrypted(m_service, name, fields);
}

ResponseTable NoticeService::directory(const QString &userNumber) {
    QList<QPair<QString, QString>> fields = {
        {QStringLiteral("total_mod"), QStringLiteral("total")}};
    // Without a user number no u_num is sent, which asks for the whole directory.
    if (!userNumber.isEmpty())
        fields.append({QStringLiteral("u_num"), userNumber});
    return send(QStringLiteral("customer_total"), fields);
}

ResponseTable NoticeService::customer(const QString &customerNumber) {
    return send(QStringLiteral("select_customer_notice"),
                {{QStringLiteral("m_num"), customerNumber}});
}

ResponseTable NoticeService::batch(int batchNo) {
    return send(QStringLiteral("select_kakao_list"),
                {{QStringLiteral("l_no"), QString::number(batchNo)}});
}

bool NoticeService::save(const QList<QPair<QString, QString>> &fields) {
    const ResponseTable t = send(QStringLiteral("insert_kakao"), fields);
    return t.rowCount() == 1 && t.first() == QLatin1String("complete");
}

NoticeService::Numbers NoticeService::selectTel(const QString &businessNumber) {
    const ResponseTable t =
        send(QStringLiteral("select_tel"), {{QStringLiteral("comNum"), businessNumber}});
    Numbers n;
    // A lone "null" field means the customer has no stored numbers, which is told apart from a
    // failed request whose state stays Failed.
    if (t.rowCount() == 1 && t.first() == QLatin1String("null")) {
        n.state = Numbers::State::NothingStored;
        return n;
    }
    // An empty table is a failed request: nothing is known of the stored numbers.
    if (t.isEmpty() || !t.columns().contains(QStringLiteral("m_hp")))
        return n;
    // Read from the first row in this order, so values lines up with the order named in Numbers.
    static const char *names[] = {"m_hp", "m_hp_ceo", "m_tel", "add_tel", "add_tel_1", "add_tel_2"};
    for (int i = 0; i < 6; ++i)
        n.values[std::size_t(i)] = t.value(0, QString::fromLatin1(names[i]));
    n.state = Numbers::State::Found;
    return n;
}

bool NoticeService::updateTel(const QString &businessNumber,
                              const std::array<QString, 6> &numbers) {
    // Sent in the same order selectTel reads, each with dashes removed; the business number goes
    // under m_comNum here, not comNum.
    static const char *names[] = {"m_hp", "m_hp_ceo", "m_tel", "add_tel", "add_tel_1", "add_tel_2"};
    QList<QPair<QString, QString>> fields = {{QStringLiteral("m_comNum"), businessNumber}};
    for (int i = 0; i < 6; ++i)
        fields.append({QString::fromLatin1(names[i]), text::removeDashes(numbers[std::size_t(i)])});
    return send(QStringLiteral("update_tel"), fields).first() == QLatin1String("complete");
}

QByteArray NoticeService::uploadBody(const QByteArray &boundary, const QString &filename,
                                     const QString &offId, const QByteArray &data) {
    QByteArray body;
    auto field = [&](const char *name, const QString &value) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                "\"\r\n\r\n" + value.toUtf8() + "\r\n";
    };
    field("filename", filename);
    field("off_id", offId);
    // The part carries the upload name, never the user's own path.
    body += "--" + boundary +
            "\r\nContent-Disposition: form-data; name=\"uploadfile\"; filename=\"" +
            filename.toUtf8() + "\"\r\nContent-Type: multipart/form-data\r\n\r\n" + data +
            "\r\n--" + boundary + "--\r\n";
    return body;
}

bool NoticeService::upload(const QString &uploadName, const QString &path, const QString &offId) {
    QFile f(path);
    // The size is checked before opening; a missing file fails at open() and is reported the same
    // way as an oversized one.
    if (f.size() > kMaxUpload || !f.open(QIODevice::ReadOnly)) {
        m_reporter.fail(QStringLiteral("Upload_file"), QStringLiteral("cannot send ") + path);
        return false;
    }
    const QByteArray data = f.readAll();
    const QString suffix = QFileInfo(path).suffix();
    // Only the last extension is kept: uploadName "A1" with "/docs/notice.pdf" gives "A1.pdf", and
    // a file without an extension sends "A1" alone.
    const QString filename = suffix.isEmpty() ? uploadName : uploadName + QLatin1Char('.') + suffix;
    // A fresh UUID in 128-bit hex form per upload gives a boundary the file bytes are unlikely to
    // contain.
    const QByteArray boundary = "----tdx" + QUuid::createUuid().toByteArray(QUuid::Id128);
    HttpClient http(m_service.hosts());
    const HttpReply reply = http.post(
        m_service.hosts().service(Hosts::Scheme::Https, QStringLiteral("/Tandrivox/upload_ok.php")),
        uploadBody(boundary, filename, offId, data), 60000,
        {{"Content-Type", "multipart/form-data; boundary=" + boundary}});
    if (!reply.ok)
        m_reporter.fail(QStringLiteral("Upload_file"), reply.error);
    // A reply that arrived but did not say "success" returns false without a report; only
    // transport failures are reported.
    return reply.ok && reply.body == "success";
}

} // namespace tdx::notice
