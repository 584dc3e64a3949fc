#include "check.h"
#include "entries.h"
#include "telephony/core/recordrules.h"

#include <QDateTime>
#include <QDir>

namespace tdx::fuzz {

int recordnames(const std::uint8_t *data, std::size_t size) {
    // The input, split at its first tab: a name as the Centrex list would give it, and a number
    // as an SK Broadband event would.
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype tab = input.indexOf(QLatin1Char('\t'));
    const QString name = tab < 0 ? input : input.left(tab);
    const QString number = tab < 0 ? input : input.mid(tab + 1);
    const QString base = QStringLiteral("/office/app");

    if (records::validLguName(name)) {
        TDX_FUZZ_CHECK(records::lguDate(name).isValid());
        const QString folder =
            records::tree(base, QStringLiteral("0212345678"), records::lguDate(name));
        TDX_FUZZ_CHECK(records::inside(folder, folder + QLatin1Char('/') + name));
        TDX_FUZZ_CHECK(!name.endsWith(QLatin1Char('\n')) && !name.contains(QLatin1Char('/')));
    }

    // Whatever the event's numbers hold, the folder and file they name stay inside the tree.
    const QString digits = records::phoneChars(number);
    for (QChar c : digits)
        TDX_FUZZ_CHECK(c.isDigit() || c == QLatin1Char('*') || c == QLatin1Char('#') ||
                       c == QLatin1Char('+'));
    const QDateTime when(QDate(2026, 12, 13), QTime(9, 30));
    const QString folder = records::tree(base, digits, when.date());
    const QString file = records::skbFileName(number, number, when);
    TDX_FUZZ_CHECK(records::inside(base, folder));
    TDX_FUZZ_CHECK(records::inside(folder, folder + QLatin1Char('/') + file));
    TDX_FUZZ_CHECK(!file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')));
    return 0;
}

} // namespace tdx::fuzz
