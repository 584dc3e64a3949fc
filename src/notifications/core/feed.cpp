/*
 * Holds the notification feed's logic, with no widgets. feedKind looks a kind code up in a fixed
 * table to get the entry's label, its sentence and where a click leads. NotificationCount asks the
 * service for the user's unread notifications, keeps that list, sets the badge counter and decides
 * whether a toast is due. update_alrim marks a shown subset read and removes it from the list.
 * FeedModel turns an "alrim" answer and the unread list into date-marker and entry rows that index
 * into the stored answer, and collects the unread entries it shows so they can be handed to
 * update_alrim. show_manage builds the task panel's card from "callData", or from "callData_empty"
 * when the first finds nothing.
 */
#include "notifications/core/feed.h"

#include "service/catalogue.h"
#include "service/serviceclient.h"
#include "service/textutil.h"
#include "session/actions.h"
#include "session/viewstate.h"

#include <QSet>

namespace tdx::notifications {

namespace {
// Compared with the first row's "result" or "rvalue" cell: an answer holding this text there
// counts as having no notifications.
const QString kNull = QStringLiteral("null");

// The feed's and the count's rows are read by position.
enum Column { KindColumn = 0, DateColumn = 1, NameColumn = 2, NumberColumn = 3 };

// A notification matches only when both its kind and its number match; kind "ooo_q" and number
// "17" give "ooo_q|17".
QString unreadKey(const QString &kind, const QString &number) {
    return kind + QLatin1Char('|') + number;
}
} // namespace

// Exact, case-sensitive match against the eight codes in the table, searched in order.
FeedKind feedKind(const QString &kind) {
    using O = FeedKind::Opens;
    const struct {
        const char *kind;
        const char16_t *label;
        const char16_t *sentence;
        O opens;
        QString pageClass;
    } kinds[] = {
        {"ooo_q", u"1:1상담", u" 고객님의 1:1상담 요청이 있습니다.", O::ConsolePage,
         pageclass::OneOnOne},
        {"ooo_a", u"1:1상담", u" 고객님의 1:1상담 요청에 대한 답변을 하였습니다.", O::ConsolePage,
         pageclass::OneOnOne},
        {"velmo_q", u"세무상담", u" 고객님의 세무상담 요청이 있습니다.", O::ConsolePage,
         pageclass::TaxBoard},
        {"velmo_a", u"세무상담", u" 고객님의 세무상담 요청에 대한 답변을 하였습니다.",
         O::ConsolePage, pageclass::TaxBoard},
        {"quotation_k", u"견적상담", u" 고객님의 기장서비스 신청이 있습니다.", O::ConsolePage,
         pageclass::Quotations},
        {"quotation_s", u"견적상담", u" 고객님의 신고대행 신청이 있습니다.", O::ConsolePage,
         pageclass::Quotations},
        {"trans_s", u"업무요청", u" 으로 부터 전달된 업무가 있습니다.", O::TaskPanel, {}},
        {"trans_e", u"업무요청", u" 으로 부터 전달된 업무를 처리하였습니다.", O::TaskPanel, {}},
    };
    for (const auto &k : kinds)
        if (kind == QLatin1String(k.kind))
            return {QString::fromUtf16(k.label), QString::fromUtf16(k.sentence), k.opens,
                    k.pageClass};
    // An unknown or empty kind gets an empty label and sentence, Opens::Nothing and no page class;
    // data() then shows no text for the entry.
    return {};
}

// Columns are read by position (kind 0, name 2, number 3), not by header, so the answer's column
// order matters.
QList<Unread> unreadOf(const ResponseTable &answer) {
    QList<Unread> out;
    // An empty answer, or one whose first "result" is "null", gives an empty list.
    if (answer.isEmpty() || answer.value(0, QStringLiteral("result")) == kNull)
        return out;
    out.reserve(answer.rowCount());
    for (int r = 0; r < answer.rowCount(); ++r)
        out.append({answer.value(r, KindColumn), answer.value(r, NameColumn),
                    answer.value(r, NumberColumn)});
    return out;
}

// ---------------------------------------------------------------- the count

NotificationCount::Outcome NotificationCount::get_alrim_cnt(const QString &userNumber,
                                                            bool timerRunning) {
    // The count is sent with the user number as "u_num". Its unread list replaces m_unread
    // wholesale.
    const ResponseTable answer = m_service.send(operation(QStringLiteral("alrim_count")),
                                                {{QStringLiteral("u_num"), userNumber}});
    Outcome out;
    // No answer (the channel failed, the body was not JSON): the badge stays as it was.
    if (answer.isEmpty())
        return out;
    // A "null" answer still counts as answered: unreadOf gives an empty list, so the badge drops
    // to 0.
    out.answered = true;
    const bool none = answer.value(0, QStringLiteral("result")) == kNull;
    m_unread = unreadOf(answer);
    const int unread = int(m_unread.size());
    const int previous = m_badge.value();
    // Example: with the timer running, a badge of 2 and an answer of 3 rows, the toast shows row
    // 0. With a badge of 3 and 3 rows, there is no toast, even if the rows themselves differ.
    if (timerRunning && unread != previous && !none && unread > 0) {
        out.announce = true;
        out.first = m_unread.first();
    }
    // The badge is set whether or not a toast is due, so a count made off the timer still updates
    // the number.
    m_badge.set(unread);
    return out;
}

bool NotificationCount::update_alrim(const QList<Unread> &shown) {
    // Nothing shown means nothing to mark, so no request is sent and the call reports success.
    if (shown.isEmpty())
        return true;
    // The two bar-joined lists are parallel: the i-th kind belongs with the i-th number.
    QStringList kinds, numbers;
    for (const Unread &u : shown) {
        kinds << u.kind;
        numbers << u.number;
    }
    const ResponseTable answer =
        m_service.send(operation(QStringLiteral("update_alrim")),
                       {{QStringLiteral("aKindList"), kinds.join(QLatin1Char('|'))},
                        {QStringLiteral("noList"), numbers.join(QLatin1Char('|'))}});
    // The service may confirm in either "result" or "rvalue". Any other answer returns false
    // before m_unread or the badge change.
    const QString complete = QStringLiteral("complete");
    if (answer.value(0, QStringLiteral("result")) != complete &&
        answer.value(0, QStringLiteral("rvalue")) != complete)
        return false;
    // Only the shown notifications leave the list. Ones that arrived after the feed was shown stay
    // unread and keep counting on the badge.
    QSet<QString> marked;
    for (const Unread &u : shown)
        marked.insert(unreadKey(u.kind, u.number));
    m_unread.removeIf(
        [&](const Unread &u) { return marked.contains(unreadKey(u.kind, u.number)); });
    m_badge.set(int(m_unread.size()));
    return true;
}

// ---------------------------------------------------------------- the feed's rows

int FeedModel::rowCount(const QModelIndex &parent) const {
    // A flat list: only the invalid root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

FeedModel::Kind FeedModel::kind(int row) const {
    // std::vector::at throws for a row outside the model.
    return m_rows.at(size_t(row)).kind;
}

// Drops the stored answer too, so no row can point into an old table.
void FeedModel::clear() {
    beginResetModel();
    m_rows.clear();
    m_feed.clear();
    m_shownUnread.clear();
    m_entries = 0;
    endResetModel();
}

void FeedModel::setFeed(const ResponseTable &feed, const QList<Unread> &unread) {
    beginResetModel();
    m_rows.clear();
    m_shownUnread.clear();
    m_entries = 0;
    m_feed = feed;
    // A "null" feed keeps the answer but builds no rows, so rowCount is 0.
    if (!feed.isEmpty() && feed.value(0, QStringLiteral("rvalue")) != kNull) {
        QSet<QString> unreadKeys;
        for (const Unread &u : unread)
            unreadKeys.insert(unreadKey(u.kind, u.number));
        QString lastDate;
        // At worst each entry has its own date, which gives one marker plus one entry per answer
        // row.
        m_rows.reserve(size_t(feed.rowCount()) * 2);
        for (int r = 0; r < feed.rowCount(); ++r) {
            // Only the first ten characters are compared, so entries that differ only in time
            // share a marker. Grouping follows consecutive rows: dates A, A, B give Date(0),
            // Entry(0), Entry(1), Date(2), Entry(2).
            const QString date = feed.value(r, DateColumn).left(10);
            if (date != lastDate) {
                // A marker points at the answer row of the first entry it heads and reads its date
                // from there.
                m_rows.push_back({r, Kind::Date, false});
                lastDate = date;
            }
            const QString kind = feed.value(r, KindColumn), number = feed.value(r, NumberColumn);
            const bool isNew = unreadKeys.contains(unreadKey(kind, number));
            // The name comes from the feed row, not from the count's list, so shownUnread holds
            // exactly what the user saw.
            if (isNew)
                m_shownUnread.append({kind, feed.value(r, NameColumn), number});
            m_rows.push_back({r, Kind::Entry, isNew});
            ++m_entries;
        }
    }
    endResetModel();
}

QVariant FeedModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    // The index of the answer's final row, used to close the timeline picture.
    const int last = m_feed.rowCount() - 1;
    if (role == KindRole)
        return int(row.kind);
    if (row.kind == Kind::Date) {
        switch (role) {
        case Qt::DisplayRole:
            return m_feed.value(row.feedRow, DateColumn).left(10);
        case PictureRole:
            // The first check wins: with a single answer row, its marker gets the start clock. A
            // marker gets the end clock only when it heads the final row.
            return row.feedRow == 0      ? QStringLiteral("img/clock_start.gif")
                   : row.feedRow == last ? QStringLiteral("img/clock_end.gif")
                                         : QStringLiteral("img/clock_center.gif");
        default:
            return {};
        }
    }
    const QString kind = m_feed.value(row.feedRow, KindColumn);
    switch (role) {
    case Qt::DisplayRole: {
        // An unknown kind shows no text at all, not even the name.
        const FeedKind k = feedKind(kind);
        // The sentence starts with a space, so the name and the sentence join directly.
        return k.label.isEmpty() ? QString() : m_feed.value(row.feedRow, NameColumn) + k.sentence;
    }
    case PictureRole:
        // Only the entry for the final answer row gets the closing background.
        return row.feedRow == last ? QStringLiteral("img/bg_end.gif")
                                   : QStringLiteral("img/bg.gif");
    case LabelRole:
        return feedKind(kind).label;
    case NumberRole:
        return m_feed.value(row.feedRow, NumberColumn);
    case FeedRowRole:
        return row.feedRow;
    case NewRole:
        return row.isNew;
    case NotificationKindRole:
        return kind;
    case OpensRole:
        // feedKind is looked up again for each role request; nothing about the kind is cached in
        // Row.
        return int(feedKind(kind).opens);
    case PageClassRole:
        return feedKind(kind).pageClass;
    default:
        return {};
    }
}

// ---------------------------------------------------------------- the task panel

TaskCard show_manage(ServiceClient &service, const QString &number) {
    TaskCard card;
    // An answer counts as found when it has rows and its first cell is not "null".
    auto found = [](const ResponseTable &t) { return !t.isEmpty() && t.first() != kNull; };
    // Fields both answers share. mid(2) drops the first two characters of c_date_y (a YYYY-MM-DD
    // value loses its century digits), and c_date_m follows in parentheses.
    auto common = [&card](const ResponseTable &t) {
        card.phone = text::phoneWithDashes(t.value(0, QStringLiteral("c_tel")));
        card.date = t.value(0, QStringLiteral("c_date_y")).mid(2) + QLatin1Char('(') +
                    t.value(0, QStringLiteral("c_date_m")) + QLatin1Char(')');
        card.content = t.value(0, QStringLiteral("c_content"));
    };
    const ResponseTable data =
        service.send(operation(QStringLiteral("callData")), {{QStringLiteral("seq"), number}});
    // The fallback request is sent only when "callData" finds nothing.
    if (found(data)) {
        card.found = true;
        card.sender = data.value(0, QStringLiteral("c_name")) + QLatin1Char(' ') +
                      data.value(0, QStringLiteral("u_position"));
        card.company = data.value(0, QStringLiteral("m_com"));
        common(data);
        // The mobile comes from "m_hp" here but from "c_tel" in the fallback. The company is
        // filled only in this branch.
        card.mobile = data.value(0, QStringLiteral("m_hp"));
        return card;
    }
    const ResponseTable empty = service.send(operation(QStringLiteral("callData_empty")),
                                             {{QStringLiteral("seq"), number}});
    if (found(empty)) {
        card.found = true;
        // (The service spells this field so.)
        card.sender = empty.value(0, QStringLiteral("u_name")) + QLatin1Char(' ') +
                      empty.value(0, QStringLiteral("u_positon"));
        common(empty);
        card.mobile = empty.value(0, QStringLiteral("c_tel"));
    }
    // When neither answer finds anything, this is a default card with found false and empty texts.
    return card;
}

} // namespace tdx::notifications
