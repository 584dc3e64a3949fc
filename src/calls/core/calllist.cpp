/*
 * Fetches the user's call history from the service one page at a time and turns the pages into a
 * flat list model. CallHistory tracks the offset of the last page that arrived, a running total,
 * and the keys of calls already listed, so a call returned again on a later page is dropped.
 * CallListModel keeps each page as a shared table with the positions of the columns it reads. Each
 * list row points into a page and is a date header, a call, or the one trailing "more" row.
 * Callers load through CallHistory, pass page() and newRows() to appendPage, then call setMore;
 * clear and reset start both over.
 */
#include "calls/core/calllist.h"

#include "calls/core/calltext.h"
#include "service/serviceclient.h"
#include "session/appcontext.h"

#include <numeric>

namespace tdx {

namespace {
// Both the date headers and the header-splitting comparison read the date from this position.
constexpr int kDateColumn = 2; // the call date is read by position

bool nullAnswer(const ResponseTable &t) {
    // A single "null" cell is the service's empty answer. It counts as arrived but adds no rows.
    return t.rowCount() == 1 && t.first() == QLatin1String("null");
}

bool callRows(const ResponseTable &t) {
    return t.columns().contains(QLatin1String("c_tel")) &&
           t.columns().contains(QLatin1String("c_flag"));
}
} // namespace

CallHistory::CallHistory(AppContext &ctx) : m_ctx(ctx) {}

// With anything other than exactly one row the caller keeps its old total. A lone cell of "35"
// gives 35, while "abc" or "-2" gives 0.
std::optional<int> CallHistory::totalOf(const ResponseTable &answer) {
    if (answer.rowCount() != 1)
        return std::nullopt;
    bool ok = false;
    const int n = answer.first().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

void CallHistory::reset() {
    m_page = {};
    m_newRows.clear();
    m_listed.clear();
    m_arrived = false;
    m_total = 0;
    m_offset = 0;
    m_loaded = 0;
    m_fetched = 0;
}

bool CallHistory::loadFirst() {
    reset();
    return load(0);
}

bool CallHistory::loadMore() {
    // The next page starts kPageSize past the last page that arrived. Before any page has arrived
    // since reset, it starts at 0.
    return load(m_arrived ? m_offset + kPageSize : 0);
}

QString CallHistory::callKey(const ResponseTable &page, int row) {
    // The service's number of the call when it gives one, else everything the row says.
    const int number = page.columns().indexOf(QStringLiteral("c_num"));
    if (number >= 0 && !page.view(row, number).isEmpty())
        return page.value(row, number);
    QStringList cells;
    for (int c = 0; c < page.columnCount(); ++c)
        cells << page.value(row, c);
    // The unit separator keeps cell boundaries in the key, so "ab","c" and "a","bc" stay distinct.
    return cells.join(QChar(0x1f));
}

bool CallHistory::load(int offset) {
    // Page and new rows are cleared first, so a failed load leaves nothing to append.
    m_page = {};
    m_newRows.clear();
    bool arrived = false;
    m_ctx.mainFrm().guard(QStringLiteral("get_callhistory_data"), [&] {
        struct Loading {
            ViewState &view;
            // The indicator is hidden on every way out of the lambda, the early return included.
            explicit Loading(ViewState &v) : view(v) { view.showLoading(); }
            ~Loading() { view.hideLoading(); }
        } loading(m_ctx.view);
        const QString user = m_ctx.session.user.number;
        const ResponseTable total = m_ctx.service.send(
            operation(QStringLiteral("callhistory_total")), {{QStringLiteral("u_num"), user}});
        if (const auto n = totalOf(total))
            m_total = *n;
        const ResponseTable page = m_ctx.service.send(
            operation(QStringLiteral("callhistory")),
            {{QStringLiteral("u_num"), user}, {QStringLiteral("offSet"), QString::number(offset)}});
        // No answer, or one without the calls' fields (an error row): the page did not arrive.
        if (page.rowCount() == 0 || (!nullAnswer(page) && !callRows(page)))
            return;
        arrived = true;
        m_arrived = true;
        m_offset = offset;
        m_fetched = offset;
        if (!nullAnswer(page)) {
            m_page = page;
            for (int r = 0; r < page.rowCount(); ++r) {
                const QString key = callKey(page, r);
                // A row whose key was listed from an earlier page is skipped, so each call appears
                // once.
                if (m_listed.contains(key))
                    continue;
                m_listed.insert(key);
                m_newRows << r;
            }
            m_loaded += int(m_newRows.size());
            // m_fetched ends at offset plus the rows received, duplicates included, while m_loaded
            // counts only calls actually listed.
            m_fetched += page.rowCount();
        }
    });
    return arrived;
}

// ---------------------------------------------------------------- the model

int CallListModel::rowCount(const QModelIndex &parent) const {
    // The "more" row is one extra row after all pages' rows.
    return parent.isValid() ? 0 : int(m_rows.size()) + (m_more ? 1 : 0);
}

CallListModel::Kind CallListModel::kind(int row) const {
    // Any row past m_rows can only be the "more" row.
    return std::size_t(row) < m_rows.size() ? m_rows[std::size_t(row)].kind : Kind::More;
}

QString CallListModel::cell(const Row &r, int Page::*column) const {
    const Page &p = *m_pages[r.page];
    // The pointer to member selects which stored column position of the row's page to read.
    return p.table.value(int(r.row), p.*column);
}

QVariant CallListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Kind k = kind(index.row());
    if (role == KindRole)
        return int(k);
    if (k == Kind::More)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("더보기")) : QVariant();
    const Row &r = m_rows[std::size_t(index.row())];
    if (k == Kind::Header) {
        if (role != Qt::DisplayRole)
            return {};
        const Page &p = *m_pages[r.page];
        return calltext::dateHeader(p.table.value(int(r.row), kDateColumn), m_today);
    }
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return calltext::callerLine(cell(r, &Page::company), cell(r, &Page::tel));
    case NewNumberRole:
        return cell(r, &Page::company).isEmpty();
    case PictureRole:
        return calltext::directionPicture(cell(r, &Page::flag));
    case MemoRole:
        // The memo shows for calls the service gave a time.
        return cell(r, &Page::time).isEmpty() ? QString()
                                              : calltext::memoLine(cell(r, &Page::content));
    case Qt::ToolTipRole:
        return calltext::memoHint(cell(r, &Page::content));
    case TimeRole:
        return calltext::twelveHourTime(cell(r, &Page::time));
    case NumberRole:
        return calltext::shownNumber(cell(r, &Page::tel));
    case DialRole:
        return calltext::dialledNumber(cell(r, &Page::tel));
    case SeparatorRole: {
        const int next = index.row() + 1;
        // The last call, or one followed by a date header, draws no separator line.
        return next >= int(m_rows.size()) || m_rows[std::size_t(next)].kind != Kind::Header;
    }
    default:
        return {};
    }
}

void CallListModel::clear() {
    beginResetModel();
    m_pages.clear();
    m_rows.clear();
    // Capacity is released too, and the last date is cleared so the next page opens with a header.
    m_rows.shrink_to_fit();
    m_lastDate.clear();
    m_more = false;
    m_calls = 0;
    endResetModel();
}

void CallListModel::appendPage(const ResponseTable &table, const QDate &today) {
    QList<int> all(table.rowCount());
    // All rows of the table, 0 to rowCount-1, in order.
    std::iota(all.begin(), all.end(), 0);
    appendPage(table, today, all);
}

void CallListModel::appendPage(const ResponseTable &table, const QDate &today,
                               const QList<int> &rows) {
    // With no rows to add, no page is stored and the view is not notified.
    if (rows.isEmpty() || nullAnswer(table))
        return;
    m_today = today;
    auto page = std::make_shared<Page>();
    page->table = table; // shares the answer's text
    page->flag = table.field_index(QStringLiteral("c_flag"));
    page->company = table.field_index(QStringLiteral("c_com"));
    page->tel = table.field_index(QStringLiteral("c_tel"));
    page->content = table.field_index(QStringLiteral("c_content"));
    page->time = table.field_index(QStringLiteral("c_date_m"));
    const auto p = quint32(m_pages.size());
    m_pages.push_back(std::move(page));

    // The first pass counts exactly what the second will insert, because beginInsertRows needs the
    // range before m_rows changes. With a last date A and rows dated A, B, B it counts 1+2+1 = 4.
    int added = 0;
    QString last = m_lastDate;
    for (int r : rows) {
        const QStringView date = table.view(r, kDateColumn);
        added += date != last ? 2 : 1;
        if (date != last)
            last = date.toString();
    }
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + added - 1);
    for (int r : rows) {
        const QStringView date = table.view(r, kDateColumn);
        if (date != m_lastDate) {
            m_lastDate = date.toString();
            m_rows.push_back({p, quint32(r), Kind::Header});
        }
        m_rows.push_back({p, quint32(r), Kind::Call});
    }
    m_calls += int(rows.size());
    endInsertRows();
    // The call above a new date loses its separator.
    if (first > 0 && m_rows[std::size_t(first)].kind == Kind::Header)
        Q_EMIT dataChanged(index(first - 1), index(first - 1), {SeparatorRole});
}

void CallListModel::setMore(bool shown) {
    if (shown == m_more)
        return;
    // The "more" row always sits at index m_rows.size(), so it is the single row inserted or
    // removed.
    const int at = int(m_rows.size());
    if (shown) {
        beginInsertRows({}, at, at);
        m_more = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, at, at);
        m_more = false;
        endRemoveRows();
    }
}

} // namespace tdx
