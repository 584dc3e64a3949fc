/*
 * Hands groups to a sender callback with no more than m_parallel open at once. start resets the
 * run and calls pump, which hands groups out. Each answer goes through settle, which records it,
 * emits progress and pumps again. The run finishes once nothing is under way after cancel or after
 * the last group, and the groups never handed out become skipped.
 */
#include "messaging/core/smsqueue.h"

#include <QPointer>
#include <memory>

namespace tdx {

SmsQueue::SmsQueue(Sender sender, int parallel, QObject *parent)
    : QObject(parent), m_sender(std::move(sender)), m_parallel(qMax(1, parallel)) {}

void SmsQueue::start(const QStringList &groups, const QString &message) {
    m_groups = groups;
    m_message = message;
    m_next = 0;
    m_underWay = 0;
    m_cancelled = false;
    m_result = {};
    m_running = true;
    // A late answer from an earlier run carries the old number and is dropped in the callback.
    ++m_run;
    pump();
}

void SmsQueue::cancel() {
    if (!m_running)
        return;
    m_cancelled = true;
    pump();
}

void SmsQueue::pump() {
    // A sender that answers at once calls back into here: the loop below carries on instead.
    if (m_pumping)
        return;
    m_pumping = true;
    while (m_running && !m_cancelled && m_underWay < m_parallel && m_next < m_groups.size()) {
        const QString group = m_groups[m_next++];
        ++m_underWay;
        QPointer<SmsQueue> self(this);
        auto answered = std::make_shared<bool>(false);
        const quint64 run = m_run;
        m_sender(group, m_message, [self, group, answered, run](bool ok) {
            if (!self || *answered || self->m_run != run)
                return;
            *answered = true;
            self->settle(group, ok);
        });
        // The sender may have destroyed the queue; if so, no member may be touched.
        if (!self)
            return;
    }
    m_pumping = false;
    if (m_running && m_underWay == 0 && (m_cancelled || m_next >= m_groups.size())) {
        m_result.skipped = m_groups.mid(m_next);
        m_running = false;
        Q_EMIT finished();
    }
}

void SmsQueue::settle(const QString &group, bool ok) {
    --m_underWay;
    (ok ? m_result.sent : m_result.failed) << group;
    Q_EMIT progress(handled(), total());
    pump();
}

} // namespace tdx
