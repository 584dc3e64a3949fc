#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads the cell texts of a workbook's active sheet from an .xlsx file (a zip of XML parts),
// without a spreadsheet program: a byte scanner over the sheet and its shared strings; an .xls
// file (the older binary format) is read through FreeXL. Numbers
// come out as the shortest text that reads back to the same value, as a spreadsheet shows them.
// Every limit below is checked before or while inflating, so a hostile file is refused quickly.
namespace tdx::xlsx {

struct Limits {
    qint64 maxUncompressed = 160ll * 1024 * 1024; // all entries together, as declared and as read
    int maxEntries = 2000;
    int maxRows = 1048576;       // the highest row number a sheet may use
    int maxColumns = 16384;      // the highest column number a cell may use
    int maxCellChars = 32767;    // the longest text a cell may hold
    qint64 maxCells = 3000000;   // cells holding a value (rows × columns of an .xls sheet)
    qint64 maxStrings = 3000000; // shared strings of an .xlsx workbook
};

// Cells by 1-based row and column; rows that hold nothing are not stored.
class Sheet {
public:
    QString cell(int row, int column) const;
    // The last row that holds a non-empty cell (0 for an empty sheet).
    int lastRow() const { return m_lastRow; }
    // How many cells hold a value.
    qint64 cellCount() const { return m_cells; }
    void set(int row, int column, const QString &text);

private:
    QMap<int, QStringList> m_rows;
    int m_lastRow = 0;
    qint64 m_cells = 0;
};

struct ReadResult {
    bool ok = false;
    QString error; // the message for the user when not ok
    Sheet sheet;
};

// The messages a refused file gets.
inline constexpr const char16_t *kUnreadable = u"엑셀파일을 읽을 수 없습니다.";
inline constexpr const char16_t *kTooLarge = u"엑셀파일이 너무 커서 읽을 수 없습니다.";
inline constexpr const char16_t *kTooManyEntries =
    u"엑셀파일의 구성 요소가 너무 많아 읽을 수 없습니다.";
inline constexpr const char16_t *kTooManyRows = u"엑셀파일의 행이 너무 많아 읽을 수 없습니다.";
inline constexpr const char16_t *kCellTooLong = u"엑셀파일에 너무 긴 셀이 있어 읽을 수 없습니다.";

ReadResult readActiveSheet(const QString &path, const Limits &limits = {});
// The first sheet of an .xls file.
ReadResult readXlsSheet(const QString &path, const Limits &limits = {});
// Either of the two by the file's extension (".xls" or else ".xlsx").
ReadResult readWorkbook(const QString &path, const Limits &limits = {});

// The pieces the reader is made of, for the cases a whole file does not show well.
// A number as a spreadsheet shows it in a general cell: "1012345678", "0.1", "-3.25".
QString numberText(const QByteArray &value);
// Text of an XML character run: entities and the "_xHHHH_" escapes decoded.
QString xmlText(const QByteArray &raw);

} // namespace tdx::xlsx
