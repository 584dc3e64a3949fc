#include "telephony/core/eventqueue.h"

namespace tdx {

void EventQueue::post(std::function<void()> handler) {
    m_queue.push_back(std::move(handler));
    if (m_running)
        return;
    m_running = true;
    if (m_begin)
        m_begin();
    while (!m_queue.empty()) {
        std::function<void()> next = std::move(m_queue.front());
        m_queue.pop_front();
        // Handlers report their own failures; one that throws anyway must not stall the rest.
        try {
            next();
        } catch (...) {
        }
    }
    m_running = false;
    if (m_end)
        m_end();
}

} // namespace tdx
