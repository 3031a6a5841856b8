/*
 * Resets eight parts of the program one by one, so that a test does not inherit their state; a new
 * one needs its call here.
 */
#include "support/test_machine.h"

#include "config/ini_reader.h"
#include "config/settings.h"
#include "devices/devices_state.h"
#include "driver/program_path.h"
#include "driver/show_state.h"
#include "engine/random.h"
#include "library/library_state.h"
#include "screen/screen_state.h"

void ResetProgramState()
{
    ResetSettings();
    ResetIniReaderState();
    ResetRandomState();
    ResetDevicesState();
    ResetScreenState();
    ResetLibraryState();
    ResetProgramPathState();
    ResetShowState();
}
