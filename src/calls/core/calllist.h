#pragma once

#include "service/responsetable.h"

#include <QAbstractListModel>
#include <QDate>
#include <QSet>
#include <memory>
#include <optional>
#include <vector>

namespace tdx {

struct AppContext;

// The calls tab's list without its widgets: the total, the offset of the next page and what is
// loaded, fetched from the service 20 calls at a time.
class CallHistory {
public:
    static constexpr int kPageSize = 20;

    explicit CallHistory(AppContext &ctx);

    // get_callhistory_data for the first page (the list starts over).
    bool loadFirst();
    // The page after the loaded ones (the first page again while none has arrived). The offset
    // moves on only when that page arrived, so a failed load can be tried again without
    // skipping calls.
    bool loadMore();
    void reset();

    int total() const { return m_total; }
    int offset() const { return m_offset; }
    int loaded() const { return m_loaded; }
    // Whether the service holds calls past the last page asked for.
    bool hasMore() const { return m_fetched < m_total; }
    // The calls of the last page that arrived (no rows for a failed load or "null").
    const ResponseTable &page() const { return m_page; }
    // Its rows not listed before: a call that came in between two pages moves the older ones
    // down by one, and the next page then begins with a call already listed.
    const QList<int> &newRows() const { return m_newRows; }

    // The total a "callhistory_total" answer gives: its one row's first field as a count (0 for
    // "null" or anything else that is no count); nothing for an answer without exactly one row.
    static std::optional<int> totalOf(const ResponseTable &answer);

private:
    bool load(int offset);
    static QString callKey(const ResponseTable &page, int row);

    AppContext &m_ctx;
    ResponseTable m_page;
    QList<int> m_newRows;
    QSet<QString> m_listed;
    bool m_arrived = false; // a page of this list arrived
    int m_total = 0;
    int m_offset = 0;
    int m_loaded = 0;
    int m_fetched = 0; // the offset of the last page that arrived and its rows
};

// The rows of the calls tab: a date header before the first call of each new date, one row per
// call, and the "더보기" row while more calls wait. Rows point into the pages they came from, so
// appending a page costs the same with 50,000 calls loaded as with none.
class CallListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { Header, Call, More };
    enum Role {
        KindRole = Qt::UserRole + 1,
        PictureRole,   // direction picture
        NameRole,      // company, or dashed number + "(+)"
        NewNumberRole, // true when the name line is a number to register
        MemoRole,      // the memo line; empty: none
        TimeRole,      // "오후 1:05"
        NumberRole,    // shown number (the call-back button's hint)
        DialRole,      // the number to dial or register, in its normal form
        SeparatorRole, // false under the last call before a new date
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void clear();
    // Appends the calls of a page (nothing for a lone "null" row) dated against `today`: all its
    // rows, or only those given.
    void appendPage(const ResponseTable &page, const QDate &today);
    void appendPage(const ResponseTable &page, const QDate &today, const QList<int> &rows);
    // Shows or hides the "더보기" row at the end.
    void setMore(bool shown);
    bool moreShown() const { return m_more; }
    Kind kind(int row) const;
    int callCount() const { return m_calls; }

private:
    struct Page {
        ResponseTable table;
        int flag, company, tel, content, time; // columns; the date is the third field
    };
    struct Row {
        quint32 page = 0;
        quint32 row = 0;
        Kind kind = Kind::Call;
    };
    QString cell(const Row &r, int Page::*column) const;

    std::vector<std::shared_ptr<const Page>> m_pages;
    std::vector<Row> m_rows; // without the "더보기" row
    QString m_lastDate;
    QDate m_today;
    bool m_more = false;
    int m_calls = 0;
};

} // namespace tdx
