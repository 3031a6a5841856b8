// What tesserium says about its command line.
#pragma once

#include <string>

namespace app {

// The usage text, several lines, each ending in '\n'.
std::string UsageText();

// What follows the one line of a bad command line's message.
inline const std::string UsageHint = "Try 'tesserium --help'.\n";

}  // namespace app
