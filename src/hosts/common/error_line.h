// How the hosts report a problem: one line on standard error, named after the program.
#pragma once

#include <string>
#include <string_view>

namespace host {

// "tesserium: MESSAGE" and the line's end.
inline std::string ErrorLine(std::string_view message, std::string_view end = "\n")
{
    std::string line = "tesserium: ";
    line += message;
    line += end;
    return line;
}

}  // namespace host
