#include "driver/tesserium_main.h"

#include "config/settings.h"
#include "devices/exit_hook.h"
#include "devices/keyboard.h"
#include "devices/timer.h"
#include "driver/intro.h"
#include "driver/library_startup.h"
#include "driver/show.h"
#include "driver/show_state.h"
#include "library/xms_cache.h"
#include "pc/pc.h"
#include "runtime/dos_calls.h"
#include "screen/display.h"
#include "screen/setup_dialog.h"

namespace {

constexpr uint8_t OldProcessorExit = 252;

// Ends the process on a processor older than an 80286, before anything is hooked.
void CheckProcessor()
{
    if (Processor() != pc::CpuClass::I8086) return;
    static constexpr char Message[] = "This program requires a 80286 CPU or better.\r\n\r\n";
    WriteStandardOutput({Message, sizeof Message - 1});
    Halt(OldProcessorExit);
}

// Each step of WaitAtStartup is 10 ms, counted from the reset of MsTicks after the hooks.
void WaitOutStartupDelay()
{
    if (WaitAtStartup == 0) return;
    const auto target = static_cast<uint16_t>(10 * WaitAtStartup);
    for (uint16_t now = MsTicks; now < target; now = MsTicks) Idle(target - now);
}

void FlushKeyboard()
{
    while (KeyAvailable()) ReadKeyChar();
}

}  // namespace

int TesseriumMain()
{
    CheckProcessor();
    InstallHooks();  // exit procedure, PrintScreen, millisecond timer
    XmsDetect();
    MsTicks = 0;  // the start-up delay counts from here

    // The path split, the library's header and offset table, the six buffers and the
    // extended-memory copy; a missing or malformed library ends the run here, in text mode.
    StartLibrary();
    LoadSettings();

    SavedVideoMode = GetVideoMode();
    InitDisplay();
    WaitOutStartupDelay();
    FlushKeyboard();

    InitialiseShow();
    if (IntroMessage != 0) RunIntro();
    if (DisplayInfo != 0) DrawSettingsHeader();
    RunShow();

    SetVideoMode(SavedVideoMode);
    ShutDownLibrary();
    Halt(0);
}
