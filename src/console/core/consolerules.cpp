/*
 * Pure helpers for the console feature: the statistics menu items, where the pop-up goes beside a
 * hovered item, the console paths for user management and directions, and the update notes'
 * indentation and shown-marker file. Only the marker helper writes anything, and it writes to
 * disk, never to a widget.
 */
#include "console/core/consolerules.h"

#include "session/actions.h"
#include "session/appcontext.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace tdx::console {

const QList<StatisticsItem> &statisticsItems() {
    // Built once on first call; the order here is the top-to-bottom order of the pop-up's labels.
    static const QList<StatisticsItem> items{
        {QStringLiteral("통화내역"), pageclass::CallHistory},
        {QStringLiteral("1:1상담내역"), pageclass::OneOnOne},
        {QStringLiteral("알림톡 발송내역"), pageclass::KakaoHistory},
        {QStringLiteral("SMS 발송내역"), pageclass::SmsHistory},
    };
    return items;
}

QPoint besideItem(const QRect &item, QSize popup, const QRect &screen) {
    const int right = item.x() + item.width();
    // e.g. item at x 1800, 130 wide, popup 130 wide, screen 1920 wide: 1930+130 passes 1920, so
    // left is 1800−130 = 1670, and 1665 after the shift below.
    int left =
        right + popup.width() > screen.x() + screen.width() ? item.x() - popup.width() : right;
    left -= 5;
    int top = item.y();
    if (top + popup.height() > screen.y() + screen.height())
        top -= popup.height();
    return {left, top};
}

QString userManagementPath(const QString &accountId, const QString &password) {
    if (accountId.isEmpty() || password.isEmpty())
        return kBareLoginPath;
    return consoleLoginPath(accountId, password, pageclass::Users);
}

QString directionsPath(const QString &number, const QString &officeId) {
    if (number.isEmpty() || officeId.isEmpty())
        return {};
    return QStringLiteral("/brisdel/call/toLocation.php?c_tel=") + queryValue(number) +
           QStringLiteral("&off_id=") + queryValue(officeId);
}

QString indentNotes(const QString &notes) {
    // Empty notes split into one empty line, which is not "closed" and so becomes three blanks.
    QStringList lines = notes.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another.
    const bool closed = lines.size() > 1 && lines.last().isEmpty();
    for (qsizetype i = 0; i < lines.size() - (closed ? 1 : 0); ++i)
        if (!lines[i].startsWith(QStringLiteral("버전")))
            lines[i].prepend(QStringLiteral("   "));
    return lines.join(QLatin1Char('\n'));
}

QString notesMarker(const QString &version) {
    return QStringLiteral("txt/ver/") + version;
}

bool markNotesShown(const QString &markerFile) {
    // The folder is made first so a marker in a new folder can be written; QSaveFile replaces the
    // file only when commit succeeds.
    if (markerFile.isEmpty() || !QDir().mkpath(QFileInfo(markerFile).path()))
        return false;
    QSaveFile f(markerFile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("1");
    return f.commit();
}

} // namespace tdx::console
