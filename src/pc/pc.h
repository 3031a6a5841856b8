// What the program sees of the machine it runs on: ports, display memory, software
// interrupts and far calls, the interrupt flag, the idle step, the exit chain and the
// run-time support (heap, processor class, own path, halt). Every call reaches the one
// machine that is bound: main binds the process's machine, a test its fixture's.
#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"
#include "pc/ports.h"
#include "pc/registers.h"

namespace pc {

// The machine the program runs on. Binding nullptr unbinds.
void Bind(Machine* machine);
inline Machine* bound = nullptr;
inline Machine& Current() { return *bound; }

}  // namespace pc

inline void OutB(uint16_t port, uint8_t value) { pc::Current().OutB(port, value); }
inline void OutW(uint16_t port, uint16_t value) { pc::Current().OutW(port, value); }
inline uint8_t InB(uint16_t port) { return pc::Current().InB(port); }

// Display memory at segments A000h and A800h.
inline uint8_t ReadByte(uint16_t segment, uint16_t offset) { return pc::Current().ReadByte(segment, offset); }
inline void WriteByte(uint16_t segment, uint16_t offset, uint8_t value)
{
    pc::Current().WriteByte(segment, offset, value);
}
inline void WriteWord(uint16_t segment, uint16_t offset, uint16_t value)
{
    pc::Current().WriteWord(segment, offset, value);
}

// REP STOSW: count 16-bit stores of value from segment:offset on.
inline void StoreWords(uint16_t segment, uint16_t offset, uint16_t value, uint32_t count)
{
    pc::Current().StoreWords(segment, offset, value, count);
}

// A plotter's batch of points into the page at segment (see pc::Ega::WritePoints): the
// same as its per-point Set/Reset and Bit Mask writes and read-modify-writes, in one call.
inline void WritePoints(uint16_t segment, uint16_t rowStep, const pc::PointWrite* points, uint32_t count)
{
    pc::Current().WritePoints(segment, rowStep, points, count);
}

inline void Interrupt(uint8_t number, Registers& r) { pc::Current().Interrupt(number, r); }
inline void CallFar(const FarProc& proc, Registers& r) { pc::Current().CallFar(proc, r); }

inline void DisableInterrupts() { pc::Current().DisableInterrupts(); }
inline void EnableInterrupts() { pc::Current().EnableInterrupts(); }
// The short pause that the timer chip needs between port writes.
inline void IoDelay() {}

// Delivers the timer interrupts that are due: called before the main line reads or
// resets a counter that a timer handler keeps.
inline void PollTimer() { pc::Current().PollTimer(); }

// One pass of a wait loop (see Clock::Idle). A loop that polls a counter, the retrace
// bit or the keyboard calls it once per pass and never spins without it.
inline void Idle(uint32_t ticksAhead = 0, bool awaitingKey = false) { pc::Current().Idle(ticksAhead, awaitingKey); }

// The exit-procedure chain: its head.
inline FarProc GetExitProc() { return pc::Current().ExitProc(); }
inline void SetExitProc(FarProc proc) { pc::Current().SetExitProc(proc); }
// Ends the process with exitCode; the exit chain runs first.
[[noreturn]] inline void Halt(uint8_t exitCode) { pc::Current().Terminate(exitCode); }

// Heap.
inline uint32_t MaxAvail() { return pc::Current().MaxAvail(); }
inline void* GetMem(uint16_t size) { return pc::Current().GetMem(size); }
inline void FreeMem(void* block, uint16_t size) { pc::Current().FreeMem(block, size); }

inline pc::CpuClass Processor() { return pc::Current().Processor(); }
// The program's own full path, as DOS passes it behind the environment block.
inline const std::string& ProgramPath() { return pc::Current().ProgramPath(); }
