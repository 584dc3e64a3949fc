/*
 * Fetches the user's reminders for a day into a CP949 reminder file, and checks that file by time
 * of day. get_calendar writes the file. ReminderWatch::check reads it, passes the text to
 * checkReminders, starts the reminder program for each reminder that falls due, and writes back
 * the flags. checkReminders is a pure function of the text, the time and the keys already fired;
 * it rebuilds the file line by line with fired reminders flagged 1. calendarPath builds the
 * schedule page's query path.
 */
#include "notifications/core/reminders.h"

#include "platform/launcher.h"
#include "service/catalogue.h"
#include "service/codec.h"
#include "service/serviceclient.h"
#include "service/textutil.h"
#include "session/appcontext.h"

#include <QFile>
#include <QSaveFile>

namespace tdx::notifications {

// Each row becomes one line that ends in flag 0, which means not fired yet.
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

QString reminderFile(const QDate &day, const QString &reminders) {
    // The day goes first, in ISO form; checkReminders compares it with today before anything
    // fires.
    return day.toString(Qt::ISODate) + QStringLiteral("\r\n") + reminders;
}

bool get_calendar(ServiceClient &service, const QString &userNumber, const QString &file,
                  const QDate &day) {
    const ResponseTable answer = service.send(operation(QStringLiteral("get_calendar")),
                                              {{QStringLiteral("u_num"), userNumber}});
    // No answer at all: the file keeps the reminders it holds, so a service that is down for a
    // moment does not cost the rest of the day's reminders.
    if (answer.isEmpty())
        return false;
    // The reminder pop-up program reads the file in the Windows code page.
    QSaveFile f(file);
    // If the file cannot be opened, the old file stays untouched.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(cp949::encode(reminderFile(day, reminderText(answer))));
    // Commit replaces the file only when every write succeeded; otherwise the old file stays and
    // the result is false.
    return f.commit();
}

QString reminderKey(const QDate &day, const QString &time, const QString &lead,
                    const QString &argument) {
    // The day is part of the key, so the same time, lead and argument on another day is a
    // different reminder.
    return day.toString(Qt::ISODate) + QLatin1Char('|') + time + QLatin1Char('|') + lead +
           QLatin1Char('|') + argument;
}

ReminderCheck checkReminders(const QString &fileText, const QDateTime &now,
                             const QSet<QString> &alreadyFired) {
    ReminderCheck out;
    out.text = fileText;
    // A blank file stays as it is, and nothing fires.
    if (fileText.trimmed().isEmpty())
        return out;
    QStringList lines = fileText.split(QStringLiteral("\r\n"));
    // The day the reminders are for; a file without one is from before the files were dated.
    const QDate day = QDate::fromString(lines.value(0).trimmed(), Qt::ISODate);
    // An undated file, or one from another day, comes back unchanged, with changed false.
    if (!day.isValid() || day != now.date())
        return out;
    // The day line is removed before parsing; the rebuilt text starts with the same day line.
    lines.removeFirst();
    // Minutes since midnight: 08:55 gives 535.
    const int minute = now.time().hour() * 60 + now.time().minute();
    QString text = reminderFile(day, {});
    for (const QString &line : std::as_const(lines)) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() < 4)
            continue;
        bool okH = false, okM = false, okLead = false, okFlag = false;
        // The time field is read by position as HH:MM. "09:00" with lead "10" gives event 540 and
        // start 530, so the reminder fires for minutes 530 through 539.
        const int hour = f[0].mid(0, 2).toInt(&okH);
        const int min = f[0].mid(3, 2).toInt(&okM);
        const int lead = f[1].toInt(&okLead);
        const int flag = f[3].toInt(&okFlag);
        if (!okH || !okM || !okLead || !okFlag)
            continue;
        const int event = hour * 60 + min;
        const int start = event - lead;
        // Fields after the fourth are not carried over into the rewritten line.
        QString next = f[0] + QLatin1Char('|') + f[1] + QLatin1Char('|') + f[2];
        const QString key = reminderKey(day, f[0], f[1], f[2]);
        // Checking out.fired stops a duplicated line from firing twice in one check.
        if (flag != 0 || minute < start || minute >= event || alreadyFired.contains(key) ||
            out.fired.contains(key)) {
            next += QLatin1Char('|') + f[3];
        } else {
            next += QStringLiteral("|1");
            out.due << f[2];
            out.fired << key;
        }
        text += next + QStringLiteral("\r\n");
    }
    // Dropped unreadable lines or blank lines also count as a change and cause a rewrite.
    out.changed = text != fileText;
    out.text = text;
    return out;
}

void ReminderWatch::check(const QDateTime &now) {
    QFile in(m_file);
    // A missing or unreadable file is skipped silently until the next check.
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QString text = cp949::decode(in.readAll());
    in.close();
    const ReminderCheck c = checkReminders(text, now, m_fired);
    // Keys are remembered before the program starts or the file is written, so a failed write
    // cannot make the same reminder fire again.
    for (const QString &key : c.fired)
        m_fired.insert(key);
    // The program is started once per due reminder, with that reminder's third field as its only
    // argument.
    for (const QString &argument : c.due)
        m_launcher.startProgram(m_program, {argument});
    if (c.changed) {
        QSaveFile out(m_file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(cp949::encode(c.text));
            out.commit();
        }
    }
}

QString calendarPath(const QString &officeId, const QString &userNumber, const QString &cercode) {
    if (officeId.isEmpty() || userNumber.isEmpty())
        return {};
    // The office id and user number are escaped with queryValue; cercode is appended as given.
    return QStringLiteral("/brisdel/call/calendar.php?off_id=") + queryValue(officeId) +
           QStringLiteral("&u_num=") + queryValue(userNumber) + QStringLiteral("&certification=") +
           cercode;
}

} // namespace tdx::notifications
