#include "pc/machine.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace pc {

namespace {

constexpr uint64_t UnitsPerMicro = 1193;          // clock units: 1/1193 us
constexpr uint64_t UnitsPerDivisorCount = 1000;   // one PIT count lasts 1000 units
constexpr uint64_t Never = std::numeric_limits<uint64_t>::max();
constexpr uint64_t RetracePeriodMicros = 14286;   // 70 Hz
constexpr uint64_t RetraceMicros = 1000;          // vertical blank within each period
constexpr uint32_t UnlimitedHeap = 0x7FFFFFFFu;

}  // namespace

Machine::Machine(host::Host& host, MachineConfig config)
    : host_(host), config_(std::move(config)), xms_(config_.xmsKb), dos_(*this, host.Files())
{
    vectors_[0x05] = FarProc{&Machine::Int05, this};
    vectors_[0x08] = FarProc{&Machine::Int08, this};
    vectors_[0x10] = FarProc{&Machine::Int10, this};
    vectors_[0x15] = FarProc{&Machine::Int15, this};
    vectors_[0x16] = FarProc{&Machine::Int16, this};
    vectors_[0x21] = FarProc{&Machine::Int21, this};
    vectors_[0x2F] = FarProc{&Machine::Int2F, this};
    vectors_[0x33] = FarProc{&Machine::Int33, this};
    dac_.LoadStandardPalette();
    startMicros_ = host_.NowMicros();
    ScheduleChannel0();
}

Machine::~Machine() = default;

uint64_t Machine::ElapsedMicros() { return host_.NowMicros() - startMicros_; }

// ---- clock and timer interrupt ----

void Machine::ScheduleChannel0()
{
    periodUnits_ = pit_.Divisor(0) * UnitsPerDivisorCount;
    nextTickUnits_ = ElapsedMicros() * UnitsPerMicro + periodUnits_;
}

uint64_t Machine::NextTickMicros() const
{
    return startMicros_ + (nextTickUnits_ + UnitsPerMicro - 1) / UnitsPerMicro;
}

void Machine::EnableInterrupts()
{
    interruptsEnabled_ = true;
}

void Machine::PollTimer()
{
    if (!interruptsEnabled_ || inTimerInterrupt_) return;
    const uint64_t nowUnits = ElapsedMicros() * UnitsPerMicro;
    while (nextTickUnits_ <= nowUnits && interruptsEnabled_) {
        nextTickUnits_ += periodUnits_;
        ++tickCount_;
        // The handler runs with interrupts disabled, as the interrupt gate leaves them.
        inTimerInterrupt_ = true;
        Registers r{};
        const FarProc handler = vectors_[0x08];
        if (handler) handler.function(handler.context, r);
        inTimerInterrupt_ = false;
    }
}

// The BIOS's own tick handler: counts the time of day (kept by the host) and sends the
// end of interrupt.
void Machine::Int08(void* self, Registers&)
{
    static_cast<Machine*>(self)->eoiCount_++;
}

// The BIOS's PrintScreen handler: printing is not emulated.
void Machine::Int05(void*, Registers&) {}

// ---- idle step ----

void Machine::Idle(uint32_t ticksAhead, bool awaitingKey)
{
    uint64_t wake = Never;
    if (retracePolled_) {
        wake = NextRetraceMicros();
    } else if (ticksAhead > 0) {
        wake = startMicros_ +
               (nextTickUnits_ + (ticksAhead - 1) * periodUnits_ + UnitsPerMicro - 1) / UnitsPerMicro;
    } else if (!awaitingKey) {
        wake = NextTickMicros();
    }
    IdleUntil(wake, awaitingKey);
}

void Machine::IdleUntil(uint64_t wakeMicros, bool awaitingKey)
{
    if (stopCode_ >= 0) Terminate(stopCode_);
    PollTimer();
    PumpEvents();
    PresentIfChanged();
    if (!inputArrived_) {
        host_.Sleep(wakeMicros, awaitingKey);
        if (stopCode_ >= 0) Terminate(stopCode_);
        PollTimer();
        PumpEvents();
        PresentIfChanged();
    }
    inputArrived_ = false;
    retracePolled_ = false;
}

void Machine::PumpEvents()
{
    host::InputEvent event;
    while (host_.PollEvent(event)) Deliver(event);
}

void Machine::Deliver(const host::InputEvent& event)
{
    using Kind = host::InputEvent::Kind;
    inputArrived_ = true;
    switch (event.kind) {
    case Kind::Key:
        keyboard_.Push(event.ascii, event.scan);
        break;
    case Kind::PrintScreen: {
        Registers r{};
        Interrupt(0x05, r);
        break;
    }
    case Kind::MouseMove:
        if (!config_.mouse) break;
        mouseX_ = static_cast<int16_t>(std::clamp<int32_t>(mouseX_ + event.dx, 0, 639));
        mouseY_ = static_cast<int16_t>(std::clamp<int32_t>(mouseY_ + event.dy, 0, 349));
        break;
    case Kind::MouseDown:
        if (config_.mouse && event.button >= 1 && event.button <= 3)
            mouseButtons_ |= static_cast<uint8_t>(1u << (event.button - 1));
        break;
    case Kind::MouseUp:
        if (config_.mouse && event.button >= 1 && event.button <= 3)
            mouseButtons_ &= static_cast<uint8_t>(~(1u << (event.button - 1)));
        break;
    case Kind::Snapshot:
        host_.Present(ShownFrame(), host::PresentReason::Snapshot);
        break;
    }
}

void Machine::PresentIfChanged()
{
    if (!pictureChanged_) return;
    pictureChanged_ = false;
    host_.Present(ShownFrame(), host::PresentReason::Update);
}

host::Frame Machine::ShownFrame() const
{
    return host::Frame(ega_.Planes(), displayStart_, videoMode_ == 0x10, dac_.Palette());
}

// ---- retrace ----

bool Machine::InRetrace()
{
    if (config_.retraceAlways) return true;
    return ElapsedMicros() % RetracePeriodMicros < RetraceMicros;
}

uint64_t Machine::NextRetraceMicros()
{
    const uint64_t elapsed = ElapsedMicros();
    return startMicros_ + (elapsed / RetracePeriodMicros + 1) * RetracePeriodMicros;
}

// ---- ports ----

void Machine::Trace(PortAccess::Kind kind, uint16_t port, uint16_t value)
{
    trace_.push_back(PortAccess{kind, port, value});
}

uint8_t Machine::InB(uint16_t port)
{
    uint8_t value = 0xFF;
    switch (port) {
    case Port::SpeakerGate: value = port61_; break;
    case Port::SeqIndex: value = ega_.SeqIndexValue(); break;
    case Port::SeqData: value = ega_.SeqIndexValue() == Seq::MapMask ? ega_.MapMask() : 0; break;
    case Port::GcIndex: value = ega_.GcIndexValue(); break;
    case Port::GcData: value = ega_.GcRegister(ega_.GcIndexValue()); break;
    case Port::DacWriteIndex: value = dac_.WriteIndexValue(); break;
    case Port::DacData: value = dac_.ReadData(); break;
    case Port::InputStatus1: {
        PollTimer();
        const bool retrace = InRetrace();
        retracePolled_ = !retrace;
        value = retrace ? 0x09 : 0x00;  // bit 3 vertical retrace, bit 0 display disabled
        break;
    }
    default: break;
    }
    if (tracing_) Trace(PortAccess::Kind::InB, port, value);
    return value;
}

void Machine::PortOut(uint16_t port, uint8_t value)
{
    switch (port) {
    case Port::PicCommand:
        if (value == 0x20) ++eoiCount_;
        break;
    case Port::PitChannel0:
        if (pit_.Data(0, value)) ScheduleChannel0();
        break;
    case Port::PitChannel2:
        if (pit_.Data(2, value)) UpdateTone();
        break;
    case Port::PitControl:
        pit_.Control(value);
        break;
    case Port::SpeakerGate:
        port61_ = value;
        UpdateTone();
        break;
    case Port::SeqIndex: ega_.SeqIndex(value); break;
    case Port::SeqData: ega_.SeqData(value); break;
    case Port::GcIndex: ega_.GcIndex(value); break;
    case Port::GcData: ega_.GcData(value); break;
    case Port::DacWriteIndex: dac_.WriteIndex(value); break;
    case Port::DacReadIndex: dac_.ReadIndex(value); break;
    case Port::DacData:
        dac_.WriteData(value);
        pictureChanged_ = true;
        break;
    default: break;
    }
}

void Machine::UpdateTone()
{
    const bool sounding = (port61_ & 0x03) == 0x03;
    const uint32_t hz = sounding ? ::Pit::InputHz / pit_.Divisor(2) : 0;
    if (hz != toneHz_) {
        toneHz_ = hz;
        host_.Tone(hz);
    }
}

// ---- interrupts and far calls ----

void Machine::Interrupt(uint8_t number, Registers& r)
{
    const FarProc handler = vectors_[number];
    if (handler) handler.function(handler.context, r);
}

void Machine::CallFar(const FarProc& proc, Registers& r)
{
    if (proc) proc.function(proc.context, r);
}

void Machine::Int21(void* self, Registers& r) { static_cast<Machine*>(self)->dos_.Call(r); }

void Machine::Int2F(void* self, Registers& r)
{
    auto& m = *static_cast<Machine*>(self);
    if (!m.config_.xms) return;  // no multiplex handler answers: registers stay as they were
    if (r.ax == 0x4300) {
        r.SetAl(0x80);
    } else if (r.ax == 0x4310) {
        r.proc = FarProc{&Machine::XmsEntry, self};
    }
}

void Machine::XmsEntry(void* self, Registers& r) { static_cast<Machine*>(self)->xms_.Call(r); }

// INT 15h AH=86h: wait CX:DX microseconds.
void Machine::Int15(void* self, Registers& r)
{
    auto& m = *static_cast<Machine*>(self);
    if (r.ah() != 0x86) {
        r.SetCarry(true);
        r.SetAh(0x86);
        return;
    }
    const uint64_t micros = (static_cast<uint64_t>(r.cx) << 16) | r.dx;
    m.lastBiosWaitMicros_ = micros;
    const uint64_t until = m.host_.NowMicros() + micros;
    while (m.host_.NowMicros() < until) m.IdleUntil(until, false);
    r.SetCarry(false);
}

void Machine::Int16(void* self, Registers& r) { static_cast<Machine*>(self)->KeyboardService(r); }

void Machine::KeyboardService(Registers& r)
{
    switch (r.ah()) {
    case 0x00:
    case 0x10:
        while (keyboard_.Empty()) Idle(0, true);
        r.ax = keyboard_.Pop();
        break;
    case 0x01:
    case 0x11:
        PollTimer();
        PumpEvents();
        if (keyboard_.Empty()) {
            r.SetZero(true);
        } else {
            r.SetZero(false);
            r.ax = keyboard_.Peek();
        }
        break;
    default: break;
    }
}

void Machine::Int33(void* self, Registers& r) { static_cast<Machine*>(self)->MouseService(r); }

void Machine::MouseService(Registers& r)
{
    if (!config_.mouse) return;  // no driver: the registers are left as they were
    switch (r.ax) {
    case 0x0000:
        r.ax = 0xFFFF;
        r.bx = 3;
        break;
    case 0x0003:
        PumpEvents();
        r.bx = mouseButtons_;
        r.cx = static_cast<uint16_t>(mouseX_);
        r.dx = static_cast<uint16_t>(mouseY_);
        break;
    case 0x0004:
        mouseX_ = static_cast<int16_t>(std::clamp<int>(static_cast<int16_t>(r.cx), 0, 639));
        mouseY_ = static_cast<int16_t>(std::clamp<int>(static_cast<int16_t>(r.dx), 0, 349));
        break;
    default: break;
    }
}

// ---- video BIOS ----

void Machine::Int10(void* self, Registers& r) { static_cast<Machine*>(self)->VideoService(r); }

void Machine::VideoService(Registers& r)
{
    switch (r.ah()) {
    case 0x00:
        SetMode(r.al() & 0x7F, (r.al() & 0x80) == 0);
        break;
    case 0x05: {
        const uint8_t page = r.al() & 1;
        displayedPage_ = page;
        displayStart_ = static_cast<uint16_t>(page * 0x8000);
        pictureChanged_ = false;
        host_.Present(ShownFrame(), host::PresentReason::PageSelect);
        break;
    }
    case 0x0F:
        r.SetAl(videoMode_);
        r.SetAh(80);
        r.SetBh(displayedPage_);
        break;
    case 0x1A:
        if (r.al() == 0x00) {
            r.SetAl(0x1A);
            r.bx = config_.displayCode;  // BL active display, BH no alternate
        }
        break;
    default: break;
    }
}

void Machine::SetMode(uint8_t mode, bool clear)
{
    videoMode_ = mode;
    displayedPage_ = 0;
    displayStart_ = 0;
    ega_.ResetRegisters();
    if (clear) ega_.ClearMemory();
    dac_.SetColourMap({0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63});
    dac_.LoadStandardPalette();
    pictureChanged_ = true;
}

// ---- exit chain and process end ----

void Machine::RunExitChain()
{
    while (exitProc_) {
        const FarProc proc = exitProc_;
        exitProc_ = FarProc{};
        Registers r{};
        proc.function(proc.context, r);
    }
}

void Machine::Terminate(int exitCode)
{
    // A Halt from inside an exit procedure lands here again: the chain goes on where the
    // outer run left off, and the last code given is the process's.
    RunExitChain();
    if (!terminating_) {
        terminating_ = true;
        host_.Shutdown(exitCode);
    }
    host_.EndProcess(exitCode);
    std::abort();  // a process end that returned
}

// ---- heap ----

uint32_t Machine::MaxAvail() const
{
    if (!config_.heapLimitBytes) return UnlimitedHeap;
    const uint32_t limit = *config_.heapLimitBytes;
    return heapUsed_ >= limit ? 0 : limit - heapUsed_;
}

void* Machine::GetMem(uint16_t size)
{
    if (size > MaxAvail()) return nullptr;
    void* block = ::operator new(size == 0 ? 1 : size, std::nothrow);
    if (block) heapUsed_ += size;
    return block;
}

void Machine::FreeMem(void* block, uint16_t size)
{
    if (!block) return;
    ::operator delete(block);
    heapUsed_ -= std::min<uint32_t>(heapUsed_, size);
}

}  // namespace pc
