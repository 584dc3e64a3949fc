#include "entries.h"

#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <vector>

// Runs every file of fuzz/corpus/<target>/ through its target's entry, as libFuzzer would run it:
// an input that once crashed or broke a check does so again here, in every build.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_replay CORPUS-FOLDER\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    int total = 0;
    for (const tdx::fuzz::Target &t : tdx::fuzz::kTargets) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(t.name);
        int count = 0;
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            // A copy of its own, so that reading past the input is caught as it is in libFuzzer.
            const std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
            std::fprintf(stderr, "%s: %s\n", t.name, qPrintable(it.fileName()));
            t.entry(input.data(), input.size());
            ++count;
        }
        if (count == 0) {
            std::fprintf(stderr, "%s: no corpus in %s\n", t.name, qPrintable(folder));
            return 1;
        }
        std::printf("%s: %d inputs\n", t.name, count);
        total += count;
    }
    std::printf("replayed %d inputs\n", total);
    return 0;
}
