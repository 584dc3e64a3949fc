/*
 * Turns a tax kind code (1–7) and today's date into the period labels the window offers and the
 * one it picks first. A chosen label is turned back into its payment deadline only through its
 * text: dueDate reads the leading four-digit year again, then the half or month words. Templates
 * are filled by successive placeholder replacements, and sendForm makes the result single-line.
 * The reports and the batch list read service answers by column name.
 */
#include "messaging/core/kakaorules.h"

#include "service/textutil.h"

#include <QRegularExpression>

namespace tdx::kakao {

namespace {

QString year(int y) {
    return QString::number(y);
}

// The year a period label starts with.
std::optional<int> leadingYear(const QString &period) {
    // left(4) returns a shorter label whole, so the size check rejects labels under four
    // characters; "2023년 귀속" gives 2023.
    const QString head = period.left(4);
    if (head.size() != 4)
        return std::nullopt;
    for (QChar c : head)
        if (!c.isDigit())
            return std::nullopt;
    return head.toInt();
}

// The same trimmed text with one placeholder replaced, as every step of the templates does.
QString step(const QString &text, const QString &placeholder, const QString &value) {
    // Every step trims again, so whitespace a replaced value leaves at either end is gone after
    // the next step; replace changes every occurrence, not only the first.
    QString out = text.trimmed();
    out.replace(placeholder, value, Qt::CaseSensitive);
    return out;
}

} // namespace

QStringList periods(int kind, const QDate &today) {
    const int y = today.year();
    QStringList out;
    switch (kind) {
    case 1:
        // Twelve labels, four each for y−1, y and y+1; indexes 2–9 survive, so in 2024 the list
        // runs from "2023년 2기 예정" to "2025년 1기 확정".
        for (int k = y - 1; k <= y + 1; ++k)
            for (const char *half : {"1기 예정", "1기 확정", "2기 예정", "2기 확정"})
                out << year(k) + QStringLiteral("년 ") + QString::fromUtf8(half);
        // From the previous year's second half to the next year's first.
        return out.mid(2, 8);
    case 2:
    case 3:
    case 5:
    case 6:
        // Three labels, last year first; preselected returns 0 for these kinds, so in 2024 the
        // window starts on "2023년 귀속".
        for (int k = y - 1; k <= y + 1; ++k)
            out << year(k) + QStringLiteral("년 귀속");
        return out;
    case 4:
    case 7:
        for (int k = y - 1; k <= y; ++k)
            for (int m = 1; m <= 12; ++m)
                out << year(k) + QStringLiteral("년 ") + QString::number(m) +
                           QStringLiteral("월분");
        return out;
    default:
        return out;
    }
}

int preselected(int kind, const QDate &today) {
    const int m = today.month();
    switch (kind) {
    case 1:
        // An index into the eight VAT labels: January–March picks 1, last year's "2기 확정";
        // April–June picks 2, this year's "1기 예정"; October–December picks 4.
        return m <= 3 ? 1 : m <= 6 ? 2 : m <= 9 ? 3 : 4;
    case 4:
    case 7:
        // Skips last year's twelve months: in March, 12 + 3 − 1 = 14, this year's "3월분".
        return 12 + m - 1;
    default:
        return 0;
    }
}

QString dueDateLabel(int kind) {
    switch (kind) {
    // Kinds 3 and 6 share a label, as do 4 and 7; VAT and any unknown kind get an empty one.
    case 2:
        return QStringLiteral("get_period1");
    case 3:
    case 6:
        return QStringLiteral("get_period2");
    case 4:
    case 7:
        return QStringLiteral("get_period3");
    case 5:
        return QStringLiteral("get_period4");
    default:
        return {};
    }
}

std::optional<QDate> dueDate(int kind, const QString &period) {
    const std::optional<int> y = leadingYear(period);
    if (!y)
        return std::nullopt;
    QDate d;
    switch (kind) {
    case 1:
        // A VAT label naming no half leaves d invalid, which the isValid check turns into nullopt;
        // the second half's final return falls due in January of the next year.
        if (period.contains(QStringLiteral("1기 예정")))
            d = QDate(*y, 4, 25);
        else if (period.contains(QStringLiteral("1기 확정")))
            d = QDate(*y, 7, 25);
        else if (period.contains(QStringLiteral("2기 예정")))
            d = QDate(*y, 10, 25);
        else if (period.contains(QStringLiteral("2기 확정")))
            d = QDate(*y + 1, 1, 25);
        break;
    case 2:
        // Counted from the label's year: "2023년 귀속" gives 2024-03-31, a Sunday, so the result is
        // 2024-04-01.
        d = QDate(*y + 1, 3, 31);
        break;
    case 3:
    case 6:
        d = QDate(*y + 1, 5, 31);
        break;
    case 4:
    case 7: {
        // The tenth of the month after the one the label names, whatever the year is today.
        static const QRegularExpression month(QStringLiteral("^\\d{4}년 (\\d{1,2})월분$"));
        // The whole trimmed label must match, so trailing text fails; the year used is still the
        // one leadingYear read.
        const QRegularExpressionMatch m = month.match(period.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        const int mm = m.captured(1).toInt();
        if (mm < 1 || mm > 12)
            return std::nullopt;
        // addMonths carries December over: "2024년 12월분" gives 2024-12-10 plus a month, 2025-01-10.
        d = QDate(*y, mm, 10).addMonths(1);
        break;
    }
    case 5:
        d = QDate(*y + 1, 4, 30);
        break;
    default:
        break;
    }
    if (!d.isValid())
        return std::nullopt;
    if (d.dayOfWeek() == 6)
        return d.addDays(2);
    if (d.dayOfWeek() == 7)
        return d.addDays(1);
    return d;
}

QString dueDateText(const QDate &date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

Recipient recipient(const ResponseTable &preview) {
    Recipient r;
    r.company = preview.value(0, QStringLiteral("m_com"));
    r.price = preview.value(0, QStringLiteral("price"));
    for (int i = 0; i < 5; ++i)
        r.bank[i] = preview.value(0, QStringLiteral("bank") + QString::number(i + 1));
    return r;
}

QString titleText(const QString &tpl, const QString &office, const QString &kindText,
                  const QString &period) {
    QString t = step(tpl, QStringLiteral("#velmo"), office);
    t = step(t, QStringLiteral("#skind"), kindText);
    return step(t, QStringLiteral("#stype"), period);
}

std::optional<QString> messageText(const QString &tpl, const QString &office,
                                   const QString &kindText, const QString &period,
                                   const QString &due, const Recipient *recipient) {
    std::optional<QString> price;
    // The amount is formatted before any replacement, so an amount that cannot be formatted
    // returns nullopt with no partial text; without a recipient it stays empty and unused.
    if (recipient) {
        price = text::thousands(recipient->price);
        if (!price)
            return std::nullopt;
    }
    QString t = step(tpl, QStringLiteral("#velmo"), office);
    t = step(t, QStringLiteral("#skind"), kindText);
    t = step(t, QStringLiteral("#stype"), period);
    t = step(t, QStringLiteral("#period"), due);
    if (!recipient)
        return t;
    t = step(t, QStringLiteral("#com"), recipient->company);
    t = step(t, QStringLiteral("#price"), *price);
    for (int i = 0; i < 5; ++i)
        t = step(t, QStringLiteral("#bank") + QString::number(i + 1), recipient->bank[i]);
    return t;
}

QString sendForm(const QString &message) {
    QString t = message.trimmed();
    // CRLF must go before the bare characters, or each such break would become two "[enter]"
    // marks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("[enter]"));
    // A template saved with bare line breaks keeps them as line breaks too.
    t.replace(QLatin1Char('\n'), QStringLiteral("[enter]"));
    t.replace(QLatin1Char('\r'), QStringLiteral("[enter]"));
    return t;
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString reportHead() {
    return QStringLiteral("입력값 오류입니다. 다시 입력하시고 발송하세요") + kCrLf + kCrLf;
}

} // namespace

QString duplicateReport(const ResponseTable &answer) {
    QString out = reportHead();
    for (int r = 0; r < answer.rowCount(); ++r)
        out += QStringLiteral("수신번호 중복==>") + answer.value(r, QStringLiteral("m_hp")) +
               kCrLf + kCrLf;
    return out;
}

QString completenessReport(const ResponseTable &answer) {
    QString out = reportHead();
    for (int r = 0; r < answer.rowCount(); ++r)
        out += answer.value(r, QStringLiteral("m_com")) + QStringLiteral("==>") +
               answer.value(r, QStringLiteral("kind"))
                   .chopped(answer.value(r, QStringLiteral("kind")).isEmpty() ? 0 : 1) +
               kCrLf + kCrLf;
    return out;
}

void BatchList::load(const ResponseTable &answer) {
    // Emptied first, so a "null" answer leaves no rows from the previous load.
    m_rows.clear();
    if (answer.rowCount() == 1 && answer.first() == QLatin1String("null"))
        return;
    for (int r = 0; r < answer.rowCount(); ++r)
        m_rows.append({answer.value(r, QStringLiteral("seq")),
                       answer.value(r, QStringLiteral("s_cnt")), true});
}

void BatchList::hide(const QString &seq) {
    for (BatchRow &r : m_rows)
        if (r.seq == seq)
            r.visible = false;
}

void BatchList::setCount(int row, const QString &count) {
    if (row >= 0 && row < m_rows.size())
        m_rows[row].count = count;
}

qint64 BatchList::total() const {
    qint64 sum = 0;
    for (const BatchRow &r : m_rows) {
        if (!r.visible)
            continue;
        QString c = r.count;
        // "12건" becomes "12" and adds 12; a count that does not parse after removing "건" adds
        // nothing.
        c.remove(QStringLiteral("건"));
        bool ok = false;
        const qint64 n = c.trimmed().toLongLong(&ok);
        if (ok)
            sum += n;
    }
    return sum;
}

} // namespace tdx::kakao
