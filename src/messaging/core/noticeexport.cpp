/*
 * Writes rows to an .xlsx workbook through libxlsxwriter. A temporary name is reserved beside the
 * target, the workbook is written under it, and only a complete workbook is renamed onto the
 * target. The first library error stops further writing, yet the workbook is still closed. Any
 * failure removes the temporary file and fills the optional error string.
 */
#include "messaging/core/noticeexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <xlsxwriter.h>

namespace tdx::notice {

const QList<double> &exportWidths() {
    static const QList<double> widths = {20, 13, 10, 10, 10, 20, 20, 20, 20, 20};
    return widths;
}

bool writeWorkbook(const QString &path, const QStringList &header, const QList<QStringList> &rows,
                   QString *error) {
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("cannot create ") + target.absolutePath());
    // A name of our own beside the target; the library writes it whole, then it takes the name.
    QTemporaryFile tmp(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        return fail(tmp.errorString());
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());
    // Closed at once so the library can open the file by name; the QTemporaryFile object keeps the
    // reserved name until the function returns.
    tmp.close();

    lxw_workbook *wb = workbook_new(tmpName.constData());
    if (!wb)
        return fail(QStringLiteral("cannot start the workbook"));
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    // Cells typed in later stay texts too.
    lxw_format *textFormat = workbook_add_format(wb);
    format_set_num_format(textFormat, "@");
    lxw_error e = LXW_NO_ERROR;
    const QList<double> &widths = exportWidths();
    for (int c = 0; c < widths.size() && e == LXW_NO_ERROR; ++c)
        e = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], textFormat);
    auto put = [&](int r, const QStringList &cells) {
        for (int c = 0; c < cells.size() && e == LXW_NO_ERROR; ++c) {
            // Empty cells are not written, so they stay blank with only the column's text format.
            if (cells[c].isEmpty())
                continue;
            // write_string never reads a formula into the text.
            e = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c),
                                       cells[c].toUtf8().constData(), textFormat);
        }
    };
    put(0, header);
    for (int r = 0; r < rows.size() && e == LXW_NO_ERROR; ++r)
        put(r + 1, rows[r]);
    const lxw_error closed = workbook_close(wb);
    // Close always runs so the workbook is freed; an earlier error is kept in preference to the
    // one from closing.
    if (e == LXW_NO_ERROR)
        e = closed;
    if (e != LXW_NO_ERROR) {
        QFile::remove(tmp.fileName());
        return fail(QString::fromUtf8(lxw_strerror(e)));
    }
#ifdef Q_OS_WIN
    // QFile::rename does not overwrite an existing file, so the earlier export is removed first.
    QFile::remove(path);
    const bool renamed = QFile::rename(tmp.fileName(), path);
#else
    // Replaces an earlier export in one step.
    const bool renamed = std::rename(tmpName.constData(), QFile::encodeName(path).constData()) == 0;
#endif
    if (!renamed) {
        QFile::remove(tmp.fileName());
        return fail(QStringLiteral("cannot rename to ") + path);
    }
    return true;
}

} // namespace tdx::notice
