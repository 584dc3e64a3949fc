/*
 * Prepares what every request carries and reads values back. encode_value() and decode_value()
 * swap quotes for markers and form-encode or form-decode the result. make_cercode() prefixes a
 * scrambled timestamp with the three random numbers used to scramble it. RequestLists::build()
 * joins the fields with off_id, telNo and cercode into the JSON envelope. maskSecrets() blanks the
 * password values of such JSON before it reaches a log.
 */
#include "service/request.h"

#include "service/scrambler.h"
#include "service/textutil.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>

namespace tdx {

QString encode_value(const QString &value) {
    QString v = value;
    // Quotes become markers before form encoding, so a value placed between the JSON quotes in
    // build() never contains a raw quote.
    v.replace(QLatin1Char('\''), QStringLiteral("&singile"));
    v.replace(QLatin1Char('"'), QStringLiteral("&double"));
    v.replace(QLatin1Char('+'), QStringLiteral("%2B"));
    return QString::fromLatin1(text::formEncode(v.toUtf8()));
}

std::optional<QString> decode_value(const QString &value) {
    const QString t = value.trimmed();
    // A blank value is an empty string, not a failure. Only a malformed escape or bytes that are
    // not UTF-8 give no value.
    if (t.isEmpty())
        return QString();
    const auto bytes = text::formDecode(t.toUtf8());
    if (!bytes)
        return std::nullopt;
    // Bytes that are no UTF-8 cannot be decoded either: read as replacement characters, an
    // office id or a name would pass for a value ("����") that nobody sent.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8.decode(*bytes);
    if (utf8.hasError())
        return std::nullopt;
    // The marker replacement runs only when an '&' is present, which is the usual case skipped.
    if (out.contains(QLatin1Char('&'))) {
        out.replace(QStringLiteral("&singile"), QStringLiteral("'"));
        out.replace(QStringLiteral("&double"), QStringLiteral("\""));
    }
    return out;
}

QString make_cercode(const QDateTime &localTime, const std::function<int()> &random) {
    // The three numbers are drawn before the time is read, in the order r1, r2, r3. Each one both
    // keys the scrambler and is written out in front.
    const int r1 = random(), r2 = random(), r3 = random();
    const QStringList parts =
        localTime.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")).split(QLatin1Char('-'));
    // Joining the six parts gives fourteen digits. If the time text does not split into six parts,
    // "00" is scrambled instead.
    const QString time = parts.size() == 6 ? parts.join(QString()) : QStringLiteral("00");
    const QByteArray scrambled =
        scrambler::scramble(time.toLatin1(), {quint16(r1), quint16(r2), quint16(r3)});
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Each number is padded to two digits: with r1 = 7, r2 = 42 and r3 = 0, the prefix is
    // "074200". That fixed width holds only for values from 0 to 99.
    return two(r1) + two(r2) + two(r3) + QString::fromLatin1(scrambled);
}

QString make_cercode(const Clock &clock) {
    // bounded(99) yields 0 to 98, so every prefix is exactly six digits.
    return make_cercode(clock.now(), [] { return int(QRandomGenerator::global()->bounded(99)); });
}

QString RequestLists::build(const Identity &who, const QString &cercode) const {
    // The member lists are copied so that build() stays const and can run again with another
    // cercode.
    QStringList names = m_names, values = m_values;
    // The identity fields always come last, after the operation's own fields.
    names << QStringLiteral("off_id") << QStringLiteral("telNo") << QStringLiteral("cercode");
    values << who.offId() << who.officePhone << cercode;
    // Mismatched lists give the text "discord" instead of JSON.
    if (names.size() != values.size())
        return QStringLiteral("discord");
    QString json = QStringLiteral("{\"param\":[{");
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i)
            json += QLatin1Char(',');
        // Names and encoded values are trimmed. Names {"m_num"} with values {"5"} give
        // {"param":[{"m_num":"5","off_id":…,"telNo":…,"cercode":…}]}.
        json += QLatin1Char('"') + names[i].trimmed() + QStringLiteral("\":\"") +
                encode_value(values[i]).trimmed() + QLatin1Char('"');
    }
    return json + QStringLiteral("}]}");
}

QString maskSecrets(const QString &json) {
    // Service password, telephony password, SK Broadband password, Hometax password and the
    // homepage board password: the service receives them, log files never do.
    static const QRegularExpression secret(
        QStringLiteral("\"(passwd|pw|skb_pass|hometax_pwd|m_pwd|pass|upluspass)\":\"[^\"]*\""));
    QString out = json;
    // Keeps the key and replaces only its value, so a log still shows which secret field was sent.
    out.replace(secret, QStringLiteral("\"\\1\":\"****\""));
    return out;
}

} // namespace tdx
