// The host interface: everything the emulated PC needs from the outside world.
// A host knows nothing of the program; the PC pumps it only from its idle step,
// on the main thread.
#pragma once

#include <cstdint>

#include "host/frame.h"
#include "host/host_files.h"
#include "host/input_event.h"

namespace host {

// Hundredths of a second in a day: the time of day runs from 0 to one less.
inline constexpr uint32_t CentisPerDay = 24u * 60 * 60 * 100;

// Why the PC hands a frame over.
enum class PresentReason : uint8_t {
    PageSelect,  // the program selected a display page (one shown frame)
    Update,      // something visible changed since the last hand-over (palette, displayed page)
    Snapshot,    // the picture on display, asked for by a Snapshot input event
};

class Host {
public:
    virtual ~Host() = default;

    // Microseconds on the host's monotonic clock, or on the virtual clock.
    virtual uint64_t NowMicros() = 0;

    // Local time of day in hundredths of a second since midnight (0..CentisPerDay - 1).
    virtual uint32_t TimeOfDayCentis() = 0;

    // The picture on display. `shown` is valid only during the call.
    virtual void Present(const Frame& shown, PresentReason reason) = 0;

    // Speaker: a square wave of hz, or 0 = silence.
    virtual void Tone(uint32_t hz) = 0;

    // Takes the next input event that is due, if any.
    virtual bool PollEvent(InputEvent& event) = 0;

    // Waits until untilMicros (on NowMicros' clock) or the next input event, whichever
    // comes first; returns at once when an event is already waiting. awaitingKey says
    // that only input can end the wait (a prompt waiting for a key).
    virtual void Sleep(uint64_t untilMicros, bool awaitingKey) = 0;

    // The host's file system and standard streams.
    virtual HostFiles& Files() = 0;

    // Called once, last, before the process ends with exitCode: flush recordings,
    // close windows and audio.
    virtual void Shutdown(int exitCode) = 0;

    // Ends the process with exitCode, after Shutdown. It does not return; a host that
    // cannot end its process (a test's, a page's) throws or waits forever instead.
    virtual void EndProcess(int exitCode) = 0;
};

}  // namespace host
