#pragma once

#include <cstddef>
#include <deque>
#include <functional>

namespace tdx {

// Provider events reach their handlers one at a time, in the order they arrived. A handler that
// waits for the service keeps the window's events running, so another event can arrive meanwhile:
// it waits its turn instead of running in the middle of the first.
class EventQueue {
public:
    // Runs the handler now when no handler runs, else after the ones before it.
    void post(std::function<void()> handler);
    bool busy() const { return m_running; }
    std::size_t pending() const { return m_queue.size(); }
    // Called when handlers begin to run and after the last of them, once the queue takes new
    // events at once again.
    void setRunScope(std::function<void()> begin, std::function<void()> end) {
        m_begin = std::move(begin);
        m_end = std::move(end);
    }

private:
    std::function<void()> m_begin;
    std::function<void()> m_end;
    std::deque<std::function<void()>> m_queue;
    bool m_running = false;
};

} // namespace tdx
