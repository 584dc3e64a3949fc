#pragma once

#include "customers/core/customerlist.h"

#include <QList>
#include <QWidget>
#include <vector>

class QVBoxLayout;
class QScrollArea;

namespace tdx {

struct AppContext;
class ClickLabel;

// The group pop-up: "그룹추가" and one entry per group, 28 pixels each. In "list" mode a choice
// shows the group; in "add" mode it puts the customer the pop-up was opened for into it.
class TgroupFrm : public QWidget {
    Q_OBJECT
public:
    enum class Mode { List, Add };
    static constexpr int kEntryHeight = 28;
    static constexpr int kMaxHeight = 500;

    explicit TgroupFrm(AppContext &ctx, QWidget *parent = nullptr);

    // show_group: the entries for the groups, the mode and (in add mode) the customer.
    void show_group(const std::vector<Group> &groups, Mode mode, const QString &customer = {});
    // groupClick: entry 0 is "그룹추가", entry k the k-th group.
    void groupClick(int entry);
    int entryCount() const { return int(m_entries.size()); }
    ClickLabel *entry(int n) const { return m_entries.value(n); }
    Mode mode() const { return m_mode; }

Q_SIGNALS:
    void addGroupRequested();                                       // "그룹추가"
    void groupChosen(const tdx::Group &group);                      // list mode
    void addToGroup(const QString &group, const QString &customer); // add mode

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hover(int entry);

    AppContext &m_ctx;
    QScrollArea *m_scroll;
    QWidget *m_box;
    QVBoxLayout *m_column;
    QList<ClickLabel *> m_entries;
    std::vector<Group> m_groups;
    Mode m_mode = Mode::List;
    QString m_customer;
    int m_hover = -1;
};

} // namespace tdx
