/*
 * Writes the parts of a call row: time of day, date header, direction picture, shown number,
 * caller line and memo text. shownNumber() and callerLine() build on dialledNumber(), and both
 * memo functions share one pattern of line breaks.
 */
#include "calls/core/calltext.h"

#include "service/textutil.h"

#include <QRegularExpression>

namespace tdx::calltext {

QString twelveHourTime(const QString &t) {
    // Only the length and the colon at index 2 are checked; the last three characters are never
    // read.
    if (t.size() != 8 || t[2] != QLatin1Char(':'))
        return {};
    bool ok = false;
    const int hour = t.left(2).toInt(&ok);
    const QString minutes = t.mid(3, 2);
    bool minutesOk = false;
    const int m = minutes.toInt(&minutesOk);
    if (!ok || !minutesOk || hour < 0 || hour > 23 || m < 0 || m > 59)
        return {};
    // hour % 12 turns 0 and 12 into 12; e.g. "13:05:00" gives 1 and, at 12 or later, "오후 1:05";
    // the minutes keep a leading zero because they are copied as text.
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return (hour < 12 ? QStringLiteral("오전 ") : QStringLiteral("오후 ")) +
           QString::number(shown) + QLatin1Char(':') + minutes;
}

QString dateHeader(const QString &date, const QDate &today) {
    // A date that does not read as yyyy-MM-dd is returned unchanged, with no prefix or weekday.
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return date;
    QString prefix;
    if (d == today)
        prefix = QStringLiteral("오늘 ");
    else if (d == today.addDays(-1))
        prefix = QStringLiteral("어제 ");
    return prefix + date + QLatin1Char(' ') + text::weekday(d);
}

QString directionPicture(const QString &flag) {
    if (flag == QLatin1String("0"))
        return QStringLiteral("img/send_call.gif");
    if (flag == QLatin1String("1"))
        return QStringLiteral("img/receive_call.gif");
    if (flag == QLatin1String("10"))
        return QStringLiteral("img/fail_send.gif");
    // Every flag other than "0", "1" and "10", the empty flag included, gets the busy picture.
    return QStringLiteral("img/busy_call.gif");
}

QString shownNumber(const QString &stored) {
    if (dialledNumber(stored).isEmpty())
        return {};
    const QString shaped = text::phoneWithDashes(stored);
    // The dashed form is used only when it holds the same characters apart from dashes, so a
    // number the formatter cut is shown trimmed as stored.
    if (text::removeDashes(shaped) == text::removeDashes(stored))
        return shaped;
    return stored.trimmed();
}

QString dialledNumber(const QString &stored) {
    return text::phoneKey(stored);
}

QString callerLine(const QString &company, const QString &number) {
    if (!company.isEmpty())
        return company;
    // An undiallable number leaves only "(+)" on the name line.
    return shownNumber(number) + kNewCustomerMark;
}

namespace {
// A line break as the answers carry it: CR LF from "<br>", or the "[enter]" mark (its brackets
// made full-width by the flattening).
const QRegularExpression &breaks() {
    static const QRegularExpression re(QStringLiteral("\\r\\n|\\n|\\r|\\[enter\\]|［enter］"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace

QString memoLine(const QString &content) {
    const QString line = QString(content).replace(breaks(), QStringLiteral(" ")).trimmed();
    // Breaks become blanks before the length check; a 25-character memo gives its first 20
    // characters and "..", 22 in all.
    return line.size() > 20 ? line.left(20) + QStringLiteral("..") : line;
}

QString memoHint(const QString &content) {
    // Trimming after the replacement drops breaks at either end.
    return QString(content).replace(breaks(), QStringLiteral("\n")).trimmed();
}

} // namespace tdx::calltext
