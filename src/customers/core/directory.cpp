/*
 * Builds the phone directory over service answers without copying their fields. append keeps each
 * answer as a shared Page together with the answer's column for each of the 16 directory columns,
 * adds one Ref per row, and indexes the row's six phone numbers by text::phoneKey. cell reads
 * through that mapping and substitutes fixed labels for empty values; edits made with setCell are
 * stored by row and column and take priority. caller uses the phone index, while find, get_mobile
 * and get_bookmark scan every row through cell.
 */
#include "customers/core/directory.h"

#include "service/textutil.h"

namespace tdx {

namespace {

// Field of each column, and the text an empty value shows instead.
struct ColumnSource {
    const char *field;
    const char16_t *fallback;
};
const ColumnSource kSources[PhoneDirectory::kColumns] = {
    {"m_num", nullptr},     {nullptr, u"사업장"},
    {"m_tel", nullptr},     {"m_name_ceo", u"대표자"},
    {"m_hp_ceo", nullptr},  {"m_name", u"담당자"},
    {"m_hp", nullptr},      {"add_name", u"추가번호"},
    {"add_tel", nullptr},   {"add_name_1", u"추가번호2"},
    {"add_tel_1", nullptr}, {"add_name_2", u"추가번호3"},
    {"add_tel_2", nullptr}, {"u_name", nullptr},
    {"m_com", nullptr},     {"m_bookmark", nullptr}};

// The six numbers in the order the ringing alert names callers, each with the column of its name
// (−1: the fixed text "대표번호").
struct NumberSource {
    int number;
    int name;
};
// Each pair is {number column, name column}; for example {6, 5} is m_hp with m_name. The order
// decides which number names the caller when several match.
const NumberSource kNumbers[6] = {{6, 5}, {4, 3}, {2, -1}, {8, 7}, {10, 9}, {12, 11}};

quint64 key(std::size_t row, int column) {
    // row × 16 + column, so row 3, column 15 gives 63. Each cell gets a distinct key because
    // column is below 16.
    return quint64(row) * PhoneDirectory::kColumns + quint64(column);
}

} // namespace

void PhoneDirectory::clear() {
    // Edits and the phone index are cleared together with the rows, so their row numbers never
    // point at newly loaded rows.
    m_pages.clear();
    m_rows.clear();
    m_edits.clear();
    m_phones.clear();
}

void PhoneDirectory::append(const ResponseTable &answer) {
    if (answer.rowCount() == 0)
        return;
    auto page = std::make_shared<Page>();
    page->table = answer; // shares the answer's text
    for (int c = 0; c < kColumns; ++c)
        page->field[c] =
            kSources[c].field ? answer.field_index(QString::fromLatin1(kSources[c].field)) : -1;
    const auto index = quint32(m_pages.size());
    m_pages.push_back(std::move(page));
    for (int r = 0; r < answer.rowCount(); ++r) {
        m_rows.push_back({index, quint32(r)});
        // The row number counts across all pages, not within this answer.
        const auto row = quint32(m_rows.size() - 1);
        for (quint8 n = 0; n < 6; ++n) {
            const QString phone = text::phoneKey(raw(row, kNumbers[n].number));
            // Only the first row that has a phone key keeps it. Within a row, m_hp is tried before
            // m_hp_ceo and the other numbers.
            if (!phone.isEmpty() && !m_phones.contains(phone))
                m_phones.insert(phone, {row, n});
        }
    }
}

// Unlike cell, this ignores edits and fallbacks; the index and caller read through it.
QString PhoneDirectory::raw(std::size_t row, int column) const {
    const Ref &ref = m_rows[row];
    const Page &page = *m_pages[ref.page];
    if (page.field[column] < 0)
        return {};
    return page.table.view(int(ref.row), page.field[column]).toString();
}

PhoneDirectory::Caller PhoneDirectory::caller(const QString &number) const {
    Caller c;
    const QString phone = text::phoneKey(number);
    const auto it = m_phones.constFind(phone);
    // An empty key returns row −1 even if some row happens to index an empty key.
    if (phone.isEmpty() || it == m_phones.constEnd())
        return c;
    const std::size_t row = it->first;
    // Among the row's numbers the first in the naming order that matches gives the name.
    for (const NumberSource &n : kNumbers) {
        // The number column that matched the key is found again by scanning in naming order, since
        // the index stores only the row. Name columns read through raw keep an empty name empty.
        if (text::phoneKey(raw(row, n.number)) != phone)
            continue;
        c.contact = n.name < 0 ? QStringLiteral("대표번호") : raw(row, n.name);
        break;
    }
    c.row = long(row);
    c.company = raw(row, 14);
    c.employee = raw(row, 13);
    return c;
}

QString PhoneDirectory::cell(std::size_t row, int column) const {
    if (row >= m_rows.size() || column < 0 || column >= kColumns)
        return {};
    // The hash lookup is skipped when nothing has been edited.
    if (!m_edits.isEmpty()) {
        const auto edit = m_edits.constFind(key(row, column));
        if (edit != m_edits.constEnd())
            return *edit;
    }
    const Ref &ref = m_rows[row];
    const Page &page = *m_pages[ref.page];
    const ColumnSource &source = kSources[column];
    if (page.field[column] < 0)
        return QString::fromUtf16(source.fallback);
    const QStringView v = page.table.view(int(ref.row), page.field[column]);
    if (v.isEmpty() && source.fallback)
        return QString::fromUtf16(source.fallback);
    return v.toString();
}

void PhoneDirectory::setCell(std::size_t row, int column, const QString &text) {
    // An out-of-range row or column is ignored without notice.
    if (row < m_rows.size() && column >= 0 && column < kColumns)
        m_edits.insert(key(row, column), text);
}

long PhoneDirectory::find(const QString &mNum) const {
    // Each search is a linear scan. Only the cell is trimmed, so mNum must already be trimmed to
    // match.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (cell(i, 0).trimmed() == mNum)
            return long(i);
    return -1;
}

QString PhoneDirectory::get_mobile(const QString &mNum) const {
    const long row = find(mNum);
    if (row < 0)
        return {};
    QStringList parts;
    // Label columns 1, 3, …, 11 each have their number in the next column. Labels come through
    // cell, so fallbacks such as "추가번호" appear in place of empty names.
    for (int label = 1; label <= 11; label += 2) {
        const QString number = cell(std::size_t(row), label + 1);
        if (text::isMobile(number))
            parts << cell(std::size_t(row), label) << number;
    }
    return parts.join(QLatin1Char(','));
}

bool PhoneDirectory::get_bookmark(const QString &marker, const QString &mNum) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (cell(i, 0) == mNum && cell(i, 15).contains(marker))
            return true;
    return false;
}

} // namespace tdx
