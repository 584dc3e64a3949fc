#pragma once

#include "service/responsetable.h"

#include <QString>

namespace tdx {
class ServiceClient;
}

// The day's reminders as the service gives them, and the calendar page's address.
namespace tdx::notifications {

// The reminder file's text for a "get_calendar" answer: one line "s_date_t|alrim|kakao_code|0"
// per row, each ending in CRLF; empty for an "error" or "null" answer.
QString reminderText(const ResponseTable &answer);

// get_calendar: fetches the user's reminders of today and replaces the reminder file with them.
// False when the file could not be written.
bool get_calendar(ServiceClient &service, const QString &userNumber, const QString &file);

// The calendar page for an office and a user with a fresh request code, or empty (an empty
// page) when the office id or the user number is missing.
QString calendarPath(const QString &officeId, const QString &userNumber, const QString &cercode);

} // namespace tdx::notifications
