/*
 * Converts between UTF-8 and UTF-16 with two system calls each way: the first only measures, the
 * second fills a string of that size.
 */
#include "hosts/windows/wide_text.h"

#include <windows.h>

namespace host {

std::wstring Widen(const std::string& utf8)
{
    // The system call treats a length of 0 as an error, so empty text returns early.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), count);
    return out;
}

std::string Narrow(const std::wstring& utf16)
{
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    // The length is passed explicitly, so no terminator is counted.
    const int count = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), count, nullptr, nullptr);
    return out;
}

}  // namespace host
