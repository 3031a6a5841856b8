/*
 * Checks the interrupt 05h hook on a simulated machine: what installing saves and points at, that
 * presses end up in the flag alone, and that removal brings the earlier vector back. Each test
 * that presses the key calls Idle() before it reads the flag.
 */
#include "devices/printscreen.h"

#include <gtest/gtest.h>

#include "fixture/test_machine.h"

namespace {

TEST(PrintScreenHook, PressesRaiseOneFlagAndNoKey)
{
    TestMachine pc;
    const FarProc bios = pc.Machine().Vector(0x05);
    InstallPrintScreen();
    EXPECT_EQ(OldPrintScreenVector, bios);
    // The parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(pc.Machine().Vector(0x05), (FarProc{&PrintScreenInterrupt, nullptr}));
    EXPECT_EQ(PrintScreenPressed, 0);

    pc.PressPrintScreen();
    pc.PressPrintScreen();
    Idle();
    EXPECT_EQ(PrintScreenPressed, 1);
    EXPECT_TRUE(pc.Machine().Keyboard().Empty());

    PrintScreenPressed = 0;  // as the show loop does after the dialog
    pc.PressPrintScreen();
    Idle();
    EXPECT_EQ(PrintScreenPressed, 1);
}

TEST(PrintScreenHook, RemoveRestoresTheSavedVector)
{
    TestMachine pc;
    const FarProc bios = pc.Machine().Vector(0x05);
    InstallPrintScreen();
    RemovePrintScreen();
    EXPECT_EQ(pc.Machine().Vector(0x05), bios);

    pc.PressPrintScreen();
    Idle();
    // The press no longer reaches PrintScreenInterrupt.
    EXPECT_EQ(PrintScreenPressed, 0);
}

TEST(PrintScreenHook, RemoveWithoutInstallLeavesInterrupt05Alone)
{
    TestMachine pc;
    const FarProc bios = pc.Machine().Vector(0x05);
    RemovePrintScreen();
    EXPECT_EQ(pc.Machine().Vector(0x05), bios);
}

}  // namespace
