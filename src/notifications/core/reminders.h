#pragma once

#include "service/responsetable.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tdx {
class Launcher;
class ServiceClient;
} // namespace tdx

// The day's reminders as the service gives them, and the calendar page's address.
namespace tdx::notifications {

// The reminder file's text for a "get_calendar" answer: one line "s_date_t|alrim|kakao_code|0"
// per row, each ending in CRLF; empty for an "error" or "null" answer.
QString reminderText(const ResponseTable &answer);

// The reminder file as it is written: a first line with the day the reminders are for, then
// reminderText. A file of another day (or of no day) never fires: the check runs before the
// login too, on whatever the previous run left.
QString reminderFile(const QDate &day, const QString &reminders);

// get_calendar: fetches the user's reminders of `day` and replaces the reminder file with them
// (CP949, CRLF, written under a temporary name). False when the service did not answer (the
// file stays as it was) or the file could not be written.
bool get_calendar(ServiceClient &service, const QString &userNumber, const QString &file,
                  const QDate &day);

// One check of the reminder file at a time of day.
struct ReminderCheck {
    QString text;         // the file's new text
    bool changed = false; // it differs from what was read
    // Field 3 of each reminder that fell due now, in file order.
    QStringList due;
    // Keys of the reminders that fell due (see reminderKey).
    QStringList fired;
};
// A reminder fires once between its lead time and its minute, on the file's own day only:
// "09:00|10|CODE|0" fires from 8:50 to 8:59 and is then kept with the flag 1. Lines that cannot
// be read (a field missing, hour, minutes, lead or flag not a number) are dropped. A reminder
// whose key is in `alreadyFired` does not fire again even when its flag is still 0 (the file
// could not be written after it fired).
ReminderCheck checkReminders(const QString &fileText, const QDateTime &now,
                             const QSet<QString> &alreadyFired);
// What tells one day's reminder from another: the day, the time, the lead and the argument.
QString reminderKey(const QDate &day, const QString &time, const QString &lead,
                    const QString &argument);

// `t_calendar`'s check of the reminder file: starts the reminder program with the argument of
// each reminder that falls due, and writes the file back when a line changed. It remembers what
// fired, so a file that cannot be written does not start the program again at the next check.
class ReminderWatch {
public:
    ReminderWatch(Launcher &launcher, QString file, QString program)
        : m_launcher(launcher), m_file(std::move(file)), m_program(std::move(program)) {}
    // Failures are ignored: the next check tries again.
    void check(const QDateTime &now);

private:
    Launcher &m_launcher;
    QString m_file;
    QString m_program;
    QSet<QString> m_fired;
};

// The calendar page for an office and a user with a fresh request code, or empty (an empty
// page) when the office id or the user number is missing.
QString calendarPath(const QString &officeId, const QString &userNumber, const QString &cercode);

} // namespace tdx::notifications
