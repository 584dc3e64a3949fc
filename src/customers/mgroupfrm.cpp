/*
 * A PageWindow for group editing: a "group_close" command from the page emits editingClosed with
 * the remembered group and closes, at most once per openOn.
 */
#include "customers/mgroupfrm.h"

namespace tdx {

TmgroupFrm::TmgroupFrm(const BrowserFactory &browsers, QWidget *parent)
    : PageWindow(QStringLiteral("그룹관리"), QSize(520, 600), browsers, parent) {
    setObjectName(QStringLiteral("mgroupFrm"));
    browser().setCommandPath(QStringLiteral("/brisdel/call/"));
    connect(this, &PageWindow::command, this, [this](const QString &title) {
        // m_closed drops repeated "group_close" commands until openOn resets it.
        if (title != QLatin1String("group_close") || m_closed)
            return;
        m_closed = true;
        Q_EMIT editingClosed(m_group);
        close();
    });
}

void TmgroupFrm::openOn(const QUrl &page, const QString &group, QWidget *owner) {
    m_group = group;
    m_closed = false;
    showPage(page, owner);
}

} // namespace tdx
