/*
 * Reads one sheet of a spreadsheet into a Sheet of 1-based rows and columns of text, refusing
 * input that exceeds the given Limits. Names ending in .xls go through FreeXL. Other files are
 * opened as zip archives by a small central-directory reader over zlib, and their workbook,
 * relationships, shared strings and styles are read in turn to find the active sheet's part, its
 * string table and which styles show dates. A tag scanner walks each XML part without building a
 * tree, and scanSheet turns each cell into text by its type. One byte budget is shared by every
 * inflated part, and each failure becomes one of a few fixed messages.
 */
#include "xlsxreader.h"

#include <zlib.h>

#include <freexl.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QTime>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

namespace tdx::xlsx {

// Rows never stored and columns outside 1 to the row's length give an empty string, so unset cells
// read the same as blank ones.
QString Sheet::cell(int row, int column) const {
    const auto it = m_rows.constFind(row);
    if (it == m_rows.cend() || column < 1 || column > it->size())
        return {};
    return it->at(column - 1);
}

// Empty text is never stored, so m_cells counts only non-empty cells and a blank cell never grows
// a row. column must be at least 1; the row's list is padded with empty strings up to it, and
// overwriting a filled cell leaves the count unchanged.
void Sheet::set(int row, int column, const QString &text) {
    if (text.isEmpty())
        return;
    QStringList &cells = m_rows[row];
    while (cells.size() < column)
        cells.append(QString());
    if (cells[column - 1].isEmpty())
        ++m_cells;
    cells[column - 1] = text;
    // m_lastRow only grows, tracking the highest row that has received text.
    m_lastRow = std::max(m_lastRow, row);
}

namespace {

// One tag of the XML as the scanner sees it: the local name (prefix dropped), its attribute
// bytes, and where the text after it starts.
struct Tag {
    QByteArrayView name;
    QByteArrayView attrs;
    // True for </x>; the name is then read from after the slash.
    bool closing = false;
    bool empty = false; // <x/>
    qsizetype end = 0;  // just past '>'
};

qsizetype findFrom(QByteArrayView data, qsizetype from, QByteArrayView what) {
    return data.indexOf(what, from);
}

// The next element tag at or after pos; comments, processing instructions and declarations are
// passed over. False at the end of the data or on a tag that never closes.
bool nextTag(QByteArrayView data, qsizetype &pos, Tag &tag) {
    const qsizetype n = data.size();
    const char *d = data.data();
    for (;;) {
        const qsizetype lt = data.indexOf('<', pos);
        if (lt < 0 || lt + 1 >= n)
            return false;
        const char c = d[lt + 1];
        // '<?' and '<!' open something other than an element; comments and CDATA run to their own
        // terminators so a '>' inside them does not end them early, and everything inside is
        // passed over.
        if (c == '?' || c == '!') {
            qsizetype close;
            if (data.sliced(lt).startsWith("<!--"))
                close = findFrom(data, lt + 4, "-->"), close = close < 0 ? -1 : close + 3;
            else if (data.sliced(lt).startsWith("<![CDATA["))
                close = findFrom(data, lt + 9, "]]>"), close = close < 0 ? -1 : close + 3;
            else
                close = data.indexOf('>', lt), close = close < 0 ? -1 : close + 1;
            if (close < 0)
                return false;
            pos = close;
            continue;
        }
        qsizetype p = lt + 1;
        tag.closing = d[p] == '/';
        if (tag.closing)
            ++p;
        const qsizetype nameStart = p;
        // The name ends at '>', '/' or whitespace, so "<row/>" gives the name "row".
        while (p < n && d[p] != '>' && d[p] != '/' && d[p] != ' ' && d[p] != '\t' && d[p] != '\r' &&
               d[p] != '\n')
            ++p;
        QByteArrayView name = data.sliced(nameStart, p - nameStart);
        // Namespace prefixes are dropped, so "x:c" and "c" both match "c".
        if (const qsizetype colon = name.lastIndexOf(':'); colon >= 0)
            name = name.sliced(colon + 1);
        tag.name = name;
        const qsizetype attrStart = p;
        char quote = 0;
        // A '>' inside a quoted attribute value does not end the tag; the opening quote character
        // is remembered until it recurs.
        while (p < n) {
            const char ch = d[p];
            if (quote) {
                if (ch == quote)
                    quote = 0;
            } else if (ch == '"' || ch == '\'') {
                quote = ch;
            } else if (ch == '>') {
                break;
            }
            ++p;
        }
        // Running off the end without a '>' means an unclosed tag, which ends the whole scan.
        if (p >= n)
            return false;
        // A '/' just before '>' marks <x/>; it is cut from attrs so attribute parsing never sees
        // it.
        tag.empty = p > attrStart && d[p - 1] == '/';
        tag.attrs = data.sliced(attrStart, p - attrStart - (tag.empty ? 1 : 0));
        tag.end = p + 1;
        pos = tag.end;
        return true;
    }
}

// An attribute's raw value by its local name; prefixed names match on the part after ':' only
// when wantPrefixed is set (r:id and the like).
std::optional<QByteArrayView> attribute(QByteArrayView attrs, QByteArrayView name,
                                        bool wantPrefixed = false) {
    qsizetype p = 0;
    const qsizetype n = attrs.size();
    while (p < n) {
        while (p < n &&
               (attrs[p] == ' ' || attrs[p] == '\t' || attrs[p] == '\r' || attrs[p] == '\n'))
            ++p;
        const qsizetype start = p;
        // The key ends at '=' or a space; whatever lies between it and the opening quote is
        // skipped, so "a = 'b'" also parses.
        while (p < n && attrs[p] != '=' && attrs[p] != ' ')
            ++p;
        QByteArrayView key = attrs.sliced(start, p - start);
        while (p < n && attrs[p] != '"' && attrs[p] != '\'')
            ++p;
        // No opening quote left means there are no more attributes.
        if (p >= n)
            return std::nullopt;
        const char quote = attrs[p++];
        const qsizetype valueStart = p;
        while (p < n && attrs[p] != quote)
            ++p;
        const QByteArrayView value = attrs.sliced(valueStart, p - valueStart);
        ++p;
        // Unprefixed keys match only when wantPrefixed is false and prefixed keys only when it is
        // true, so a lookup of "id" with wantPrefixed finds r:id but never a plain id. Values come
        // back raw, with entities undecoded.
        const qsizetype colon = key.indexOf(':');
        if (colon < 0 ? (!wantPrefixed && key == name)
                      : (wantPrefixed && key.sliced(colon + 1) == name))
            return value;
    }
    return std::nullopt;
}

// The text that follows a tag up to the next '<'.
QByteArrayView textAfter(QByteArrayView data, const Tag &tag) {
    // The text is raw, with entities left for xmlText; with no later '<' it runs to the end of the
    // data.
    const qsizetype lt = data.indexOf('<', tag.end);
    return data.sliced(tag.end, (lt < 0 ? data.size() : lt) - tag.end);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendCodePoint(QString &out, char32_t cp) {
    // Code point 0 and values past U+10FFFF are dropped; others, including ones above U+FFFF, are
    // added through fromUcs4 as UTF-16.
    if (cp == 0 || cp > 0x10FFFF)
        return;
    const char32_t one[1] = {cp};
    out += QString::fromUcs4(one, 1);
}

// "_xHHHH_" escapes written for characters XML cannot carry (and "_x005F_" for a literal "_").
QString unescapeOoxml(const QString &text) {
    // Text without "_x" is returned as it is, without a new string being built.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is seven characters: '_', 'x', four hex digits and '_'; "a_x000D_b" becomes a,
        // carriage return, b. A sequence whose digits fail to parse is copied one character at a
        // time.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint cp = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                // Four hex digits always fit in one UTF-16 unit.
                out += QChar(char16_t(cp));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// 1-based column and row of a reference such as "AB12"; 0 where a part is missing.
void splitReference(QByteArrayView ref, int &column, int &row) {
    column = 0;
    row = 0;
    qsizetype i = 0;
    // At most four letters count toward the column; "AB12" gives A = 1, then 1 * 26 + 2 = 28, and
    // row 12.
    while (i < ref.size() && i < 4 && ref[i] >= 'A' && ref[i] <= 'Z')
        column = column * 26 + (ref[i++] - 'A' + 1);
    // A letter run followed by anything but a digit, such as a fifth letter in "ABCDE1" or the '-'
    // in "A-1", leaves column 0; letters alone, as in "AB", keep their column with row 0.
    if (i < ref.size() && (ref[i] < '0' || ref[i] > '9'))
        column = 0;
    // Digits stop being added once row passes 10,000,000, so a long digit string cannot overflow
    // int before the caller's row check.
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && row <= 10000000)
        row = row * 10 + (ref[i++] - '0');
}

// An empty view, a leading '+' or an out-of-range value all give 0; trailing non-digits after a
// valid prefix are ignored, so "12abc" gives 12.
int toInt(QByteArrayView v) {
    int value = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), value);
    return r.ec == std::errc() ? value : 0;
}

// Missing is kept apart from Unreadable so callers can treat optional parts as absent rather than
// broken.
enum class Failure { None, Missing, Unreadable, TooLarge, TooManyRows, CellTooLong };

// None, Missing and Unreadable all fall to the unreadable message.
QString messageOf(Failure f) {
    switch (f) {
    case Failure::TooLarge:
        return QString::fromUtf16(kTooLarge);
    case Failure::TooManyRows:
        return QString::fromUtf16(kTooManyRows);
    case Failure::CellTooLong:
        return QString::fromUtf16(kCellTooLong);
    default:
        return QString::fromUtf16(kUnreadable);
    }
}

// Assembles bytes little-endian, from the highest address down; bytes 01 02 give 0x0201.
quint64 le(const uchar *p, int bytes) {
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The entries of a zip file from its central directory. The libraries that read zip files
// carry their own copies of the same zip code under the same names as the one libxlsxwriter
// (the notice export) uses, so this process reads zip files through zlib alone.
class Zip {
public:
    // One central-directory record: flag bit 0 marks encryption, method 0 is stored and 8 is
    // deflate, and offset points at the entry's local header.
    struct Entry {
        QByteArray name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint64 csize = 0;
        quint64 usize = 0;
        quint64 offset = 0;
    };

    // Failure::None, Unreadable, or TooLarge when there are more entries than allowed.
    Failure open(const QString &path, int maxEntries) {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return Failure::Unreadable;
        const qint64 size = m_file.size();
        // The end-of-central-directory record is 22 bytes and may be followed by a comment of up
        // to 65535 bytes, so it must lie within this tail.
        const qint64 tailSize = std::min<qint64>(size, 65535 + 22);
        if (tailSize < 22 || !m_file.seek(size - tailSize))
            return Failure::Unreadable;
        const QByteArray tail = m_file.read(tailSize);
        // The last signature match, the one nearest the end of the file, is taken.
        qsizetype at = tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
        if (at < 0 || at + 22 > tail.size())
            return Failure::Unreadable;
        const auto *e = reinterpret_cast<const uchar *>(tail.constData() + at);
        // The total entry count, directory size and directory offset sit at bytes 10, 12 and 16 of
        // the record.
        quint64 count = le(e + 10, 2);
        quint64 cdSize = le(e + 12, 4);
        quint64 cdOffset = le(e + 16, 4);
        if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
            // Zip64: the locator just before points at the larger record.
            if (at < 20)
                return Failure::Unreadable;
            const auto *loc = e - 20;
            // The locator's signature is checked and its 8-byte field at offset 8 gives the Zip64
            // record's position; that record holds 8-byte count, size and offset at 32, 40 and 48.
            if (le(loc, 4) != 0x07064b50 || !m_file.seek(qint64(le(loc + 8, 8))))
                return Failure::Unreadable;
            const QByteArray z = m_file.read(56);
            const auto *r = reinterpret_cast<const uchar *>(z.constData());
            if (z.size() < 56 || le(r, 4) != 0x06064b50)
                return Failure::Unreadable;
            count = le(r + 32, 8);
            cdSize = le(r + 40, 8);
            cdOffset = le(r + 48, 8);
        }
        // The count is checked before any of the directory is read.
        if (count > quint64(maxEntries))
            return Failure::TooLarge;
        // Written as cdOffset > size - cdSize so the sum cannot overflow; the directory must lie
        // wholly inside the file.
        if (cdSize > quint64(size) || cdOffset > quint64(size) - cdSize ||
            !m_file.seek(qint64(cdOffset)))
            return Failure::Unreadable;
        const QByteArray cd = m_file.read(qint64(cdSize));
        const auto *p = reinterpret_cast<const uchar *>(cd.constData());
        qsizetype pos = 0;
        // Each header is 46 fixed bytes followed by its name, extra field and comment; both the
        // fixed part and the variable lengths are checked against the bytes actually read.
        for (quint64 i = 0; i < count; ++i) {
            if (pos + 46 > cd.size() || le(p + pos, 4) != 0x02014b50)
                return Failure::Unreadable;
            const uchar *h = p + pos;
            Entry entry;
            entry.flags = quint16(le(h + 8, 2));
            entry.method = quint16(le(h + 10, 2));
            entry.crc = quint32(le(h + 16, 4));
            entry.csize = le(h + 20, 4);
            entry.usize = le(h + 24, 4);
            entry.offset = le(h + 42, 4);
            const qsizetype nameLength = qsizetype(le(h + 28, 2));
            const qsizetype extraLength = qsizetype(le(h + 30, 2));
            const qsizetype commentLength = qsizetype(le(h + 32, 2));
            if (pos + 46 + nameLength + extraLength + commentLength > cd.size())
                return Failure::Unreadable;
            entry.name = cd.mid(pos + 46, nameLength);
            // Zip64 sizes and offset, in this order, for each field that overflowed.
            qsizetype x = pos + 46 + nameLength;
            const qsizetype extraEnd = x + extraLength;
            while (x + 4 <= extraEnd) {
                const quint64 id = le(p + x, 2);
                const qsizetype length = qsizetype(le(p + x + 2, 2));
                // Only extra field id 1 carries Zip64 values; other ids are stepped over by their
                // length.
                if (id == 1) {
                    qsizetype f = x + 4;
                    for (quint64 *field : {&entry.usize, &entry.csize, &entry.offset}) {
                        // A field is replaced only when its 32-bit value was all ones and 8 more
                        // bytes remain in this extra record.
                        if (*field == 0xFFFFFFFF && f + 8 <= x + 4 + length) {
                            *field = le(p + f, 8);
                            f += 8;
                        }
                    }
                }
                x += 4 + length;
            }
            m_entries.append(entry);
            pos += 46 + nameLength + extraLength + commentLength;
        }
        return Failure::None;
    }

    const QList<Entry> &entries() const { return m_entries; }

    // Inflates one entry; the budget is what may still be inflated in this file. An entry that
    // inflates to more than its directory says, or whose check sum differs, is unreadable.
    Failure read(const QString &name, qint64 &budget, QByteArray &out) {
        out.clear();
        const QByteArray wanted = name.toUtf8();
        const Entry *entry = nullptr;
        // Names compare without regard to case, and the first match wins.
        for (const Entry &e : m_entries)
            if (e.name.compare(wanted, Qt::CaseInsensitive) == 0) {
                entry = &e;
                break;
            }
        if (!entry)
            return Failure::Missing;
        // An entry declaring more than the remaining budget is refused before any of its bytes is
        // read.
        if (entry->usize > quint64(budget))
            return Failure::TooLarge;
        // Encrypted entries and methods other than stored and deflate are refused.
        if ((entry->flags & 1) || (entry->method != 0 && entry->method != 8))
            return Failure::Unreadable;
        if (!m_file.seek(qint64(entry->offset)))
            return Failure::Unreadable;
        const QByteArray local = m_file.read(30);
        const auto *l = reinterpret_cast<const uchar *>(local.constData());
        // Data starts after the 30-byte local header plus its own name and extra lengths, which
        // may differ from those in the central directory.
        if (local.size() < 30 || le(l, 4) != 0x04034b50 ||
            !m_file.seek(qint64(entry->offset) + 30 + qint64(le(l + 26, 2)) +
                         qint64(le(l + 28, 2))))
            return Failure::Unreadable;
        out.reserve(qsizetype(entry->usize));
        quint64 left = entry->csize;
        uLong crc = crc32(0, nullptr, 0);
        z_stream z = {};
        // Negative window bits ask zlib for raw deflate data, which is how zip stores it, with no
        // zlib header.
        if (entry->method == 8 && inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return Failure::Unreadable;
        // inflateEnd runs on every return path once the stream is set up; for stored entries the
        // pointer is null, so nothing runs.
        const std::unique_ptr<z_stream, int (*)(z_stream *)> end(entry->method == 8 ? &z : nullptr,
                                                                 inflateEnd);
        char in[1 << 16];
        char buffer[1 << 16];
        // An empty stored entry counts as finished at once and skips the loop.
        bool finished = entry->method == 0 && left == 0;
        while (left > 0 && !finished) {
            const qint64 got = m_file.read(in, qint64(std::min<quint64>(left, sizeof in)));
            if (got <= 0)
                return Failure::Unreadable;
            left -= quint64(got);
            // Every output chunk passes through here: the running total may not pass the declared
            // size, the shared budget shrinks by each chunk, and the CRC-32 is updated as the
            // chunk is appended.
            const auto append = [&](const char *data, qint64 n) {
                if (quint64(out.size()) + quint64(n) > entry->usize)
                    return Failure::Unreadable;
                if (n > budget)
                    return Failure::TooLarge;
                budget -= n;
                crc = crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(n));
                out.append(data, n);
                return Failure::None;
            };
            if (entry->method == 0) {
                if (const Failure f = append(in, got); f != Failure::None)
                    return f;
                finished = left == 0;
                continue;
            }
            z.next_in = reinterpret_cast<Bytef *>(in);
            z.avail_in = uInt(got);
            // Inflate repeats while input remains or while the last call filled the whole output
            // buffer, since more output may then be pending.
            while ((z.avail_in > 0 || z.avail_out == 0) && !finished) {
                z.next_out = reinterpret_cast<Bytef *>(buffer);
                z.avail_out = sizeof buffer;
                const int rc = inflate(&z, Z_NO_FLUSH);
                if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                    return Failure::Unreadable;
                if (const Failure f = append(buffer, qint64(sizeof buffer - z.avail_out));
                    f != Failure::None)
                    return f;
                finished = rc == Z_STREAM_END;
                // Z_BUF_ERROR with output space left means zlib needs more input, so the outer
                // loop reads the next chunk.
                if (rc == Z_BUF_ERROR && z.avail_out != 0)
                    break;
            }
        }
        // The stream must have ended, its length must equal the directory's size exactly, and the
        // CRC-32 must agree.
        if (!finished || quint64(out.size()) != entry->usize || crc != entry->crc)
            return Failure::Unreadable;
        return Failure::None;
    }

private:
    QFile m_file;
    QList<Entry> m_entries;
};

// A part name from a relationship target, relative to "xl/" unless it starts at the root.
QString partName(QByteArrayView target) {
    QString t = QString::fromUtf8(target);
    // Relative targets resolve against "xl": "worksheets/sheet2.xml" gives
    // "xl/worksheets/sheet2.xml", "../docProps/a.xml" gives "docProps/a.xml", and "/xl/x.xml"
    // gives "xl/x.xml".
    QStringList parts = t.startsWith(u'/') ? QStringList() : QStringList{QStringLiteral("xl")};
    for (const QString &p : t.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String("."))
            parts.append(p);
    }
    return parts.join(u'/');
}

// The defaults are kept when the workbook or its relationships are missing or name no such part;
// date1904 selects the base date for date serials.
struct Parts {
    QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    QString strings = QStringLiteral("xl/sharedStrings.xml");
    QString styles = QStringLiteral("xl/styles.xml");
    bool date1904 = false;
};

// The active sheet's part and the shared strings' part as the workbook names them.
Parts findParts(QByteArrayView workbook, QByteArrayView rels) {
    Parts parts;
    QHash<QByteArray, QString> targets;
    qsizetype pos = 0;
    Tag tag;
    // Relationships are read first so that each sheet's r:id can be looked up in targets; a later
    // duplicate Id replaces an earlier one.
    while (nextTag(rels, pos, tag)) {
        if (tag.closing || tag.name != "Relationship")
            continue;
        const auto id = attribute(tag.attrs, "Id");
        const auto target = attribute(tag.attrs, "Target");
        const auto type = attribute(tag.attrs, "Type");
        if (!id || !target)
            continue;
        targets.insert(id->toByteArray(), partName(*target));
        // The Type URI is matched by its ending only.
        if (type && type->endsWith("/sharedStrings"))
            parts.strings = partName(*target);
        if (type && type->endsWith("/styles"))
            parts.styles = partName(*target);
    }
    int active = 0;
    QList<QByteArray> sheetIds;
    pos = 0;
    while (nextTag(workbook, pos, tag)) {
        if (tag.closing)
            continue;
        if (tag.name == "workbookPr") {
            const auto d = attribute(tag.attrs, "date1904");
            // Only "1" and "true" turn on the 1904 date system.
            parts.date1904 = d && (*d == "1" || *d == "true");
        } else if (tag.name == "workbookView") {
            // A missing or unparsable activeTab leaves 0, the first sheet.
            if (const auto tab = attribute(tag.attrs, "activeTab"))
                active = toInt(*tab);
        } else if (tag.name == "sheet") {
            // Sheets without an r:id still get an empty entry, so list positions stay aligned with
            // activeTab.
            const auto id = attribute(tag.attrs, "id", true);
            sheetIds.append(id ? id->toByteArray() : QByteArray());
        }
    }
    // activeTab counts sheets in workbook order; an out-of-range tab or an unknown id falls back
    // to the first sheet, and then to the default part name.
    if (active >= 0 && active < sheetIds.size() && targets.contains(sheetIds[active]))
        parts.sheet = targets.value(sheetIds[active]);
    else if (!sheetIds.isEmpty() && targets.contains(sheetIds.first()))
        parts.sheet = targets.value(sheetIds.first());
    return parts;
}

// Whether a number format shows a date or a time: built-in ids of dates and times (with the
// Korean ones), or a format code with a date or time letter outside quotes, brackets and escapes.
bool isDateFormat(int id, QByteArrayView code) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58))
        return true;
    // Example: "yyyy-mm-dd" is a date at its first 'y'; "0.00;[Red]-0.00" is not, because the
    // first section ends at ';' with no date letter, and "[Red]0" skips its bracket so the 'd' in
    // Red is never tested.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const qsizetype close = code.indexOf('"', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == '[') {
            const qsizetype close = code.indexOf(']', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == ';') {
            break; // the first section decides
        } else if (QByteArrayView("dDyYhHsS").contains(c)) {
            return true;
        }
    }
    return false;
}

// For each cell style (the "s" of a cell), whether it shows a date.
QList<bool> dateStyles(QByteArrayView data) {
    QHash<int, bool> custom;
    QList<bool> out;
    qsizetype pos = 0;
    Tag tag;
    bool inCellXfs = false;
    while (nextTag(data, pos, tag)) {
        // Only xf elements inside cellXfs are counted, so list index n is the style a cell names
        // with s="n"; an empty <cellXfs/> never opens the section.
        if (tag.name == "cellXfs") {
            inCellXfs = !tag.closing && !tag.empty;
        } else if (tag.name == "numFmt" && !tag.closing) {
            // Custom formats are keyed by id and override a built-in id of the same number; their
            // code is entity-decoded first, and id 0 falls in no built-in range, so the code alone
            // decides.
            const int id = toInt(attribute(tag.attrs, "numFmtId").value_or(QByteArrayView()));
            const QByteArray code =
                xmlText(attribute(tag.attrs, "formatCode").value_or(QByteArrayView()).toByteArray())
                    .toUtf8();
            custom.insert(id, isDateFormat(0, code));
        } else if (tag.name == "xf" && !tag.closing && inCellXfs) {
            const int id = toInt(attribute(tag.attrs, "numFmtId").value_or(QByteArrayView()));
            // Ids with no custom entry are judged by the built-in table alone.
            out.append(custom.contains(id) ? custom.value(id) : isDateFormat(id, {}));
        }
    }
    return out;
}

// A date serial as text: "2024-03-05", with the time when it has one, a time alone below 1.
QString dateText(double serial, bool date1904) {
    // Serials outside the accepted range are shown as plain numbers.
    if (serial < 0 || serial > 2958466)
        return numberText(QByteArray::number(serial, 'g', 17));
    // Rounding to whole seconds before splitting means 0.99999999 becomes the next day rather than
    // 23:59:59.
    const qint64 seconds = qint64(std::llround(serial * 86400.0));
    const qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    // Serial 0 in the 1900 system is shown as day 0 of January, "1900-01-00".
    if (!date1904 && days == 0 && seconds % 86400 == 0)
        return QStringLiteral("1900-01-00");
    // In the 1900 system a fraction below 1 is a time alone: 0.25 gives "06:00:00".
    if (days == 0 && !date1904)
        return time.toString(QStringLiteral("hh:mm:ss"));
    // 1900 counts a 29 February that never was (serial 60).
    QDate date = date1904 ? QDate(1904, 1, 1).addDays(days)
                          : (days < 60 ? QDate(1899, 12, 31).addDays(days)
                                       : QDate(1899, 12, 30).addDays(days));
    // Serial 60 has no real date, so its fixed text is returned; serials above it count from one
    // day earlier, so 45356.5 gives "2024-03-05 12:00:00".
    if (!date1904 && days == 60)
        return QStringLiteral("1900-02-29");
    const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
    // The time is appended only when seconds are left over; in the 1904 system day 0 is
    // "1904-01-01" rather than a bare time.
    return seconds % 86400 ? d + u' ' + time.toString(QStringLiteral("hh:mm:ss")) : d;
}

// Decodes entities in raw cell text and checks the result against maxCellChars; with a cap of 100,
// more than 1000 raw bytes are refused before decoding, and the cap is applied again in characters
// afterwards.
Failure checkedText(QByteArrayView raw, const Limits &limits, QString &out) {
    // A character takes at most a few bytes or one entity; this refuses without decoding.
    if (raw.size() > qsizetype(limits.maxCellChars) * 10)
        return Failure::CellTooLong;
    out = xmlText(raw.toByteArray());
    return out.size() > limits.maxCellChars ? Failure::CellTooLong : Failure::None;
}

// A <t> run added to the text of its cell, which stays within the cell's cap.
Failure appendRun(QByteArrayView raw, const Limits &limits, QString &cell) {
    QString text;
    if (const Failure f = checkedText(raw, limits, text); f != Failure::None)
        return f;
    cell += text;
    // The cap applies to the joined runs, not just the newest one, so many short runs cannot build
    // an overlong cell.
    return cell.size() > limits.maxCellChars ? Failure::CellTooLong : Failure::None;
}

// The text runs of <si> or <is>: every <t>, except the phonetic guides in <rPh>.
Failure sharedStrings(QByteArrayView data, const Limits &limits, QStringList &out) {
    qsizetype pos = 0;
    Tag tag;
    QString current;
    int phonetic = 0;
    while (nextTag(data, pos, tag)) {
        // Each <si>, opening or closing, resets the buffer, and the closing or self-closing form
        // appends it first, so an empty <si/> still takes a slot and list positions keep matching
        // the indexes that cells use.
        if (tag.name == "si") {
            if (tag.closing || tag.empty) {
                if (current.size() > limits.maxCellChars)
                    return Failure::CellTooLong;
                // maxStrings bounds how many entries are kept.
                if (out.size() >= limits.maxStrings)
                    return Failure::TooLarge;
                // The _xHHHH_ escapes are undone once per whole string, after all of its runs are
                // joined.
                out.append(unescapeOoxml(current));
            }
            current.clear();
            phonetic = 0;
        } else if (tag.name == "rPh" && !tag.empty) {
            // A depth counter, so a <t> inside nested phonetic runs stays excluded until every
            // <rPh> has closed.
            phonetic += tag.closing ? -1 : 1;
        } else if (tag.name == "t" && !tag.closing && !tag.empty && phonetic == 0) {
            if (const Failure f = appendRun(textAfter(data, tag), limits, current);
                f != Failure::None)
                return f;
        }
    }
    return Failure::None;
}

// Walks the sheet XML as a state machine: row and column track the position, and while inCell the
// cell's type, style, raw value and inline text are gathered until </c> turns them into text
// stored in sheet. Shared strings and date styles must already be read.
Failure scanSheet(QByteArrayView data, const QStringList &strings, const QList<bool> &dates,
                  bool date1904, const Limits &limits, Sheet &sheet) {
    qsizetype pos = 0;
    Tag tag;
    int row = 0;
    int column = 0;
    bool inCell = false;
    int phonetic = 0;
    QByteArrayView type;
    QByteArrayView value;
    int style = 0;
    QString inline_;
    while (nextTag(data, pos, tag)) {
        const QByteArrayView name = tag.name;
        if (name == "row" && !tag.closing) {
            const auto r = attribute(tag.attrs, "r");
            // A row's r sets the row, and without one the previous row plus one is used; column
            // restarts at 0 so a reference-less first cell lands in column 1.
            row = r ? toInt(*r) : row + 1;
            column = 0;
            if (row > limits.maxRows || row < 1)
                return Failure::TooManyRows;
        } else if (name == "c") {
            if (tag.closing) {
                // A </c> with no open cell is ignored.
                if (!inCell)
                    continue;
                inCell = false;
                QString text;
                // Type s indexes the shared strings; an index outside the list leaves the cell
                // empty.
                if (type == "s") {
                    const int index = toInt(value);
                    if (index >= 0 && index < strings.size())
                        text = strings.at(index);
                } else if (type == "inlineStr") {
                    text = unescapeOoxml(inline_);
                } else if (type == "b") {
                    // "1" is TRUE and any other non-empty value is FALSE.
                    text = value.isEmpty() ? QString()
                           : value == "1"  ? QStringLiteral("TRUE")
                                           : QStringLiteral("FALSE");
                } else if (type == "str" || type == "e" || type == "d") {
                    if (const Failure f = checkedText(value, limits, text); f != Failure::None)
                        return f;
                    text = unescapeOoxml(text);
                } else if (!value.isEmpty()) {
                    if (value.size() > limits.maxCellChars)
                        return Failure::CellTooLong;
                    text = numberText(value.toByteArray());
                    double serial = 0;
                    if (style >= 0 && style < dates.size() && dates.at(style) &&
                        std::from_chars(value.data(), value.data() + value.size(), serial).ec ==
                            std::errc())
                        text = dateText(serial, date1904);
                }
                if (text.size() > limits.maxCellChars)
                    return Failure::CellTooLong;
                sheet.set(row, column, text);
                // Checked after each store; empty text is not stored and so not counted.
                if (sheet.cellCount() > limits.maxCells)
                    return Failure::TooLarge;
                continue;
            }
            int refColumn = 0;
            int refRow = 0;
            // A missing or malformed r gives 0 for both parts, so the cell follows the previous
            // one in its row.
            if (const auto r = attribute(tag.attrs, "r"))
                splitReference(*r, refColumn, refRow);
            // The reference's row overrides the row element's own.
            if (refRow > 0) {
                row = refRow;
                if (row > limits.maxRows)
                    return Failure::TooManyRows;
            }
            column = refColumn > 0 ? refColumn : column + 1;
            // A row below 1 here means a cell outside any row element with no row in its
            // reference.
            if (column > limits.maxColumns || row < 1)
                return Failure::Unreadable;
            // A self-closing <c/> stores nothing but still advances the column.
            if (tag.empty)
                continue;
            // Per-cell state is reset here so nothing carries over from the previous cell.
            inCell = true;
            type = attribute(tag.attrs, "t").value_or(QByteArrayView());
            style = toInt(attribute(tag.attrs, "s").value_or(QByteArrayView()));
            value = {};
            inline_.clear();
            phonetic = 0;
        } else if (!inCell || tag.closing) {
            if (name == "rPh" && inCell)
                --phonetic;
            continue;
        } else if (name == "v" && !tag.empty) {
            // Only the raw text up to the next '<' is kept; it is decoded later according to the
            // cell's type.
            value = textAfter(data, tag);
        } else if (name == "rPh" && !tag.empty) {
            ++phonetic;
        } else if (name == "t" && !tag.empty && phonetic == 0) {
            if (const Failure f = appendRun(textAfter(data, tag), limits, inline_);
                f != Failure::None)
                return f;
        }
    }
    return Failure::None;
}

} // namespace

// Decodes entity and character references in UTF-8 bytes into a QString. The five predefined
// entities and decimal or hex references are replaced; an '&' with no ';' within the next ten
// bytes is kept as a literal '&', and unknown names such as "&nbsp;" are copied unchanged.
QString xmlText(const QByteArray &raw) {
    if (!raw.contains('&'))
        return QString::fromUtf8(raw);
    QString out;
    out.reserve(raw.size());
    qsizetype start = 0;
    for (;;) {
        const qsizetype amp = raw.indexOf('&', start);
        if (amp < 0) {
            out += QString::fromUtf8(raw.constData() + start, raw.size() - start);
            return out;
        }
        out += QString::fromUtf8(raw.constData() + start, amp - start);
        const qsizetype semi = raw.indexOf(';', amp);
        if (semi < 0 || semi - amp > 10) {
            out += u'&';
            start = amp + 1;
            continue;
        }
        const QByteArrayView entity(raw.constData() + amp + 1, semi - amp - 1);
        if (entity == "amp")
            out += u'&';
        else if (entity == "lt")
            out += u'<';
        else if (entity == "gt")
            out += u'>';
        else if (entity == "quot")
            out += u'"';
        else if (entity == "apos")
            out += u'\'';
        else if (entity.startsWith('#')) {
            char32_t cp = 0;
            const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
            for (qsizetype i = hex ? 2 : 1; i < entity.size(); ++i) {
                const int digit =
                    hex ? hexValue(entity[i])
                        : (entity[i] >= '0' && entity[i] <= '9' ? entity[i] - '0' : -1);
                // Digits are read until a non-digit or until the value passes U+10FFFF, so
                // "&#x26;" gives '&', while "&#;" or an overlong reference is dropped by
                // appendCodePoint.
                if (digit < 0 || cp > 0x10FFFF)
                    break;
                cp = cp * (hex ? 16 : 10) + char32_t(digit);
            }
            appendCodePoint(out, cp);
        } else {
            out += QString::fromUtf8(raw.constData() + amp, semi - amp + 1);
        }
        start = semi + 1;
    }
}

namespace {

// Whole numbers below 1e15 in magnitude print with no decimal point, so 3.0 gives "3"; others use
// the shortest round-trip form with an upper-case exponent, so 1.5e-07 gives "1.5E-07".
QString doubleText(double d) {
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d)); // also turns -0 into "0"
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, d);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    return text.replace(u'e', u'E');
}

} // namespace

// The trimmed text is returned unchanged unless all of it parses as a finite double: "3.50"
// becomes "3.5", while "12abc" or "+5" stays as written.
QString numberText(const QByteArray &value) {
    const QByteArray v = value.trimmed();
    double d = 0;
    const auto parsed = std::from_chars(v.constData(), v.constData() + v.size(), d);
    if (parsed.ec != std::errc() || parsed.ptr != v.constData() + v.size() || !std::isfinite(d))
        return QString::fromUtf8(v);
    return doubleText(d);
}

// Reads worksheet 0 of an .xls file through FreeXL. A first open with freexl_open_info checks for
// a password and checks the sheet's dimensions against the limits, so an oversized sheet is
// refused before the full open, which would make room for every cell. The second open checks the
// dimensions again and copies each cell as text.
ReadResult readXlsSheet(const QString &path, const Limits &limits) {
    ReadResult result;
    // fail clears the sheet, so partial data never comes back alongside an error.
    const auto fail = [&](Failure f) {
        result.ok = false;
        result.error = messageOf(f);
        result.sheet = Sheet();
        return result;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(Failure::Unreadable);
    // The file's size on disk is held to maxUncompressed, the same cap used for unpacked zip data.
    if (info.size() > limits.maxUncompressed)
        return fail(Failure::TooLarge);
    const QByteArray name = QFile::encodeName(path);
    // The sheet's size first, from the directory alone: FreeXL makes room for every cell.
    {
        const void *handle = nullptr;
        if (freexl_open_info(name.constData(), &handle) != FREEXL_OK) {
            // The handle is closed even when opening fails.
            freexl_close(handle);
            return fail(Failure::Unreadable);
        }
        unsigned int password = FREEXL_UNKNOWN;
        unsigned int rows = 0;
        unsigned short columns = 0;
        // Password-protected files are refused.
        const bool ok = freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
                        password == FREEXL_BIFF_PLAIN &&
                        freexl_select_active_worksheet(handle, 0) == FREEXL_OK &&
                        freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK;
        freexl_close(handle);
        if (!ok)
            return fail(Failure::Unreadable);
        // rows * columns is computed in 64 bits so the product cannot overflow before the cell cap
        // is checked.
        if (qint64(rows) > limits.maxRows || qint64(rows) * columns > limits.maxCells)
            return fail(Failure::TooManyRows);
    }
    const void *handle = nullptr;
    if (freexl_open(name.constData(), &handle) != FREEXL_OK) {
        freexl_close(handle);
        return fail(Failure::Unreadable);
    }
    const std::unique_ptr<const void, int (*)(const void *)> closer(handle, freexl_close);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return fail(Failure::Unreadable);
    if (qint64(rows) > limits.maxRows || qint64(rows) * columns > limits.maxCells)
        return fail(Failure::TooManyRows);
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK)
                return fail(Failure::Unreadable);
            QString text;
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = doubleText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // Date and time cells arrive from FreeXL as text and are stored as given.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                const char *t = value.value.text_value;
                // The scan is bounded at four bytes per allowed character plus one, so an overlong
                // string is detected without reading all of it.
                const qsizetype length =
                    t ? qsizetype(qstrnlen(t, size_t(limits.maxCellChars) * 4 + 1)) : 0;
                if (length > qsizetype(limits.maxCellChars) * 4)
                    return fail(Failure::CellTooLong);
                text = QString::fromUtf8(t, length);
                if (text.size() > limits.maxCellChars)
                    return fail(Failure::CellTooLong);
                break;
            }
            default:
                // Other types leave text empty, which set ignores.
                break;
            }
            // FreeXL rows and columns are 0-based; Sheet's are 1-based.
            result.sheet.set(int(row) + 1, int(column) + 1, text);
        }
    }
    result.ok = true;
    return result;
}

// Picks the reader by file name alone: a name ending in .xls, in any case, goes to FreeXL, and
// anything else is read as a zip-based workbook.
ReadResult readWorkbook(const QString &path, const Limits &limits) {
    return path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)
               ? readXlsSheet(path, limits)
               : readActiveSheet(path, limits);
}

// Opens the zip and checks declared sizes, then reads the workbook and relationships to find the
// parts, then the shared strings and styles the sheet refers to, and last the sheet itself, the
// only part that must exist.
ReadResult readActiveSheet(const QString &path, const Limits &limits) {
    ReadResult result;
    const auto fail = [&](Failure f) {
        result.ok = false;
        result.error = messageOf(f);
        result.sheet = Sheet();
        return result;
    };
    Zip zip;
    if (const Failure f = zip.open(path, limits.maxEntries); f != Failure::None) {
        // Too many entries gets its own message and returns without going through fail.
        if (f != Failure::TooLarge)
            return fail(f);
        result.error = QString::fromUtf16(kTooManyEntries);
        return result;
    }
    quint64 declared = 0;
    // Declared sizes are summed so the whole archive's unpacked size, not just each entry's, stays
    // within maxUncompressed before anything is inflated.
    for (const Zip::Entry &entry : zip.entries()) {
        declared += entry.usize;
        if (entry.usize > quint64(limits.maxUncompressed) ||
            declared > quint64(limits.maxUncompressed))
            return fail(Failure::TooLarge);
    }
    // One budget is passed to every read, so the parts together cannot inflate past
    // maxUncompressed.
    qint64 budget = limits.maxUncompressed;
    QByteArray workbook;
    QByteArray rels;
    // A missing workbook or relationships part is tolerated; findParts then keeps its default part
    // names.
    if (const Failure f = zip.read(QStringLiteral("xl/workbook.xml"), budget, workbook);
        f != Failure::None && f != Failure::Missing)
        return fail(f);
    if (const Failure f = zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), budget, rels);
        f != Failure::None && f != Failure::Missing)
        return fail(f);
    const Parts parts = findParts(workbook, rels);

    // Shared strings must be read before the sheet, whose s cells index into them; a missing part
    // gives an empty list.
    QStringList strings;
    {
        QByteArray data;
        const Failure f = zip.read(parts.strings, budget, data);
        if (f != Failure::None && f != Failure::Missing)
            return fail(f);
        if (const Failure s = sharedStrings(data, limits, strings); s != Failure::None)
            return fail(s);
    }
    QList<bool> dates;
    {
        QByteArray data;
        const Failure f = zip.read(parts.styles, budget, data);
        if (f != Failure::None && f != Failure::Missing)
            return fail(f);
        dates = dateStyles(data);
    }
    QByteArray data;
    // The sheet part itself must exist, so Missing here is a failure.
    if (const Failure f = zip.read(parts.sheet, budget, data); f != Failure::None)
        return fail(f);
    if (const Failure f = scanSheet(data, strings, dates, parts.date1904, limits, result.sheet);
        f != Failure::None)
        return fail(f);
    result.ok = true;
    return result;
}

} // namespace tdx::xlsx
