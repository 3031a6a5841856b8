// A fresh emulated PC on the null host (virtual clock), bound as the program's machine
// for the fixture's lifetime. The process end throws ProcessEnded
// (null_host.h) instead of exiting.
#pragma once

#include <memory>
#include <vector>

#include "pc/machine.h"
#include "pc/pc.h"
#include "support/null_host.h"

class PcFixture {
public:
    explicit PcFixture(pc::MachineConfig config = {});
    ~PcFixture();

    pc::Machine& Machine() { return *machine_; }
    host::NullHost& Host() { return host_; }
    uint8_t Pixel(int page, int x, int y) const { return machine_->Pixel(page, x, y); }
    const std::vector<pc::PortAccess>& PortTrace() const { return machine_->PortTrace(); }

    // Queues a keystroke or PrintScreen at the current virtual time.
    void PressKey(uint8_t ascii, uint8_t scan = 0);
    void PressPrintScreen();

private:
    host::NullHost host_;
    std::unique_ptr<pc::Machine> machine_;
};
