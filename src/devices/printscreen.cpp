#include "devices/printscreen.h"

namespace {

constexpr uint8_t PrintScreenVector = 0x05;

}  // namespace

void InstallPrintScreen()
{
    Registers r{};
    r.ax = 0x3500 | PrintScreenVector;
    Interrupt(0x21, r);
    OldPrintScreenVector = r.proc;

    r = Registers{};
    r.ax = 0x2500 | PrintScreenVector;
    r.proc = FarProc{&PrintScreenInterrupt, nullptr};
    Interrupt(0x21, r);
}

void RemovePrintScreen()
{
    if (!OldPrintScreenVector) return;
    Registers r{};
    r.ax = 0x2500 | PrintScreenVector;
    r.proc = OldPrintScreenVector;
    Interrupt(0x21, r);
}

void PrintScreenInterrupt(void*, Registers&) { PrintScreenPressed = 1; }
