/*
 * Reads payment-form text into a notice and writes a notice into the matching row of the list.
 * get_wetax and get_hometax each check a marker, then scan the lines for labelled values and
 * return eight fields: key, amount, payment number, four accounts and, from get_wetax only, a
 * name. at throws ShortForm when a needed line is past the end, and the readers turn that into a
 * failure with an empty notice. matchRow finds the single visible row that fits the key, and
 * set_list_update writes the values there or adds a report line.
 */
#include "messaging/core/taxpdf.h"

#include "messaging/core/noticelist.h"
#include "messaging/core/noticemodel.h"

#include <QRegularExpression>

namespace tdx::notice {

namespace {

const QStringList &bankNames() {
    static const QStringList names{QStringLiteral("신한"),   QStringLiteral("국민"),
                                   QStringLiteral("우리"),   QStringLiteral("KEB하나"),
                                   QStringLiteral("우체국"), QStringLiteral("기업")};
    return names;
}

// A line the form needs is past its end.
struct ShortForm {
    QString what;
};

// Used for lines read after a label, so a form cut short ends its reader with a failure naming the
// index and the label.
const QString &at(const QStringList &lines, qsizetype i, const char *key) {
    if (i >= lines.size())
        throw ShortForm{QStringLiteral("line %1 needed after \"%2\" is missing")
                            .arg(i)
                            .arg(QString::fromUtf8(key))};
    return lines[i];
}

QString withoutBlanks(QString s) {
    return s.remove(QLatin1Char(' '));
}

// Every digit of a text from its first digit on.
QString digitsOf(const QString &s) {
    QString out;
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

} // namespace

// Splits on single blanks and keeps each listed bank name that is followed by a piece with a dash
// and more than 10 characters, as "name number". pairs grows across calls.
void set_bank(const QString &line, QStringList &pairs) {
    const QStringList pieces = line.split(QLatin1Char(' '));
    for (qsizetype k = 0; k + 1 < pieces.size(); ++k)
        if (bankNames().contains(pieces[k]) && pieces[k + 1].contains(QLatin1Char('-')) &&
            pieces[k + 1].size() > 10)
            pairs << pieces[k] + QLatin1Char(' ') + pieces[k + 1];
}

// Blanks are removed, then every occurrence of each name is wrapped in |, the tax marker first and
// then the banks, and the result is split on |. For example, "신한110-1국민220-2" becomes
// "|신한|110-1|국민|220-2" and splits into an empty piece followed by name, number, name, number.
QStringList accountPieces(const QString &line) {
    QString s = line.trimmed();
    s.replace(QStringLiteral("K EB"), QStringLiteral("KEB"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("KE B"), QStringLiteral("KEB"), Qt::CaseInsensitive);
    s.remove(QLatin1Char(' '));
    QStringList names{QStringLiteral("국세")};
    names << bankNames();
    for (const QString &name : names) {
        QString out;
        qsizetype from = 0;
        for (qsizetype at = s.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
             at = s.indexOf(name, from, Qt::CaseInsensitive)) {
            out += s.mid(from, at - from) + QLatin1Char('|') + s.mid(at, name.size()) +
                   QLatin1Char('|');
            from = at + name.size();
        }
        s = out + s.mid(from);
    }
    return s.split(QLatin1Char('|'));
}

// Works on the first 10 characters after blanks and dashes are removed. No digits there gives an
// empty string, fewer than 10 digits gives nullopt, and 10 digits are returned only when the last
// one passes the weighted check, else an empty string. For 1234567891 the sum is
// 1+6+21+4+15+42+7+24+5+4 = 129, and (10 - 9) % 10 = 1 equals the last digit.
std::optional<QString> businessNumber(const QString &line) {
    QString s = line;
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    const QString d = digitsOf(s.left(10));
    if (d.isEmpty())
        return QString();
    if (d.size() < 10)
        return std::nullopt;
    int v[10];
    for (int k = 0; k < 10; ++k)
        v[k] = d[k].digitValue();
    const int sum = v[0] + 3 * v[1] + 7 * v[2] + v[3] + 3 * v[4] + 7 * v[5] + v[6] + 3 * v[7] +
                    (5 * v[8]) % 10 + (5 * v[8]) / 10;
    return v[9] == (10 - sum % 10) % 10 ? d : QString();
}

FormRead get_wetax(const QStringList &lines) {
    FormRead r;
    // Text without this marker gives an empty notice and no failure, which the import treats as no
    // form.
    if (!lines.join(QLatin1Char('\n')).contains(QStringLiteral("지방세입")))
        return r;
    QString taxpayer, amount, paymentNo, name;
    QString accounts[5];
    QStringList pairs;
    try {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i];
            const QString t = line.trimmed();
            if (t == QStringLiteral("전자납부번호") && paymentNo.isEmpty())
                paymentNo = at(lines, i + 1, "전자납부번호");
            set_bank(line, pairs);
            // Each of the five account slots is filled once, from the five lines starting three
            // below the label line; a later label line reads nothing more.
            if (line.contains(QStringLiteral("은행명/가상계좌")))
                for (int k = 0; k < 5; ++k)
                    if (accounts[k].isEmpty())
                        accounts[k] = at(lines, i + 3 + k, "은행명/가상계좌").trimmed();
            if (t.startsWith(QStringLiteral("납세자")))
                name = QString(t).remove(QStringLiteral("납세자")).trimmed();
            const qsizetype keyAt = t.indexOf(QStringLiteral("납세자번호"));
            if (keyAt >= 0)
                taxpayer = t.mid(keyAt).remove(QStringLiteral("납세자번호")).trimmed();
            if (t == QStringLiteral("과세표준") && amount.isEmpty())
                amount = at(lines, i + 1, "과세표준").trimmed();
        }
    } catch (const ShortForm &e) {
        r.failure = e.what;
        return r;
    }
    if (pairs.size() > 4)
        for (int k = 0; k < 5; ++k)
            accounts[k] = pairs[k];
    r.notice = QStringList{taxpayer,    amount,      paymentNo,   accounts[0],
                           accounts[1], accounts[2], accounts[3], name};
    return r;
}

FormRead get_hometax(const QStringList &lines) {
    FormRead r;
    if (lines.isEmpty() || !lines[0].trimmed().contains(QStringLiteral("국세징수법 시행규칙")))
        return r;
    QString id, amount, paymentNo, lastNumber;
    QString accounts[4];
    try {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = withoutBlanks(lines[i]);
            // The payment number is the text between the first ( and the next ) on this line, with
            // the label taken out; only the first line that yields one counts.
            if (line.contains(QStringLiteral("전자납부번호:")) && paymentNo.isEmpty()) {
                const qsizetype open = line.indexOf(QLatin1Char('('));
                const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char(')'), open);
                if (close > open)
                    paymentNo = line.mid(open + 1, close - open - 1)
                                    .trimmed()
                                    .remove(QStringLiteral("전자납부번호:"));
            }
            const std::optional<QString> number = businessNumber(line);
            // id takes the first line that yields a checked number. lastNumber follows every line
            // that yields a value, so a line with no digits in its first 10 characters resets it
            // to empty.
            if (id.isEmpty() && number && !number->isEmpty())
                id = *number;
            if (number)
                lastNumber = *number;
            // After a number line, a masked line replaces id with its digits when there are
            // exactly 6, and clears it otherwise.
            if (!lastNumber.isEmpty() && line.contains(QStringLiteral("******"))) {
                id = digitsOf(line);
                if (id.size() != 6)
                    id.clear();
            }
            if (line.contains(QStringLiteral("세목명납부금액")))
                amount = QString(at(lines, i + 5, "세목명납부금액"))
                             .remove(QStringLiteral("계"))
                             .remove(QLatin1Char(','))
                             .remove(QLatin1Char(' '));
            if (line.contains(QStringLiteral("국세계좌"))) {
                const QString &next = at(lines, i + 1, "국세계좌");
                bool stop = false;
                // The label line fills slots 0 and 1 and the next line fills slots 2 and 3, each
                // from pieces 1 to 4. Fewer than 5 pieces on either sets accountError and ends the
                // scan with what was read so far.
                for (int half = 0; half < 2 && !stop; ++half) {
                    const QStringList p = accountPieces(half ? next : line);
                    if (p.size() < 5) {
                        r.accountError = true;
                        stop = true;
                        break;
                    }
                    QString &first = accounts[2 * half];
                    QString &second = accounts[2 * half + 1];
                    if (first.isEmpty())
                        first = p[1].trimmed() + QLatin1Char(' ') + p[2].trimmed();
                    if (second.isEmpty())
                        second = p[3].trimmed() + QLatin1Char(' ') + p[4].trimmed();
                }
                if (stop || (!id.isEmpty() && !amount.isEmpty() && !accounts[0].isEmpty() &&
                             !accounts[1].isEmpty()))
                    break;
            }
        }
    } catch (const ShortForm &e) {
        r.failure = e.what;
        return r;
    }
    r.notice = QStringList{id,          amount,      paymentNo,   accounts[0],
                           accounts[1], accounts[2], accounts[3], QString()};
    return r;
}

int matchRow(const NoticeList &list, const QString &key) {
    static const QRegularExpression masked(QStringLiteral("^(\\d{6,})\\*+$"));
    QString k = key.trimmed();
    k.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    const bool allDigits = !k.isEmpty() && digitsOf(k) == k;
    const QRegularExpressionMatch m = masked.match(k);
    // The accepted keys are all digits of length 10, 13 or 6, or at least 6 digits followed by
    // asterisks; anything else matches no row.
    if (!(allDigits && (k.size() == 10 || k.size() == 6 || k.size() == 13)) && !m.hasMatch())
        return -1;
    int found = -1;
    for (const int r : list.visible()) {
        const NoticeRow &row = list.row(r);
        const QString business = QString(row[dc14]).remove(QLatin1Char('-')).trimmed();
        const QString registration =
            QString(row[dc17]).remove(QLatin1Char('-')).remove(QLatin1Char(' ')).trimmed();
        bool hit = false;
        // A masked key such as 123456******* matches a 13-digit registration starting with 123456.
        // A 10-digit key is compared with the business number, and a 13-digit key with the whole
        // registration.
        if (m.hasMatch())
            hit = registration.size() == 13 && registration.startsWith(m.captured(1));
        else if (k.size() == 10)
            hit = business == k;
        else if (k.size() == 13)
            hit = registration == k;
        else // a birth date: only individuals carry a resident number
            hit = row[dc3] != gubunText(QStringLiteral("0")) && registration.size() == 13 &&
                  registration.startsWith(k);
        if (!hit)
            continue;
        // A second hit among the visible rows makes the key ambiguous, and then nothing matches.
        if (found >= 0)
            return -1;
        found = r;
    }
    return found;
}

bool set_list_update(NoticeModel &model, const QStringList &notice, const QString &fileName,
                     QString &report) {
    if (notice.size() < noticeLines)
        return false;
    const QString key = notice[keyLine].trimmed();
    const int r = matchRow(model.list(), key);
    // An unmatched key adds one CR LF-terminated line to report, with the name, the key and the
    // file name.
    if (r < 0) {
        report += notice[nameLine].trimmed() + QLatin1Char('(') + key +
                  QStringLiteral(")  파일명: ") + fileName + QStringLiteral("\r\n");
        return false;
    }
    model.setCell(r, dc6, notice[amountLine]);
    model.setCell(r, dc7, notice[paymentNoLine]);
    for (int k = 0; k < 4; ++k)
        model.setCell(r, dc8 + k, notice[accountLine1 + k]);
    return true;
}

} // namespace tdx::notice
