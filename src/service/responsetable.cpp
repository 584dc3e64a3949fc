#include "service/responsetable.h"

#include "service/request.h"

#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace tdx {

void ResponseTable::clear() {
    m_columns.clear();
    m_columnsMade = true;
    m_names.clear();
    m_nameText.resize(0);
    m_cells.clear();
    m_text.resize(0); // keeps the storage for the next answer
    m_rows = 0;
}

void ResponseTable::reset(const QStringList &columns, int rows) {
    m_names.clear();
    m_nameText.clear();
    for (const QString &name : columns)
        appendColumn(QStringView(name));
    m_columns = columns;
    m_columnsMade = true;
    m_rows = rows;
    m_text.clear();
    m_cells.fill(Cell{}, qsizetype(rows) * columns.size());
}

// Only while the first row is filled, so the cells of that row stay in column order. Each field
// costs the same however many came before it: an answer of one wide row is no slower than the
// same bytes in many rows.
void ResponseTable::appendColumn(QStringView name) {
    m_nameText.append(name);
    nameAdded(name.size());
}

void ResponseTable::appendColumn(QLatin1StringView name) {
    m_nameText.append(name);
    nameAdded(name.size());
}

void ResponseTable::nameAdded(qsizetype length) {
    Q_ASSERT(m_rows <= 1);
    m_names.append(Cell{quint32(m_nameText.size() - length), quint32(length)});
    m_columnsMade = false;
    m_rows = 1;
    m_cells.resize(m_names.size());
}

QStringView ResponseTable::column(int column) const {
    if (column < 0 || column >= m_names.size())
        return {};
    const Cell &c = m_names.at(column);
    return QStringView(m_nameText).mid(c.offset, c.length);
}

const QStringList &ResponseTable::columns() const {
    if (!m_columnsMade) {
        m_columns.clear();
        m_columns.reserve(m_names.size());
        for (int c = 0; c < m_names.size(); ++c)
            m_columns.append(column(c).toString());
        m_columnsMade = true;
    }
    return m_columns;
}

void ResponseTable::setRowCount(int rows) {
    if (rows <= 0) {
        clear();
        return;
    }
    m_rows = rows;
    m_cells.resize(qsizetype(rows) * m_names.size());
}

void ResponseTable::growRows(int rows) {
    if (rows <= m_rows)
        return;
    m_rows = rows;
    m_cells.resize(qsizetype(rows) * m_names.size());
}

int ResponseTable::field_index(const QString &name) const {
    for (int c = 0; c < m_names.size(); ++c)
        if (column(c) == name)
            return c;
    return 0;
}

QStringView ResponseTable::view(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_names.size())
        return {};
    const Cell &c = m_cells.at(qsizetype(row) * m_names.size() + column);
    return QStringView(m_text).mid(c.offset, c.length);
}

QString ResponseTable::value(int row, int column) const {
    return view(row, column).toString();
}

namespace {

// Values of the hex digits, −1 for anything else.
constexpr std::array<signed char, 256> kHex = [] {
    std::array<signed char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[std::size_t(i)] = -1;
    for (int i = 0; i < 10; ++i)
        t[std::size_t('0' + i)] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        t[std::size_t('a' + i)] = static_cast<signed char>(10 + i);
        t[std::size_t('A' + i)] = static_cast<signed char>(10 + i);
    }
    return t;
}();

bool isBlank(char16_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

std::optional<QString> answerCell(QByteArrayView raw) {
    // The JSON text itself may carry bytes that are no UTF-8: as undecodable as escaped ones.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString json = utf8.decode(raw);
    if (utf8.hasError())
        return std::nullopt;
    std::optional<QString> text = decode_value(json);
    if (!text)
        return text;
    text->replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
    *text = text->trimmed();
    text->replace(QLatin1Char('['), QChar(0xFF3B));
    text->replace(QLatin1Char(']'), QChar(0xFF3D));
    return text;
}

// Writes decoded cells straight into the table's text, which keeps its storage from one answer
// to the next and is sized for the whole answer at once (the encoded answer is an upper bound of
// its decoded text).
struct TableWriter {
    TableWriter(ResponseTable &table, qsizetype capacity) : t(table) {
        t.m_text.resize(capacity);
        base = reinterpret_cast<char16_t *>(t.m_text.data());
    }
    ~TableWriter() { t.m_text.resize(used); }

    ResponseTable &t;
    char16_t *base;
    qsizetype used = 0;

    ResponseTable::Cell &cell(int row, int column) {
        return t.m_cells[qsizetype(row) * t.m_names.size() + column];
    }

    void reserve(qsizetype more) {
        if (used + more > t.m_text.size()) {
            t.m_text.resize(used + more + 1024);
            base = reinterpret_cast<char16_t *>(t.m_text.data());
        }
    }

    void put(int row, int column, QStringView text) {
        // Written-out numbers may outgrow their encoded form: make room when needed.
        reserve(text.size());
        ResponseTable::Cell &c = cell(row, column);
        c.offset = quint32(used);
        c.length = quint32(text.size());
        std::copy(text.utf16(), text.utf16() + text.size(), base + used);
        used += text.size();
    }

    // decode_value (form decoding, UTF-8, quote markers), "<br>" → CRLF, trim, brackets →
    // full-width: in one pass for the usual cell; a cell with anything unusual (a marker to
    // replace, blanks at an end, bytes that are no valid UTF-8, bytes that were not escaped) is
    // redone by answerCell, which says what the result must be. False for a malformed escape or
    // bytes that are no UTF-8.
    bool putEncoded(int row, int column, const char *s, qsizetype n) {
        const auto *p = reinterpret_cast<const unsigned char *>(s);
        while (n > 0 && isBlank(p[0])) {
            ++p;
            --n;
        }
        while (n > 0 && isBlank(p[n - 1]))
            --n;
        // n bytes decode to at most n UTF-16 units. The answer's size bounds all cells together
        // only as long as no written-out number outgrew its text, so make sure.
        reserve(n);
        char16_t *const start = base + used;
        char16_t *out = start;
        bool special = false;
        char32_t cp = 0, least = 0;
        int pending = 0; // continuation bytes still expected
        for (qsizetype i = 0; i < n && !special;) {
            unsigned b = p[i];
            if (b == '%') {
                if (i + 1 < n && p[i + 1] == '%') {
                    i += 2;
                } else {
                    if (i + 2 >= n)
                        return false;
                    const int hi = kHex[p[i + 1]], lo = kHex[p[i + 2]];
                    if ((hi | lo) < 0)
                        return false;
                    b = unsigned(hi << 4 | lo);
                    i += 3;
                }
            } else {
                if (b == '+')
                    b = ' ';
                ++i;
                // A byte the service did not escape is a character of the JSON text first
                // (invalid UTF-8 there makes the value undecodable), never part of a sequence
                // with escaped bytes: rare, and left to the reference decoding.
                if (b >= 0x80) {
                    special = true;
                    break;
                }
            }
            if (b < 0x80) {
                if (pending) {
                    special = true; // a sequence cut short
                    break;
                }
                special = b == '&' || b == '<' || b == '[' || b == ']';
                *out++ = char16_t(b);
            } else if ((b & 0xC0) == 0x80) {
                if (!pending) {
                    special = true;
                    break;
                }
                cp = cp << 6 | (b & 0x3F);
                if (--pending == 0) {
                    if (cp < least || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) {
                        special = true; // overlong, a surrogate, or beyond Unicode
                    } else if (cp >= 0x10000) {
                        cp -= 0x10000;
                        *out++ = char16_t(0xD800 + (cp >> 10));
                        *out++ = char16_t(0xDC00 + (cp & 0x3FF));
                    } else {
                        *out++ = char16_t(cp);
                    }
                }
            } else if (pending || b < 0xC2 || b > 0xF4) {
                special = true;
            } else if (b >= 0xF0) {
                cp = b & 0x07;
                pending = 3;
                least = 0x10000;
            } else if (b >= 0xE0) {
                cp = b & 0x0F;
                pending = 2;
                least = 0x800;
            } else {
                cp = b & 0x1F;
                pending = 1;
                least = 0x80;
            }
        }
        special |=
            pending != 0 || (out > start && (QChar::isSpace(start[0]) || QChar::isSpace(out[-1])));
        if (!special) {
            ResponseTable::Cell &target = cell(row, column);
            target.offset = quint32(used);
            target.length = quint32(out - start);
            used += target.length;
            return true;
        }
        const std::optional<QString> text =
            answerCell(QByteArrayView(reinterpret_cast<const char *>(p), n));
        if (!text)
            return false;
        put(row, column, *text);
        return true;
    }
};

namespace {

// Reads the answer as a stream of events (no document is built): the fields of each element of
// "return" go straight into the table.
class FlattenHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FlattenHandler> {
public:
    FlattenHandler(ResponseTable &table, TableWriter &writer, FlattenResult &result)
        : m_table(table), m_writer(writer), m_result(result) {}

    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    bool Key(const char *s, rapidjson::SizeType n, bool) {
        if (m_depth == 1) {
            m_returnNext = n == 6 && std::memcmp(s, "return", 6) == 0;
        } else if (m_depth == 3 && m_filling) {
            if (m_row == 0) {
                const auto *b = reinterpret_cast<const unsigned char *>(s);
                if (std::all_of(b, b + n, [](unsigned char c) { return c < 0x80; }))
                    m_table.appendColumn(QLatin1StringView(s, qsizetype(n)));
                else
                    m_table.appendColumn(QStringView(QString::fromUtf8(s, qsizetype(n))));
            }
        }
        return true;
    }

    bool String(const char *s, rapidjson::SizeType n, bool) {
        return scalar([&] { return m_writer.putEncoded(m_row, m_col, s, qsizetype(n)); });
    }
    bool Null() {
        if (m_depth == 1 && m_returnNext) {
            m_result.outcome = FlattenResult::Outcome::NullReturn;
            return true;
        }
        return scalar([&] {
            m_writer.put(m_row, m_col, u"null");
            return true;
        });
    }
    bool Bool(bool b) {
        return scalar([&] {
            m_writer.put(m_row, m_col, b ? u"true" : u"false");
            return true;
        });
    }
    bool Int(int i) { return number(QString::number(i)); }
    bool Uint(unsigned u) { return number(QString::number(u)); }
    bool Int64(int64_t i) { return number(QString::number(i)); }
    bool Uint64(uint64_t u) { return number(QString::number(u)); }
    bool Double(double d) {
        return number(QString::number(d, 'g', QLocale::FloatingPointShortest));
    }

    int rows() const { return m_rowsSeen; }
    bool sawReturnArray() const { return m_inReturn || m_returnDone; }
    bool rootIsObject() const { return m_rootIsObject; }

private:
    // An answer is an object holding an array of objects of texts: anything much deeper is no
    // answer, and stopping here keeps a hostile nesting from exhausting the stack.
    static constexpr int kMaxDepth = 32;

    bool open(bool object) {
        if (m_depth == 0)
            m_rootIsObject = object;
        if (m_depth >= kMaxDepth)
            return false;
        if (m_depth == 1 && m_returnNext && !object) {
            m_inReturn = true;
        } else if (m_depth == 2 && m_inReturn) {
            elementStarts();
            if (!object)
                failRow(QStringLiteral("row %1 is not an object").arg(m_rowsSeen - 1));
            else if (m_filling)
                beginRow();
        } else if (m_depth == 3 && m_inReturn && m_filling) {
            failRow(QStringLiteral("row %1: a value is no text").arg(m_row));
        }
        ++m_depth;
        return true;
    }
    bool close() {
        --m_depth;
        if (m_depth == 1 && m_inReturn) {
            m_inReturn = false;
            m_returnDone = true;
        }
        if (m_depth == 1)
            m_returnNext = false;
        return true;
    }
    void elementStarts() { ++m_rowsSeen; }
    void beginRow() {
        m_row = m_rowsSeen - 1;
        m_col = 0;
        if (m_row > 0)
            m_table.growRows(m_row + 1);
    }
    void failRow(const QString &why) {
        if (!m_filling)
            return;
        m_filling = false;
        m_result.failedRow = m_rowsSeen - 1;
        m_result.error = why;
    }
    template <typename F> bool scalar(F &&write) {
        if (m_depth == 0) // a bare string, number or literal as the whole answer
            return true;
        if (m_depth == 2 && m_inReturn) { // an element that is no object
            elementStarts();
            failRow(QStringLiteral("row %1 is not an object").arg(m_rowsSeen - 1));
            return true;
        }
        if (m_depth != 3 || !m_inReturn || !m_filling)
            return true;
        if (m_col < m_table.columnCount() && !write())
            failRow(QStringLiteral("row %1: a value cannot be decoded").arg(m_row));
        ++m_col;
        return true;
    }
    bool number(const QString &text) {
        return scalar([&] {
            m_writer.put(m_row, m_col, text);
            return true;
        });
    }

    ResponseTable &m_table;
    TableWriter &m_writer;
    FlattenResult &m_result;
    int m_depth = 0;
    bool m_returnNext = false;
    bool m_inReturn = false;
    bool m_returnDone = false;
    bool m_rootIsObject = false;
    bool m_filling = true;
    int m_rowsSeen = 0;
    int m_row = 0;
    int m_col = 0;
};

} // namespace

namespace {

// "Shorter than 15 characters" counts characters, not the bytes of their UTF-8 form.
bool shorterThan15(const QByteArray &utf8) {
    if (utf8.size() >= 15 * 4)
        return false;
    const auto chars = std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return chars < 15;
}

} // namespace

FlattenResult flatten(QByteArray answer, ResponseTable &table) {
    FlattenResult result;
    table.clear();
    if (shorterThan15(answer) || answer.trimmed().isEmpty())
        return result;

    result.outcome = FlattenResult::Outcome::Rows;
    FlattenResult::Outcome shape = FlattenResult::Outcome::Rows;
    {
        TableWriter writer(table, answer.size());
        FlattenHandler handler(table, writer, result);
        rapidjson::Reader reader;
        // Parsed in place (the answer is ours: taken by value). The handler refuses nesting past
        // a few levels, which bounds the parser's recursion. (Its iterative mode is no way out:
        // in this version it computes an offset from a null stack pointer on every answer.)
        rapidjson::InsituStringStream in(answer.data());
        reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseStopWhenDoneFlag>(in, handler);
        if (reader.HasParseError() || !handler.rootIsObject()) {
            // A JSON array or string is no answer either.
            const bool parsed = !reader.HasParseError();
            table.clear();
            result = {};
            result.outcome = FlattenResult::Outcome::NotJson;
            result.error =
                parsed ? QStringLiteral("not a JSON object")
                       : QString::fromUtf8(rapidjson::GetParseError_En(reader.GetParseErrorCode()));
            return result;
        }
        if (result.outcome == FlattenResult::Outcome::NullReturn) {
            shape = result.outcome;
        } else if (!handler.sawReturnArray()) {
            shape = FlattenResult::Outcome::BadShape;
            result.error = QStringLiteral("no \"return\" array");
        } else if (result.failedRow >= 0) {
            // Only the rows read whole count: an unreadable row and those after it are no
            // answer, whose empty values a caller would take for one.
            table.setRowCount(result.failedRow);
        } else {
            table.growRows(handler.rows());
        }
    }
    if (shape != FlattenResult::Outcome::Rows) {
        table.clear();
        result.outcome = shape;
    }
    return result;
}

} // namespace tdx
