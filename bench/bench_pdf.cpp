// The tax PDF import's text extraction: 200 one-page payment forms drawn with a Korean font, read
// once by our extractor (one child process for the whole batch) and once by `pdftotext -raw`
// (one process per file, as without the extractor). Every text must equal pdftotext's.
#include "benchutil.h"
#include "messaging/core/pdftext.h"
#include "messaging/formpdf.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace tdx::notice;

namespace {

// Even numbers draw the thirteen-line national tax form and odd numbers the twelve-line local one;
// the number is padded to five digits (42 gives 00042), so each file's text differs.
QStringList form(int i) {
    const QString n = QString::number(i).rightJustified(5, QLatin1Char('0'));
    if (i % 2 == 0)
        return {QStringLiteral("[별지 제10호서식] 국세징수법 시행규칙"),
                QStringLiteral("납  부  서"),
                QStringLiteral("사업자등록번호 123-45-%1").arg(n),
                QStringLiteral("(전자납부번호: 0126-1-23-456%1)").arg(n),
                QStringLiteral("세목명 납부금액"),
                QStringLiteral("부가가치세"),
                QStringLiteral("2026년 1기"),
                QStringLiteral("확정"),
                QStringLiteral("납부기한 2026.07.25"),
                QStringLiteral("계 %1,000").arg(i + 1),
                QStringLiteral("신한 562-123-456789 국민 123456-78-901234 국세계좌"),
                QStringLiteral("우리 1005-123-456789 KEB하나 123-456789-01234"),
                QStringLiteral("위 금액을 납부합니다.")};
    return {QStringLiteral("2026년 06월 지방세입 납부서"),
            QStringLiteral("납세자번호 345-67-%1").arg(n),
            QStringLiteral("납세자 늘푸른상사 %1").arg(i),
            QStringLiteral("과세표준"),
            QStringLiteral("%1,500").arg(i + 7),
            QStringLiteral("전자납부번호"),
            QStringLiteral("11620-1-26-06-1%1").arg(n),
            QStringLiteral("은행명/가상계좌"),
            QStringLiteral("신한은행 562-123-456789"),
            QStringLiteral("국민은행 123456-78-901234"),
            QStringLiteral("우리은행 1005-123-456789"),
            QStringLiteral("끝")};
}

// One pdftotext process per file; a timeout or non-zero exit gives the single line "pdftotext
// failed", which then fails the check below.
QStringList pdftotext(const QString &path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("pdftotext failed")};
    return pdfTextLines(p.readAllStandardOutput());
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    // An empty path means the extractor program was not found beside the benchmark, and nothing is
    // timed.
    const QString extractor = pdfExtractProgram(QCoreApplication::applicationDirPath());
    if (extractor.isEmpty()) {
        std::fprintf(stderr, "bench_pdf: tandrivox-pdfextract is not beside the benchmark\n");
        return 1;
    }
    QTemporaryDir dir;
    constexpr int kFiles = 200;
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        files << dir.filePath(QStringLiteral("form%1.pdf").arg(i));
        // Every form must be drawn before either reader is timed.
        if (!tdx::test::koreanPdf(files.last(), form(i))) {
            std::fprintf(stderr, "bench_pdf: cannot draw %s\n", qPrintable(files.last()));
            return 1;
        }
    }

    // A process per file.
    QList<QStringList> expected;
    QElapsedTimer clock;
    clock.start();
    for (const QString &f : files)
        expected << pdftotext(f);
    // The per-file time averages the whole serial loop, so each process's start-up is counted.
    const double perProcessMs = double(clock.nsecsElapsed()) / 1e6 / kFiles;

    // One extractor for the batch, driven as the import drives it: the next file when the text
    // of the last one arrives.
    PdfTextExtractor e;
    // The check on serverStarts below requires that the whole batch used one server start.
    e.useServer(extractor);
    QList<PdfText> got;
    // The handler chains the files: each result starts the file at index got.size(), so files go
    // one at a time, in order, and got[i] belongs to files[i]; after the 200th it ends the event
    // loop.
    QObject::connect(&e, &PdfTextExtractor::done, [&](const PdfText &t) {
        got << t;
        if (got.size() < kFiles)
            e.start(files[got.size()]);
        else
            app.quit();
    });
    clock.restart();
    // Only the first file is started here; exec runs until the handler quits.
    e.start(files[0]);
    app.exec();
    const double batchMs = double(clock.nsecsElapsed()) / 1e6;

    int mismatches = 0;
    for (int i = 0; i < kFiles; ++i) {
        // A file counts as a mismatch if extraction failed, its lines differ from pdftotext's, or
        // pdftotext gave fewer than ten lines, which also catches its failure text.
        if (!got[i].ok() || got[i].lines != expected[i] || expected[i].size() < 10) {
            ++mismatches;
            std::fprintf(stderr, "bench_pdf: %s differs from pdftotext (%s)\n",
                         qPrintable(files[i]), qPrintable(got[i].error));
        }
    }
    // Any mismatch, or any number of server starts other than one, fails the run before timings
    // are printed.
    if (mismatches > 0 || e.serverStarts() != 1)
        return 1;
    bench::print("pdf_files_per_s", kFiles / (batchMs / 1000.0));
    bench::print("pdf_ms_per_file", batchMs / kFiles);
    bench::print("pdf_pdftotext_ms_per_file", perProcessMs);
    // Above one means the batch is faster per file; 40 ms per process against 4 ms per batched
    // file gives 10.
    bench::print("pdf_vs_pdftotext_per_file", perProcessMs / (batchMs / kFiles));
    return 0;
}
