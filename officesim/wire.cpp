/*
 * Implements the data service's wire format: form-style percent encoding of values, a digit-string
 * scrambler keyed by three 16-bit numbers, a 48-digit request code carrying a scrambled timestamp,
 * and the request and answer bodies. A request body is "param=" followed by {"param":[{...}]};
 * parseParamBody checks that shape and form-decodes each value, while answer() writes reply rows
 * with form-encoded values. scramble and unscramble share one key schedule, which the fixed-key
 * pair and cercodeTime all rely on.
 */
#include "officesim/wire.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace officesim::wire {

namespace {

// The service's fixed scrambler keys (settings values, stored passwords, "str", "pw", "user_pwd").
constexpr quint16 kStartKey = 23357, kXor = 677, kAdd = 451;

// Gives the value of one hex digit in either case, or -1 for any other character, which formDecode
// treats as a malformed escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// "+" becomes a space, "%%" a literal "%", and "%XY" the byte 0xXY; a "%" without two hex digits
// after it, such as a trailing "%4", makes the whole input invalid instead of being kept.
std::optional<QByteArray> formDecode(const QByteArray &in) {
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else if (i + 1 < in.size() && in[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            const int hi = i + 2 < in.size() ? hexValue(in[i + 1]) : -1;
            const int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += char(hi * 16 + lo);
            i += 2;
        }
    }
    return out;
}

QByteArray formEncode(const QByteArray &in) {
    // Letters, digits and these marks pass unchanged, a space becomes "+", and any other byte
    // becomes "%" and two lowercase hex digits, e.g. "~" gives "%7e" and the UTF-8 bytes of "é"
    // give "%c3%a9".
    static const QByteArray keep = QByteArrayLiteral("*@._-$!'()");
    QByteArray out;
    out.reserve(in.size() * 3);
    for (char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            keep.contains(ch))
            out += ch;
        else if (c == ' ')
            out += '+';
        else
            out += '%' + QByteArray::number(c, 16).rightJustified(2, '0');
    }
    return out;
}

// Each byte is XORed with the key's high byte and written as three decimal digits; the key then
// advances from that output byte, so every mask depends on all earlier output. With key 0x0100,
// 'A' (65) XOR 1 gives 64, written "064", and the key becomes ((256 + 64) XOR x) + a.
QByteArray scramble(const QByteArray &plain, quint16 key, quint16 x, quint16 a) {
    QByteArray out;
    for (char ch : plain) {
        const auto c = quint8(quint8(ch) ^ quint8(key >> 8));
        key = quint16((quint16(key + c) ^ x) + a);
        out += QByteArray::number(c).rightJustified(3, '0');
    }
    return out;
}

// Reverses scramble by advancing the key from the scrambled byte just as scramble does, so the
// same key, x and a must be given; a trailing group shorter than three digits is still read.
QByteArray unscramble(const QByteArray &digits, quint16 key, quint16 x, quint16 a) {
    QByteArray out;
    for (qsizetype i = 0; i < digits.size(); i += 3) {
        // A group that is not a number reads as 0; only its low 8 bits count.
        const auto c = quint8(digits.mid(i, 3).toInt());
        out += char(c ^ quint8(key >> 8));
        key = quint16((quint16(key + c) ^ x) + a);
    }
    return out;
}

QByteArray unscrambleFixed(const QByteArray &digits) {
    return unscramble(digits, kStartKey, kXor, kAdd);
}

QByteArray scrambleFixed(const QByteArray &plain) {
    return scramble(plain, kStartKey, kXor, kAdd);
}

// A valid code is exactly 48 digits: the first six give three two-digit key parts (0 … 99), and
// the remaining 42 digits unscramble to 14 characters that must parse as yyyyMMddHHmmss. Any other
// length, a non-digit, or a time that does not parse gives no time.
std::optional<QDateTime> cercodeTime(const QByteArray &code) {
    if (code.size() != 48)
        return std::nullopt;
    for (char c : code)
        if (c < '0' || c > '9')
            return std::nullopt;
    const quint16 r1 = quint16(code.mid(0, 2).toUInt());
    const quint16 r2 = quint16(code.mid(2, 2).toUInt());
    const quint16 r3 = quint16(code.mid(4, 2).toUInt());
    const QByteArray time = unscramble(code.mid(6), r1, r2, r3);
    const QDateTime t =
        QDateTime::fromString(QString::fromLatin1(time), QStringLiteral("yyyyMMddHHmmss"));
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// Parsing stops at the first problem with p.ok false and p.error set; the fields are complete only
// when p.ok is true.
ParsedParam parseParamBody(const QByteArray &body) {
    ParsedParam p;
    if (!body.startsWith("param=")) {
        p.error = QStringLiteral("body does not start with param=");
        return p;
    }
    const QByteArray json = body.mid(6);
    rapidjson::Document doc;
    doc.Parse(json.constData(), size_t(json.size()));
    if (doc.HasParseError()) {
        p.error = QStringLiteral("malformed JSON: ") +
                  QString::fromUtf8(rapidjson::GetParseError_En(doc.GetParseError()));
        return p;
    }
    if (!doc.IsObject() || !doc.HasMember("param") || !doc["param"].IsArray() ||
        doc["param"].Size() != 1 || !doc["param"][0].IsObject()) {
        p.error = QStringLiteral("expected {\"param\":[{...}]}");
        return p;
    }
    // Fields keep the object's member order, and a name that appears twice is kept twice.
    for (const auto &m : doc["param"][0].GetObject()) {
        if (!m.value.IsString()) {
            p.error = QStringLiteral("value of %1 is not a string")
                          .arg(QString::fromUtf8(m.name.GetString()));
            return p;
        }
        const auto decoded =
            formDecode(QByteArray(m.value.GetString(), qsizetype(m.value.GetStringLength())));
        if (!decoded) {
            p.error =
                QStringLiteral("malformed escape in %1").arg(QString::fromUtf8(m.name.GetString()));
            return p;
        }
        p.fields.append({QString::fromUtf8(m.name.GetString(), m.name.GetStringLength()),
                         QString::fromUtf8(*decoded)});
    }
    p.ok = true;
    return p;
}

// Builds {"return":[{...},...]} by hand: names go in as their UTF-8 bytes and values form-encoded,
// so a quote or backslash in a value comes out as "%22" or "%5c" and cannot end the string early.
// An empty list gives {"return":[]}.
QByteArray answer(const QList<Fields> &rows) {
    QByteArray out = "{\"return\":[";
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r)
            out += ',';
        out += '{';
        const Fields &row = rows[r];
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i)
                out += ',';
            out += '"';
            out += row[i].first.toUtf8();
            out += "\":\"";
            out += formEncode(row[i].second.toUtf8());
            out += '"';
        }
        out += '}';
    }
    out += "]}";
    return out;
}

} // namespace officesim::wire
