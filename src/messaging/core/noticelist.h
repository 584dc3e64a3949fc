#pragma once

#include "service/responsetable.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>

// The notice list: the rows of one tax-payment notice batch, how they are filled from the
// directory, a preset customer or a saved batch, the checks on ticks, the send count, the filters,
// the upload names and the "insert_kakao" request. No widgets: the window only shows this.
namespace tdx::notice {

// The grid's columns by their established names; index 0 is not used.
enum Column {
    dc1 = 1, // tick
    dc2,     // company
    dc3,     // 법인 / 개인
    dc4,     // receiving numbers, "/"-joined
    dc5,     // their count
    dc6,     // amount due
    dc7,     // electronic payment number
    dc8,
    dc9,
    dc10,
    dc11, // payment accounts 1–4
    dc12, // payment notice attached: "완료"
    dc13, // tax return attached: "완료"
    dc14, // business number
    dc15, // upload name of the payment notice
    dc16, // upload name of the tax return
    dc17, // corporate or resident number
    dc18, // representative
};
inline constexpr int kLastColumn = dc18;

struct NoticeRow {
    bool ticked = false;
    std::array<QString, kLastColumn + 1> cells;

    QString &operator[](int column) { return cells[std::size_t(column)]; }
    const QString &operator[](int column) const { return cells[std::size_t(column)]; }
    bool operator==(const NoticeRow &) const = default;
};

// The tax kinds, item index + 1 = "s_kind".
const QStringList &taxKinds();

// What the window is opened with.
struct Inputs {
    int batchNo = 0;        // 0: a new batch
    QString userNumber;     // "u_num" of the signed-in user
    QString dueDate;        // initial due date of a new batch
    QString customerNumber; // "m_num" of a preset customer
    QString presetNumbers;  // that customer's numbers, ","-separated
    int kind = 1;           // 1–7
    QString period;         // e.g. "2018년 1기 확정"
};

// The values of one batch besides its rows.
struct BatchHeader {
    int kind = 1;
    QString period;
    QString limit;
    int batchNo = 0;
};

QString gubunText(const QString &mGubun); // "0" → "법인", anything else "개인"
QString gubunKey(const QString &dc3);     // "개인" → "1", anything else "0"
// The non-empty entries of a "/"-joined number list.
QStringList entries(const QString &numbers);
// Each number with dashes, joined with "/".
QString formatNumbers(const QStringList &numbers);

// The rows of a whole-directory answer: every customer, or (mine) only those in the user's
// charge. The number is the first mobile one of "m_hp_ceo", "m_tel", "m_hp" (mine: "m_tel",
// "m_hp", "m_hp_ceo").
QList<NoticeRow> directoryRows(const ResponseTable &t, bool mine, const QString &userNumber);
// The preset customer's row from a "select_customer" answer, with the preset numbers; none when
// the service does not know the customer.
QList<NoticeRow> presetRows(const ResponseTable &t, const QString &presetNumbers);
// A saved batch from a "select_kakao_list" answer; false when it holds no rows.
bool savedBatch(const ResponseTable &t, BatchHeader &header, QList<NoticeRow> &rows);

// Whether a row may be ticked: it has receiving numbers and every one of them is a mobile number.
bool tickAllowed(const NoticeRow &row);

// The period code of an upload name: "00" for every kind but 1, else the year and the half.
QString periodCode(int kind, const QString &period);
// The upload name of a row's document (1 payment notice, 2 tax return). Empty when the row has no
// business number, or one that could not name a file: every such row would share one name.
QString uploadName(int kind, const QString &period, const QString &businessNumber, int document);

// The rows, their filters, ticks and send count.
class NoticeList {
public:
    const QList<NoticeRow> &rows() const { return m_rows; }
    NoticeRow &row(int i) { return m_rows[i]; }
    const NoticeRow &row(int i) const { return m_rows[i]; }
    int rowCount() const { return int(m_rows.size()); }

    void setRows(QList<NoticeRow> rows);
    void appendRow();
    void removeRow(int i);

    // "전체" (or empty) shows both kinds; the search keeps rows whose company or numbers contain
    // the trimmed text (an empty search keeps every row).
    void setKindFilter(const QString &choice);
    void setSearch(const QString &text);
    // The rows the filters leave, in display order. Sending, counting, ticking all and the export
    // act on these only.
    const QList<int> &visible() const { return m_visible; }
    void refilter();

    // Ticks or clears a row; a tick on a row that fails tickAllowed is refused (false).
    bool setTick(int i, bool on);
    // The "전체선택" caption: with the toggle set, clears every visible tick; otherwise ticks the
    // visible rows that carry a payment number or an attachment and clears the rest. Flips it.
    void toggleAll();
    bool allToggle() const { return m_allToggle; }

    // The receiving numbers of the visible ticked rows.
    int sendCount() const;

    // The fields of "insert_kakao" in sending order, one "|"-terminated entry per visible ticked
    // row. A "|" inside a value would shift every later entry: it is sent as "｜".
    QList<QPair<QString, QString>> insertFields(const BatchHeader &header,
                                                const QString &userId) const;

    // The worksheet of the export: its header and one row per visible row.
    static QStringList exportHeader();
    QList<QStringList> exportRows() const;

private:
    bool passes(const NoticeRow &row) const;
    QList<NoticeRow> m_rows;
    QList<int> m_visible;
    QString m_kind;
    QString m_search;
    bool m_allToggle = false;
};

} // namespace tdx::notice
