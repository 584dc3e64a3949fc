/*
 * Stateless helpers for the SMS dialogs. They count a message's bytes, convert its line breaks,
 * pick the SMS/LMS label and the byte limit, and run the checks before a send. They also turn
 * typed or stored numbers into the lists a send goes to. Each check returns a Refusal for the
 * first rule broken, or nothing.
 */
#include "messaging/core/smsrules.h"

#include "service/codec.h"
#include "service/textutil.h"

#include <algorithm>

namespace tdx::sms {

// ASCII text counts its characters, and anything else goes to cp949::byteCount. Each LF not
// preceded by CR adds one byte, because withCrLf will add that CR: a, b, LF, c, d counts 5 + 1 =
// 6, and a, b, CR, LF, c, d counts 6 + 0 = 6.
int byteCount(const QString &text) {
    int loneLf = 0;
    bool ascii = true;
    QChar previous;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') && previous != QLatin1Char('\r'))
            ++loneLf;
        if (c.unicode() >= 0x80)
            ascii = false;
        previous = c;
    }
    const qsizetype encoded = ascii ? text.size() : cp949::byteCount(text);
    return int(encoded) + loneLf;
}

// An LF that already follows a CR is kept as is, so running this twice adds nothing.
QString withCrLf(const QString &text) {
    QString out;
    out.reserve(text.size() + 8);
    QChar previous;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') && previous != QLatin1Char('\r'))
            out += QLatin1Char('\r');
        out += c;
        previous = c;
    }
    return out;
}

QString forLog(const QString &text) {
    QString out = withCrLf(text);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return out;
}

// The boundary differs by dialog: the composer counts 80 bytes as SMS, the quick dialog only 79.
// With skBroadband set, the quick dialog always shows SMS.
QString indicator(Dialog dialog, bool skBroadband, int bytes) {
    if (dialog == Dialog::Composer)
        return bytes <= 80 ? QStringLiteral("SMS") : QStringLiteral("LMS");
    if (skBroadband)
        return QStringLiteral("SMS");
    return bytes <= 79 ? QStringLiteral("SMS") : QStringLiteral("LMS");
}

int maxBytes(Dialog, bool skBroadband) {
    // SK Broadband's line cuts a longer message: it is refused here rather than sent cut.
    return skBroadband ? 80 : 720;
}

QString limitNote(Dialog dialog, bool skBroadband) {
    if (dialog == Dialog::Composer)
        return skBroadband ? QStringLiteral("80byte 까지 발송됩니다.")
                           : QStringLiteral("80byte 이상은  LMS로 발송됩니다.");
    return skBroadband ? QStringLiteral("80byte내 단문만 발송됩니다.")
                       : QStringLiteral("80바이트 이상은 LMS로 발송됩니다.");
}

std::optional<Refusal> checkQuick(const QString &message, bool skBroadband) {
    if (message.trimmed().isEmpty())
        return Refusal{kNoText, kError};
    if (byteCount(message) > maxBytes(Dialog::Quick, skBroadband))
        return Refusal{kTooLong, kError};
    return std::nullopt;
}

std::optional<Refusal> checkComposer(const QString &message, const QList<Recipient> &rows,
                                     bool skBroadband) {
    if (message.trimmed().isEmpty())
        return Refusal{kNoText, kError};
    if (rows.isEmpty())
        return Refusal{kNoRows, kError};
    for (const Recipient &r : rows)
        if (r.number.trimmed().size() < 10)
            return Refusal{kBadNumber, kError};
    // The 720 check comes before the provider limit, so with skBroadband set a 100-byte message
    // gets kTooLong and an 800-byte one gets kTooLong720.
    const int bytes = byteCount(message);
    if (bytes > 720)
        return Refusal{kTooLong720, kError};
    if (bytes > maxBytes(Dialog::Composer, skBroadband))
        return Refusal{kTooLong, kError};
    return std::nullopt;
}

QStringList uniqueNumbers(const QStringList &raw) {
    QStringList out;
    out.reserve(raw.size());
    for (const QString &n : raw) {
        const QString clean = text::removeDashes(n.trimmed()).trimmed();
        if (!clean.isEmpty())
            out << clean;
    }
    // std::unique only drops adjacent copies, so the sort must come first; "010-1234-5678" and "
    // 01012345678" clean to the same text and keep one entry.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// size must be at least 1, because the index advances by it: 25 numbers with size 10 give groups
// of 10, 10 and 5.
QStringList batches(const QStringList &numbers, int size) {
    QStringList out;
    for (qsizetype i = 0; i < numbers.size(); i += size)
        out << numbers.mid(i, size).join(QLatin1Char(','));
    return out;
}

QStringList splitRecipients(const QString &recipients) {
    QStringList out;
    for (const QString &part : recipients.split(QLatin1Char(','))) {
        QString digits;
        // Only ASCII digits are kept, so "010-1234 5678" becomes "01012345678", and digits of
        // other scripts are dropped.
        for (const QChar c : part)
            if (c.isDigit() && c.unicode() < 0x80)
                digits += c;
        if (!digits.isEmpty())
            out << digits;
    }
    return out;
}

QString recipientsDisplay(const QString &recipients) {
    const QStringList numbers = splitRecipients(recipients);
    if (numbers.size() == 1)
        return QLatin1Char('(') + text::phoneWithDashes(numbers.first()) + QLatin1Char(')');
    return QLatin1Char('(') + recipients + QLatin1Char(')');
}

QList<Mobile> parseMobiles(const QString &list) {
    const QStringList f = list.split(QLatin1Char(','));
    QList<Mobile> out;
    // Fields are taken two at a time while a full pair remains and fewer than six are kept:
    // "A,1,B" gives one Mobile.
    for (qsizetype i = 0; i + 1 < f.size() && out.size() < 6; i += 2)
        out << Mobile{f[i].trimmed(), f[i + 1].trimmed()};
    return out;
}

QString mobileText(const Mobile &m) {
    return m.label + QLatin1Char('(') + text::phoneWithDashes(m.number) + QLatin1Char(')');
}

QString tickedNumbers(const QList<Mobile> &mobiles, const QList<bool> &ticked) {
    QStringList picked;
    // The two lists are walked to the shorter length, and of a ticked number only its first
    // comma-separated part is used.
    for (qsizetype i = 0; i < mobiles.size() && i < ticked.size(); ++i) {
        if (!ticked[i])
            continue;
        const QStringList digits = splitRecipients(mobiles[i].number);
        if (!digits.isEmpty())
            picked << digits.first();
    }
    return picked.join(QLatin1Char(','));
}

QString pickLabel(const QString &company, const QString &employee) {
    return company + QLatin1Char('(') + employee + QLatin1Char(')');
}

QStringList customerMobiles(const QStringList &sixNumbers) {
    QStringList out;
    for (const QString &n : sixNumbers)
        if (text::isMobile(n))
            out << n.trimmed();
    return out;
}

GroupTitle groupTitle(const QString &title) {
    if (title == QLatin1String("close"))
        return GroupTitle::Close;
    if (title.contains(QLatin1String("msg|||")))
        return GroupTitle::Msg;
    return GroupTitle::None;
}

bool trustedPage(const QUrl &page, const QUrl &opened) {
    // port(443) returns 443 when the URL gives no port, so an explicit :443 and no port compare
    // equal.
    return page.scheme() == QLatin1String("https") && opened.scheme() == QLatin1String("https") &&
           page.host() == opened.host() && page.port(443) == opened.port(443);
}

} // namespace tdx::sms
