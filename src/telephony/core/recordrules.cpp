/*
 * Stateless helpers for recordings. They check LG U+ names and read their dates, build the dated
 * folder path and SK Broadband file names, and test that a path stays under a base. They sort
 * Centrex list answers and pull their names with a streaming rapidjson handler, and check that a
 * WAV file's own sizes match its length. They also split and build delete requests, read hidden
 * page values and rewrite SMS escapes.
 */
#include "telephony/core/recordrules.h"

#include <QDir>
#include <QIODevice>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>
#include <rapidjson/reader.h>

#include <cstring>

namespace tdx::records {

bool validLguName(const QString &name) {
    // Anchored at the true end: "$" alone would let a final line break through.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(
        "[0-9A-Za-z]{4}_[0-9]{8}[0-9A-Za-z]*(_[0-9A-Za-z+*#\\-]*)*\\.[Ww][Aa][Vv]")));
    // deleteBatches relies on the 200 cap to keep any batch under its limit.
    if (name.size() > 200 || name.contains(QLatin1String("..")))
        return false;
    // The eight digits can still be no real day, such as a thirteenth month; lguDate turns those
    // into an invalid date.
    return form.match(name).hasMatch() && lguDate(name).isValid();
}

QDate lguDate(const QString &name) {
    // The date is the first eight characters of the second underscore-separated field; a name with
    // no underscore gives an empty field and an invalid date.
    const QString field = name.section(QLatin1Char('_'), 1, 1);
    return QDate::fromString(field.left(8), QStringLiteral("yyyyMMdd"));
}

QString tree(const QString &base, const QString &phone, const QDate &date) {
    QString root = base;
    // Trailing separators of either kind go, so "D:/rec/" and "D:/rec" both give
    // "D:/rec/record/<phone>/yyyy/MM/dd".
    while (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))
        root.chop(1);
    return root + QStringLiteral("/record/") + phone + QLatin1Char('/') +
           date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString phoneChars(const QString &number) {
    // Keeps digits, * and #, and a + only when nothing was kept yet, then cuts to 40: "+1 (23)
    // 45-6" gives "+123456", and "1+2" gives "12".
    QString out;
    for (const QChar c : number)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') ||
            c == QLatin1Char('#') || (c == QLatin1Char('+') && out.isEmpty()))
            out += c;
    return out.left(40);
}

bool inside(const QString &base, const QString &path) {
    const QString root = QDir::cleanPath(QDir::fromNativeSeparators(base));
    const QString full = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // Both paths are cleaned first, so ".." segments collapse; the comparison is case-sensitive,
    // and "/a/b" accepts "/a/b/c" but not "/a/bc" or "/a/b" itself.
    if (root.isEmpty() || full.size() <= root.size())
        return false;
    return full.startsWith(root) &&
           (root.endsWith(QLatin1Char('/')) || full.at(root.size()) == QLatin1Char('/'));
}

QString skbFileName(const QString &officePhone, const QString &other, const QDateTime &when) {
    const QString office = phoneChars(officePhone);
    const qsizetype n = office.size();
    // The four characters before the last: "123456" gives "2345" and "12345" gives "1234"; a
    // shorter number loses only its last character, so "123" gives "12".
    const QString four = n >= 5 ? office.mid(n - 5, 4) : office.left(qMax<qsizetype>(0, n - 1));
    return four + QLatin1Char('-') + phoneChars(other) + QLatin1Char('_') +
           when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".wav");
}

ListAnswer classify(const QString &answer) {
    // Order decides: FAIL wins over everything, NO_DATA wins over DATAS, and text with none of the
    // markers is Empty; only substrings are looked at.
    if (answer.contains(QLatin1String("FAIL")))
        return ListAnswer::Fail;
    if (answer.contains(QLatin1String("NO_DATA")))
        return ListAnswer::NoData;
    if (!answer.contains(QLatin1String("DATAS")))
        return ListAnswer::Empty;
    return ListAnswer::Data;
}

namespace {

// Reads a record list as a stream of events (no document, no parser stack to grow): the second
// member of each element of the root's first "DATAS" array, in document order.
class RecordNamesHandler
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RecordNamesHandler> {
public:
    QStringList names;
    bool datasArray = false; // the first "DATAS" is an array

    // The root's StartObject arrives at depth 0; a root array leaves rootObject false, and
    // recordNames then rejects the answer.
    bool StartObject() {
        if (m_depth == 0)
            m_rootObject = true;
        return open(true);
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() {
        if (m_datasNext)
            datasArray = m_inDatas = true;
        return open(false);
    }
    bool EndArray(rapidjson::SizeType) { return close(); }
    bool Key(const char *s, rapidjson::SizeType n, bool) {
        if (m_depth == 1) {
            // Only the first root-level "DATAS" can arm the list, so a later duplicate is ignored
            // even when the first was no array.
            m_datasNext = !m_datasSeen && n == 5 && std::memcmp(s, "DATAS", 5) == 0;
            m_datasSeen = m_datasSeen || m_datasNext;
        } else if (m_depth == 3 && m_inDatas && m_elementObject) {
            // Each key of an element object counts one member, so the value after the second key
            // has m_member == 2.
            ++m_member;
        }
        return true;
    }
    bool String(const char *s, rapidjson::SizeType n, bool) {
        // Only values directly in an element object count; an object or array as the second member
        // sits one level deeper and yields nothing.
        if (second())
            names << QString::fromUtf8(s, qsizetype(n));
        return scalar();
    }
    bool Int(int i) { return number(i); }
    bool Uint(unsigned u) { return number(u); }
    bool Int64(int64_t i) { return number(double(i)); }
    bool Uint64(uint64_t u) { return number(double(u)); }
    bool Double(double d) { return number(d); }
    bool Default() { return scalar(); } // null and true/false name nothing

    bool rootObject() const { return m_rootObject; }

private:
    // A record list is an object holding an array of flat objects: anything much deeper is no
    // list, and stopping keeps a hostile nesting from exhausting the stack.
    static constexpr int kMaxDepth = 32;

    bool second() const { return m_depth == 3 && m_inDatas && m_elementObject && m_member == 2; }
    bool number(double v) {
        // Numbers become text with 17 significant digits: 1234 gives "1234", 0.1 gives
        // "0.10000000000000001".
        if (second())
            names << QString::number(v, 'g', 17);
        return scalar();
    }
    bool scalar() {
        if (m_depth == 1)
            m_datasNext = false; // "DATAS" that is no array
        return true;
    }
    bool open(bool object) {
        if (m_depth == 1)
            m_datasNext = false;
        // A new element resets the member count and records whether it is an object, since array
        // elements yield no names.
        if (m_depth == 2 && m_inDatas) {
            m_elementObject = object;
            m_member = 0;
        }
        // Returning false past 32 levels makes rapidjson stop with a parse error, which
        // recordNames treats as no list.
        return ++m_depth <= kMaxDepth;
    }
    bool close() {
        --m_depth;
        if (m_depth == 1)
            m_inDatas = false;
        if (m_depth == 2)
            m_elementObject = false;
        return true;
    }

    int m_depth = 0;
    int m_member = 0;
    bool m_rootObject = false;
    bool m_datasSeen = false;
    bool m_datasNext = false;
    bool m_inDatas = false;
    bool m_elementObject = false;
};

} // namespace

QStringList recordNames(const QString &answer) {
    if (!answer.contains(QLatin1String("DATAS")) ||
        answer.trimmed() == QLatin1String("{\"return\":null}"))
        return {};
    // The member order of each element counts (its second member is the name): read in document
    // order, with a parser that keeps it.
    QByteArray text = answer.toUtf8();
    RecordNamesHandler handler;
    rapidjson::Reader reader;
    rapidjson::InsituStringStream in(text.data());
    reader.Parse<rapidjson::kParseInsituFlag>(in, handler);
    // A parse error, a non-object root or a first "DATAS" that is no array discards any names
    // gathered. For {"DATAS":[{"a":1,"b":"x.wav"},["c","d"],{"a":2}]} the result is ["x.wav"].
    if (reader.HasParseError() || !handler.rootObject() || !handler.datasArray)
        return {};
    return handler.names;
}

namespace {
quint32 le32(const QByteArray &b, int at) {
    // Callers have already checked that four bytes exist at `at`.
    return qFromLittleEndian<quint32>(b.constData() + at);
}
} // namespace

bool wavWhole(QIODevice &file) {
    const qint64 size = file.size();
    if (!file.seek(0))
        return false;
    const QByteArray head = file.read(12);
    // The RIFF size must equal the file length minus 8. A 44-byte file with size 36, a 16-byte fmt
    // chunk and an empty data chunk walks 12 → 36 → 44 and is whole.
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE" ||
        qint64(le32(head, 4)) + 8 != size)
        return false;
    qint64 at = 12;
    bool data = false;
    // A chunk length that overshoots ends the loop past the end, and the file then fails.
    while (at < size) {
        if (!file.seek(at))
            return false;
        const QByteArray chunk = file.read(8);
        if (chunk.size() != 8)
            return false;
        const qint64 length = le32(chunk, 4);
        data = data || chunk.startsWith("data");
        // Chunks are padded to an even length.
        at += 8 + length + (length & 1);
        // A data chunk may end the file without its pad byte.
        if (at == size + 1 && (length & 1))
            at = size;
    }
    return data && at == size;
}

bool deleteConfirmed(const QString &page) {
    // The page must carry the site's deletion notice and must not contain btn_login.gif.
    return page.contains(QStringLiteral("삭제되었습니다")) &&
           !page.contains(QLatin1String("btn_login.gif"));
}

QList<QStringList> deleteBatches(const QStringList &names) {
    // Centrex names are some 40 characters; ten of them make an address of about 1 KB, and a
    // name of any length (they are checked to 200) keeps a batch under 4 KB.
    constexpr qsizetype kPerRequest = 10;
    constexpr qsizetype kMaxChars = 3000;
    QList<QStringList> out;
    qsizetype chars = 0;
    for (const QString &name : names) {
        // The 5 covers the four-character prefix and '|' that deleteQuery adds. A 40-character
        // name costs 147, so ten (1470) close on the count. A 200-character name costs 627, so
        // four fit (2508) and a fifth (3135) starts a new batch.
        const qsizetype cost =
            3 * (name.size() + 5) + 12; // percent-encoded at worst, and "&chk[i]="
        if (out.isEmpty() || out.last().size() == kPerRequest || chars + cost > kMaxChars) {
            out.append(QStringList());
            chars = 0;
        }
        out.last() << name;
        chars += cost;
    }
    return out;
}

QString deleteQuery(const QString &prefix, const QString &proxyip, const QStringList &names) {
    // Each name goes out as its first four characters, '|' and the whole name, percent-encoded.
    // Indexes restart at 0 per call, so ["abcd_x.wav"] adds "&chk[0]=abcd%7Cabcd_x.wav".
    QString query = QStringLiteral("/premium/PHP/deleteRecordFile.php?prefix=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(prefix)) +
                    QStringLiteral("&proxyip=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(proxyip));
    for (qsizetype i = 0; i < names.size(); ++i)
        query += QStringLiteral("&chk[%1]=").arg(i) +
                 QString::fromLatin1(
                     QUrl::toPercentEncoding(names[i].left(4) + QLatin1Char('|') + names[i]));
    return query;
}

QString pageValue(const QString &html, const QString &name) {
    // Matches only this exact attribute order and quoting. `<input name="prefix" type="hidden"
    // value="12">` gives "12"; a value with no closing "\">" runs to the page's end, and a missing
    // name gives an empty string.
    const QString marker = QStringLiteral("name=\"%1\" type=\"hidden\" value=\"").arg(name);
    const qsizetype start = html.indexOf(marker);
    if (start < 0)
        return {};
    const qsizetype from = start + marker.size();
    const qsizetype end = html.indexOf(QStringLiteral("\">"), from);
    return end < 0 ? html.mid(from) : html.mid(from, end - from);
}

QString smsMessage(const QString &encoded) {
    QString m = encoded.trimmed();
    // Nothing is percent-decoded here. A doubly encoded plus becomes %2B, and the markers
    // %26singile and %26double become the codes for ' and ", ignoring case.
    m.replace(QStringLiteral("%252B"), QStringLiteral("%2B"), Qt::CaseInsensitive);
    m.replace(QStringLiteral("%26singile"), QStringLiteral("%27"), Qt::CaseInsensitive);
    m.replace(QStringLiteral("%26double"), QStringLiteral("%22"), Qt::CaseInsensitive);
    return m;
}

} // namespace tdx::records
