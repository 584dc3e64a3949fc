/*
 * Builds, on first use, one fixed table of the web service's operations and hands it out unchanged
 * for the rest of the run. data() makes an entry aimed at the data script over HTTPS on channel 1,
 * http() switches an entry to plain HTTP, and add() gives it its catalogue name. catalogue()
 * returns the whole table. operation() looks an entry up by name through a hash of pointers into
 * that same table, so entries() must finish building before any lookup.
 */
#include "service/catalogue.h"

#include <QHash>

namespace tdx {

namespace {

// Keeps the literals in the order given, since that order is the order fields are sent; an empty
// list gives an empty QStringList.
QStringList list(std::initializer_list<const char *> names) {
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

// The name stays empty until add() sets it. Every entry starts on DataPath, channel 1 and HTTPS,
// and callers change path, channel or scheme afterwards. With no optional names given, every field
// is required.
Operation data(const char *kind, std::initializer_list<const char *> fields,
               std::initializer_list<const char *> optional = {}) {
    return {QString(),
            QString::fromLatin1(kind),
            op::DataPath,
            1,
            Hosts::Scheme::Https,
            list(fields),
            list(optional)};
}

// The windows of the tax-notice list and of AlimTalk talk to the service over plain HTTP.
Operation http(Operation o) {
    // Takes the entry by value and returns a changed copy, so it can wrap a data() call directly.
    o.scheme = Hosts::Scheme::Http;
    return o;
}

const std::vector<Operation> &entries() {
    // A static local filled by an immediately called lambda is built once, on the first call, and
    // the language makes that initialisation thread-safe.
    static const std::vector<Operation> all = [] {
        std::vector<Operation> e;
        // The catalogue name is set apart from the kind so that several names can share one kind.
        // For example, "customer_total" is sent with kind "customer".
        auto add = [&](const char *name, Operation o) {
            o.name = QString::fromLatin1(name);
            e.push_back(o);
        };
        // Session and user.
        Operation login = data("login", {"passwd"});
        // Login and the telephony id update go to the login script instead of the data script.
        login.path = op::LoginPath;
        add("login", login);
        Operation skb = data("update_skb_id", {"u_id", "off_id", "skb_id", "skb_pass"});
        skb.path = op::LoginPath;
        add("update_skb_id", skb);
        add("upluspw", data("upluspw", {"u_id", "pw"}));
        add("myname", data("myname", {}));
        // Customers.
        add("customer",
            data("customer", {"offSet", "searchWord", "u_num", "m_bookmark", "m_nums", "group"},
                 {"u_num", "m_bookmark", "m_nums", "group"}));
        // Both variants send kind "customer" with their own field lists. In "customer_total", only
        // "total_mod" is required.
        add("customer_total", data("customer", {"total_mod", "u_num"}, {"u_num"}));
        add("customer_search", data("customer", {"searchWord"}));
        add("customer_tel", data("customer_tel", {"tel"}));
        add("select_customer", data("select_customer", {"m_num"}));
        // Same kind and fields as "select_customer", told apart only by its name and the HTTP
        // scheme.
        add("select_customer_notice", http(data("select_customer", {"m_num"})));
        // Deduced as an initializer_list of C strings. It holds 23 names that the insert and
        // update entries share in the same order.
        const auto customerFields = {
            "m_com",      "m_gubun",     "m_comNum",  "m_corNum",   "u_num",     "m_tel",
            "add_tel",    "add_tel_1",   "add_tel_2", "m_addrZip",  "m_addr",    "m_name",
            "m_hp",       "m_name_ceo",  "m_hp_ceo",  "m_pwd",      "m_use",     "m_memo",
            "hometax_id", "hometax_pwd", "add_name",  "add_name_1", "add_name_2"};
        add("insert_customer", data("insert_customer", customerFields));
        Operation update = data("update_customer", customerFields);
        // Puts "m_num" ahead of the 23 shared fields, so the update sends 24 fields with the
        // customer number first.
        update.fields.prepend(QStringLiteral("m_num"));
        // An existing customer's board password goes only when the user typed a new one.
        update.optional << QStringLiteral("m_pwd");
        add("update_customer", update);
        add("myemp", data("myemp", {}));
        // Bookmarks and groups.
        add("select_group", data("select_group", {"u_num"}));
        add("insert_group", data("insert_group", {"g_num", "u_num", "m_num"}));
        add("delete_group", data("delete_group", {"u_num", "g_num"}));
        add("update_bookmark", data("update_bookmark", {"u_num", "m_num", "m_reg"}));
        // Calls and recordings.
        add("callhistory_total", data("callhistory_total", {"u_num"}));
        add("callhistory", data("callhistory", {"u_num", "offSet"}));
        add("busyCall", data("busyCall", {"c_tel", "u_num", "c_name"}));
        add("failSend", data("failSend", {"c_tel", "u_num", "c_name"}));
        add("received_sms", data("received_sms", {"c_tel", "smsmsg"}));
        add("update_recordFile", data("update_recordFile", {"u_num", "c_flag", "c_recordFile"}));
        add("select_recordFile",
            data("select_recordFile", {"u_num", "searchWord", "c_flag", "sdate", "edate"}));
        add("insert_history",
            data("insert_history", {"m_num", "u_num", "c_flag", "c_manual", "c_complete",
                                    "c_content_gubun", "c_content", "c_name"}));
        // Messages.
        add("insert_sms",
            data("insert_sms", {"smsList", "u_num", "c_name", "c_content", "c_history"}));
        add("insert_sms1",
            data("insert_sms1", {"c_tel", "u_num", "c_name", "c_content", "c_history"}));
        add("select_kakao_list", http(data("select_kakao_list", {"l_no"})));
        add("insert_kakao",
            http(data("insert_kakao", {"user_id", "s_kind", "s_type", "s_cnt", "s_limit",
                                       "m_comNum", "m_com", "m_gubun", "m_hp", "price", "bank1",
                                       "bank2", "bank3", "bank4", "bank5", "l_no", "up1", "up2"})));
        add("select_tel", http(data("select_tel", {"comNum"})));
        add("update_tel", http(data("update_tel", {"m_comNum", "m_hp", "m_hp_ceo", "m_tel",
                                                   "add_tel", "add_tel_1", "add_tel_2"})));
        add("select_kakao", http(data("select_kakao", {"user_id", "s_kind", "s_type"})));
        add("delete_kakao", http(data("delete_kakao", {"l_no"})));
        add("kakao_preView", http(data("kakao_preView", {"seq"})));
        add("check_kakao_list", http(data("check_kakao_list", {"user_id", "s_kind", "s_type"})));
        add("dup_kakao_list", http(data("dup_kakao_list", {"user_id", "s_kind", "s_type"})));
        add("kakao_send_list",
            http(data("kakao_send_list", {"user_id", "s_kind", "s_type", "history", "template",
                                          "u_num", "u_name", "mycompany", "period"})));
        // Notifications and reminders.
        Operation count = data("alrim_count", {"u_num"});
        // Changed after data() because data() always sets channel 1. In this table, only this
        // entry uses channel 2.
        count.channel = 2;
        add("alrim_count", count);
        add("alrim", data("alrim", {"u_num"}));
        add("update_alrim", data("update_alrim", {"aKindList", "noList"}));
        add("callData", data("callData", {"seq"}));
        add("callData_empty", data("callData_empty", {"seq"}));
        add("get_calendar", data("get_calendar", {"u_num"}));
        return e;
    }();
    // The reference stays valid until the program ends, and the vector is never changed after it
    // is built. That is what lets operation() keep pointers to its elements.
    return all;
}

} // namespace

const std::vector<Operation> &catalogue() {
    return entries();
}

const Operation &operation(const QString &name) {
    // Built once, from entries(). A repeated name would keep only the last entry, because
    // QHash::insert replaces the earlier value.
    static const QHash<QString, const Operation *> byName = [] {
        QHash<QString, const Operation *> h;
        for (const Operation &o : entries())
            h.insert(o.name, &o);
        return h;
    }();
    // value() gives a null pointer for a name that is not in the hash.
    const Operation *o = byName.value(name);
    // In a debug build, the assertion stops here and names the missing operation. Without
    // assertions, qFatal below still aborts, so the function never returns a reference to null.
    Q_ASSERT_X(o, "operation", qPrintable(name));
    if (!o)
        qFatal("unknown operation %s", qPrintable(name));
    return *o;
}

} // namespace tdx
