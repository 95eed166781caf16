/*
 * Keeps a deque of events and an eventfd counter in step under one lock: Push adds one to both,
 * and Pop takes one from both. A run loop can therefore poll the descriptor while another caller
 * blocks in Pop on the condition variable. Events leave in the order they came.
 */
#include "platform/media/EventQueue.h"
#include "platform/sys/Log.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform::media {

EventQueue::EventQueue() {
    // In semaphore mode a read takes one from the counter instead of emptying it, so one read
    // matches one popped event. Non-blocking, a read at zero fails at once rather than hanging
    // with the lock held.
    m_fd = eventfd(0, EFD_SEMAPHORE | EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_fd < 0) LOG_ERROR("media", "cannot create the event descriptor: %s", std::strerror(errno));
}

EventQueue::~EventQueue() {
    if (m_fd >= 0) close(m_fd);
}

void EventQueue::Push(const Event& event) {
    std::lock_guard lock(m_lock);
    m_events.push_back(event);
    // The counter mirrors the queue length; it changes only under the lock.
    const std::uint64_t one = 1;
    if (m_fd >= 0 && write(m_fd, &one, sizeof one) != sizeof one)
        LOG_ERROR("media", "cannot signal the event descriptor: %s", std::strerror(errno));
    m_arrived.notify_all();
}

bool EventQueue::Pop(Event* event, long msTimeout) {
    std::unique_lock lock(m_lock);
    const auto ready = [this] { return !m_events.empty(); };
    if (msTimeout < 0) {
        m_arrived.wait(lock, ready);
    } else if (!m_arrived.wait_for(lock, std::chrono::milliseconds(msTimeout), ready)) {
        // Still empty at the deadline: *event is left untouched. A timeout of 0 only checks the
        // queue.
        return false;
    }
    *event = m_events.front();
    m_events.pop_front();
    std::uint64_t value = 0;
    if (m_fd >= 0 && read(m_fd, &value, sizeof value) != sizeof value)
        LOG_ERROR("media", "the event descriptor was out of step: %s", std::strerror(errno));
    return true;
}

std::size_t EventQueue::Size() const {
    std::lock_guard lock(m_lock);
    return m_events.size();
}

void EventQueue::Clear() {
    std::lock_guard lock(m_lock);
    std::uint64_t value = 0;
    while (!m_events.empty()) {
        m_events.pop_front();
        if (m_fd >= 0 && read(m_fd, &value, sizeof value) != sizeof value) break;
    }
}

}  // namespace platform::media
