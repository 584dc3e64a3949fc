/*
 * Turns a "select_recordFile" answer into Record values, works out which files on disk a record
 * may be, and decides whether a listed file may be opened. candidates() builds paths only after
 * dateParts(), acceptableName() and acceptableFolder() pass; insideTrees() then checks the
 * resolved path against trees(). It also writes an entry's date, direction and size text, and
 * get_record_data() sends the search.
 */
#include "calls/core/recordlist.h"

#include "calls/core/calltext.h"
#include "service/serviceclient.h"
#include "service/textutil.h"
#include "session/appcontext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tdx::recordlist {

std::vector<Record> records(const ResponseTable &t) {
    std::vector<Record> out;
    // A lone row whose first field is "null" is the service's empty answer and yields no records.
    if (t.rowCount() == 1 && t.first() == QLatin1String("null"))
        return out;
    // Columns are looked up by name once, so the answer's field order does not matter.
    const int file = t.field_index(QStringLiteral("c_recordFile")),
              user = t.field_index(QStringLiteral("u_tel")),
              company = t.field_index(QStringLiteral("m_com")),
              tel = t.field_index(QStringLiteral("c_tel")),
              flag = t.field_index(QStringLiteral("c_flag")),
              date = t.field_index(QStringLiteral("c_date_y")),
              time = t.field_index(QStringLiteral("c_date_m"));
    out.reserve(std::size_t(t.rowCount()));
    for (int r = 0; r < t.rowCount(); ++r)
        out.push_back({t.value(r, file), t.value(r, user), t.value(r, company), t.value(r, tel),
                       t.value(r, flag), t.value(r, date), t.value(r, time)});
    return out;
}

bool acceptableName(const QString &file) {
    // Backslash, slash, colon, "*", "?", quote, angle brackets, "|" and control characters
    // 0x00–0x1f are refused anywhere in the name.
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    // Device names such as "nul.wav" or "COM1.wav", in any case, with or without an extension.
    static const QRegularExpression reserved(
        QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // Length over 4 requires at least one character before ".wav"; a leading dot and any ".." are
    // refused as well.
    return file.size() > 4 && file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive) &&
           !file.startsWith(QLatin1Char('.')) && !file.contains(QLatin1String("..")) &&
           !bad.match(file).hasMatch() && !reserved.match(file).hasMatch();
}

bool acceptableFolder(const QString &name) {
    // One or more ASCII letters, digits, "_" or "-"; an empty name fails.
    static const QRegularExpression ok(QStringLiteral("^[0-9A-Za-z_-]+$"));
    return ok.match(name).hasMatch();
}

std::optional<QStringList> dateParts(const QString &file) {
    // section(1, 1) takes the text between the first and second "_";
    // "01012345678_20240502_1305.wav" gives "20240502" and then "2024", "05", "02". A name without
    // "_" gives an empty part and nothing.
    const QString d = file.section(QLatin1Char('_'), 1, 1);
    static const QRegularExpression digits(QStringLiteral("^\\d{8}"));
    if (!digits.match(d).hasMatch())
        return std::nullopt;
    return QStringList{d.left(4), d.mid(4, 2), d.mid(6, 2)};
}

QStringList candidates(const Roots &roots, const Record &r) {
    const auto ymd = dateParts(r.file);
    if (!ymd || !acceptableName(r.file))
        return {};
    // e.g. "2024/05/02", used as three folder levels.
    const QString day = ymd->join(QLatin1Char('/'));
    // Without the shared tree there is one path: local/ownPhone/yyyy/mm/dd/file.
    if (!roots.useServer()) {
        if (!acceptableFolder(roots.ownPhone))
            return {};
        return {QDir(roots.local)
                    .filePath(roots.ownPhone + QLatin1Char('/') + day + QLatin1Char('/') + r.file)};
    }
    // The shared tree is filed by the record's own u_tel, so that value is checked here instead of
    // ownPhone.
    if (!acceptableFolder(r.userTel))
        return {};
    const QDir server(roots.server);
    // Two layouts, tried in this order: server/record/tel/day/file, then
    // server/tel/day/record/file.
    return {
        server.filePath(QStringLiteral("record/") + r.userTel + QLatin1Char('/') + day +
                        QLatin1Char('/') + r.file),
        server.filePath(r.userTel + QLatin1Char('/') + day + QStringLiteral("/record/") + r.file)};
}

QStringList trees(const Roots &roots) {
    // The local tree is always allowed; the shared tree only when useServer() holds.
    QStringList out{roots.local};
    if (roots.useServer())
        out << roots.server;
    return out;
}

bool insideTrees(const QString &path, const QStringList &trees) {
    // canonicalFilePath resolves links and ".." and is empty for a file that does not exist, so a
    // missing file is refused here.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty() || !real.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        return false;
    for (const QString &t : trees) {
        const QString root = QFileInfo(t).canonicalFilePath();
        // Appending "/" keeps a sibling folder such as "record2" from passing as inside "record".
        if (!root.isEmpty() && real.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

QString directionText(const QString &flag) {
    if (flag == QLatin1String("0"))
        return QStringLiteral("(발신)");
    if (flag == QLatin1String("1"))
        return QStringLiteral("(수신)");
    return flag;
}

QString dateLine(const Record &r) {
    // Dashes go first, so "2024-05-02" and "20240502" both give "2024년05월02일"; the direction
    // follows the time with no blank.
    const QString d = QString(r.date).remove(QLatin1Char('-'));
    return d.left(4) + QStringLiteral("년") + d.mid(4, 2) + QStringLiteral("월") + d.mid(6, 2) +
           QStringLiteral("일") + QLatin1Char(' ') + calltext::twelveHourTime(r.time) +
           directionText(r.flag);
}

QString sizeText(qint64 bytes) {
    // Integer division rounds down and the limits are strict: exactly 1,000,000 bytes gives
    // "1000KB", not "1MB".
    if (bytes > 1000000)
        return QString::number(bytes / 1000000) + QStringLiteral("MB");
    if (bytes > 1000)
        return QString::number(bytes / 1000) + QStringLiteral("KB");
    return {};
}

bool periodValid(const QDate &start, const QDate &end) {
    // Equal dates pass; an invalid date on either side fails.
    return start.isValid() && end.isValid() && end >= start;
}

ResponseTable get_record_data(AppContext &ctx, const QString &word, int direction, const QDate &end,
                              const QDate &start) {
    const QString format = QStringLiteral("yyyy-MM-dd");
    ResponseTable answer;
    // answer is default-constructed beforehand, so the function returns an empty table whenever
    // the lambda does not assign it.
    ctx.mainFrm().guard(QStringLiteral("get_record_data"), [&] {
        // Start goes as sdate and end as edate, both yyyy-MM-dd, although the parameters take the
        // end first.
        answer = ctx.service.send(operation(QStringLiteral("select_recordFile")),
                                  {{QStringLiteral("u_num"), ctx.session.user.number},
                                   {QStringLiteral("searchWord"), word},
                                   {QStringLiteral("c_flag"), QString::number(direction)},
                                   {QStringLiteral("sdate"), start.toString(format)},
                                   {QStringLiteral("edate"), end.toString(format)}});
    });
    return answer;
}

} // namespace tdx::recordlist
