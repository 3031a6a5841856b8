/*
 * Binds the interrupt vectors to member functions of the board's own parts, turns a batch of
 * plotted points into port traffic or one adapter call, and routes host events. Display writes
 * also tell the monitor which page they touched, so that it knows when the picture has changed.
 */
#include "pc/machine.h"

#include <utility>

namespace pc {

Machine::Machine(host::Host& host, MachineConfig config) : host_(host), config_(std::move(config))
{
    vectors_[0x05] = MemberProc<&Machine::PrintScreen>(*this);
    vectors_[0x08] = MemberProc<&Machine::TimerTick>(*this);
    vectors_[0x10] = MemberProc<&BiosVideo::Service>(video_);
    vectors_[0x15] = MemberProc<&BiosWait::Service>(wait_);
    vectors_[0x16] = MemberProc<&BiosKeyboard::Service>(keyboard_);
    vectors_[0x21] = MemberProc<&Dos::Call>(dos_);
    vectors_[0x2F] = MemberProc<&Xms::Multiplex>(xms_);
    vectors_[0x33] = MemberProc<&MouseDriver::Service>(mouse_);
}

Machine::~Machine() = default;

void Machine::WritePoints(uint16_t segment, uint16_t rowStep, const PointWrite* points, uint32_t count)
{
    if (bus_.Tracing()) {
        // The read fills the latches, from which the write takes the pixels outside the bit mask;
        // the cast wraps the offset at 64K.
        const auto touch = [&](uint32_t offset) {
            const auto at = static_cast<uint16_t>(offset);
            WriteByte(segment, at, ReadByte(segment, at));
        };
        for (uint32_t i = 0; i < count; ++i) {
            const PointWrite& p = points[i];
            bus_.OutW(Port::GcIndex, static_cast<uint16_t>(p.colour << 8 | Gc::SetReset));
            bus_.OutW(Port::GcIndex, static_cast<uint16_t>(p.mask << 8 | Gc::BitMask));
            touch(p.offset);
            if (rowStep) touch(p.offset + rowStep);
            if (p.spills) {
                // The spill is the leftmost pixel of the next byte; Set/Reset still holds the
                // point's colour.
                bus_.OutW(Port::GcIndex, 0x80 << 8 | Gc::BitMask);
                touch(p.offset + 1u);
                if (rowStep) touch(p.offset + 1u + rowStep);
            }
        }
        return;
    }
    const uint8_t pages = ega_.WritePoints(VideoOffset(segment, 0), rowStep, points, count);
    if (pages & 1) monitor_.MarkWritten(0x0000);
    if (pages & 2) monitor_.MarkWritten(0x8000);
}

void Machine::Deliver(const host::InputEvent& event)
{
    using Kind = host::InputEvent::Kind;
    // Each kind of event counts as input, even a snapshot.
    clock_.NoteInput();
    switch (event.kind) {
    case Kind::Key: keyboard_.Buffer().Push(event.ascii, event.scan); break;
    case Kind::PrintScreen: {
        // Going through the vector lets a handler set with SetVector take the key.
        Registers r{};
        Interrupt(0x05, r);
        break;
    }
    case Kind::MouseMove: mouse_.Move(event.dx, event.dy); break;
    case Kind::MouseDown: mouse_.Press(event.button); break;
    case Kind::MouseUp: mouse_.Release(event.button); break;
    case Kind::Snapshot: monitor_.Snapshot(); break;
    }
}

}  // namespace pc
