// The input a window host has read from its window system and the PC has not taken yet.
// The PC asks for input many times a frame (around each wait, each retrace poll); the
// window system is read after every wait and otherwise at most every PumpMicros, so that
// those questions cost no read each.
#pragma once

#include <cstdint>
#include <deque>

#include "host/input_event.h"

namespace host {

class InputPump {
public:
    static constexpr uint64_t PumpMicros = 2'000;

    // The events read and not taken yet, oldest first.
    std::deque<InputEvent>& Pending() { return pending_; }
    bool Empty() const { return pending_.empty(); }

    // A wait has ended: the next question reads the window system.
    void WaitEnded() { readDue_ = true; }

    // The next event for the PC. When none is queued and a read is due, read (a callable
    // that queues what the window system has) runs first; now() gives the time in micros.
    template <class Now, class Read>
    bool Next(InputEvent& event, Now now, Read read)
    {
        if (pending_.empty()) {
            const uint64_t at = now();
            if (readDue_ || at - lastReadMicros_ >= PumpMicros) {
                readDue_ = false;
                lastReadMicros_ = at;
                read();
            }
        }
        if (pending_.empty()) return false;
        event = pending_.front();
        pending_.pop_front();
        return true;
    }

private:
    std::deque<InputEvent> pending_;
    uint64_t lastReadMicros_ = 0;
    bool readDue_ = true;
};

}  // namespace host
