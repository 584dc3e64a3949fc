// The customer import with a 20,000-row, 28-column register: the workbook written by
// libxlsxwriter, then read into cells and turned into the upload lists and the form body.
#include "benchutil.h"
#include "customers/core/customerimport.h"
#include "customers/core/xlsxreader.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("register.xlsx")).toUtf8();
    lxw_workbook *book = workbook_new(path.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 4, "사업자등록번호", nullptr);
    for (lxw_row_t row = 1; row <= 20000; ++row) {
        for (lxw_col_t col = 0; col < 28; ++col) {
            if (col == 2) {
                const QByteArray name = QStringLiteral("(주)늘푸른 상사 %1").arg(row).toUtf8();
                worksheet_write_string(sheet, row, col, name.constData(), nullptr);
            } else if (col % 3 == 0) {
                worksheet_write_number(sheet, row, col, 1012345678.0 + row, nullptr);
            } else {
                const QByteArray text =
                    QStringLiteral("서울시 중구 %1-%2").arg(row).arg(col).toUtf8();
                worksheet_write_string(sheet, row, col, text.constData(), nullptr);
            }
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        return 1;
    tdx::xlsx::ReadResult read;
    const double readMs =
        bench::medianMs(3, [&] { read = tdx::xlsx::readWorkbook(QString::fromUtf8(path)); });
    if (!read.ok || read.sheet.lastRow() != 20001)
        return 1;
    qsizetype bodySize = 0;
    const double bodyMs = bench::medianMs(3, [&] {
        const auto records =
            tdx::customerimport::readRegister(read.sheet, tdx::customerimport::Layout::Quillmoor);
        bodySize =
            tdx::customerimport::uploadBody(records.records, QStringLiteral("office")).size();
    });
    if (bodySize < 20000 * 11)
        return 1;
    bench::print("xlsx_20k_ms", readMs);
    bench::print("import_body_20k_ms", bodyMs);
    return 0;
}
