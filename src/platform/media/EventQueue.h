// The graph's event queue: codes pushed from any thread, taken one at a time
// on the user-interface thread. Its descriptor (an eventfd in semaphore mode)
// is readable exactly while events are queued, so the run loop can poll it.
#pragma once

#include "platform/Types.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform::media {

class EventQueue {
public:
    struct Event {
        LONG code = 0;
        std::intptr_t param1 = 0;
        std::intptr_t param2 = 0;
    };

    EventQueue();
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // -1 when the descriptor could not be created.
    int Descriptor() const { return m_fd; }

    void Push(const Event& event);
    // Waits up to msTimeout (negative: until an event comes); false when none.
    bool Pop(Event* event, long msTimeout);
    void Clear();
    std::size_t Size() const;

private:
    int m_fd = -1;
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<Event> m_events;
};

}  // namespace platform::media
