#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tdx::notice {

// Writes the notice list's worksheet as an .xlsx file: the header in row 1, then one row per list
// row, every cell a text (a leading "=", "+", "-" or "@" stays text, numbers keep every digit).
// The file is written under a temporary name beside the target and renamed when complete, so an
// earlier file of that name is never left half-written. False with the reason when it fails.
bool writeWorkbook(const QString &path, const QStringList &header, const QList<QStringList> &rows,
                   QString *error = nullptr);

// Column widths of the export, columns 1–10.
const QList<double> &exportWidths();

} // namespace tdx::notice
