#pragma once

#include "widgets/pagewindow.h"

namespace tdx {

// The group editor ("그룹관리"): the service's group page in a small window. It remembers the
// group it was opened on; the page's "group_close" ends the editing (once per opening).
class TmgroupFrm : public PageWindow {
    Q_OBJECT
public:
    TmgroupFrm(const BrowserFactory &browsers, QWidget *parent = nullptr);

    // Shows the page; group is the group being modified (empty: none, as after "그룹추가").
    void openOn(const QUrl &page, const QString &group, QWidget *owner = nullptr);
    QString group() const { return m_group; }

Q_SIGNALS:
    // The page closed the editor: the feature reloads the groups and shows the group.
    void editingClosed(const QString &group);

private:
    QString m_group;
    bool m_closed = false;
};

} // namespace tdx
