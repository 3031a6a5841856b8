// What a windowed host needs of its platform, as primitives only: views of the picture on
// the displays, the window system's input, a wait, sound samples, the clocks and the end of
// the process. The policy between frames is the windowed host's (windowed_host.h), written
// once for every platform; a backend (SDL on the desktop, Win32) does only what its
// platform must.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "host/input_event.h"
#include "hosts/common/frame_changes.h"
#include "hosts/common/picture_scaler.h"

namespace host {

// What a backend reports of its window system to the windowed host, from its Pump (or, on
// a platform that delivers some news outside it, whenever it comes).
class WindowEvents {
public:
    // A keystroke for the BIOS buffer, or PrintScreen.
    virtual void Keystroke(const InputEvent& event) = 0;
    // Mouse button 1 left, 2 right, 3 middle went down or up.
    virtual void Button(uint8_t button, bool down) = 0;
    // The pointer reported motion; the host reads where it is (WindowBackend::Pointer).
    virtual void PointerMoved() = 0;
    // A view appeared, went full screen, gained the focus or changed size: motion reported
    // for a while from now is the window system's, not the user's.
    virtual void PointerSettling() = 0;
    // A view's contents are lost or its size changed, or views came or went: every view
    // is drawn whole again.
    virtual void ViewsChanged() = 0;
    // The window system asks the show to end (a window closed, the session ends, the
    // window drawn into is gone).
    virtual void QuitRequested() = 0;
    // Something went wrong that the show survives (a picture refused): reported once.
    virtual void Problem(const std::string& message) = 0;

protected:
    ~WindowEvents() = default;
};

// The platform's sound device, for the speaker's mono 16-bit samples.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Opens the device: its sample rate, or 0 when there is none (no error: the show runs
    // silently).
    virtual int Open() = 0;
    virtual void Close() = 0;
    // Samples queued on the device and not played yet.
    virtual size_t Queued() = 0;
    // Returns false with a one-line error.
    virtual bool Queue(std::span<const int16_t> samples, std::string& error) = 0;
};

class WindowBackend {
public:
    // A wait that a stop request cannot end (a signal's, on a platform that has them) lasts
    // no longer than this, so that the request is taken promptly.
    static constexpr uint64_t LongestBlindWaitMicros = 100'000;

    virtual ~WindowBackend() = default;

    // Microseconds on the platform's monotonic clock, from any origin.
    virtual uint64_t MonotonicMicros() = 0;
    // The local time of day in hundredths of a second since midnight.
    virtual uint32_t LocalTimeOfDayCentis() = 0;

    // The views the picture is shown in: one a display (or one window).
    virtual size_t ViewCount() const = 0;
    // Shows frame in view: only the changed pixels differ from what the view shows, unless
    // whole (its contents were lost: everything is drawn, the black around the picture too).
    // Returns false with a one-line error when the window system refused.
    virtual bool PresentView(size_t view, const IndexedFrame& frame, const FrameChanges& changes, bool whole,
                             std::string& error) = 0;

    // Reads what the window system has for the show, at nowMicros on the host's clock, and
    // tells events of it.
    virtual void Pump(uint64_t nowMicros) = 0;
    // Where the pointer is on the whole desktop; false when that cannot be told.
    virtual bool Pointer(int& x, int& y) = 0;
    // Waits for micros, or until the window system has input or a stop is requested,
    // whichever comes first. awaitingKey: only a key can end the PC's wait.
    virtual void Wait(uint64_t micros, bool awaitingKey) = 0;

    virtual SoundOutput& Sound() = 0;

    // Closes the views and lets go of the window system. Safe to call twice.
    virtual void Close() = 0;
    // Ends the process with exitCode, its standard streams flushed.
    [[noreturn]] virtual void EndProcess(int exitCode) = 0;
};

}  // namespace host
