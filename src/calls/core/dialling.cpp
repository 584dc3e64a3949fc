#include "calls/core/dialling.h"

#include "calls/core/calltext.h"
#include "platform/prompter.h"

#include <QUrl>

namespace tdx::dialling {

Rows rows(const QStringList &pairs) {
    static const char16_t *labels[] = {u"사업장",   u"대표자",    u"담당자",
                                       u"추가번호", u"추가번호2", u"추가번호3"};
    Rows out;
    for (int i = 0; i < 6; ++i) {
        const QString label = pairs.value(2 * i);
        // The first row is always the business line.
        out[std::size_t(i)].label =
            i == 0 || label.isEmpty() ? QString::fromUtf16(labels[i]) : label;
        out[std::size_t(i)].number = pairs.value(2 * i + 1).trimmed();
    }
    return out;
}

bool allEmpty(const Rows &rows) {
    for (const Row &r : rows)
        if (!calltext::dialledNumber(r.number).isEmpty())
            return false;
    return true;
}

QString question(const QString &shownNumber) {
    return shownNumber + QStringLiteral(" 번으로 통화를 하시겠습니까?");
}

bool confirmAndDial(Prompter &prompter, const QString &shownNumber, const QString &number,
                    const std::function<void(const QString &)> &dial) {
    if (!prompter.confirm(question(shownNumber), kDialCaption))
        return false;
    dial(number);
    return true;
}

bool isTelLink(const QString &argument) {
    return argument.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive);
}

QString linkNumber(const QString &link) {
    // A link is a phone number, not a text: anything this long is not one.
    if (!isTelLink(link) || link.size() > 128)
        return {};
    QString rest = QUrl::fromPercentEncoding(link.mid(4).toUtf8());
    // Some programs write every link with slashes ("tel://…").
    if (rest.startsWith(QLatin1String("//")))
        rest.remove(0, 2);
    // Parameters (";ext=", ";phone-context=") say nothing the line can dial.
    const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        rest.truncate(semicolon);

    QString digits;
    bool international = false;
    bool leading = true; // nothing but blanks so far
    for (const QChar c : std::as_const(rest)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else if (c == QLatin1Char('+') && leading)
            international = true;
        else if (!QStringLiteral("-. ()").contains(c))
            return {}; // a letter, "*", "#", a pause, a line break or a second "+": not a number
                       // to guess at
        leading = leading && c == QLatin1Char(' ');
    }
    if (international) {
        // Only Korean numbers go through the office's line; "+82 (0)2 …" keeps one trunk zero.
        if (!digits.startsWith(QLatin1String("82")))
            return {};
        digits = QLatin1Char('0') + digits.mid(digits.startsWith(QLatin1String("820")) ? 3 : 2);
    }
    // The shortest numbers are the three-digit services (112, 119); none has more than 15.
    if (digits.size() < 3 || digits.size() > 15)
        return {};
    return digits;
}

} // namespace tdx::dialling
