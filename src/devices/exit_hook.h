// The exit procedure that undoes the program's hooks on every way the process ends, and
// the start-up step that puts the hooks in place behind it.
#pragma once

#include "pc/pc.h"

inline FarProc PreviousExitProc{};  // the exit-chain head before RestoreOnExit

// Keeps the exit-chain head and makes RestoreOnExit the head, then hooks PrintScreen
// and installs the millisecond timer, in that order.
void InstallHooks();

// The exit procedure: puts the previous chain head back so that it runs next, restores
// interrupt 05h and removes the timer (interrupt 08h and divisor 65536). It leaves the
// video mode alone.
void RestoreOnExit(void* context, Registers& r);
