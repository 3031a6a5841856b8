// The devices' program-wide state: the millisecond counter and the timer's chaining,
// the PrintScreen flag and the saved vectors, and the previous exit procedure.
#pragma once

#include "devices/exit_hook.h"
#include "devices/printscreen.h"
#include "devices/timer.h"

// Every variable of the devices back to its start-up value.
void ResetDevicesState();
