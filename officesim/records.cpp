/*
 * Shared helpers for customer rows: the column lists, normalising and showing phone numbers, and
 * the SQL that inserts and updates customers. Each write ends with reindexPhones, which rebuilds
 * the customer's rows in customer_phones from its six phone columns in normal form.
 * customerByNumber looks callers up through that table, so a number only becomes findable after
 * that step.
 */
#include "officesim/records.h"

#include "officesim/store.h"

#include <QSqlQuery>

namespace officesim {

const QStringList &customerColumns() {
    static const QStringList cols = {
        QStringLiteral("m_com"),      QStringLiteral("m_gubun"),     QStringLiteral("m_comNum"),
        QStringLiteral("m_corNum"),   QStringLiteral("u_num"),       QStringLiteral("m_tel"),
        QStringLiteral("add_tel"),    QStringLiteral("add_tel_1"),   QStringLiteral("add_tel_2"),
        QStringLiteral("m_addrZip"),  QStringLiteral("m_addr"),      QStringLiteral("m_name"),
        QStringLiteral("m_hp"),       QStringLiteral("m_name_ceo"),  QStringLiteral("m_hp_ceo"),
        QStringLiteral("m_pwd"),      QStringLiteral("m_use"),       QStringLiteral("m_memo"),
        QStringLiteral("hometax_id"), QStringLiteral("hometax_pwd"), QStringLiteral("add_name"),
        QStringLiteral("add_name_1"), QStringLiteral("add_name_2")};
    return cols;
}

const QStringList &customerPhoneColumns() {
    static const QStringList cols = {QStringLiteral("m_tel"),     QStringLiteral("m_hp"),
                                     QStringLiteral("m_hp_ceo"),  QStringLiteral("add_tel"),
                                     QStringLiteral("add_tel_1"), QStringLiteral("add_tel_2")};
    return cols;
}

QString digitsOnly(const QString &text) {
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

QString normalisePhone(const QString &text) {
    const QString t = text.trimmed();
    // Example: "+82 (0)2 660 9271" gives "026609271" with its zero kept, and "+82 10 1234 5678"
    // gives "01012345678" with a zero added.
    for (const QLatin1String prefix : {QLatin1String("+82"), QLatin1String("0082")}) {
        if (!t.startsWith(prefix))
            continue;
        // "+82 (0)2 …" keeps its trunk zero once.
        const QString national = digitsOnly(t.mid(prefix.size()));
        return national.startsWith(QLatin1Char('0')) ? national : QLatin1Char('0') + national;
    }
    // Without a prefix the digits are simply kept, so "02-123-4567" gives "021234567", and text
    // with no digits gives an empty string.
    return digitsOnly(t);
}

QString phoneShown(const QString &d) {
    for (QChar c : d)
        if (!c.isDigit())
            return d;
    // Only numbers that start with 0 and have 7 or 8 digits after the area code are split.
    // "0212345678" gives "02-1234-5678" and "0311234567" gives "031-123-4567"; the last four
    // digits always form the final group.
    const qsizetype area = d.startsWith(QLatin1String("02")) ? 2 : 3;
    if (!d.startsWith(QLatin1Char('0')) || d.size() < area + 7 || d.size() > area + 8)
        return d;
    const qsizetype last = d.size() - 4;
    return d.left(area) + QLatin1Char('-') + d.mid(area, last - area) + QLatin1Char('-') +
           d.mid(last);
}

bool isMobile(const QString &d) {
    // Eleven digits count only with 010, so a ten-digit "0101234567" is not mobile.
    if (d.size() == 11)
        return d.startsWith(QLatin1String("010"));
    static const QStringList old{QStringLiteral("011"), QStringLiteral("016"),
                                 QStringLiteral("017"), QStringLiteral("018"),
                                 QStringLiteral("019")};
    return d.size() == 10 && old.contains(d.left(3));
}

static QVariant columnValue(const QString &col, const Record &values) {
    const QString v = values.value(col);
    // u_num is bound as an integer, and non-numeric text becomes 0. An empty zip becomes "00000",
    // the column's own default, because insertCustomer binds every column and the default would
    // never apply.
    if (col == QLatin1String("u_num"))
        return v.toLongLong();
    if (col == QLatin1String("m_addrZip") && v.isEmpty())
        return QStringLiteral("00000");
    return v;
}

qint64 insertCustomer(Store &store, const QString &offId, const Record &values) {
    QStringList cols = customerColumns();
    // m_bookmark is stored as well. A column missing from values is bound as an empty string, or
    // as 0 for u_num and "00000" for the zip.
    cols << QStringLiteral("m_bookmark");
    QString sql = QStringLiteral("INSERT INTO customers (off_id");
    QVariantList bound{offId};
    for (const QString &c : cols) {
        sql += QStringLiteral(", ") + c;
        bound << columnValue(c, values);
    }
    // There is one placeholder for off_id plus one per column: 24 columns give 25.
    sql += QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(cols.size()) +
           QStringLiteral(")");
    QSqlQuery q = store.exec(sql, bound);
    const qint64 id = q.lastInsertId().toLongLong();
    reindexPhones(store, id);
    return id;
}

void updateCustomer(Store &store, qint64 mNum, const Record &values) {
    QString sql = QStringLiteral("UPDATE customers SET ");
    QVariantList bound;
    bool first = true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // Keys that are not customer columns are skipped. If none remain, neither the UPDATE nor
        // the reindex runs.
        if (!customerColumns().contains(it.key()) && it.key() != QLatin1String("m_bookmark"))
            continue;
        if (!first)
            sql += QStringLiteral(", ");
        first = false;
        sql += it.key() + QStringLiteral(" = ?");
        bound << columnValue(it.key(), values);
    }
    if (first)
        return;
    sql += QStringLiteral(" WHERE m_num = ?");
    bound << mNum;
    store.exec(sql, bound);
    reindexPhones(store, mNum);
}

qint64 customerByNumber(Store &store, const QString &offId, const QString &tel) {
    const QString number = normalisePhone(tel);
    // An empty normal form returns 0 before any query. When several of the office's customers
    // share the number, the lowest m_num wins.
    if (number.isEmpty())
        return 0;
    return store
        .scalar(QStringLiteral("SELECT c.m_num FROM customer_phones p JOIN customers c ON "
                               "c.m_num = p.m_num WHERE p.tel = ? AND c.off_id = ? "
                               "ORDER BY c.m_num LIMIT 1"),
                {number, offId})
        .toLongLong();
}

void reindexPhones(Store &store, qint64 mNum) {
    // Old entries are removed first so that changed or cleared numbers stop matching. If the
    // customer row is gone, its index simply stays empty.
    store.exec(QStringLiteral("DELETE FROM customer_phones WHERE m_num = ?"), {mNum});
    QSqlQuery q = store.exec(QStringLiteral("SELECT m_tel, m_hp, m_hp_ceo, add_tel, add_tel_1, "
                                            "add_tel_2 FROM customers WHERE m_num = ?"),
                             {mNum});
    if (!q.next())
        return;
    QStringList seen;
    for (int i = 0; i < 6; ++i) {
        const QString tel = normalisePhone(q.value(i).toString());
        // Two columns holding the same number in any spelling, such as "02-123-4567" and "+82 2
        // 123 4567", give one index row.
        if (tel.isEmpty() || seen.contains(tel))
            continue;
        seen << tel;
        store.exec(QStringLiteral("INSERT INTO customer_phones (m_num, tel) VALUES (?, ?)"),
                   {mNum, tel});
    }
}

} // namespace officesim
