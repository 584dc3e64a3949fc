#include "officesim/schema.h"

#include "officesim/records.h"
#include "officesim/store.h"

#include <QSqlQuery>

namespace officesim {

void createSchema(Store &store) {
    // The m_addrZip default "00000" is also what records.cpp binds for an empty zip.
    // customer_phones has no key of its own: reindexPhones keeps one row per distinct normal
    // number per customer, not the schema. ring_groups.pilot is UNIQUE, and the primary key of
    // ring_group_members stops a number joining the same group twice. Each CREATE INDEX comes
    // after its table, so the statements can run in this order on an empty file.
    static const char *ddl[] = {
        "CREATE TABLE IF NOT EXISTS offices (off_id TEXT PRIMARY KEY, name TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS accounts (u_id TEXT PRIMARY KEY, off_id TEXT NOT NULL,"
        " salt TEXT NOT NULL, pw_hash TEXT NOT NULL)",
        // Office phones that may sign in (each staff desk, plus lines nobody sits at).
        "CREATE TABLE IF NOT EXISTS lines (tel TEXT PRIMARY KEY, off_id TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS staff (u_num INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " u_name TEXT NOT NULL, u_position TEXT NOT NULL DEFAULT '', u_tel TEXT NOT NULL,"
        " u_hp TEXT NOT NULL DEFAULT '', skb_id TEXT NOT NULL DEFAULT '',"
        " skb_pass TEXT NOT NULL DEFAULT '', uplus_pw TEXT NOT NULL DEFAULT '')",
        "CREATE INDEX IF NOT EXISTS staff_tel ON staff(u_tel)",
        "CREATE TABLE IF NOT EXISTS customers (m_num INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " m_com TEXT NOT NULL, m_gubun TEXT NOT NULL DEFAULT '0', m_comNum TEXT NOT NULL DEFAULT "
        "'',"
        " m_corNum TEXT NOT NULL DEFAULT '', u_num INTEGER NOT NULL DEFAULT 0,"
        " m_addrZip TEXT NOT NULL DEFAULT '00000', m_addr TEXT NOT NULL DEFAULT '',"
        " m_tel TEXT NOT NULL DEFAULT '', add_tel TEXT NOT NULL DEFAULT '',"
        " add_name TEXT NOT NULL DEFAULT '', add_tel_1 TEXT NOT NULL DEFAULT '',"
        " add_name_1 TEXT NOT NULL DEFAULT '', add_tel_2 TEXT NOT NULL DEFAULT '',"
        " add_name_2 TEXT NOT NULL DEFAULT '', m_name TEXT NOT NULL DEFAULT '',"
        " m_hp TEXT NOT NULL DEFAULT '', m_name_ceo TEXT NOT NULL DEFAULT '',"
        " m_hp_ceo TEXT NOT NULL DEFAULT '', m_memo TEXT NOT NULL DEFAULT '',"
        " hometax_id TEXT NOT NULL DEFAULT '', hometax_pwd TEXT NOT NULL DEFAULT '',"
        " m_use TEXT NOT NULL DEFAULT '1', m_pwd TEXT NOT NULL DEFAULT '',"
        " m_bookmark TEXT NOT NULL DEFAULT '')",
        "CREATE INDEX IF NOT EXISTS customers_list ON customers(off_id, m_com, m_num)",
        // Every number of a customer in its normal form (records.h), for the caller lookup.
        "CREATE TABLE IF NOT EXISTS customer_phones (m_num INTEGER NOT NULL, tel TEXT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS customer_phones_tel ON customer_phones(tel)",
        "CREATE INDEX IF NOT EXISTS customer_phones_num ON customer_phones(m_num)",
        "CREATE TABLE IF NOT EXISTS groups (g_num INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " u_num INTEGER NOT NULL, g_name TEXT NOT NULL, m_nums TEXT NOT NULL DEFAULT ',')",
        "CREATE TABLE IF NOT EXISTS calls (c_num INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " u_num INTEGER NOT NULL, c_tel TEXT NOT NULL, c_flag TEXT NOT NULL,"
        " c_date TEXT NOT NULL, c_content TEXT NOT NULL DEFAULT '',"
        " c_recordFile TEXT NOT NULL DEFAULT '', line_call INTEGER NOT NULL DEFAULT 0,"
        " reported INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX IF NOT EXISTS calls_user ON calls(off_id, u_num, c_date)",
        "CREATE INDEX IF NOT EXISTS calls_tel ON calls(off_id, c_tel, c_date)",
        "CREATE TABLE IF NOT EXISTS recordings (seq INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " u_num INTEGER NOT NULL, u_tel TEXT NOT NULL, c_tel TEXT NOT NULL, c_flag TEXT NOT NULL,"
        " c_recordFile TEXT NOT NULL, c_date TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS history (seq INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " m_num INTEGER NOT NULL, u_num INTEGER NOT NULL, c_flag TEXT, c_manual TEXT,"
        " c_complete TEXT, c_content_gubun TEXT, c_content TEXT, c_name TEXT, created TEXT)",
        "CREATE TABLE IF NOT EXISTS sms_log (seq INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " kind TEXT NOT NULL, u_num INTEGER, c_name TEXT, numbers TEXT, c_content TEXT,"
        " c_history TEXT, created TEXT)",
        // busyCall, failSend, received_sms, update_recordFile as the service was told them.
        "CREATE TABLE IF NOT EXISTS reports (seq INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " kind TEXT NOT NULL, c_tel TEXT, u_num INTEGER, c_name TEXT, message TEXT,"
        " created TEXT)",
        "CREATE TABLE IF NOT EXISTS kakao_batches (seq INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " user_id TEXT NOT NULL, s_kind TEXT NOT NULL, s_type TEXT NOT NULL, s_limit TEXT,"
        " s_cnt TEXT, sent INTEGER NOT NULL DEFAULT 0, created TEXT)",
        "CREATE TABLE IF NOT EXISTS kakao_rows (id INTEGER PRIMARY KEY, seq INTEGER NOT NULL,"
        " ord INTEGER NOT NULL, m_comNum TEXT, m_com TEXT, m_gubun TEXT, m_hp TEXT, price TEXT,"
        " bank1 TEXT, bank2 TEXT, bank3 TEXT, bank4 TEXT, bank5 TEXT, up1 TEXT, up2 TEXT)",
        "CREATE INDEX IF NOT EXISTS kakao_rows_seq ON kakao_rows(seq, ord)",
        "CREATE TABLE IF NOT EXISTS uploads (seq INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " filename TEXT NOT NULL, size INTEGER NOT NULL, sha1 TEXT NOT NULL, created TEXT)",
        // Customer registers posted by the import window, waiting for "customer_ok()".
        "CREATE TABLE IF NOT EXISTS customer_imports (seq INTEGER PRIMARY KEY, off_id TEXT NOT "
        "NULL,"
        " state TEXT NOT NULL DEFAULT 'pending', created TEXT)",
        "CREATE TABLE IF NOT EXISTS customer_import_rows (seq INTEGER NOT NULL, ord INTEGER NOT "
        "NULL,"
        " m_com TEXT, m_gubun TEXT, m_comNum TEXT, m_corNum TEXT, m_addrZip TEXT, m_addr TEXT,"
        " m_tel TEXT, m_name_ceo TEXT, m_name TEXT, m_hp TEXT, m_hp_ceo TEXT,"
        " dup INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS kakao_sends (seq INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " user_id TEXT, s_kind TEXT, s_type TEXT, history TEXT, template TEXT, u_num TEXT,"
        " u_name TEXT, mycompany TEXT, period TEXT, messages INTEGER, created TEXT)",
        // Every AlimTalk message a dispatch delivered: one per receiving number, the template
        // filled with that recipient's values.
        "CREATE TABLE IF NOT EXISTS kakao_messages (seq INTEGER PRIMARY KEY, send_seq INTEGER NOT"
        " NULL, off_id TEXT NOT NULL, s_kind TEXT, s_type TEXT, m_comNum TEXT, m_com TEXT,"
        " m_hp TEXT NOT NULL, message TEXT, created TEXT)",
        "CREATE INDEX IF NOT EXISTS kakao_messages_key ON kakao_messages(off_id, s_kind, s_type,"
        " m_hp)",
        "CREATE TABLE IF NOT EXISTS notifications (seq INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " u_num INTEGER NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL, created TEXT NOT NULL,"
        " is_read INTEGER NOT NULL DEFAULT 0, task INTEGER)",
        // Work handed over by a colleague (the "trans_s"/"trans_e" notifications).
        "CREATE TABLE IF NOT EXISTS tasks (seq INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " from_u_num INTEGER NOT NULL, c_date TEXT NOT NULL, c_tel TEXT NOT NULL,"
        " c_content TEXT NOT NULL DEFAULT '')",
        "CREATE TABLE IF NOT EXISTS calendar (id INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " u_num INTEGER NOT NULL, s_date TEXT NOT NULL, s_date_t TEXT NOT NULL,"
        " alrim TEXT NOT NULL, kakao_code TEXT NOT NULL DEFAULT '',"
        " s_title TEXT NOT NULL DEFAULT '')",
        // SK Broadband users the line knows (registered through the IMS library).
        "CREATE TABLE IF NOT EXISTS ims_users (id TEXT PRIMARY KEY, password TEXT NOT NULL,"
        " phone TEXT NOT NULL)",
        // The line's ring groups: an outside call to the pilot number or to a member's number
        // rings every member.
        "CREATE TABLE IF NOT EXISTS ring_groups (grp INTEGER PRIMARY KEY, off_id TEXT NOT NULL,"
        " name TEXT NOT NULL, pilot TEXT NOT NULL UNIQUE)",
        "CREATE TABLE IF NOT EXISTS ring_group_members (grp INTEGER NOT NULL, tel TEXT NOT NULL,"
        " PRIMARY KEY (grp, tel))",
        "CREATE INDEX IF NOT EXISTS ring_group_members_tel ON ring_group_members(tel)",
        // Every SMS the line carried.
        "CREATE TABLE IF NOT EXISTS line_sms (seq INTEGER PRIMARY KEY, via TEXT NOT NULL,"
        " from_tel TEXT, to_tel TEXT, message TEXT, delivered INTEGER, created TEXT)",
        "CREATE TABLE IF NOT EXISTS exceptions (seq INTEGER PRIMARY KEY, off_id TEXT,"
        " telno TEXT, formname TEXT, state TEXT, param TEXT, fcname TEXT, raw_query TEXT,"
        " created TEXT)",
    };
    // The statements are plain ASCII, so fromLatin1 reads them as they are.
    for (const char *sql : ddl)
        store.exec(QString::fromLatin1(sql));
    // migrate runs after the tables exist because it inspects and alters them. On a new store the
    // added columns are already present, so addColumn returns early.
    migrate(store);
}

namespace {

void addColumn(Store &store, const QString &table, const QString &column, const QString &decl) {
    // Table and column names cannot be bound parameters, so they enter the text through arg. Field
    // 1 of each table_info row is the column's name.
    QSqlQuery q = store.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        if (q.value(1).toString() == column)
            return;
    // SQLite allows ADD COLUMN with NOT NULL only when a non-null default is given. Each decl that
    // migrate passes carries one, and existing rows take that default.
    store.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, decl));
}

} // namespace

// Brings a store written by an earlier officesim up to date.
void migrate(Store &store) {
    // These columns are also in the CREATE statements, so only stores made before them gain
    // anything here.
    addColumn(store, QStringLiteral("calls"), QStringLiteral("line_call"),
              QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
    addColumn(store, QStringLiteral("calls"), QStringLiteral("reported"),
              QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
    addColumn(store, QStringLiteral("calendar"), QStringLiteral("s_title"),
              QStringLiteral("TEXT NOT NULL DEFAULT ''"));
    // Numbers were once indexed as bare digits; "+82 …" needs the normal form.
    if (store.meta(QStringLiteral("phone_index")) != QLatin1String("2")) {
        // The ids are read out first, so this SELECT is finished before reindexPhones runs its own
        // statements on the same store.
        QSqlQuery all = store.exec(QStringLiteral("SELECT m_num FROM customers"));
        QList<qint64> customers;
        while (all.next())
            customers << all.value(0).toLongLong();
        // One transaction around the rebuild applies it as a unit and avoids a commit for every
        // insert.
        store.db().transaction();
        // Each customer's six phone columns are read again and written in normal form, so numbers
        // stored as "+82 …" now match the caller lookup.
        for (qint64 m : customers)
            reindexPhones(store, m);
        store.db().commit();
        // The mark is written after the commit. If the run stops before that, the next start
        // rebuilds again, which reindexPhones allows because it deletes before inserting.
        store.setMeta(QStringLiteral("phone_index"), QStringLiteral("2"));
    }
}

} // namespace officesim
