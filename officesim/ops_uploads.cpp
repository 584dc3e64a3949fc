// The attachments of the notice list: a payment notice or a tax return per customer, posted as
// multipart form data.
#include "officesim/service.h"
#include "officesim/store.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace officesim {

namespace {

// One section of the multipart body. name and filename come from the section's header attributes,
// and data is the raw bytes between the blank line after the headers and the CRLF before the next
// delimiter.
struct Part {
    QByteArray name;
    QByteArray filename;
    QByteArray data;
};

// The key is searched with a leading "; ", so looking for name="x" never hits inside filename="x",
// where "file" comes before it. A missing attribute or one with no closing quote gives an empty
// array.
QByteArray attribute(const QByteArray &headers, const QByteArray &name) {
    const QByteArray key = name + "=\"";
    const qsizetype at = headers.indexOf("; " + key);
    if (at < 0)
        return {};
    const qsizetype from = at + 2 + key.size();
    const qsizetype to = headers.indexOf('"', from);
    return to < 0 ? QByteArray() : headers.mid(from, to - from);
}

// Walks the body from delimiter to delimiter. It stops at the closing "--" or at the first section
// missing its header end or its following delimiter, keeping the sections already read.
QList<Part> parts(const QByteArray &body, const QByteArray &boundary) {
    QList<Part> out;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            break;
        // Assumes exactly two bytes (CRLF) follow each delimiter.
        at += 2; // CRLF
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (headersEnd < 0)
            break;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0)
            break;
        const QByteArray headers = body.mid(at, headersEnd - at);
        out.append({attribute(headers, "name"), attribute(headers, "filename"),
                    body.mid(headersEnd + 4, next - headersEnd - 4)});
        // next points at the CRLF before the delimiter. Skipping two bytes lands on the delimiter
        // itself for the next pass.
        at = next + 2;
    }
    return out;
}

} // namespace

Response Service::uploadFile(const Request &request) {
    // 10 × 1024 × 1024 = 10485760 bytes.
    static constexpr qint64 kMaxSize = 10LL * 1024 * 1024;
    const QByteArray type = request.header("Content-Type");
    const qsizetype b = type.indexOf("boundary=");
    if (request.method != "POST" || !type.startsWith("multipart/form-data") || b < 0)
        return Response::text("fail");
    QString filename, offId;
    QByteArray data;
    bool hasFile = false;
    // 9 is the length of "boundary=". Everything after it in the header is taken as the boundary.
    for (const Part &p : parts(request.body, type.mid(b + 9))) {
        // If a field name repeats, the later section wins.
        if (p.name == "filename")
            filename = QString::fromUtf8(p.data);
        else if (p.name == "off_id")
            offId = officeOf(QString::fromUtf8(p.data));
        else if (p.name == "uploadfile") {
            data = p.data;
            hasFile = true;
        }
    }
    // kind-period-business number-document.extension; nothing that could leave the folder.
    static const QRegularExpression name(
        QStringLiteral("^[1-7]-[^/\\\\.]{1,20}-[0-9-]{1,20}-[12]\\.(pdf|jpg|gif|png)$"),
        QRegularExpression::CaseInsensitiveOption);
    // For example, "3-abc-123-45-1.pdf" passes the name check. A name with "/", "\" or an extra
    // "." in its second segment fails.
    if (offId.isEmpty() || !hasFile || data.isEmpty() || data.size() > kMaxSize ||
        !name.match(filename).hasMatch())
        return Response::text("fail");
    // Only the name, size and SHA-1 hex digest are recorded here; the file bytes are not written
    // by this method.
    m_store.exec(
        QStringLiteral("INSERT INTO uploads (off_id, filename, size, sha1, created) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {offId, filename, data.size(),
         QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex()),
         stamp()});
    return Response::text("success");
}

} // namespace officesim
