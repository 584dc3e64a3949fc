#include "check.h"
#include "entries.h"
#include "telephony/core/recordrules.h"

#include <QByteArray>
#include <QDir>

namespace tdx::fuzz {

int centrexanswers(const std::uint8_t *data, std::size_t size) {
    // The Centrex host's record list and record-list page, as they arrive.
    const QString answer = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const records::ListAnswer kind = records::classify(answer);
    const QStringList names = records::recordNames(answer);
    // Only a list that names its data yields names.
    TDX_FUZZ_CHECK(names.isEmpty() || answer.contains(QLatin1String("DATAS")));
    (void)kind;
    const QString base = QStringLiteral("/office/app");
    for (const QString &name : names) {
        if (!records::validLguName(name))
            continue;
        // A name taken for a file stays a plain name inside its dated folder.
        TDX_FUZZ_CHECK(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                       !name.contains(QLatin1String("..")));
        TDX_FUZZ_CHECK(records::lguDate(name).isValid());
        const QString folder =
            records::tree(base, QStringLiteral("0212345678"), records::lguDate(name));
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
        TDX_FUZZ_CHECK(path.startsWith(folder + QLatin1Char('/')));
    }
    // The page's hidden values never run past the value they read.
    for (const char *field : {"prefix", "proxyip"}) {
        const QString value = records::pageValue(answer, QString::fromLatin1(field));
        TDX_FUZZ_CHECK(!value.contains(QStringLiteral("\">")));
    }
    return 0;
}

} // namespace tdx::fuzz
