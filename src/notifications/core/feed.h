#pragma once

#include "service/responsetable.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <vector>

namespace tdx {
class Counter;
class ServiceClient;
} // namespace tdx

// The notification feed without widgets: the kinds, the unread list the count leaves, the
// count itself with its badge, the feed's rows, marking read and the handed-over task's data.
namespace tdx::notifications {

// What the feed shows for a notification kind and where a click on its entry leads.
struct FeedKind {
    enum class Opens {
        Nothing,     // an unknown kind: an empty box and an empty text
        ConsolePage, // the web console at pageClass
        TaskPanel,   // the handed-over task's call data
    };
    QString label;    // the entry's box ("1:1상담")
    QString sentence; // follows the name (" 고객님의 1:1상담 요청이 있습니다.")
    Opens opens = Opens::Nothing;
    QString pageClass;
};
FeedKind feedKind(const QString &kind);

// One unread notification as "alrim_count" lists it.
struct Unread {
    QString kind;
    QString text; // the customer's or colleague's name
    QString number;
    bool operator==(const Unread &) const = default;
};
// The unread list of an "alrim_count" answer (none for "null" or no answer).
QList<Unread> unreadOf(const ResponseTable &answer);

// get_alrim_cnt on the secondary channel, and update_alrim. The badge is the number the
// notifications button carries.
class NotificationCount {
public:
    NotificationCount(ServiceClient &service, Counter &badge)
        : m_service(service), m_badge(badge) {}

    struct Outcome {
        bool answered = false; // the service answered (a failed count leaves everything as it was)
        bool announce = false; // new notifications: the toast shows `first`
        Unread first;
    };
    // Asks for the user's unread notifications. The toast is due when the count runs on its
    // timer (timerRunning), the number changed, and some are unread.
    Outcome get_alrim_cnt(const QString &userNumber, bool timerRunning);

    // The unread notifications as the last answered count left them.
    const QList<Unread> &unread() const { return m_unread; }

    // update_alrim for the notifications the user was shown: only those are marked read, and the
    // badge counts what is left. False when the service did not confirm (nothing changes then).
    bool update_alrim(const QList<Unread> &shown);

private:
    ServiceClient &m_service;
    Counter &m_badge;
    QList<Unread> m_unread;
};

// The feed's rows: a date marker before the first entry of each new date, then one row per
// notification. Rows point into the answer they came from, so a long feed costs one table.
class FeedModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { Date, Entry };
    enum Role {
        KindRole = Qt::UserRole + 1,
        PictureRole, // date: the clock picture; entry: its background
        LabelRole,   // entry: the box label
        NumberRole,  // entry: the notification number (the box's hint)
        FeedRowRole, // entry: its row in the answer (the text's hint)
        NewRole,     // entry: unread until this showing ("img/new.gif")
        NotificationKindRole,
        OpensRole, // entry: FeedKind::Opens as int
        PageClassRole,
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // display_alrim_data: the rows of an "alrim" answer, those in `unread` marked new. An answer
    // whose "rvalue" is "null", or none at all, gives an empty feed.
    void setFeed(const ResponseTable &feed, const QList<Unread> &unread);
    void clear();
    Kind kind(int row) const;
    int entryCount() const { return m_entries; }
    // The unread notifications the feed shows (what opening the tab may mark read).
    const QList<Unread> &shownUnread() const { return m_shownUnread; }

private:
    struct Row {
        int feedRow = 0;
        Kind kind = Kind::Entry;
        bool isNew = false;
    };
    ResponseTable m_feed;
    std::vector<Row> m_rows;
    QList<Unread> m_shownUnread;
    int m_entries = 0;
};

// The call data of a handed-over task for the task panel.
struct TaskCard {
    bool found = false;
    QString sender;  // name and position
    QString company; // empty for a number no customer has
    QString phone;   // with dashes
    QString date;    // "26-12-13(10:00:00)"
    QString content;
    QString mobile; // the number the SMS button writes to
};
// show_manage: "callData" for the notification number, then "callData_empty" when the first
// answers "null". Nothing found (or no answer) gives an empty card, never the previous one.
TaskCard show_manage(ServiceClient &service, const QString &number);

} // namespace tdx::notifications
