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

// A stored number as the lists show it: with dashes where the formatter shapes it whole, else
// as it is stored (the formatter keeps only the first 13 characters of a longer number, and a
// number shown cut would be dialled cut); nothing for a number without digits.
QString shownNumber(const QString &stored);
// What is dialled for a stored number: its digits, a leading "+82" as the trunk "0"; empty when
// there is nothing to dial. Never the text on screen.
QString dialledNumber(const QString &stored);

// The name line: the company, or the shown number and "(+)" (a number to register).
QString callerLine(const QString &company, const QString &number);
inline const QString kNewCustomerMark = QStringLiteral("(+)");

// The memo under the name: one line, trimmed, its first 20 characters and ".." when longer.
QString memoLine(const QString &content);
// The whole memo for the hint, its "[enter]" marks as line breaks.
QString memoHint(const QString &content);

} // namespace tdx::calltext
