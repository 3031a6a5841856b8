// The host's local time of day.
#pragma once

#include <cstdint>

namespace host {

// Now, in hundredths of a second since local midnight (0..8,639,999).
uint32_t LocalTimeOfDayCentis();

}  // namespace host
