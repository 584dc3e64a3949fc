#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace tdx {

// A flattened answer: columns named after the fields of the first answer row, rows of texts.
struct TableWriter;
struct FlattenResult;
class ResponseTable;
FlattenResult flatten(QByteArray answer, ResponseTable &table);

class ResponseTable {
public:
    void clear();
    void reset(const QStringList &columns, int rows);

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_names.size()); }
    // The column names as a list, made on first use: an answer of one very wide row costs no
    // allocation per field while it is read.
    const QStringList &columns() const;
    QStringView column(int column) const;

    // Position of the first column with exactly this name, 0 when there is none (so a missing
    // field reads the first column, as the features expect).
    int field_index(const QString &name) const;
    QString value(int row, int column) const;
    QString value(int row, const QString &name) const { return value(row, field_index(name)); }
    // First field of the first row, or empty when there are no rows.
    QString first() const { return value(0, 0); }
    bool isEmpty() const { return m_rows == 0; }

    // A cell without copying it out.
    QStringView view(int row, int column) const;

    // Filling in order: the columns of the first row one by one as they come, then rows as they
    // come (new cells empty).
    void appendColumn(QStringView name);
    void appendColumn(QLatin1StringView name);
    void growRows(int rows);
    // Exactly `rows` rows: the first ones kept, new ones empty (none: the table is empty).
    void setRowCount(int rows);

private:
    friend struct TableWriter;
    friend FlattenResult flatten(QByteArray, ResponseTable &);
    // The column names one after another, each (offset, length) into the text as cells are.
    QString m_nameText;
    mutable QStringList m_columns;
    mutable bool m_columnsMade = true;
    // All cell texts one after another; a cell is (offset, length) into it, row-major. One
    // allocation for a whole answer instead of one per cell.
    QString m_text;
    struct Cell {
        quint32 offset = 0;
        quint32 length = 0;
    };
    QList<Cell> m_cells; // shared, like the text, when a table is copied
    QList<Cell> m_names;
    void nameAdded(qsizetype length);
    int m_rows = 0;
};

// What went wrong while flattening, for the caller to report.
struct FlattenResult {
    enum class Outcome {
        Empty,      // short or blank answer: the table stays empty
        NotJson,    // not a JSON object: "데이터 전송오류 다시 시도하세요."
        NullReturn, // {"return":null}
        Rows,       // rows were filled (maybe only some: see failedRow)
        BadShape,   // parsed, but no "return" array
    };
    Outcome outcome = Outcome::Empty;
    int failedRow = -1; // first row that could not be read (element or value), or -1
    QString error;
};

// Flattens an answer into the table (the algorithm of set_jsonData_1).
FlattenResult flatten(QByteArray answer, ResponseTable &table);

// One text value of an answer as the table holds it: decode_value, "<br>" → CRLF, trimmed,
// brackets full-width. nullopt when it cannot be decoded (a malformed escape).
std::optional<QString> answerCell(QByteArrayView raw);

} // namespace tdx
