/*
 * Shows a borderless tool pop-up listing "그룹추가" and then one clickable entry per group. show_group
 * deletes and rebuilds the entries and stores the groups, the mode and the customer. Entry k > 0
 * stands for m_groups[k-1]. A click goes through groupClick, which hides the pop-up and emits
 * addGroupRequested, groupChosen (list mode) or addToGroup (add mode). An event filter on every
 * entry moves the highlight as the pointer enters or moves. It hides the pop-up when the pointer
 * leaves an entry and is outside the pop-up's frame.
 */
#include "customers/groupfrm.h"

#include "session/appcontext.h"
#include "widgets/clicklabel.h"

#include <QCursor>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace tdx {

namespace {
const QString kForm = QStringLiteral("groupFrm");
// The highlight: the colour 9792349 of the office PCs' palette (blue 0x95, green 0x6c, red 0x5d).
const QString kHighlight = QStringLiteral("background:#5d6c95;color:white;padding-left:8px");
// Uses the same padding as kHighlight, so an entry's text does not shift when the highlight
// changes.
const QString kNormal = QStringLiteral("background:white;color:black;padding-left:8px");
} // namespace

TgroupFrm::TgroupFrm(AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(kForm);
    // The pop-up can appear over another window without taking its focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two lines per wheel notch.
    m_scroll->verticalScrollBar()->setSingleStep(kEntryHeight);
    m_box = new QWidget(m_scroll);
    m_column = new QVBoxLayout(m_box);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The stretch is added first, and entries are always inserted just before it. That keeps it
    // last and the entries packed at the top.
    m_column->addStretch();
    m_scroll->setWidget(m_box);
    outer->addWidget(m_scroll);
    // Only the width is fixed here. show_group sets the height from the number of entries.
    setFixedWidth(180);
}

void TgroupFrm::show_group(const std::vector<Group> &groups, Mode mode, const QString &customer) {
    m_ctx.service.guard(kForm, QStringLiteral("show_group"), [&] {
        // Out of the list before they go: the events of an entry being destroyed find nothing.
        qDeleteAll(std::exchange(m_entries, {}));
        m_groups = groups;
        m_mode = mode;
        m_customer = customer;
        // The highlighted entry was just deleted, so no entry is marked as hovered.
        m_hover = -1;
        // Both the object name and the click index come from m_entries.size() before the append.
        // So entry k is named "groupEntryk" and calls groupClick(k).
        const auto add = [&](const QString &text, const QString &hint) {
            auto *e = new ClickLabel(text, m_box);
            e->setObjectName(QStringLiteral("groupEntry%1").arg(m_entries.size()));
            e->setToolTip(hint);
            e->setFixedHeight(kEntryHeight);
            e->setStyleSheet(kNormal);
            e->installEventFilter(this);
            const int n = int(m_entries.size());
            connect(e, &ClickLabel::clicked, this, [this, n] { groupClick(n); });
            // count() - 1 is the stretch's position, so each new entry lands after the earlier
            // ones and above the stretch.
            m_column->insertWidget(m_column->count() - 1, e);
            m_entries.append(e);
        };
        // Always entry 0, with no tooltip. Each group's entry shows its members as the tooltip.
        add(QStringLiteral("그룹추가"), {});
        for (const Group &g : m_groups)
            add(g.name, g.members);
        // Height is entries × 28, capped at 500 so that longer lists scroll. For example, 3 groups
        // give 4 entries and 112 pixels, while 20 groups give 21 × 28 = 588, capped to 500.
        setFixedHeight(std::min(kMaxHeight, int(m_entries.size()) * kEntryHeight));
    });
}

void TgroupFrm::groupClick(int entry) {
    m_ctx.service.guard(kForm, QStringLiteral("groupClick"), [&] {
        // Any entry up to 0, including negatives, counts as "그룹추가".
        if (entry <= 0) {
            hide();
            Q_EMIT addGroupRequested();
            return;
        }
        // Indexes past the last group do nothing and leave the pop-up open.
        if (entry > int(m_groups.size()))
            return;
        // Copied, so the group stays valid even if a receiver of the signal calls show_group and
        // replaces m_groups.
        const Group g = m_groups[std::size_t(entry - 1)];
        hide();
        if (m_mode == Mode::List)
            Q_EMIT groupChosen(g);
        else
            Q_EMIT addToGroup(g.number, m_customer);
    });
}

// The entry must be an index into m_entries; eventFilter passes only positions it found there.
// Repeated events over the same entry return early without restyling.
void TgroupFrm::hover(int entry) {
    if (entry == m_hover)
        return;
    // The range check covers -1, which is set after each rebuild, when nothing is highlighted yet.
    if (m_hover >= 0 && m_hover < m_entries.size())
        m_entries[m_hover]->setStyleSheet(kNormal);
    m_hover = entry;
    m_entries[entry]->setStyleSheet(kHighlight);
}

bool TgroupFrm::eventFilter(QObject *watched, QEvent *event) {
    // Compared as objects: `watched` may be an entry on its way out, no longer a ClickLabel.
    const auto it = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                 [watched](const ClickLabel *e) { return e == watched; });
    if (it != m_entries.cend()) {
        // The entry's position in m_entries is the same index that its click lambda passes to
        // groupClick.
        const int n = int(it - m_entries.cbegin());
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            hover(n);
        else if (event->type() == QEvent::Leave && !frameGeometry().contains(QCursor::pos()))
            hide();
    }
    // The base filter's answer is returned, so the entries still receive their own events.
    return QWidget::eventFilter(watched, event);
}

} // namespace tdx
