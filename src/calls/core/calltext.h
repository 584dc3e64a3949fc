#pragma once

#include <QDate>
#include <QString>

// How the call lists write a call: time of day, date headers, direction, caller and memo.
namespace tdx::calltext {

// "hh:mm:ss" → "오전 9:05", "오후 12:30", "오후 1:05" (noon and later are afternoon, midnight
// is "오전 12"); empty for anything that is not a time of day.
QString twelveHourTime(const QString &hhmmss);

// The date header of the calls tab: the date, a blank and its weekday, after "오늘 " or "어제 "
// for today and yesterday. A date that cannot be read is shown as it came.
QString dateHeader(const QString &yyyyMmDd, const QDate &today);

// The direction picture of a call by its "c_flag".
QString directionPicture(const QString &flag);

// The name line: the company, or the dashed number and "(+)" (a number to register).
QString callerLine(const QString &company, const QString &number);
inline const QString kNewCustomerMark = QStringLiteral("(+)");

// The memo under the name: one line, trimmed, its first 20 characters and ".." when longer.
QString memoLine(const QString &content);
// The whole memo for the hint, its "[enter]" marks as line breaks.
QString memoHint(const QString &content);

} // namespace tdx::calltext
