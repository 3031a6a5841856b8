/*
 * Builds and binds the machine, with waits that nothing can end throwing exit code 65.
 */
#include "support/pc_fixture.h"

PcFixture::PcFixture(pc::MachineConfig config)
{
    host_.SetDeadEnd([] { throw ProcessEnded{65}; });
    machine_ = std::make_unique<pc::Machine>(host_, std::move(config));
    pc::Bind(machine_.get());
}

// Unbinds before the members are destroyed, so no dead machine stays bound.
PcFixture::~PcFixture() { pc::Bind(nullptr); }

void PcFixture::PressKey(uint8_t ascii, uint8_t scan) { host_.Queue(host_.NowMicros(), host::KeyEvent(ascii, scan)); }

void PcFixture::PressPrintScreen()
{
    host_.Queue(host_.NowMicros(), host::SignalEvent(host::InputEvent::Kind::PrintScreen));
}
