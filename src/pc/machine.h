// The emulated PC's board: it holds the devices, the BIOS and the drivers, and wires
// them. The devices claim their ports on the I/O bus; the board's vector table gives each
// interrupt its handler; the host's input goes to the part it is for. It calls only the
// host interface; the program reaches it through the functions of pc/pc.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/bios_wait.h"
#include "pc/clock.h"
#include "pc/dac.h"
#include "pc/dos.h"
#include "pc/ega.h"
#include "pc/exit_chain.h"
#include "pc/heap.h"
#include "pc/io_bus.h"
#include "pc/keyboard_buffer.h"
#include "pc/machine_config.h"
#include "pc/monitor.h"
#include "pc/mouse.h"
#include "pc/pic.h"
#include "pc/pit.h"
#include "pc/ports.h"
#include "pc/registers.h"
#include "pc/speaker.h"
#include "pc/xms.h"

namespace pc {

class Machine {
public:
    // Power-on: the BIOS's handlers in vectors 05h (PrintScreen: nothing is printed),
    // 08h (the tick: end of interrupt), 10h, 15h, 16h, 21h, 2Fh and 33h; mode 03h.
    Machine(host::Host& host, MachineConfig config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Ports (see IoBus).
    void OutB(uint16_t port, uint8_t value) { bus_.OutB(port, value); }
    void OutW(uint16_t port, uint16_t value) { bus_.OutW(port, value); }
    uint8_t InB(uint16_t port) { return bus_.InB(port); }

    // Display memory at segments A000h-AFFFh.
    uint8_t ReadByte(uint16_t segment, uint16_t offset) { return ega_.Read(VideoOffset(segment, offset)); }
    void WriteByte(uint16_t segment, uint16_t offset, uint8_t value)
    {
        const uint16_t at = VideoOffset(segment, offset);
        ega_.Write(at, value);
        monitor_.MarkWritten(at);
    }
    void WriteWord(uint16_t segment, uint16_t offset, uint16_t value)
    {
        WriteByte(segment, offset, static_cast<uint8_t>(value));
        WriteByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
    }

    // REP STOSW into display memory: count words from segment:offset on.
    void StoreWords(uint16_t segment, uint16_t offset, uint16_t value, uint32_t count)
    {
        const uint16_t at = VideoOffset(segment, offset);
        ega_.WriteWords(at, value, count);
        monitor_.MarkWritten(at);
        monitor_.MarkWritten(static_cast<uint16_t>(at + 2 * count - 1));
    }

    // A plotter's batch of points into the page at segment (see Ega::WritePoints): the
    // registers, latches and planes end as the per-point port writes and read-modify-writes
    // would leave them, and while the port trace is on it is made of exactly those.
    void WritePoints(uint16_t segment, uint16_t rowStep, const PointWrite* points, uint32_t count);

    // Software interrupt: calls the handler that vector `number` holds.
    void Interrupt(uint8_t number, Registers& r) { CallFar(vectors_[number], r); }
    // A far call of a driver entry point or handler.
    void CallFar(const FarProc& proc, Registers& r)
    {
        if (proc) proc.function(proc.context, r);
    }
    FarProc Vector(uint8_t number) const { return vectors_[number]; }
    void SetVector(uint8_t number, FarProc proc) { vectors_[number] = proc; }

    // The interrupt flag, the timer and the idle step (see Clock).
    void DisableInterrupts() { clock_.DisableInterrupts(); }
    void EnableInterrupts() { clock_.EnableInterrupts(); }
    bool InterruptsEnabled() const { return clock_.InterruptsEnabled(); }
    void PollTimer() { clock_.PollTimer(); }
    void Idle(uint32_t ticksAhead = 0, bool awaitingKey = false) { clock_.Idle(ticksAhead, awaitingKey); }
    void IdleUntil(uint64_t wakeMicros, bool awaitingKey) { clock_.IdleUntil(wakeMicros, awaitingKey); }
    uint64_t TickCount() const { return clock_.TickCount(); }
    uint64_t ElapsedMicros() { return clock_.ElapsedMicros(); }
    host::Host& Host() { return host_; }

    // The exit-procedure chain, process end and stop requests (see ExitChain).
    FarProc ExitProc() const { return exitChain_.Head(); }
    void SetExitProc(FarProc proc) { exitChain_.SetHead(proc); }
    [[noreturn]] void Terminate(int exitCode) { exitChain_.Terminate(exitCode); }
    void RunExitChain() { exitChain_.Run(); }
    void RequestStop(int exitCode) { exitChain_.RequestStop(exitCode); }
    bool StopPending() const { return exitChain_.StopPending(); }
    int StopCode() const { return exitChain_.StopCode(); }

    // Heap (see Heap).
    uint32_t MaxAvail() const { return heap_.MaxAvail(); }
    void* GetMem(uint16_t size) { return heap_.GetMem(size); }
    void FreeMem(void* block, uint16_t size) { heap_.FreeMem(block, size); }
    uint32_t HeapUsed() const { return heap_.Used(); }

    CpuClass Processor() const { return config_.cpu; }
    const std::string& ProgramPath() const { return config_.programPath; }
    const MachineConfig& Config() const { return config_; }

    // The parts, for the program's run-time support and for tests.
    Ega& Adapter() { return ega_; }
    Dac& DacUnit() { return dac_; }
    const Pit& Timer() const { return pit_; }
    KeyboardBuffer& Keyboard() { return keyboard_.Buffer(); }
    const MouseDriver& Mouse() const { return mouse_; }
    Xms& XmsDriver() { return xms_; }
    Dos& DosServices() { return dos_; }
    uint32_t EndOfInterruptCount() const { return pic_.EndOfInterruptCount(); }
    uint8_t VideoMode() const { return video_.Mode(); }
    uint8_t DisplayedPage() const { return video_.DisplayedPage(); }
    uint16_t DisplayStart() const { return monitor_.Start(); }
    uint8_t SpeakerGateValue() const { return speaker_.GateValue(); }
    uint32_t ToneHz() const { return speaker_.ToneHz(); }
    uint64_t LastBiosWaitMicros() const { return wait_.LastWaitMicros(); }
    // Colour number 0..15 of pixel (x, y) of page 0 or 1.
    uint8_t Pixel(int page, int x, int y) const
    {
        return ega_.Pixel(static_cast<uint32_t>(page * 0x8000 + y * 80 + x / 8), x);
    }
    // The picture on display now.
    host::Frame ShownFrame() const { return monitor_.Frame(); }

    // Port trace (see IoBus).
    void StartTrace() { bus_.StartTrace(); }
    void StopTrace() { bus_.StopTrace(); }
    const std::vector<PortAccess>& PortTrace() const { return bus_.PortTrace(); }

    // Input as the host delivers it (also used by tests to inject events): a keystroke
    // to the keyboard buffer, PrintScreen as interrupt 05h, the mouse's motion and buttons
    // to its driver, a snapshot to the host. It ends the idle step's sleep.
    void Deliver(const host::InputEvent& event);

private:
    static uint16_t VideoOffset(uint16_t segment, uint16_t offset)
    {
        return static_cast<uint16_t>((segment - 0xA000u) * 16u + offset);
    }
    void PrintScreen(Registers&) {}
    void TimerTick(Registers&) { pic_.EndOfInterrupt(); }

    host::Host& host_;
    MachineConfig config_;
    IoBus bus_;
    Ega ega_{bus_};
    Dac dac_{bus_};
    Pic pic_{bus_};
    Pit pit_{bus_};
    Speaker speaker_{bus_, pit_, host_};
    Monitor monitor_{host_, ega_, dac_};
    ExitChain exitChain_{host_};
    Heap heap_{config_.heapLimitBytes};
    Xms xms_{config_.xms, config_.xmsKb};
    Dos dos_{*this, host_.Files()};
    Clock clock_{*this, bus_, pit_, monitor_, config_.retraceAlways};
    BiosVideo video_{ega_, dac_, monitor_, config_.displayCode};
    BiosKeyboard keyboard_{clock_};
    BiosWait wait_{host_, clock_};
    MouseDriver mouse_{config_.mouse, clock_};
    std::array<FarProc, 256> vectors_{};
};

}  // namespace pc
