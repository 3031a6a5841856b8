// The fixture of program tests: a fresh emulated PC, bound, and every subsystem's
// program-wide state back at its start-up values.
#pragma once

#include "support/pc_fixture.h"

// Puts every subsystem's globals back to their start-up values (each subsystem's
// Reset...State function, called in program_reset.cpp).
void ResetProgramState();

class TestMachine : public PcFixture {
public:
    explicit TestMachine(pc::MachineConfig config = {}) : PcFixture(std::move(config))
    {
        ResetProgramState();
    }
};
