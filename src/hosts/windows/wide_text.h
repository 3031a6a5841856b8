// Text between the program's UTF-8 and the Win32 API's UTF-16.
#pragma once

#include <string>

namespace host {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

}  // namespace host
