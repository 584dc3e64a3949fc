#include "check.h"
#include "entries.h"
#include "update/core/versioncheck.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

namespace tdx::fuzz {

int package(const std::uint8_t *data, std::size_t size) {
    // An update package from the network: whatever it holds, it writes only inside the program
    // folder, and nothing at all when it is refused.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTemporaryDir root;
    TDX_FUZZ_CHECK(root.isValid());
    const QString program = root.filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    const update::InstallResult r =
        update::installPackage(bytes, program, QStringLiteral("1.02.48"));
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString f = QDir::cleanPath(it.next());
        TDX_FUZZ_CHECK(f.startsWith(QDir::cleanPath(program) + QLatin1Char('/')));
        ++files;
    }
    // A refused package leaves nothing but what it wrote before a write failed.
    if (!r.ok)
        TDX_FUZZ_CHECK(files <= r.written.size());
    else
        TDX_FUZZ_CHECK(QFile::exists(QDir(program).filePath(QStringLiteral("version.txt"))));
    return 0;
}

} // namespace tdx::fuzz
