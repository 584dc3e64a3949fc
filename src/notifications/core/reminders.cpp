#include "notifications/core/reminders.h"

#include "service/catalogue.h"
#include "service/codec.h"
#include "service/serviceclient.h"
#include "session/appcontext.h"

#include <QSaveFile>

namespace tdx::notifications {

QString reminderText(const ResponseTable &answer) {
    const QString first = answer.first();
    if (answer.isEmpty() || first == QLatin1String("error") || first == QLatin1String("null"))
        return {};
    QString out;
    for (int r = 0; r < answer.rowCount(); ++r)
        out += answer.value(r, QStringLiteral("s_date_t")) + QLatin1Char('|') +
               answer.value(r, QStringLiteral("alrim")) + QLatin1Char('|') +
               answer.value(r, QStringLiteral("kakao_code")) + QStringLiteral("|0\r\n");
    return out;
}

bool get_calendar(ServiceClient &service, const QString &userNumber, const QString &file) {
    const ResponseTable answer = service.send(operation(QStringLiteral("get_calendar")),
                                              {{QStringLiteral("u_num"), userNumber}});
    // The reminder pop-up program reads the file in the Windows code page.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(cp949::encode(reminderText(answer)));
    return f.commit();
}

QString calendarPath(const QString &officeId, const QString &userNumber, const QString &cercode) {
    if (officeId.isEmpty() || userNumber.isEmpty())
        return {};
    return QStringLiteral("/brisdel/call/calendar.php?off_id=") + queryValue(officeId) +
           QStringLiteral("&u_num=") + queryValue(userNumber) + QStringLiteral("&certification=") +
           cercode;
}

} // namespace tdx::notifications
