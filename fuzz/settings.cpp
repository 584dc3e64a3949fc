#include "session/settings.h"
#include "check.h"
#include "entries.h"

#include <QFile>
#include <QTemporaryDir>

namespace tdx::fuzz {

int settings(const std::uint8_t *data, std::size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tandrivox.ini"));
    {
        QFile f(path);
        TDX_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    Settings settings(path);
    // Any file reads, whatever its sections and digits hold.
    const QString other = settings.read(QStringLiteral("upluspass"));
    (void)settings.read(QStringLiteral("u_sk"));

    // A value written reads back as written, and leaves the other values alone. (Writing
    // syncs the file to disk and costs ten reads: one input in eight, chosen by its first byte,
    // which the fuzzer learns to set.)
    if (size == 0 || data[0] % 8 != 0)
        return 0;
    QString value;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 24); ++i)
        value += QChar(u' ' + data[i] % 95);
    value += QStringLiteral("녹취");
    TDX_FUZZ_CHECK(settings.write(QStringLiteral("record"), value));
    TDX_FUZZ_CHECK(settings.read(QStringLiteral("record")) == value);
    TDX_FUZZ_CHECK(settings.read(QStringLiteral("upluspass")) == other);
    return 0;
}

} // namespace tdx::fuzz
