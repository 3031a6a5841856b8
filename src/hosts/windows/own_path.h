// The running program's own full path, as the program writes paths: '/' between folders.
#pragma once

#include <string>

namespace host {

std::string OwnProgramPath();

}  // namespace host
