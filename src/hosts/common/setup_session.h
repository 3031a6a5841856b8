// A run that only shows the setup dialog, as a screen saver's settings button asks for it:
// PrintScreen is pressed at once, and the program answers it with the dialog, whose
// questions wait for keys. The first frame that the show selects after such a wait is the
// show going on once the dialog has closed: there the run is to end, as a closed window
// ends it.
#pragma once

#include "host/input_event.h"

namespace host {

class SetupSession {
public:
    // The press that opens the dialog, to deliver first.
    static InputEvent Press() { return SignalEvent(InputEvent::Kind::PrintScreen); }

    // A wait of the PC's; awaitingKey: only a key can end it.
    void Waited(bool awaitingKey)
    {
        if (awaitingKey && stage_ == Stage::Pressed) stage_ = Stage::DialogOpen;
    }

    // A frame the show selected: true, once, when the dialog has closed.
    bool FrameShown()
    {
        if (stage_ != Stage::DialogOpen) return false;
        stage_ = Stage::Done;
        return true;
    }

private:
    enum class Stage { Pressed, DialogOpen, Done };
    Stage stage_ = Stage::Pressed;
};

}  // namespace host
