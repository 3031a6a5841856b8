/*
 * Connects the interrupt controller's command port to Command on the bus.
 */
#include "pc/pic.h"

#include "pc/io_bus.h"

namespace pc {

Pic::Pic(IoBus& bus) { bus.Claim<nullptr, &Pic::Command>(Port::PicCommand, *this); }

}  // namespace pc
