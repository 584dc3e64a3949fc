// Calls, recordings, work history, messages, AlimTalk batches, notifications and reminders.
#include "officesim/records.h"
#include "officesim/server.h"
#include "officesim/service.h"
#include "officesim/store.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace officesim {

namespace {

// A "|"-terminated list: one entry per "|".
QStringList pipeList(const QString &text) {
    // Splits on "|" and drops one empty last entry, so "a|b|" and "a|b" both give ["a", "b"], an
    // empty text gives an empty list, and "a||" still gives ["a", ""]. Empty entries in the middle
    // are kept, which keeps the parallel lists of opInsertKakao aligned by position.
    QStringList parts = text.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// The request fields opInsertKakao reads, one "|"-list each. The order must match the kakao_rows
// column list after seq and ord in that INSERT, because the values are bound by position. The list
// is built once, on first use.
const QStringList &kakaoListFields() {
    static const QStringList f = names({"m_comNum", "m_com", "m_gubun", "m_hp", "price", "bank1",
                                        "bank2", "bank3", "bank4", "bank5", "up1", "up2"});
    return f;
}

// A handed-over task with its sender: name, position, date, time, number, content.
const QString kTaskQuery = QStringLiteral(
    "SELECT s.u_name, s.u_position, substr(t.c_date, 1, 10), substr(t.c_date, 12, 8), t.c_tel, "
    "t.c_content FROM notifications n JOIN tasks t ON t.seq = n.task JOIN staff s ON "
    "s.u_num = t.from_u_num WHERE n.seq = ? AND n.off_id = ?");

} // namespace

// Writes one work-history row for customer mNum. The flag is fixed at '9', the completion at '2'
// and the content kind is left empty. `manual` is chosen by the caller: "3" for an SMS and "4" for
// a notice dispatch. The user and name come from the request.
void Service::addHistory(const Call &c, qint64 mNum, const QString &manual,
                         const QString &content) {
    m_store.exec(QStringLiteral("INSERT INTO history (off_id, m_num, u_num, c_flag, c_manual, "
                                "c_complete, c_content_gubun, c_content, c_name, created) "
                                "VALUES (?, ?, ?, '9', ?, '2', '', ?, ?, ?)"),
                 {c.offId, mNum, c.value(QStringLiteral("u_num")).toLongLong(), manual, content,
                  c.value(QStringLiteral("c_name")), stamp()});
}

// The user's call count within the office, returned as text under "total". A u_num that does not
// parse counts the calls of user 0.
Service::Rows Service::opCallHistoryTotal(const Call &c) {
    return single("total", m_store
                               .scalar(QStringLiteral("SELECT COUNT(*) FROM calls WHERE off_id = ? "
                                                      "AND u_num = ?"),
                                       {c.offId, c.value(QStringLiteral("u_num")).toLongLong()})
                               .toString());
}

Service::Rows Service::opCallHistory(const Call &c) {
    bool ok = false;
    // The offset is trimmed first, so " 20 " is accepted. Text that is not a number, or a negative
    // value, gives fail_input before any query runs.
    const qint64 offset = c.value(QStringLiteral("offSet")).trimmed().toLongLong(&ok);
    if (!ok || offset < 0)
        return single("result", QStringLiteral("fail_input"));
    // Pages of 20, newest first. c_num breaks ties between calls of the same second, so
    // consecutive offsets neither repeat nor skip a row.
    Rows rows =
        select(QStringLiteral("SELECT c_num, u_num, substr(c_date, 1, 10), c_flag, "
                              "c_content, c_tel, substr(c_date, 12, 8) FROM calls "
                              "WHERE off_id = ? AND u_num = ? ORDER BY c_date DESC, "
                              "c_num DESC LIMIT 20 OFFSET ?"),
               {c.offId, c.value(QStringLiteral("u_num")).toLongLong(), offset},
               names({"c_num", "u_num", "c_date_y", "c_flag", "c_content", "c_tel", "c_date_m"}));
    for (wire::Fields &r : rows) {
        // Index 5 is c_tel in the column list above. The company is inserted at that index, so
        // c_com comes just before c_tel. It is empty when the number belongs to no customer of the
        // office.
        const QString tel = r[5].second;
        const qint64 m = customerByNumber(c.offId, tel);
        const QString com =
            m ? m_store.scalar(QStringLiteral("SELECT m_com FROM customers WHERE m_num = ?"), {m})
                    .toString()
              : QString();
        r.insert(5, {QStringLiteral("c_com"), com});
    }
    return rows;
}

Service::Rows Service::opCallReport(const Call &c) {
    // The number is normalised for matching against calls, while the report row keeps c_tel
    // exactly as the request sent it.
    const QString tel = normalisePhone(c.value(QStringLiteral("c_tel")));
    const qint64 u = c.value(QStringLiteral("u_num")).toLongLong();
    // Only the "busyCall" kind counts as a missed incoming call (flag "2"). Every other kind is
    // treated as an unanswered outgoing call (flag "10").
    const bool missed = c.pKind == QLatin1String("busyCall");
    m_store.exec(QStringLiteral("INSERT INTO reports (off_id, kind, c_tel, u_num, c_name, "
                                "created) VALUES (?, ?, ?, ?, ?, ?)"),
                 {c.offId, c.pKind, c.value(QStringLiteral("c_tel")), u,
                  c.value(QStringLiteral("c_name")), stamp()});
    // A missed incoming call and an unanswered outgoing one appear in the user's call list: the
    // one the line already listed is marked as reported, any other is added.
    const QString flag = missed ? QStringLiteral("2") : QStringLiteral("10");
    // Looks for the newest unreported call of the last hour that the line itself logged (line_call
    // set), with the same user, number and flag. Example: the line logs a missed call at 10:00. A
    // report at 10:30 marks that call. A report at 11:30 finds nothing in its window and adds a
    // new row. The cutoff is compared as text, which orders correctly only in this "yyyy-MM-dd
    // HH:mm:ss" form.
    const QVariant listed = m_store.scalar(
        QStringLiteral("SELECT c_num FROM calls WHERE off_id = ? AND u_num = ? AND c_tel = ? AND "
                       "c_flag = ? AND line_call <> 0 AND reported = 0 AND c_date >= ? "
                       "ORDER BY c_date DESC, c_num DESC LIMIT 1"),
        {c.offId, u, tel, flag,
         m_server.now().addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    if (listed.isValid())
        m_store.exec(QStringLiteral("UPDATE calls SET reported = 1 WHERE c_num = ?"), {listed});
    else
        m_store.exec(QStringLiteral("INSERT INTO calls (off_id, u_num, c_tel, c_flag, c_date, "
                                    "reported) VALUES (?, ?, ?, ?, ?, 1)"),
                     {c.offId, u, tel, flag, stamp()});
    return single("result", QStringLiteral("complete"));
}

Service::Rows Service::opReceivedSms(const Call &c) {
    m_store.exec(QStringLiteral("INSERT INTO reports (off_id, kind, c_tel, u_num, message, "
                                "created) VALUES (?, 'received_sms', ?, ?, ?, ?)"),
                 {c.offId, c.value(QStringLiteral("c_tel")), c.uNum,
                  c.value(QStringLiteral("smsmsg")), stamp()});
    return single("result", QStringLiteral("complete"));
}

Service::Rows Service::opUpdateRecordFile(const Call &c) {
    const QString file = c.value(QStringLiteral("c_recordFile")).trimmed();
    static const QRegularExpression safe(QStringLiteral("^[^/\\\\:*?\"<>|]+$"));
    if (file.isEmpty() || !safe.match(file).hasMatch() || file.startsWith(QLatin1Char('.')))
        return single("result", QStringLiteral("fail_input"));
    const qint64 u = c.value(QStringLiteral("u_num")).toLongLong();
    // The user's own number. It is empty when no staff row has this u_num, and the recording row
    // is still written.
    const QString uTel =
        m_store.scalar(QStringLiteral("SELECT u_tel FROM staff WHERE u_num = ?"), {u}).toString();
    // The other party as the name gives it: LG U+ "5678_20261211100000_01055554444.wav",
    // SK Broadband "3456-01055554444_20261211100000.wav".
    static const QRegularExpression lgu(QStringLiteral("^\\d{4}_\\d{8,14}_(\\d+)\\.wav$"));
    static const QRegularExpression skb(QStringLiteral("^[^-_]*-(\\d+)_"));
    // The first form is tried first and the second is the fallback. When neither matches, tel
    // stays empty.
    QString tel = lgu.match(file).captured(1);
    if (tel.isEmpty())
        tel = skb.match(file).captured(1);
    // The recording belongs to the user's latest call with that party of the last hours (or the
    // latest call at all when the name tells no party).
    const QString since =
        m_server.now().addSecs(-3 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // tel is bound twice. With an empty tel the "? = ''" branch matches every call of the last
    // three hours, so the newest call takes the file.
    QSqlQuery last = m_store.exec(
        QStringLiteral("SELECT c_num, c_tel FROM calls WHERE off_id = ? AND u_num = ? AND c_date "
                       ">= ? AND (? = '' OR c_tel = ?) ORDER BY c_date DESC, c_num DESC LIMIT 1"),
        {c.offId, u, since, tel, tel});
    // When a call is found, tel switches to the number as the calls table stores it, so the
    // recording and report rows carry that form. Without a match no call is updated, but the
    // recording is still added with the parsed number, which may be empty.
    if (last.next()) {
        tel = last.value(1).toString();
        m_store.exec(QStringLiteral("UPDATE calls SET c_recordFile = ? WHERE c_num = ?"),
                     {file, last.value(0)});
    }
    // Any c_flag other than "1" is stored as "0".
    m_store.exec(QStringLiteral("INSERT INTO recordings (off_id, u_num, u_tel, c_tel, c_flag, "
                                "c_recordFile, c_date) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {c.offId, u, uTel, tel,
                  c.value(QStringLiteral("c_flag")) == QLatin1String("1") ? QStringLiteral("1")
                                                                          : QStringLiteral("0"),
                  file, stamp()});
    m_store.exec(QStringLiteral("INSERT INTO reports (off_id, kind, c_tel, u_num, message, "
                                "created) VALUES (?, 'update_recordFile', ?, ?, ?, ?)"),
                 {c.offId, tel, u, file, stamp()});
    return single("result", QStringLiteral("complete"));
}

Service::Rows Service::opSelectRecordFile(const Call &c) {
    QString where;
    // The range runs from the start of sdate to the last second of edate, both inclusive, compared
    // as text. An empty sdate and edate therefore bound nothing useful.
    QVariantList bound{c.offId, c.value(QStringLiteral("sdate")) + QStringLiteral(" 00:00:00"),
                       c.value(QStringLiteral("edate")) + QStringLiteral(" 23:59:59")};
    const QString flag = c.value(QStringLiteral("c_flag"));
    // Filter "1" keeps flag '1' and filter "2" keeps flag '0'. Any other value, including an
    // absent one, applies no filter.
    if (flag == QLatin1String("1"))
        where += QStringLiteral(" AND r.c_flag = '1'");
    else if (flag == QLatin1String("2"))
        where += QStringLiteral(" AND r.c_flag = '0'");
    Rows rows =
        select(QStringLiteral("SELECT r.c_recordFile, r.u_tel, r.c_tel, r.c_flag, "
                              "substr(r.c_date, 1, 10), substr(r.c_date, 12, 8) "
                              "FROM recordings r WHERE r.off_id = ? AND r.c_date >= ? "
                              "AND r.c_date <= ?") +
                   where + QStringLiteral(" ORDER BY r.c_date DESC, r.seq DESC"),
               bound, names({"c_recordFile", "u_tel", "c_tel", "c_flag", "c_date_y", "c_date_m"}));
    // The search is done here rather than in SQL, because the company comes from a per-row
    // customer lookup.
    const QString word = c.value(QStringLiteral("searchWord")).trimmed();
    Rows out;
    for (wire::Fields &r : rows) {
        const qint64 m = customerByNumber(c.offId, r[2].second);
        const QString com =
            m ? m_store.scalar(QStringLiteral("SELECT m_com FROM customers WHERE m_num = ?"), {m})
                    .toString()
              : QString();
        // A row stays when there is no search word, when its company contains the word, or when
        // the word has digits and the row's number contains them. "5555" matches "01055554444".
        // "abc" has no digits, so it matches by company only.
        if (!word.isEmpty() && !com.contains(word) &&
            !(digitsOnly(word).size() > 0 && r[2].second.contains(digitsOnly(word))))
            continue;
        // The company goes at index 2, just before c_tel, and only for rows that passed the
        // filter.
        r.insert(2, {QStringLiteral("m_com"), com});
        out << r;
        // The cap of 100 counts filtered rows. The query reads the whole date range, and rows
        // beyond the 100th match are not looked at.
        if (out.size() == 100)
            break;
    }
    return out.isEmpty() ? nullRow("c_recordFile") : out;
}

Service::Rows Service::opInsertHistory(const Call &c) {
    const qint64 m = c.value(QStringLiteral("m_num")).toLongLong();
    // The customer must belong to the calling office. Otherwise fail_input is returned and nothing
    // is written. All other values are stored as the request gives them.
    if (!m_store.any(QStringLiteral("SELECT COUNT(*) FROM customers WHERE m_num = ? AND "
                                    "off_id = ?"),
                     {m, c.offId}))
        return single("result", QStringLiteral("fail_input"));
    m_store.exec(QStringLiteral("INSERT INTO history (off_id, m_num, u_num, c_flag, c_manual, "
                                "c_complete, c_content_gubun, c_content, c_name, created) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {c.offId, m, c.value(QStringLiteral("u_num")).toLongLong(),
                  c.value(QStringLiteral("c_flag")), c.value(QStringLiteral("c_manual")),
                  c.value(QStringLiteral("c_complete")), c.value(QStringLiteral("c_content_gubun")),
                  c.value(QStringLiteral("c_content")), c.value(QStringLiteral("c_name")),
                  stamp()});
    return single("result", QStringLiteral("complete"));
}

Service::Rows Service::opInsertSms(const Call &c) {
    // "insert_sms1" reads a comma-separated c_tel. Every other kind reads a "|"-separated smsList.
    // Each entry is reduced to its digits, and entries with none are dropped.
    const bool quick = c.pKind == QLatin1String("insert_sms1");
    const QString list = c.value(quick ? QStringLiteral("c_tel") : QStringLiteral("smsList"));
    QStringList numbers;
    for (const QString &n : list.split(quick ? QLatin1Char(',') : QLatin1Char('|'))) {
        const QString d = digitsOnly(n);
        if (!d.isEmpty())
            numbers << d;
    }
    // These results use the "rvalue" key, not "result".
    if (numbers.isEmpty())
        return single("rvalue", QStringLiteral("fail_input"));
    // A set, so a customer reached through two of its numbers gets only one history entry. Numbers
    // that match no customer add nothing here.
    QSet<qint64> customers;
    for (const QString &n : numbers)
        if (const qint64 m = customerByNumber(c.offId, n))
            customers.insert(m);
    // Only the list kind insists on a known customer. The quick kind is logged even when every
    // number is unknown.
    if (!quick && customers.isEmpty())
        return single("rvalue", QStringLiteral("notexist"));
    // The numbers are stored "|"-joined and digits-only, whichever separator the request used.
    m_store.exec(QStringLiteral("INSERT INTO sms_log (off_id, kind, u_num, c_name, numbers, "
                                "c_content, c_history, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {c.offId, c.pKind, c.value(QStringLiteral("u_num")).toLongLong(),
                  c.value(QStringLiteral("c_name")), numbers.join(QLatin1Char('|')),
                  c.value(QStringLiteral("c_content")), c.value(QStringLiteral("c_history")),
                  stamp()});
    // History is written only for c_history "1", with manual "3" and the message text as content.
    if (c.value(QStringLiteral("c_history")) == QLatin1String("1"))
        for (qint64 m : customers)
            addHistory(c, m, QStringLiteral("3"), c.value(QStringLiteral("c_content")));
    return single("rvalue", QStringLiteral("complete"));
}

Service::Rows Service::opSelectKakaoList(const Call &c) {
    // Every row of batch l_no, in their stored order, each carrying the batch's limit, kind and
    // period. The join on off_id hides batches of other offices, which read as the null row.
    const Rows rows = select(
        QStringLiteral("SELECT b.s_limit, b.s_kind, b.s_type, r.m_com, r.m_gubun, r.m_hp, r.price, "
                       "r.bank1, r.bank2, r.bank3, r.bank4, r.bank5, r.m_comNum, r.up1, r.up2 "
                       "FROM kakao_rows r JOIN kakao_batches b ON b.seq = r.seq WHERE r.seq = ? "
                       "AND b.off_id = ? ORDER BY r.ord"),
        {c.value(QStringLiteral("l_no")).toLongLong(), c.offId},
        names({"s_limit", "s_kind", "s_type", "m_com", "m_gubun", "m_hp", "price", "bank1", "bank2",
               "bank3", "bank4", "bank5", "m_comNum", "up1", "up2"}));
    return rows.isEmpty() ? nullRow() : rows;
}

Service::Rows Service::opInsertKakao(const Call &c) {
    QList<QStringList> lists;
    // One parallel list per field, in kakaoListFields order. Entry i of every list describes the
    // same recipient.
    for (const QString &f : kakaoListFields())
        lists << pipeList(c.value(f));
    // Every list must have as many entries as m_comNum's. For example "1|2|" against "a|" is 2
    // against 1, which gives fail_input. Zero entries in all of them also gives fail_input.
    const qsizetype n = lists.first().size();
    for (const QStringList &l : lists)
        if (l.size() != n)
            return single("result", QStringLiteral("fail_input"));
    if (n == 0)
        return single("result", QStringLiteral("fail_input"));
    // A nonzero l_no replaces an existing unsent batch: its header is updated and its rows are
    // deleted, then the rows are inserted again below. A batch that is already sent, belongs to
    // another office or does not exist gives notexist. An l_no of 0, or one that does not parse,
    // creates a new batch.
    qint64 seq = c.value(QStringLiteral("l_no")).toLongLong();
    if (seq != 0) {
        if (!m_store.any(QStringLiteral("SELECT COUNT(*) FROM kakao_batches WHERE seq = ? AND "
                                        "off_id = ? AND sent = 0"),
                         {seq, c.offId}))
            return single("result", QStringLiteral("notexist"));
        m_store.exec(QStringLiteral("UPDATE kakao_batches SET s_kind = ?, s_type = ?, s_limit = ?, "
                                    "s_cnt = ? WHERE seq = ?"),
                     {c.value(QStringLiteral("s_kind")), c.value(QStringLiteral("s_type")),
                      c.value(QStringLiteral("s_limit")), c.value(QStringLiteral("s_cnt")), seq});
        m_store.exec(QStringLiteral("DELETE FROM kakao_rows WHERE seq = ?"), {seq});
    } else {
        QSqlQuery q = m_store.exec(
            QStringLiteral("INSERT INTO kakao_batches (off_id, user_id, s_kind, s_type, s_limit, "
                           "s_cnt, created) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {c.offId, c.value(QStringLiteral("user_id")), c.value(QStringLiteral("s_kind")),
             c.value(QStringLiteral("s_type")), c.value(QStringLiteral("s_limit")),
             c.value(QStringLiteral("s_cnt")), stamp()});
        // The new batch's number is the row id the insert produced.
        seq = q.lastInsertId().toLongLong();
    }
    for (qsizetype i = 0; i < n; ++i) {
        // Binds seq, the position i, then one value per field in kakaoListFields order, matching
        // the column list.
        QVariantList bound{seq, i};
        for (const QStringList &l : lists)
            bound << l[i];
        m_store.exec(QStringLiteral("INSERT INTO kakao_rows (seq, ord, m_comNum, m_com, m_gubun, "
                                    "m_hp, price, bank1, bank2, bank3, bank4, bank5, up1, up2) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     bound);
    }
    // The batch number is returned so the caller can later edit, preview or delete this batch by
    // it.
    return {wire::Fields{{QStringLiteral("result"), QStringLiteral("complete")},
                         {QStringLiteral("seq"), QString::number(seq)}}};
}

Service::Rows Service::opSelectTel(const Call &c) {
    // The match compares digits only, so "123-45-67890" finds a customer stored as "1234567890".
    // An empty comNum skips the loop and returns the null row.
    const QString comNum = digitsOnly(c.value(QStringLiteral("comNum")));
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT m_comNum, m_hp, m_hp_ceo, m_tel, add_tel, "
                                              "add_tel_1, add_tel_2 FROM customers WHERE "
                                              "off_id = ? ORDER BY m_num"),
                               {c.offId});
    while (!comNum.isEmpty() && q.next()) {
        if (digitsOnly(q.value(0).toString()) != comNum)
            continue;
        wire::Fields r;
        const QStringList n =
            names({"m_hp", "m_hp_ceo", "m_tel", "add_tel", "add_tel_1", "add_tel_2"});
        // The output names skip m_comNum, so name i takes query column i + 1. Only the first match
        // in m_num order is returned.
        for (int i = 0; i < n.size(); ++i)
            r.append({n[i], q.value(i + 1).toString()});
        return {r};
    }
    return nullRow();
}

Service::Rows Service::opUpdateTel(const Call &c) {
    // The match works as in opSelectTel. Only the first matching customer is updated. Each of the
    // six numbers is written digits-only, and an empty or digitless m_comNum gives notexist.
    const QString comNum = digitsOnly(c.value(QStringLiteral("m_comNum")));
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT m_num, m_comNum FROM customers WHERE off_id = ?"), {c.offId});
    while (!comNum.isEmpty() && q.next()) {
        if (digitsOnly(q.value(1).toString()) != comNum)
            continue;
        Record values;
        for (const char *f : {"m_hp", "m_hp_ceo", "m_tel", "add_tel", "add_tel_1", "add_tel_2"})
            values[QString::fromLatin1(f)] = digitsOnly(c.value(QString::fromLatin1(f)));
        updateCustomer(m_store, q.value(0).toLongLong(), values);
        return single("result", QStringLiteral("complete"));
    }
    return single("result", QStringLiteral("notexist"));
}

Service::Rows Service::opSelectKakao(const Call &c) {
    // The user's unsent batches for one kind and period, oldest first, with their stated counts.
    const Rows rows = select(QStringLiteral("SELECT s_cnt, seq FROM kakao_batches WHERE off_id = ? "
                                            "AND user_id = ? AND s_kind = ? AND s_type = ? AND "
                                            "sent = 0 ORDER BY seq"),
                             {c.offId, c.value(QStringLiteral("user_id")),
                              c.value(QStringLiteral("s_kind")), c.value(QStringLiteral("s_type"))},
                             names({"s_cnt", "seq"}));
    return rows.isEmpty() ? nullRow() : rows;
}

Service::Rows Service::opDeleteKakao(const Call &c) {
    const qint64 seq = c.value(QStringLiteral("l_no")).toLongLong();
    // The batch goes first, limited to this office and to unsent batches. When no row was removed,
    // the rows are left alone, so a sent batch or another office's batch keeps its rows.
    QSqlQuery q = m_store.exec(
        QStringLiteral("DELETE FROM kakao_batches WHERE seq = ? AND off_id = ? AND sent = 0"),
        {seq, c.offId});
    if (q.numRowsAffected() == 0)
        return single("result", QStringLiteral("notexist"));
    m_store.exec(QStringLiteral("DELETE FROM kakao_rows WHERE seq = ?"), {seq});
    return single("result", QStringLiteral("complete"));
}

Service::Rows Service::opKakaoPreview(const Call &c) {
    // Only the first row by order is shown. This operation reads the batch number from "seq",
    // where the others use "l_no".
    const Rows rows = select(
        QStringLiteral("SELECT r.m_com, r.price, r.bank1, r.bank2, r.bank3, r.bank4, r.bank5 FROM "
                       "kakao_rows r JOIN kakao_batches b ON b.seq = r.seq WHERE r.seq = ? AND "
                       "b.off_id = ? ORDER BY r.ord LIMIT 1"),
        {c.value(QStringLiteral("seq")).toLongLong(), c.offId},
        names({"m_com", "price", "bank1", "bank2", "bank3", "bank4", "bank5"}));
    return rows.isEmpty() ? nullRow() : rows;
}

// The rows of a user's unsent batches of one tax kind and period.
static QSqlQuery pendingRows(Store &store, const QString &offId, const QString &user,
                             const QString &kind, const QString &type) {
    // Columns by index: 0 company, 1 numbers, 2 amount, 3 to 7 the five payment fields, 8 company
    // number. They are ordered batch by batch and then by row order. The check, duplicate and send
    // operations all read this shape.
    return store.exec(QStringLiteral("SELECT r.m_com, r.m_hp, r.price, r.bank1, r.bank2, r.bank3, "
                                     "r.bank4, r.bank5, r.m_comNum FROM kakao_rows r JOIN "
                                     "kakao_batches b ON b.seq = r.seq WHERE b.off_id = ? AND "
                                     "b.user_id = ? AND b.s_kind = ? AND b.s_type = ? AND "
                                     "b.sent = 0 ORDER BY b.seq, r.ord"),
                      {offId, user, kind, type});
}

Service::Rows Service::opCheckKakaoList(const Call &c) {
    QSqlQuery q = pendingRows(m_store, c.offId, c.value(QStringLiteral("user_id")),
                              c.value(QStringLiteral("s_kind")), c.value(QStringLiteral("s_type")));
    Rows faulty;
    while (q.next()) {
        // Each gap adds its label followed by a comma: first the recipient number, then the
        // amount, then the payment details. A row with no number and no amount gets two labels.
        // Rows with nothing missing are left out.
        QString missing;
        if (digitsOnly(q.value(1).toString()).isEmpty())
            missing += QStringLiteral("수신번호,");
        if (q.value(2).toString().trimmed().isEmpty())
            missing += QStringLiteral("납부금액,");
        bool anyBank = false;
        // The payment details count as present when any one of the five fields is non-blank.
        for (int i = 3; i <= 7; ++i)
            anyBank = anyBank || !q.value(i).toString().trimmed().isEmpty();
        if (!anyBank)
            missing += QStringLiteral("납부정보,");
        if (!missing.isEmpty())
            faulty << wire::Fields{{QStringLiteral("m_com"), q.value(0).toString()},
                                   {QStringLiteral("kind"), missing}};
    }
    // A list with no gaps answers complete rather than an empty list.
    return faulty.isEmpty() ? single("result", QStringLiteral("complete")) : faulty;
}

// The numbers that already got the notice of a kind and period.
static QSet<QString> sentNumbers(Store &store, const QString &offId, const QString &kind,
                                 const QString &type) {
    QSet<QString> out;
    // Covers every earlier dispatch of the office for that kind and period, whoever sent it. The
    // stored numbers are digits-only, as opKakaoSendList writes them.
    QSqlQuery q = store.exec(QStringLiteral("SELECT m_hp FROM kakao_messages WHERE off_id = ? AND "
                                            "s_kind = ? AND s_type = ?"),
                             {offId, kind, type});
    while (q.next())
        out.insert(q.value(0).toString());
    return out;
}

Service::Rows Service::opDupKakaoList(const Call &c) {
    const QString kind = c.value(QStringLiteral("s_kind")),
                  type = c.value(QStringLiteral("s_type"));
    QSqlQuery q = pendingRows(m_store, c.offId, c.value(QStringLiteral("user_id")), kind, type);
    // A number twice in the unsent batches, or one that already got this notice, would get it
    // twice.
    const QSet<QString> sent = sentNumbers(m_store, c.offId, kind, type);
    QHash<QString, int> seen;
    QStringList order;
    while (q.next())
        for (const QString &n : q.value(1).toString().split(QLatin1Char('/'))) {
            const QString d = digitsOnly(n);
            if (d.isEmpty())
                continue;
            // `order` keeps each number at its first appearance. Example:
            // "010-1111-2222/010-3333-4444" followed by a row with "01011112222" counts
            // 01011112222 twice, so it is listed once.
            if (seen[d]++ == 0)
                order << d;
        }
    Rows dups;
    // A number is reported once, whether it repeats within the batches, was already sent, or both.
    for (const QString &d : order)
        if (seen.value(d) > 1 || sent.contains(d))
            dups << wire::Fields{{QStringLiteral("m_hp"), d}};
    return dups.isEmpty() ? single("result", QStringLiteral("complete")) : dups;
}

// "1234567" → "1,234,567"; anything that is no whole number stays as it is.
static QString withThousands(const QString &amount) {
    // A blank amount becomes "0". Text that is not a whole number is returned exactly as given,
    // untrimmed.
    const QString t = amount.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        return amount;
    QString digits = QString::number(v < 0 ? -v : v);
    // Commas go in from the right every three digits. For "1234567" (7 digits): at 4 it becomes
    // "1234,567", at 1 it becomes "1,234,567", then -2 ends the loop. The sign is taken off first
    // and put back at the end.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

Service::Rows Service::opKakaoSendList(const Call &c) {
    const QString user = c.value(QStringLiteral("user_id")),
                  kind = c.value(QStringLiteral("s_kind")),
                  type = c.value(QStringLiteral("s_type"));
    // The service fills each recipient's values into the common text; "[enter]" is a line break.
    QString common = c.value(QStringLiteral("template"));
    // "#com", "#price" and "#bank1" to "#bank5" are the placeholders filled below, and "#price"
    // gets thousands separators.
    common.replace(QStringLiteral("[enter]"), QStringLiteral("\n"));
    struct Message {
        QString comNum, com, hp, text;
    };
    QList<Message> messages;
    QSet<QString> comNums;
    QSqlQuery q = pendingRows(m_store, c.offId, user, kind, type);
    while (q.next()) {
        QString text = common;
        text.replace(QStringLiteral("#com"), q.value(0).toString());
        text.replace(QStringLiteral("#price"), withThousands(q.value(2).toString()));
        for (int i = 1; i <= 5; ++i)
            text.replace(QStringLiteral("#bank") + QString::number(i), q.value(2 + i).toString());
        // Each "/"-separated number of a row becomes its own message with that row's text. A row
        // with no usable number sends nothing, but its company number still joins comNums.
        for (const QString &n : q.value(1).toString().split(QLatin1Char('/'))) {
            const QString d = digitsOnly(n);
            if (!d.isEmpty())
                messages.append({q.value(8).toString(), q.value(0).toString(), d, text});
        }
        comNums.insert(digitsOnly(q.value(8).toString()));
    }
    // No message to send gives fail_input, and nothing has been written at this point.
    if (messages.isEmpty())
        return single("result", QStringLiteral("fail_input"));
    // A notice goes once to a number for a kind and period: a dispatch that would send it again
    // (a resend after an answer that never arrived) is refused whole.
    const QSet<QString> sent = sentNumbers(m_store, c.offId, kind, type);
    // The check is made against earlier dispatches only. Two messages to the same number within
    // this dispatch are not refused here; opDupKakaoList reports them.
    for (const Message &m : messages)
        if (sent.contains(m.hp))
            return single("result", QStringLiteral("duplicate"));
    // Marking the batches sent, the dispatch header, its messages and the history entries are all
    // done between this transaction and the commit below.
    m_store.db().transaction();
    // This uses the same conditions as pendingRows, so exactly the batches whose rows were read
    // are marked sent.
    m_store.exec(
        QStringLiteral("UPDATE kakao_batches SET sent = 1 WHERE off_id = ? AND user_id = ? "
                       "AND s_kind = ? AND s_type = ? AND sent = 0"),
        {c.offId, user, kind, type});
    // Binds the office, nine request values, the message count and the time, matching the twelve
    // columns in order.
    QVariantList bound{c.offId};
    for (const char *f : {"user_id", "s_kind", "s_type", "history", "template", "u_num", "u_name",
                          "mycompany", "period"})
        bound << c.value(QString::fromLatin1(f));
    bound << int(messages.size()) << stamp();
    const qint64 sendSeq =
        m_store
            .exec(QStringLiteral("INSERT INTO kakao_sends (off_id, user_id, s_kind, s_type, "
                                 "history, template, u_num, u_name, mycompany, period, messages, "
                                 "created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  bound)
            .lastInsertId()
            .toLongLong();
    // Each message records the dispatch's number, which is how simKakaoPanel finds it.
    for (const Message &m : messages)
        m_store.exec(QStringLiteral("INSERT INTO kakao_messages (send_seq, off_id, s_kind, s_type, "
                                    "m_comNum, m_com, m_hp, message, created) VALUES (?, ?, ?, ?, "
                                    "?, ?, ?, ?, ?)"),
                     {sendSeq, c.offId, kind, type, m.comNum, m.com, m.hp, m.text, stamp()});
    // For each customer of the office whose company number, in digits, matches a dispatched row,
    // one history entry is added with manual "4". Its content is the template as the request sent
    // it, before placeholders or "[enter]" are replaced.
    if (c.value(QStringLiteral("history")) == QLatin1String("1")) {
        QSqlQuery all = m_store.exec(
            QStringLiteral("SELECT m_num, m_comNum FROM customers WHERE off_id = ?"), {c.offId});
        while (all.next())
            if (comNums.contains(digitsOnly(all.value(1).toString())))
                addHistory(c, all.value(0).toLongLong(), QStringLiteral("4"),
                           c.value(QStringLiteral("template")));
    }
    m_store.db().commit();
    return single("result", QStringLiteral("complete"));
}

QByteArray Service::simKakaoPanel() {
    // Every value from the database is HTML-escaped before it goes into the page.
    auto esc = [](const QString &s) { return s.toHtmlEscaped().toUtf8(); };
    QByteArray html = "<h2>AlimTalk dispatches</h2>";
    // Shows the ten newest dispatches, each with at most 50 of its messages in insertion order.
    // Each message sits in <pre>, so the line breaks made from "[enter]" show.
    QSqlQuery sends = m_store.exec(
        QStringLiteral("SELECT seq, created, off_id, user_id, s_kind, s_type, period, mycompany, "
                       "messages FROM kakao_sends ORDER BY seq DESC LIMIT 10"));
    while (sends.next()) {
        html += "<h3>#" + esc(sends.value(0).toString()) + " " + esc(sends.value(1).toString()) +
                " " + esc(sends.value(2).toString()) + "/" + esc(sends.value(3).toString()) +
                ": kind " + esc(sends.value(4).toString()) + ", " + esc(sends.value(5).toString()) +
                ", due " + esc(sends.value(6).toString()) + ", " + esc(sends.value(7).toString()) +
                ", " + esc(sends.value(8).toString()) +
                " messages</h3><table><tr><th>company</th><th>number</th><th>message</th></tr>";
        QSqlQuery m = m_store.exec(QStringLiteral("SELECT m_com, m_hp, message FROM kakao_messages "
                                                  "WHERE send_seq = ? ORDER BY seq LIMIT 50"),
                                   {sends.value(0)});
        while (m.next())
            html += "<tr><td>" + esc(m.value(0).toString()) + "</td><td>" +
                    esc(m.value(1).toString()) + "</td><td><pre>" + esc(m.value(2).toString()) +
                    "</pre></td></tr>";
        html += "</table>";
    }
    return html;
}

Service::Rows Service::opAlrimCount(const Call &c) {
    // Only unread notifications, all of them, newest first. The kind goes out under "result" and
    // the name under "a_text".
    const Rows rows = select(QStringLiteral("SELECT kind, created, name, seq FROM notifications "
                                            "WHERE off_id = ? AND u_num = ? AND is_read = 0 "
                                            "ORDER BY created DESC, seq DESC"),
                             {c.offId, c.value(QStringLiteral("u_num")).toLongLong()},
                             names({"result", "a_date", "a_text", "seq"}));
    return rows.isEmpty() ? nullRow() : rows;
}

Service::Rows Service::opAlrim(const Call &c) {
    // Read and unread alike, at most 100. Here the kind goes under "rvalue" and the name under
    // "name".
    const Rows rows = select(QStringLiteral("SELECT kind, created, name, seq FROM notifications "
                                            "WHERE off_id = ? AND u_num = ? ORDER BY created "
                                            "DESC, seq DESC LIMIT 100"),
                             {c.offId, c.value(QStringLiteral("u_num")).toLongLong()},
                             names({"rvalue", "a_date", "name", "seq"}));
    return rows.isEmpty() ? nullRow("rvalue") : rows;
}

Service::Rows Service::opUpdateAlrim(const Call &c) {
    const QStringList kinds = c.value(QStringLiteral("aKindList")).split(QLatin1Char('|'));
    const QStringList nos = c.value(QStringLiteral("noList")).split(QLatin1Char('|'));
    // The two lists pair up by position and must have equal counts. Both empty still gives one
    // pair of empty values. A pair that matches nothing changes nothing, and the answer is still
    // complete.
    if (kinds.size() != nos.size())
        return single("result", QStringLiteral("fail_input"));
    for (qsizetype i = 0; i < kinds.size(); ++i)
        m_store.exec(QStringLiteral("UPDATE notifications SET is_read = 1 WHERE off_id = ? AND "
                                    "kind = ? AND seq = ?"),
                     {c.offId, kinds[i], nos[i].toLongLong()});
    return single("result", QStringLiteral("complete"));
}

Service::Rows Service::opCallData(const Call &c) {
    // The notification number leads through its task to the sender. Columns: 0 name, 1 position, 2
    // date, 3 time, 4 number, 5 content.
    QSqlQuery t = m_store.exec(kTaskQuery, {c.value(QStringLiteral("seq")).toLongLong(), c.offId});
    if (!t.next())
        return nullRow("c_name");
    // The task's number must belong to a customer of the office. Otherwise this gives the same
    // null row as a missing task.
    const qint64 m = customerByNumber(c.offId, t.value(4).toString());
    if (m == 0)
        return nullRow("c_name");
    QSqlQuery cust =
        m_store.exec(QStringLiteral("SELECT m_com, m_hp FROM customers WHERE m_num = ?"), {m});
    cust.next();
    return {row({{"c_name", t.value(0).toString()},
                 {"u_position", t.value(1).toString()},
                 {"c_date_y", t.value(2).toString()},
                 {"c_date_m", t.value(3).toString()},
                 {"m_com", cust.value(0).toString()},
                 {"c_tel", t.value(4).toString()},
                 {"c_content", t.value(5).toString()},
                 {"m_hp", cust.value(1).toString()}})};
}

Service::Rows Service::opCallDataEmpty(const Call &c) {
    // The same task query without the customer lookup, so a task whose number matches no customer
    // still returns its row.
    const Rows rows =
        select(kTaskQuery, {c.value(QStringLiteral("seq")).toLongLong(), c.offId},
               names({"u_name", "u_positon", "c_date_y", "c_date_m", "c_tel", "c_content"}));
    return rows.isEmpty() ? nullRow("u_name") : rows;
}

Service::Rows Service::opGetCalendar(const Call &c) {
    // Only today's entries, where today comes from the server's clock rather than the request,
    // ordered by time.
    const Rows rows =
        select(QStringLiteral("SELECT s_date_t, alrim, kakao_code FROM calendar WHERE off_id = ? "
                              "AND u_num = ? AND s_date = ? ORDER BY s_date_t"),
               {c.offId, c.value(QStringLiteral("u_num")).toLongLong(),
                m_server.now().date().toString(QStringLiteral("yyyy-MM-dd"))},
               names({"s_date_t", "alrim", "kakao_code"}));
    return rows.isEmpty() ? nullRow() : rows;
}

} // namespace officesim
