// "input_customer.php": the import window's page. Shown empty first; a POST of the register
// (one list per field, every value followed by "|", values in CP949, form-encoded) is stored and
// shown as a preview; the page's "customer_ok()" registers it and "dup_chk()" marks the customers
// the office already has. Results are told through the document title.
#include "officesim/encoding.h"
#include "officesim/html.h"
#include "officesim/records.h"
#include "officesim/service.h"
#include "officesim/store.h"
#include "officesim/wire.h"

#include <QSqlQuery>

namespace officesim {

namespace {

// Form fields and the customer columns they fill, in the order of the body.
const QList<QPair<QByteArray, QString>> &importFields() {
    // The order matters: it matches the column order of the INSERT into customer_import_rows after
    // seq and ord, and the column order of the SELECT in the GET branch, where column i is read
    // back into field i. Reordering the list means changing both SQL statements.
    static const QList<QPair<QByteArray, QString>> fields = {
        {"company_name", QStringLiteral("m_com")},  {"gubun", QStringLiteral("m_gubun")},
        {"company_no", QStringLiteral("m_comNum")}, {"company_no2", QStringLiteral("m_corNum")},
        {"post_no", QStringLiteral("m_addrZip")},   {"addr", QStringLiteral("m_addr")},
        {"tel", QStringLiteral("m_tel")},           {"ceo", QStringLiteral("m_name_ceo")},
        {"person", QStringLiteral("m_name")},       {"mobile", QStringLiteral("m_hp")},
        {"ceo_mobile", QStringLiteral("m_hp_ceo")}};
    return fields;
}

// Both page functions reload this same page with the batch number and a mode: seq 7 gives
// "...input_customer.php?seq=7&mode=ok" or "...&mode=dup". The GET branch below handles both
// modes.
QString script(qint64 seq) {
    const QString base = QStringLiteral("/Tandrivox/input_customer.php?seq=%1&mode=").arg(seq);
    return QStringLiteral("<script>function customer_ok(){location.href='%1ok';}"
                          "function dup_chk(){location.href='%1dup';}</script>")
        .arg(base);
}

} // namespace

Response Service::inputCustomer(const Request &request) {
    const QString title = QStringLiteral("customer");
    if (request.method == "POST") {
        // Split on "&" before decoding: a value's own "&" arrives as "%26".
        QHash<QByteArray, QStringList> lists;
        QString offId;
        // A pair with no "=" is skipped. If two pairs share a name, the later one replaces the
        // earlier list at the insert below.
        for (const QByteArray &pair : request.body.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            if (eq < 0)
                continue;
            // A value that fails form-decoding rejects the whole request before anything is
            // stored.
            const auto decoded = wire::formDecode(pair.mid(eq + 1));
            if (!decoded)
                return html::page(QStringLiteral("fail"), QStringLiteral("잘못된 요청입니다."));
            const QString value = cp949::decode(*decoded);
            // off_id is a single value rather than a list. It is mapped through officeOf, and an
            // empty result is rejected after the loop.
            if (pair.left(eq) == "off_id") {
                offId = officeOf(value);
                continue;
            }
            QStringList items = value.split(u'|');
            // For example, "A|B|" splits to ["A", "B", ""] and becomes ["A", "B"]. An empty value
            // splits to [""] and becomes an empty list, so that field has no rows.
            items.removeLast(); // every value is followed by "|"
            lists.insert(pair.left(eq), items);
        }
        if (offId.isEmpty())
            return html::page(QStringLiteral("fail"), QStringLiteral("사무소를 찾을 수 없습니다."));
        // The row count comes from company_name alone. A shorter list in another field yields
        // empty strings through value(i) below.
        const qsizetype count = lists.value("company_name").size();
        m_store.exec(QStringLiteral("INSERT INTO customer_imports (off_id, created) VALUES (?, ?)"),
                     {offId, stamp()});
        // The new batch's number is taken as the highest seq in the table.
        const qint64 seq =
            m_store.scalar(QStringLiteral("SELECT MAX(seq) FROM customer_imports")).toLongLong();
        QString rows;
        int shown = 0;
        for (qsizetype i = 0; i < count; ++i) {
            // ord records the row's position in the sheet. Skipped rows leave gaps in ord, and the
            // GET branch sorts by it.
            QVariantList bound{seq, qint64(i)};
            QString cells;
            for (const auto &f : importFields()) {
                const QString v = lists.value(f.first).value(i);
                bound << v;
                cells += QStringLiteral("<td>") + html::esc(v) + QStringLiteral("</td>");
            }
            // The cells built above for an empty row are discarded: the row is neither stored nor
            // counted in the preview.
            if (lists.value("company_name").at(i).isEmpty())
                continue; // an empty row of the sheet
            m_store.exec(QStringLiteral("INSERT INTO customer_import_rows (seq, ord, m_com, "
                                        "m_gubun, m_comNum, m_corNum, m_addrZip, m_addr, m_tel, "
                                        "m_name_ceo, m_name, m_hp, m_hp_ceo) VALUES "
                                        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         bound);
            rows += QStringLiteral("<tr>") + cells + QStringLiteral("</tr>");
            ++shown;
        }
        // The heading shows `shown`, the number of stored rows, not `count`.
        return html::page(title,
                          QStringLiteral("<p>등록할 거래처 %1건</p><table>").arg(shown) + rows +
                              QStringLiteral("</table>"),
                          script(seq));
    }

    // With no mode, this is the first, empty window. "dup" and "ok" come from the script's
    // functions.
    const QString mode = request.value("mode");
    const qint64 seq = request.value("seq").toLongLong();
    if (mode.isEmpty())
        return html::page(title, QStringLiteral("<p>엑셀파일을 선택하세요.</p>"));
    // Only a pending batch is accepted. Mode "ok" marks the batch done below, so repeating it gets
    // the failure page and the rows register once.
    const QString offId =
        m_store
            .scalar(QStringLiteral("SELECT off_id FROM customer_imports WHERE seq = ? AND "
                                   "state = 'pending'"),
                    {seq})
            .toString();
    if (offId.isEmpty())
        return html::page(QStringLiteral("fail"), QStringLiteral("등록할 거래처가 없습니다."));
    // A customer the office already has: the same business number.
    m_store.exec(QStringLiteral("UPDATE customer_import_rows SET dup = 1 WHERE seq = ? AND "
                                "m_comNum <> '' AND m_comNum IN (SELECT m_comNum FROM customers "
                                "WHERE off_id = ?)"),
                 {seq, offId});
    // Columns 0 to 10 line up with importFields, and column 11 is the dup flag set by the UPDATE
    // just before.
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT m_com, m_gubun, m_comNum, m_corNum, m_addrZip, m_addr, m_tel, "
                       "m_name_ceo, m_name, m_hp, m_hp_ceo, dup FROM customer_import_rows "
                       "WHERE seq = ? ORDER BY ord"),
        {seq});
    QString rows;
    int registered = 0;
    while (q.next()) {
        // The duplicate marking runs in both modes, so "ok" also skips customers whose business
        // number the office already has.
        const bool dup = q.value(11).toInt() != 0;
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(html::esc(q.value(0).toString()),
                         dup ? QStringLiteral("중복") : QStringLiteral("신규"));
        // Mode "dup" only builds the table. Mode "ok" inserts each row not marked as a duplicate.
        if (mode != QLatin1String("ok") || dup)
            continue;
        Record r;
        for (int i = 0; i < importFields().size(); ++i)
            r.insert(importFields().at(i).second, q.value(i).toString());
        r.insert(QStringLiteral("m_use"), QStringLiteral("1"));
        insertCustomer(m_store, offId, r);
        ++registered;
    }
    // In mode "ok" the page title reports completion and the count; the table built above is not
    // shown.
    if (mode == QLatin1String("ok")) {
        m_store.exec(QStringLiteral("UPDATE customer_imports SET state = 'done' WHERE seq = ?"),
                     {seq});
        return html::page(QStringLiteral("complete"),
                          QStringLiteral("<p>거래처 %1건을 등록했습니다.</p>").arg(registered));
    }
    return html::page(title, QStringLiteral("<table>") + rows + QStringLiteral("</table>"),
                      script(seq));
}

} // namespace officesim
