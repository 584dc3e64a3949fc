/*
 * One slot per notice, indexed by its enum value; show always overwrites and signals, hide signals
 * only a shown notice.
 */
#include "shell/core/noticeboard.h"

namespace tdx {

void NoticeBoard::show(Notice notice, const QString &caption, const QString &hint) {
    Slot &s = m_slots[int(notice)];
    s = {true, caption, hint};
    Q_EMIT changed(notice);
}

void NoticeBoard::hide(Notice notice) {
    Slot &s = m_slots[int(notice)];
    if (!s.shown)
        return;
    s.shown = false;
    Q_EMIT changed(notice);
}

} // namespace tdx
