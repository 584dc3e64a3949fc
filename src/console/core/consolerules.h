#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The console's addresses, the statistics pop-up and the update notes, without widgets.
namespace tdx::console {

// The console's login address with nothing after the account id: the console asks for a login.
inline const QString kBareLoginPath =
    QStringLiteral("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=");

// The items of the statistics pop-up, top to bottom.
struct StatisticsItem {
    QString caption;
    QString pageClass;
};
const QList<StatisticsItem> &statisticsItems();
// A menu's second pop-up beside its item: to the right unless it would pass the screen's right
// edge (then to the left), 5 pixels in; moved up by its height when it would pass the bottom.
QPoint besideItem(const QRect &item, QSize popup, const QRect &screen);

// The user-management button: the full login link when both the account id and the password
// are given, else the bare login address.
QString userManagementPath(const QString &accountId, const QString &password);

// The directions page for a customer number, or empty (nothing to load) when either value is.
QString directionsPath(const QString &number, const QString &officeId);

// The update notes as the window shows them: every line that does not begin with "버전"
// indented by three blanks.
QString indentNotes(const QString &notes);
// The marker that the notes of a version were shown, program-relative.
QString notesMarker(const QString &version);
// Writes the marker ("1"), creating its folder; false when it cannot be written.
bool markNotesShown(const QString &markerFile);

} // namespace tdx::console
