// A show on a fresh PC: a library of given objects beside the program, its start-up steps
// run, the display in its graphics mode and the show state initialised.
#pragma once

#include <memory>
#include <vector>

#include "config/settings.h"
#include "devices/exit_hook.h"
#include "driver/allocate.h"
#include "driver/library_startup.h"
#include "driver/show.h"
#include "library/library_test_support.h"
#include "screen/display.h"

namespace show_test {

using library_test::TestObject;

inline TestObject Named(const char* name, int points, int seed) { return {name, library_test::Points(points, seed)}; }

inline TestObject Unnamed(int points, int seed) { return {"", library_test::Points(points, seed)}; }

// A machine that runs the program's own start-up: the show's buffers are given back before
// it goes, as the end of the process would.
class StartedMachine final : public library_test::LibraryMachine {
public:
    using LibraryMachine::LibraryMachine;
    ~StartedMachine() { ReleaseBuffers(); }
};

class ShowMachine {
public:
    explicit ShowMachine(const std::vector<TestObject>& objects)
    {
        dir_.Write("tesserium.lib", library_test::LibraryImage(objects));
        pc::MachineConfig config;
        config.retraceAlways = true;
        pc_ = std::make_unique<StartedMachine>(dir_ / "tesserium", config);
        IntroMessage = 0;
        InstallHooks();
        StartLibrary();
        InitDisplay();
        InitialiseShow();
    }
    pc::Machine& Machine() { return pc_->Machine(); }

private:
    ScratchDir dir_;
    std::unique_ptr<StartedMachine> pc_;
};

// A hold's worth of time, then the end of the hold. The morph's shuffle reseeds the
// generator from the time of day, so choices made at one moment would repeat each other.
inline void ChooseNextLater()
{
    static_cast<host::NullHost&>(pc::Current().Host()).AdvanceMicros(3'337'000);
    ChooseNext();
}

}  // namespace show_test
