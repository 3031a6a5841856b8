#include "support/test_machine.h"

#include "config/settings.h"
#include "devices/devices_state.h"
#include "screen/screen_state.h"

void ResetProgramState()
{
    ResetSettings();
    ResetDevicesState();
    ResetScreenState();
}
