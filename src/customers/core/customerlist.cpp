/*
 * Holds the customers tab's list state and the service calls behind it. get_name fills the
 * session's user record and then reloads the group list. relocate_customer_data fetches one page
 * for the current list mode, word and offset into the phone directory, and fetchNextPage moves the
 * offset on and appends the next page. Most calls run inside mainFrm().guard, and their lambdas
 * set locals that the method then returns. m_page keeps the last raw answer, while m_directory
 * gathers the rows that the caller lookups read.
 */
#include "customers/core/customerlist.h"

#include "service/serviceclient.h"
#include "session/appcontext.h"

namespace tdx {

CustomerList::CustomerList(AppContext &ctx) : m_ctx(ctx) {}

CustomerList::NameResult CustomerList::get_name() {
    // The result stays Ok unless one of the two answers below is seen; a row count other than one
    // returns Ok and leaves the user record untouched.
    NameResult result = NameResult::Ok;
    m_ctx.mainFrm().guard(QStringLiteral("get_name"), [&] {
        const ResponseTable t = m_ctx.service.send(operation(QStringLiteral("myname")));
        // This is checked before the row count, so a single "null" row gives NoEmployee.
        if (t.first() == QLatin1String("null")) {
            result = NameResult::NoEmployee;
            return;
        }
        if (t.rowCount() != 1)
            return;
        if (t.first() == QLatin1String("cer_deny")) {
            result = NameResult::CertificateDenied;
            return;
        }
        // Columns 0–6 are read by position: name, title, number, total, mine, bookmarked, office
        // name.
        UserRecord &u = m_ctx.session.user;
        u.name = t.value(0, 0);
        u.title = t.value(0, 1);
        u.number = t.value(0, 2);
        u.total = t.value(0, 3);
        u.mine = t.value(0, 4);
        u.bookmarked = t.value(0, 5);
        u.officeName = t.value(0, 6);
        // This runs after the user number is set, because select_group sends that number as u_num.
        get_group_data();
    });
    return result;
}

void CustomerList::get_group_data() {
    // The list is cleared before the request, so a failed or "null" answer leaves no groups rather
    // than stale ones.
    m_groups.clear();
    m_ctx.mainFrm().guard(QStringLiteral("get_group_data"), [&] {
        const ResponseTable t =
            m_ctx.service.send(operation(QStringLiteral("select_group")),
                               {{QStringLiteral("u_num"), m_ctx.session.user.number}});
        if (t.rowCount() == 0 || t.first() == QLatin1String("null"))
            return;
        for (int r = 0; r < t.rowCount(); ++r)
            m_groups.push_back({t.value(r, QStringLiteral("g_name")),
                                t.value(r, QStringLiteral("m_nums")),
                                t.value(r, QStringLiteral("g_num"))});
    });
}

void CustomerList::setSearchText(const QString &fieldText, const QString &placeholder) {
    const QString t = fieldText.trimmed();
    // A field that shows only its placeholder, even with blanks around it, counts as no search
    // word.
    m_word = t == placeholder ? QString() : t;
}

void CustomerList::selectGroup(const Group &group) {
    // The members text is the group's "m_nums" without the comma at each end.
    m_group = group;
    // For example, ",12,34," becomes "12,34"; a text without the edge commas is kept as it is.
    QString &m = m_group.members;
    if (m.startsWith(QLatin1Char(',')))
        m.remove(0, 1);
    if (m.endsWith(QLatin1Char(',')))
        m.chop(1);
}

void CustomerList::startNewList() {
    m_offset = 0;
    m_appending = false;
    m_groupExhausted = false;
}

void CustomerList::reset() {
    // Mode 0 is the whole list, because relocate_customer_data adds no filter field for it.
    m_ctx.session.listMode = 0;
    m_word.clear();
    m_group = {};
    startNewList();
}

bool CustomerList::relocate_customer_data() {
    bool loaded = false;
    // ran is false only when the guard itself failed; an empty answer leaves ran true and loaded
    // false, and shows no error.
    const bool ran = m_ctx.mainFrm().guard(QStringLiteral("relocate_customer_data"), [&] {
        // A plain call always starts at offset 0; only fetchNextPage keeps its advanced offset by
        // setting m_appending.
        if (!m_appending)
            m_offset = 0;
        Fields fields = {{QStringLiteral("offSet"), QString::number(m_offset)},
                         {QStringLiteral("searchWord"), m_word}};
        const QString &user = m_ctx.session.user.number;
        // Mode 1 filters by owner, mode 2 by the ",user," bookmark marker, and mode 3 by the
        // selected group's members; other modes send only offset and word.
        switch (m_ctx.session.listMode) {
        case 1:
            fields.append({QStringLiteral("u_num"), user});
            break;
        case 2:
            fields.append(
                {QStringLiteral("m_bookmark"), QLatin1Char(',') + user + QLatin1Char(',')});
            break;
        case 3:
            fields.append({QStringLiteral("m_nums"), m_group.members});
            fields.append({QStringLiteral("group"), QStringLiteral("group")});
            break;
        default:
            break;
        }
        const ResponseTable t = m_ctx.service.send(operation(QStringLiteral("customer")), fields);
        // m_page is replaced even when the answer is empty.
        m_page = t;
        // An empty or "null" page ends group paging and returns before the clear, so the directory
        // keeps the rows it had.
        if (t.rowCount() == 0 || t.first() == QLatin1String("null")) {
            m_groupExhausted = true;
            return;
        }
        if (!m_appending)
            m_directory.clear();
        m_directory.append(t);
        // A short page, for example 37 rows against 100, means no further group page exists.
        m_groupExhausted = t.rowCount() < kPageSize;
        loaded = true;
    });
    if (!ran)
        m_ctx.prompter.message(QStringLiteral("거래처 데이터 로딩 오류."), QStringLiteral("오류"),
                               Prompter::Icon::Error);
    return loaded;
}

// Each counter is checked against the current offset. For example, with total 250 this is true at
// offsets 0, 100 and 200 and false from 300. A counter of 100 or less, or one that is not a number
// (read as 0), never pages.
bool CustomerList::wantsNextPage() const {
    const UserRecord &u = m_ctx.session.user;
    switch (m_ctx.session.listMode) {
    case 0:
        return u.total.toLongLong() >= m_offset && u.total.toLongLong() > kPageSize;
    case 1:
        return u.mine.toLongLong() >= m_offset && u.mine.toLongLong() > kPageSize;
    case 2:
        return u.bookmarked.toLongLong() >= m_offset && u.bookmarked.toLongLong() > kPageSize;
    default:
        // A group has no total from the service: pages are fetched until one comes back short.
        return !m_groupExhausted;
    }
}

bool CustomerList::fetchNextPage() {
    // The offset stays advanced even when nothing loads. The flag is cleared afterwards so the
    // next plain call starts over.
    m_appending = true;
    m_offset += kPageSize;
    const bool loaded = relocate_customer_data();
    m_appending = false;
    return loaded;
}

// The whole answer goes into the directory as one append, with no paging.
void CustomerList::get_customer_data_total(bool mine) {
    Fields fields = {{QStringLiteral("total_mod"), QStringLiteral("total")}};
    if (mine)
        fields.append({QStringLiteral("u_num"), m_ctx.session.user.number});
    // When the first guard fails, the directory keeps its current rows.
    if (!m_ctx.mainFrm().guard(QStringLiteral("get_customer_data_total1"), [&] {
            m_page = m_ctx.service.send(operation(QStringLiteral("customer_total")), fields);
        }))
        return;
    m_ctx.mainFrm().guard(QStringLiteral("get_customer_data_total2"), [&] {
        m_directory.clear();
        const ResponseTable &t = m_page;
        // A "null" answer leaves the directory empty.
        if (t.first() != QLatin1String("null"))
            m_directory.append(t);
    });
}

ResponseTable CustomerList::lookupCaller(const QString &number) {
    // This call is sent directly, without the guard the other requests use.
    return m_ctx.service.send(operation(QStringLiteral("customer_tel")),
                              {{QStringLiteral("tel"), number}});
}

KnownCaller CustomerList::knownCaller(const QString &number) const {
    const PhoneDirectory::Caller c = m_directory.caller(number);
    // A row of −1 from the directory becomes the not-known flag.
    return {c.row >= 0, c.company, c.contact, c.employee};
}

// Returns columns 1–12 as six label and number pairs in column order, or an empty list when the
// customer number is not loaded.
QStringList CustomerList::numbers(const QString &customer) const {
    const long row = m_directory.find(customer);
    QStringList pairs;
    for (int column = 1; row >= 0 && column <= 12; ++column)
        pairs << m_directory.cell(std::size_t(row), column);
    return pairs;
}

QString CustomerList::caption(int mode) const {
    const UserRecord &u = m_ctx.session.user;
    switch (mode) {
    case 0:
        return QStringLiteral("전체(") + u.total + QLatin1Char(')');
    case 1:
        return QStringLiteral("내거래처(") + u.mine + QLatin1Char(')');
    case 2:
        return QStringLiteral("즐겨찾기(") + u.bookmarked + QLatin1Char(')');
    default:
        // Group mode and any unknown mode show the number of groups loaded, not a service counter.
        return groupCaption();
    }
}

QString CustomerList::groupCaption() const {
    return QStringLiteral("그룹(") + QString::number(m_groups.size()) + QLatin1Char(')');
}

} // namespace tdx
