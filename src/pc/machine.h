// The emulated PC: display adapter, DAC, timer, interrupt controller, speaker gate,
// BIOS (video, keyboard, wait), DOS, mouse and XMS drivers, the interrupt vector table,
// the exit-procedure chain, the heap, the processor class and the clock. It calls only
// the host interface; the program reaches it through the functions of pc/pc.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "pc/dac.h"
#include "pc/dos.h"
#include "pc/ega.h"
#include "pc/keyboard_buffer.h"
#include "pc/machine_config.h"
#include "pc/pit.h"
#include "pc/ports.h"
#include "pc/registers.h"
#include "pc/xms.h"

namespace pc {

// One port access as the program made it (for tests that assert the order of writes).
struct PortAccess {
    enum class Kind : uint8_t { OutB, OutW, InB };
    Kind kind;
    uint16_t port;
    uint16_t value;
    bool operator==(const PortAccess&) const = default;
};

class Machine {
public:
    Machine(host::Host& host, MachineConfig config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Ports. A 16-bit write that no device takes whole is two byte writes: the low byte
    // to the port, the high byte to the next. Unclaimed reads give FFh.
    void OutB(uint16_t port, uint8_t value)
    {
        if (tracing_) Trace(PortAccess::Kind::OutB, port, value);
        if (port == Port::GcIndex) { ega_.GcIndex(value); return; }
        if (port == Port::GcData) { ega_.GcData(value); return; }
        PortOut(port, value);
    }
    void OutW(uint16_t port, uint16_t value)
    {
        if (tracing_) Trace(PortAccess::Kind::OutW, port, value);
        const auto low = static_cast<uint8_t>(value);
        const auto high = static_cast<uint8_t>(value >> 8);
        if (port == Port::GcIndex) {
            ega_.GcIndex(low);
            ega_.GcData(high);
            return;
        }
        PortOut(port, low);
        PortOut(static_cast<uint16_t>(port + 1), high);
    }
    uint8_t InB(uint16_t port);

    // Display memory at segments A000h-AFFFh.
    uint8_t ReadByte(uint16_t segment, uint16_t offset)
    {
        return ega_.Read(VideoOffset(segment, offset));
    }
    void WriteByte(uint16_t segment, uint16_t offset, uint8_t value)
    {
        const uint16_t at = VideoOffset(segment, offset);
        ega_.Write(at, value);
        MarkWritten(at);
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
        MarkWritten(at);
        MarkWritten(static_cast<uint16_t>(at + 2 * count - 1));
    }

    // Software interrupt: calls the handler that vector `number` holds.
    void Interrupt(uint8_t number, Registers& r);
    // A far call of a driver entry point or handler.
    void CallFar(const FarProc& proc, Registers& r);
    FarProc Vector(uint8_t number) const { return vectors_[number]; }
    void SetVector(uint8_t number, FarProc proc) { vectors_[number] = proc; }

    // CLI / STI: while interrupts are disabled no timer interrupt is delivered.
    void DisableInterrupts() { interruptsEnabled_ = false; }
    void EnableInterrupts();
    bool InterruptsEnabled() const { return interruptsEnabled_; }

    // Delivers every timer interrupt that is due by now, on the calling thread.
    void PollTimer();

    // One pass of a wait loop. Delivers due ticks, takes the host's input, presents a
    // changed picture and then sleeps until the next tick (ticksAhead 0), or until
    // ticksAhead channel-0 ticks from now, or the next input event, whichever comes first.
    // awaitingKey: the caller waits for a key, so only input can end its wait.
    void Idle(uint32_t ticksAhead = 0, bool awaitingKey = false);
    // The same, waking at an absolute time on the host's clock (0: no time).
    void IdleUntil(uint64_t wakeMicros, bool awaitingKey);

    // Timer interrupts delivered since power-on.
    uint64_t TickCount() const { return tickCount_; }
    // Microseconds from power-on on the host's clock.
    uint64_t ElapsedMicros();
    host::Host& Host() { return host_; }

    // The exit-procedure chain and process end.
    FarProc ExitProc() const { return exitProc_; }
    void SetExitProc(FarProc proc) { exitProc_ = proc; }
    // Runs the exit chain (each procedure is removed before it runs, so it may put the
    // previous one back), shuts the host down and has it end the process with exitCode.
    [[noreturn]] void Terminate(int exitCode);
    // Runs what is left of the exit chain; safe to call again (it is empty then).
    void RunExitChain();
    // A stop requested from outside (a signal): the next idle step terminates with code
    // (0 to 255).
    void RequestStop(int exitCode) { stopCode_ = exitCode; }
    bool StopPending() const { return stopCode_ >= 0; }
    int StopCode() const { return stopCode_; }

    // Heap: the largest block that can be had, allocate, free.
    uint32_t MaxAvail() const;
    void* GetMem(uint16_t size);
    void FreeMem(void* block, uint16_t size);
    uint32_t HeapUsed() const { return heapUsed_; }

    CpuClass Processor() const { return config_.cpu; }
    const std::string& ProgramPath() const { return config_.programPath; }
    const MachineConfig& Config() const { return config_; }

    // Devices, for the BIOS and for tests.
    Ega& Adapter() { return ega_; }
    Dac& DacUnit() { return dac_; }
    const Pit& Timer() const { return pit_; }
    KeyboardBuffer& Keyboard() { return keyboard_; }
    Xms& XmsDriver() { return xms_; }
    Dos& DosServices() { return dos_; }
    uint32_t EndOfInterruptCount() const { return eoiCount_; }
    uint8_t VideoMode() const { return videoMode_; }
    uint8_t DisplayedPage() const { return displayedPage_; }
    uint16_t DisplayStart() const { return displayStart_; }
    uint8_t SpeakerGateValue() const { return port61_; }
    uint32_t ToneHz() const { return toneHz_; }
    int16_t MouseX() const { return mouseX_; }
    int16_t MouseY() const { return mouseY_; }
    uint8_t MouseButtons() const { return mouseButtons_; }
    uint64_t LastBiosWaitMicros() const { return lastBiosWaitMicros_; }
    // Colour number 0..15 of pixel (x, y) of page 0 or 1.
    uint8_t Pixel(int page, int x, int y) const
    {
        return ega_.Pixel(static_cast<uint32_t>(page * 0x8000 + y * 80 + x / 8), x);
    }
    // The picture on display now.
    host::Frame ShownFrame() const;

    // Port trace: every access the program makes while tracing is on.
    void StartTrace() { trace_.clear(); tracing_ = true; }
    void StopTrace() { tracing_ = false; }
    const std::vector<PortAccess>& PortTrace() const { return trace_; }

    // Input as the host delivers it (also used by tests to inject events).
    void Deliver(const host::InputEvent& event);

private:
    static uint16_t VideoOffset(uint16_t segment, uint16_t offset)
    {
        return static_cast<uint16_t>((segment - 0xA000u) * 16u + offset);
    }
    void MarkWritten(uint16_t at)
    {
        if (((at ^ displayStart_) & 0x8000) == 0) pictureChanged_ = true;
    }
    void PortOut(uint16_t port, uint8_t value);
    void Trace(PortAccess::Kind kind, uint16_t port, uint16_t value);
    void ScheduleChannel0();
    uint64_t NextTickMicros() const;
    uint64_t NextRetraceMicros();
    bool InRetrace();
    void PumpEvents();
    void PresentIfChanged();
    void UpdateTone();

    // BIOS and driver services.
    static void Int05(void* self, Registers& r);
    static void Int08(void* self, Registers& r);
    static void Int10(void* self, Registers& r);
    static void Int15(void* self, Registers& r);
    static void Int16(void* self, Registers& r);
    static void Int21(void* self, Registers& r);
    static void Int2F(void* self, Registers& r);
    static void Int33(void* self, Registers& r);
    static void XmsEntry(void* self, Registers& r);
    void VideoService(Registers& r);
    void SetMode(uint8_t mode, bool clear);
    void KeyboardService(Registers& r);
    void MouseService(Registers& r);

    host::Host& host_;
    MachineConfig config_;
    Ega ega_;
    Dac dac_;
    Pit pit_;
    KeyboardBuffer keyboard_;
    Xms xms_;
    Dos dos_;
    std::array<FarProc, 256> vectors_{};
    FarProc exitProc_{};
    int stopCode_ = -1;  // none requested
    bool terminating_ = false;

    // Clock: time is kept in units of 1/1193 us, so that divisor 1193 ticks every 1000 us.
    uint64_t startMicros_ = 0;
    uint64_t nextTickUnits_ = 0;
    uint64_t periodUnits_ = 0;
    uint64_t tickCount_ = 0;
    bool interruptsEnabled_ = true;
    bool inTimerInterrupt_ = false;
    uint32_t eoiCount_ = 0;
    bool retracePolled_ = false;   // the last read of Input Status 1 found no retrace
    bool inputArrived_ = false;    // an input event came during this idle step

    uint8_t port61_ = 0;
    uint32_t toneHz_ = 0;
    uint8_t videoMode_ = 0x03;
    uint8_t displayedPage_ = 0;
    uint16_t displayStart_ = 0;
    bool pictureChanged_ = false;
    int16_t mouseX_ = 0;
    int16_t mouseY_ = 0;
    uint8_t mouseButtons_ = 0;
    uint64_t lastBiosWaitMicros_ = 0;
    uint32_t heapUsed_ = 0;

    bool tracing_ = false;
    std::vector<PortAccess> trace_;
};

}  // namespace pc
