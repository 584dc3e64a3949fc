// The customer import with a 20,000-row, 28-column register: the workbook written by
// libxlsxwriter (and as .xls by Python's xlwt), read into cells and turned into the upload lists
// and the form body. The same .xlsx is read by openpyxl in a child python3, timed inside that
// process (interpreter start and imports left out), so the ratio compares reading alone.
#include "benchutil.h"
#include "customers/core/customerimport.h"
#include "customers/core/xlsxreader.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include <xlsxwriter.h>

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 28;

QString companyName(int row) {
    return QStringLiteral("(주)늘푸른 상사 %1").arg(row);
}
QString addressText(int row, int col) {
    return QStringLiteral("서울시 중구 %1-%2").arg(row).arg(col);
}

bool writeXlsx(const QByteArray &path) {
    lxw_workbook *book = workbook_new(path.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 4, "사업자등록번호", nullptr);
    for (lxw_row_t row = 1; row <= kRows; ++row) {
        for (lxw_col_t col = 0; col < kColumns; ++col) {
            if (col == 2) {
                const QByteArray name = companyName(int(row)).toUtf8();
                worksheet_write_string(sheet, row, col, name.constData(), nullptr);
            } else if (col % 3 == 0) {
                worksheet_write_number(sheet, row, col, 1012345678.0 + row, nullptr);
            } else {
                const QByteArray text = addressText(int(row), int(col)).toUtf8();
                worksheet_write_string(sheet, row, col, text.constData(), nullptr);
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// The same register as .xls (BIFF8), written by xlwt.
const char *kWriteXls = R"(
import sys, xlwt
out, rows, cols = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Sheet1")
sheet.write(0, 4, "사업자등록번호")
for row in range(1, rows + 1):
    r = sheet.row(row)
    for col in range(cols):
        if col == 2:
            r.write(col, "(주)늘푸른 상사 %d" % row)
        elif col % 3 == 0:
            r.write(col, 1012345678.0 + row)
        else:
            r.write(col, "서울시 중구 %d-%d" % (row, col))
    if row % 1000 == 0:
        sheet.flush_row_data()
book.save(out)
)";

// openpyxl at its fastest: the read-only workbook, every row's values; the median of three.
const char *kReadOpenpyxl = R"(
import sys, time, openpyxl
path, rows = sys.argv[1], int(sys.argv[2])
times = []
for _ in range(3):
    start = time.perf_counter()
    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    values = [list(r) for r in book.active.iter_rows(values_only=True)]
    book.close()
    times.append((time.perf_counter() - start) * 1000)
    assert len(values) == rows + 1 and values[rows][2] == "(주)늘푸른 상사 %d" % rows
times.sort()
print("%.3f" % times[1])
)";

// Runs a python3 script; its standard output, or nothing when it failed.
std::optional<QByteArray> python(const char *script, const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(TDX_BENCH_PYTHON3),
            QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "python3 failed: %s\n", p.readAllStandardError().constData());
        return std::nullopt;
    }
    return p.readAllStandardOutput().trimmed();
}

// Whether a read sheet holds the register as written.
bool holdsRegister(const tdx::xlsx::ReadResult &read) {
    return read.ok && read.sheet.lastRow() == kRows + 1 &&
           read.sheet.cell(kRows + 1, 3) == companyName(kRows) &&
           read.sheet.cell(kRows + 1, 1) == QStringLiteral("1012365678") &&
           read.sheet.cell(2, 27) == addressText(1, 26) &&
           read.sheet.cell(2, 28) == QStringLiteral("1012345679");
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString xlsxPath = dir.filePath(QStringLiteral("register.xlsx"));
    const QString xlsPath = dir.filePath(QStringLiteral("register.xls"));
    if (!writeXlsx(xlsxPath.toUtf8()))
        return 1;

    tdx::xlsx::ReadResult read;
    const double readMs = bench::medianMs(3, [&] { read = tdx::xlsx::readWorkbook(xlsxPath); });
    if (!holdsRegister(read)) {
        std::fprintf(stderr, "xlsx read wrong: %s\n", qPrintable(read.error));
        return 1;
    }
    qsizetype bodySize = 0;
    const double bodyMs = bench::medianMs(3, [&] {
        const auto records =
            tdx::customerimport::readRegister(read.sheet, tdx::customerimport::Layout::Quillmoor);
        bodySize =
            tdx::customerimport::uploadBody(records.records, QStringLiteral("office")).size();
    });
    if (bodySize < kRows * 11)
        return 1;
    bench::print("xlsx_20k_ms", readMs);
    bench::print("import_body_20k_ms", bodyMs);

    const auto openpyxl = python(kReadOpenpyxl, {xlsxPath, QString::number(kRows)});
    bool ok = false;
    const double openpyxlMs = openpyxl ? openpyxl->toDouble(&ok) : 0;
    if (!ok)
        return 1;
    bench::print("openpyxl_20k_ms", openpyxlMs);
    bench::print("xlsx_vs_openpyxl", openpyxlMs / readMs);

    if (!python(kWriteXls, {xlsPath, QString::number(kRows), QString::number(kColumns)}) ||
        !QFile::exists(xlsPath))
        return 1;
    const double xlsMs = bench::medianMs(3, [&] { read = tdx::xlsx::readWorkbook(xlsPath); });
    if (!holdsRegister(read)) {
        std::fprintf(stderr, "xls read wrong: %s\n", qPrintable(read.error));
        return 1;
    }
    bench::print("xls_20k_ms", xlsMs);
    return 0;
}
