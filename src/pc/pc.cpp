#include "pc/pc.h"

namespace pc {

void Bind(Machine* machine) { bound = machine; }

}  // namespace pc
