#include "notifications/core/reminders.h"
#include "check.h"
#include "entries.h"

#include <QDateTime>

namespace tdx::fuzz {

int reminders(const std::uint8_t *data, std::size_t size) {
    // The reminder file as the previous run (or anything else) left it, checked at 8:55 of its
    // day: what is written back holds only whole reminders, and each one that fell due fired once.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 12, 11), QTime(8, 55));
    const notifications::ReminderCheck c = notifications::checkReminders(text, now, {});
    TDX_FUZZ_CHECK(c.due.size() == c.fired.size());
    if (!c.changed) {
        TDX_FUZZ_CHECK(c.text == text);
        return 0;
    }
    const QStringList lines = c.text.split(QStringLiteral("\r\n"));
    TDX_FUZZ_CHECK(lines.first() == QStringLiteral("2026-12-11"));
    TDX_FUZZ_CHECK(lines.last().isEmpty());
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char('|'));
        TDX_FUZZ_CHECK(f.size() >= 4);
        bool ok = false;
        f[3].toInt(&ok);
        TDX_FUZZ_CHECK(ok);
    }
    // Checked again, nothing fires twice.
    QSet<QString> fired(c.fired.cbegin(), c.fired.cend());
    TDX_FUZZ_CHECK(notifications::checkReminders(c.text, now, fired).due.isEmpty());
    return 0;
}

} // namespace tdx::fuzz
