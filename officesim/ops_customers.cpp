// Session, user, customers, bookmarks and groups.
#include "officesim/demodata.h"
#include "officesim/encoding.h"
#include "officesim/records.h"
#include "officesim/server.h"
#include "officesim/service.h"
#include "officesim/store.h"

#include <QSqlQuery>

namespace officesim {

namespace {

// The client sends "'", '"' and "+" as "&singile", "&double" and "%2B"; a password is compared
// in its plain form.
QString plain(QString s) {
    // Each marker is replaced everywhere it occurs. For example "a&singileb%2Bc" becomes "a'b+c".
    s.replace(QStringLiteral("&singile"), QStringLiteral("'"));
    s.replace(QStringLiteral("&double"), QStringLiteral("\""));
    s.replace(QStringLiteral("%2B"), QStringLiteral("+"));
    return s;
}

// The backslash is escaped first, so the backslashes added for '%' and '_' are not doubled again.
// The result is wrapped in '%' for a substring match, and the callers pair it with ESCAPE '\\'.
// For example "50%_x" becomes "%50\%\_x%".
QString likePattern(const QString &word) {
    QString w = word;
    w.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    w.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    w.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + w + QLatin1Char('%');
}

// Accepts only a trimmed, non-negative 64-bit integer, and leaves *out untouched otherwise. For
// example " 12 " gives 12, while "-3", "" and "1.5" are all rejected.
bool isCount(const QString &s, qint64 *out) {
    bool ok = false;
    const qint64 v = s.trimmed().toLongLong(&ok);
    if (ok && v >= 0)
        *out = v;
    return ok && v >= 0;
}

// Fifteen expressions whose order must match the first fifteen names in customerListRows. COALESCE
// turns a customer with no matching staff row into an empty u_name rather than NULL.
const QString kListColumns = QStringLiteral(
    "c.m_num, c.m_com, c.m_tel, c.m_name_ceo, c.m_hp_ceo, c.m_name, c.m_hp, c.add_name, "
    "c.add_tel, c.add_name_1, c.add_tel_1, c.add_name_2, c.add_tel_2, COALESCE(s.u_name, ''), "
    "c.m_bookmark");

} // namespace

// Both failure paths give the same fail_input answer. One is an account check that yields an empty
// office; the other is a calling line that is not registered to that office.
Service::Rows Service::opLogin(const Call &c) {
    const Rows fail = {
        row({{"result", QStringLiteral("0")}, {"rvalue", QStringLiteral("fail_input")}})};
    const QString office = checkAccount(m_store, c.last(QStringLiteral("off_id")),
                                        plain(c.value(QStringLiteral("passwd"))));
    if (office.isEmpty() ||
        !m_store.any(QStringLiteral("SELECT COUNT(*) FROM lines WHERE tel = ? AND off_id = ?"),
                     {c.telNo, office}))
        return fail;
    // The skb_id is taken from the lowest-numbered staff row of that office using the calling
    // telephone.
    const QString skb = m_store
                            .scalar(QStringLiteral("SELECT skb_id FROM staff WHERE off_id = ? "
                                                   "AND u_tel = ? ORDER BY u_num LIMIT 1"),
                                    {office, c.telNo})
                            .toString();
    return {row({{"result", QStringLiteral("1")}, {"off_id", office}, {"skb_id", skb}})};
}

// A uNum of 0 means the call resolved to no staff member. Only the password passes through
// plain(); skb_id is stored as sent.
Service::Rows Service::opUpdateSkbId(const Call &c) {
    if (c.uNum == 0)
        return single("result", QStringLiteral("notexist"));
    m_store.exec(
        QStringLiteral("UPDATE staff SET skb_id = ?, skb_pass = ? WHERE u_num = ?"),
        {c.value(QStringLiteral("skb_id")), plain(c.value(QStringLiteral("skb_pass"))), c.uNum});
    return single("result", QStringLiteral("complete"));
}

Service::Rows Service::opUplusPw(const Call &c) {
    if (c.uNum == 0)
        return single("result", QStringLiteral("notexist"));
    // toLatin1 keeps each received character as one byte, so the unscrambler sees the bytes the
    // client produced.
    const QByteArray pw = wire::unscrambleFixed(c.value(QStringLiteral("pw")).toLatin1());
    m_store.exec(QStringLiteral("UPDATE staff SET uplus_pw = ? WHERE u_num = ?"),
                 {cp949::decode(pw), c.uNum}); // the client scrambles CP949 bytes
    return single("result", QStringLiteral("complete"));
}

// Without a resolved staff member the answer carries u_name "null" and none of the counts.
Service::Rows Service::opMyName(const Call &c) {
    if (c.uNum == 0)
        return single("u_name", QStringLiteral("null"));
    QSqlQuery s = m_store.exec(
        QStringLiteral("SELECT u_name, u_position FROM staff WHERE u_num = ?"), {c.uNum});
    s.next();
    // Builds each count on the office filter, with c.offId always bound first and any extra
    // placeholders bound after it in order.
    const auto count = [&](const QString &where, const QVariantList &bound) {
        QVariantList b{c.offId};
        b << bound;
        return m_store
            .scalar(QStringLiteral("SELECT COUNT(*) FROM customers WHERE off_id = ?") + where, b)
            .toString();
    };
    return {row({{"u_name", s.value(0).toString()},
                 {"u_position", s.value(1).toString()},
                 {"u_num", QString::number(c.uNum)},
                 {"total", count({}, {})},
                 {"my_total", count(QStringLiteral(" AND u_num = ?"), {c.uNum})},
                 {"bookmark_total", count(QStringLiteral(" AND m_bookmark LIKE ?"),
                                          {QStringLiteral("%,%1,%").arg(c.uNum)})},
                 {"off_name", m_store
                                  .scalar(QStringLiteral("SELECT name FROM offices WHERE "
                                                         "off_id = ?"),
                                          {c.offId})
                                  .toString()}})};
}

// Binds c.offId for the WHERE c.off_id placeholder, then the caller's values in the order their
// placeholders appear in where and then tail. An empty tail marks the unpaged whole-directory
// call; paged calls pass the LIMIT/OFFSET clause.
Service::Rows Service::customerListRows(const Call &c, const QString &where,
                                        const QVariantList &bound, const QString &tail) {
    QVariantList b{c.offId};
    b << bound;
    QStringList columns = names({"m_num", "m_com", "m_tel", "m_name_ceo", "m_hp_ceo", "m_name",
                                 "m_hp", "add_name", "add_tel", "add_name_1", "add_tel_1",
                                 "add_name_2", "add_tel_2", "u_name", "m_bookmark"});
    QString select_ = kListColumns;
    // The whole directory also carries what the tax-notice list reads of each customer, after
    // the columns every list reads.
    if (tail.isEmpty()) {
        // The names appended here must stay in step with the columns appended to select_ on the
        // next line.
        columns << names({"m_gubun", "m_comNum", "m_corNum", "u_num"});
        select_ += QStringLiteral(", c.m_gubun, c.m_comNum, c.m_corNum, c.u_num");
    }
    const Rows rows = select(QStringLiteral("SELECT ") + select_ +
                                 QStringLiteral(" FROM customers c LEFT JOIN staff s ON "
                                                "s.u_num = c.u_num WHERE c.off_id = ?") +
                                 where + QStringLiteral(" ORDER BY c.m_com, c.m_num") + tail,
                             b, columns);
    // An empty result is answered with nullRow() rather than an empty list.
    return rows.isEmpty() ? nullRow() : rows;
}

Service::Rows Service::opCustomer(const Call &c) {
    QString where;
    QVariantList bound;
    const QString word = c.value(QStringLiteral("searchWord")).trimmed();
    // The word is matched as an escaped substring against both the company and the assigned staff
    // name, so it is bound twice.
    if (!word.isEmpty()) {
        where += QStringLiteral(" AND (c.m_com LIKE ? ESCAPE '\\' OR s.u_name LIKE ? ESCAPE '\\')");
        bound << likePattern(word) << likePattern(word);
    }

    // The SMS composer's name search: every match, a few columns.
    if (!c.has(QStringLiteral("offSet")) && !c.has(QStringLiteral("total_mod"))) {
        const Rows rows = select(
            QStringLiteral("SELECT COALESCE(s.u_name, 'null'), c.m_com, c.m_tel, c.m_hp, "
                           "c.m_hp_ceo, c.add_tel, c.add_tel_1, c.add_tel_2 FROM customers c "
                           "LEFT JOIN staff s ON s.u_num = c.u_num WHERE c.off_id = ?") +
                where + QStringLiteral(" ORDER BY c.m_com, c.m_num"),
            QVariantList{c.offId} + bound,
            names({"u_name", "m_com", "m_tel", "m_hp", "m_hp_ceo", "add_tel", "add_tel_1",
                   "add_tel_2"}));
        return rows.isEmpty() ? nullRow() : rows;
    }

    // Each filter appends its SQL and its bound value together, keeping placeholders and values in
    // the same order.
    if (c.has(QStringLiteral("u_num"))) {
        where += QStringLiteral(" AND c.u_num = ?");
        bound << c.value(QStringLiteral("u_num")).toLongLong();
    }
    if (c.has(QStringLiteral("m_bookmark"))) {
        where += QStringLiteral(" AND c.m_bookmark LIKE ? ESCAPE '\\'");
        bound << likePattern(c.value(QStringLiteral("m_bookmark")));
    }
    // Only the parts of m_nums that parse as non-negative integers are used; the rest are skipped.
    // For example "3,x,5" gives "IN (?,?)" bound to 3 and 5.
    if (c.value(QStringLiteral("group")) == QLatin1String("group")) {
        QStringList marks;
        for (const QString &part : c.value(QStringLiteral("m_nums")).split(QLatin1Char(','))) {
            qint64 n = 0;
            if (isCount(part, &n)) {
                marks << QStringLiteral("?");
                bound << n;
            }
        }
        // No usable numbers, or more than 10000 of them, answers nullRow() without querying.
        if (marks.isEmpty() || marks.size() > 10000)
            return nullRow();
        where +=
            QStringLiteral(" AND c.m_num IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // total_mod "total" returns every match with no paging, plus the tax-notice columns.
    if (c.value(QStringLiteral("total_mod")) == QLatin1String("total"))
        return customerListRows(c, where, bound, {});

    qint64 offset = 0;
    // offSet must be a non-negative integer. It is bound last because OFFSET is the final
    // placeholder. For example offSet 200 returns matches 201 to 300.
    if (!isCount(c.value(QStringLiteral("offSet")), &offset))
        return single("result", QStringLiteral("fail_input"));
    bound << offset;
    return customerListRows(c, where, bound, QStringLiteral(" LIMIT 100 OFFSET ?"));
}

qint64 Service::customerByNumber(const QString &offId, const QString &tel) const {
    // Delegates to the free function with this service's store.
    return officesim::customerByNumber(m_store, offId, tel);
}

Service::Rows Service::opCustomerTel(const Call &c) {
    const qint64 m = customerByNumber(c.offId, c.value(QStringLiteral("tel")));
    // A 0 means no customer of this office matched the number.
    if (m == 0)
        return nullRow();
    // Only m_num filters here, because customerByNumber already limited the match to c.offId.
    Rows rows = select(
        QStringLiteral("SELECT c.m_gubun, c.m_tel, c.add_tel, c.add_tel_1, c.add_tel_2, c.m_hp, "
                       "c.m_hp_ceo, c.m_name, c.m_name_ceo, c.add_name, c.add_name_1, "
                       "c.add_name_2, c.m_com, COALESCE(s.u_name, 'null') FROM customers c "
                       "LEFT JOIN staff s ON s.u_num = c.u_num WHERE c.m_num = ?"),
        {m},
        names({"m_gubun", "m_tel", "add_tel", "add_tel_1", "add_tel_2", "m_hp", "m_hp_ceo",
               "m_name", "m_name_ceo", "add_name", "add_name_1", "add_name_2", "m_com", "u_name"}));
    // This takes the most recent non-empty call note for the normalised number in this office. An
    // empty result is sent as the text "null" in an extra "content" column.
    QString content = m_store
                          .scalar(QStringLiteral("SELECT c_content FROM calls WHERE off_id = ? "
                                                 "AND c_tel = ? AND c_content <> '' ORDER BY "
                                                 "c_date DESC LIMIT 1"),
                                  {c.offId, normalisePhone(c.value(QStringLiteral("tel")))})
                          .toString();
    rows[0].append(
        {QStringLiteral("content"), content.isEmpty() ? QStringLiteral("null") : content});
    return rows;
}

// The customer must belong to the caller's office; otherwise the answer is nullRow().
Service::Rows Service::opSelectCustomer(const Call &c) {
    Rows rows = select(
        QStringLiteral("SELECT m_com, m_gubun, m_comNum, m_corNum, u_num, m_addrZip, m_addr, "
                       "m_tel, add_tel, add_name, add_tel_1, add_name_1, add_tel_2, add_name_2, "
                       "m_name, m_hp, m_name_ceo, m_hp_ceo, m_memo, hometax_id, hometax_pwd, "
                       "m_use FROM customers WHERE m_num = ? AND off_id = ?"),
        {c.value(QStringLiteral("m_num")).toLongLong(), c.offId},
        names({"m_com",     "m_gubun",    "m_comNum",    "m_corNum", "u_num",      "m_addrZip",
               "m_addr",    "m_tel",      "add_tel",     "add_name", "add_tel_1",  "add_name_1",
               "add_tel_2", "add_name_2", "m_name",      "m_hp",     "m_name_ceo", "m_hp_ceo",
               "m_memo",    "hometax_id", "hometax_pwd", "m_use"}));
    if (rows.isEmpty())
        return nullRow();
    // An individual's resident registration number goes out as its first six digits only.
    auto &cor = rows[0][3].second;
    // For example, with m_gubun "1", "900101-1234567" becomes the digits "9001011234567", which
    // are cut to "900101". A number for m_gubun "0" is sent in full.
    if (rows[0][1].second == QLatin1String("1") && digitsOnly(cor).size() > 6)
        cor = digitsOnly(cor).left(6);
    return rows;
}

Service::Rows Service::opSaveCustomer(const Call &c) {
    // pKind decides between editing an existing customer and inserting a new one.
    const bool update = c.pKind == QLatin1String("update_customer");
    qint64 mNum = 0;
    QString storedCor;
    if (update) {
        // An update may only touch a customer of the caller's own office. Its stored m_corNum is
        // kept for the mask check below.
        QSqlQuery q = m_store.exec(QStringLiteral("SELECT m_num, m_corNum FROM customers WHERE "
                                                  "m_num = ? AND off_id = ?"),
                                   {c.value(QStringLiteral("m_num")).toLongLong(), c.offId});
        if (!q.next())
            return single("result", QStringLiteral("notexist"));
        mNum = q.value(0).toLongLong();
        storedCor = q.value(1).toString();
    }
    // An update changes the fields it carries; one it leaves out (the board password when
    // nobody typed a new one) keeps what is stored.
    Record values;
    // An insert takes every customer column. An update takes only those the call carries.
    for (const QString &col : customerColumns())
        if (!update || c.has(col))
            values[col] = c.value(col);
    // Both checks read through values, so an update must carry a non-blank company and telephone
    // just as an insert must.
    if (values[QStringLiteral("m_com")].trimmed().isEmpty() ||
        values[QStringLiteral("m_tel")].trimmed().isEmpty())
        return single("result", QStringLiteral("fail_input"));
    const QString gubun = values.value(QStringLiteral("m_gubun"));
    // Any m_gubun other than "0" or "1" is stored as "1".
    if (values.contains(QStringLiteral("m_gubun")) && gubun != QLatin1String("0") &&
        gubun != QLatin1String("1"))
        values[QStringLiteral("m_gubun")] = QStringLiteral("1");
    const qint64 uNum = values.value(QStringLiteral("u_num")).toLongLong();
    // A staff number that does not belong to this office is stored as "0".
    if (uNum != 0 &&
        !m_store.any(QStringLiteral("SELECT COUNT(*) FROM staff WHERE u_num = ? AND off_id = ?"),
                     {uNum, c.offId}))
        values[QStringLiteral("u_num")] = QStringLiteral("0");
    // Any m_use other than "1" becomes "0".
    if (values.contains(QStringLiteral("m_use")) &&
        values[QStringLiteral("m_use")] != QLatin1String("1"))
        values[QStringLiteral("m_use")] = QStringLiteral("0");
    // The card sends the memo's line breaks as "<enter>"; the service keeps them as "<br>", as
    // every text it answers carries them.
    if (values.contains(QStringLiteral("m_memo")))
        values[QStringLiteral("m_memo")].replace(QStringLiteral("<enter>"), QStringLiteral("<br>"));
    // The card sends a masked number back as its visible six digits: keep what is stored.
    const QString cor = values.value(QStringLiteral("m_corNum"));
    // For example, if the stored value is "9001011234567" and "900101" comes back, the stored
    // number is kept unchanged.
    if (update && cor.size() == 6 && storedCor.startsWith(cor))
        values[QStringLiteral("m_corNum")] = storedCor;

    // Business numbers are compared as digits only, against every other customer in the office.
    // "123-45-67890" and "1234567890" therefore count as duplicates. On insert mNum is 0, so the
    // m_num <> ? filter excludes only a row numbered 0.
    const QString comNum = digitsOnly(values.value(QStringLiteral("m_comNum")));
    if (!comNum.isEmpty()) {
        QSqlQuery dup = m_store.exec(
            QStringLiteral("SELECT m_num, m_comNum FROM customers WHERE off_id = ? AND m_num <> ?"),
            {c.offId, mNum});
        while (dup.next())
            if (digitsOnly(dup.value(1).toString()) == comNum)
                return {
                    row({{"result", QStringLiteral("dup")}, {"rvalue", QStringLiteral("comNum")}})};
    }
    if (update)
        updateCustomer(m_store, mNum, values);
    else
        mNum = insertCustomer(m_store, c.offId, values);
    // The answer carries the customer's number, which is newly assigned on insert and unchanged on
    // update.
    return {row({{"result", QStringLiteral("complete")}, {"m_num", QString::number(mNum)}})};
}

Service::Rows Service::opMyEmp(const Call &c) {
    // Lists the office's staff in u_num order. Unlike the other lists, an empty result is returned
    // as it is.
    return select(QStringLiteral("SELECT u_name, u_num, u_hp FROM staff WHERE off_id = ? "
                                 "ORDER BY u_num"),
                  {c.offId}, names({"u_name", "u_num", "u_hp"}));
}

Service::Rows Service::opSelectGroup(const Call &c) {
    // Groups are filtered by the u_num sent in the request, not by the caller's resolved c.uNum.
    const Rows rows = select(QStringLiteral("SELECT g_name, m_nums, g_num FROM groups WHERE "
                                            "off_id = ? AND u_num = ? ORDER BY g_num"),
                             {c.offId, c.value(QStringLiteral("u_num")).toLongLong()},
                             names({"g_name", "m_nums", "g_num"}));
    return rows.isEmpty() ? nullRow() : rows;
}

Service::Rows Service::opInsertGroup(const Call &c) {
    QSqlQuery g = m_store.exec(QStringLiteral("SELECT m_nums FROM groups WHERE g_num = ? AND "
                                              "off_id = ? AND u_num = ?"),
                               {c.value(QStringLiteral("g_num")).toLongLong(), c.offId,
                                c.value(QStringLiteral("u_num")).toLongLong()});
    const qint64 m = c.value(QStringLiteral("m_num")).toLongLong();
    // The group must belong to this office and user, and the customer to this office; otherwise
    // the answer is "incorrect".
    if (!g.next() ||
        !m_store.any(QStringLiteral("SELECT COUNT(*) FROM customers WHERE m_num = ? AND "
                                    "off_id = ?"),
                     {m, c.offId}))
        return single("result", QStringLiteral("incorrect"));
    QString members = g.value(0).toString();
    // Members are kept as ",a,b," so that ",m," identifies one member exactly. An empty list
    // starts as ",", so adding 5 gives ",5,", and adding 5 to ",3," gives ",3,5,".
    if (members.isEmpty())
        members = QStringLiteral(",");
    const QString mark = QStringLiteral(",%1,").arg(m);
    if (members.contains(mark))
        return single("result", QStringLiteral("exist"));
    members += QString::number(m) + QLatin1Char(',');
    // Ownership was checked above, so g_num alone identifies the row to update.
    m_store.exec(QStringLiteral("UPDATE groups SET m_nums = ? WHERE g_num = ?"),
                 {members, c.value(QStringLiteral("g_num")).toLongLong()});
    return single("result", QStringLiteral("complete"));
}

Service::Rows Service::opDeleteGroup(const Call &c) {
    QSqlQuery q = m_store.exec(QStringLiteral("DELETE FROM groups WHERE g_num = ? AND off_id = ? "
                                              "AND u_num = ?"),
                               {c.value(QStringLiteral("g_num")).toLongLong(), c.offId,
                                c.value(QStringLiteral("u_num")).toLongLong()});
    // Nothing deleted means the group did not match this office and user. The answer uses the key
    // "rvalue", not "result".
    return single("rvalue", q.numRowsAffected() > 0 ? QStringLiteral("complete")
                                                    : QStringLiteral("incorrect"));
}

Service::Rows Service::opUpdateBookmark(const Call &c) {
    const qint64 m = c.value(QStringLiteral("m_num")).toLongLong();
    // A customer outside the caller's office, or an unknown number, answers "fail_update".
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT m_bookmark FROM customers WHERE m_num = ? AND off_id = ?"),
        {m, c.offId});
    if (!q.next())
        return single("result", QStringLiteral("fail_update"));
    QString marker = q.value(0).toString();
    const QString user = c.value(QStringLiteral("u_num")).trimmed();
    const QString mark = QLatin1Char(',') + user + QLatin1Char(',');
    // The stored value is empty, "0" or a ",a,b," list. For example, registering 4 on "" gives
    // ",4,", and registering 9 on ",4," gives ",4,9,". Registering a user who is already listed
    // answers "exist".
    if (c.value(QStringLiteral("m_reg")) == QLatin1String("reg")) {
        if (marker.contains(mark))
            return single("result", QStringLiteral("exist"));
        if (!marker.isEmpty() && marker != QLatin1String("0"))
            marker += user + QLatin1Char(',');
        else
            marker = mark;
    } else {
        // Removing 4 from ",4,9," replaces ",4," with "," and gives ",9,". Removing the last user
        // leaves ",", which is cleared to an empty string.
        marker.replace(mark, QStringLiteral(","));
        marker = marker.trimmed();
        if (marker == QLatin1String(","))
            marker.clear();
    }
    // The office check was done by the SELECT above, so m_num alone selects the row.
    m_store.exec(QStringLiteral("UPDATE customers SET m_bookmark = ? WHERE m_num = ?"),
                 {marker, m});
    return single("result", QStringLiteral("complete"));
}

} // namespace officesim
