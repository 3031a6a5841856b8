// Files of the configuration code, through DOS (INT 21h): a buffered text reader with the
// INI format's line rules and a buffered writer that keeps its first error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/dos_calls.h"
#include "runtime/short_string.h"

namespace config {

// The DOS calls, as config:: names too.
using ::DosClose;
using ::DosCommit;
using ::DosCreate;
using ::DosDelete;
using ::DosOpen;
using ::DosRead;
using ::DosRename;
using ::DosWrite;
using ::SaveCompanionName;
namespace DosError = ::DosError;

// A text file open for reading. A line ends at CR, at LF or at CR LF; a Ctrl-Z byte (1Ah)
// ends the file; a read error ends it too, unreported. A line is read as its first 255
// characters, and the rest of it is skipped. The file ends after MostBytes bytes, however
// long it is: no text file of the program comes near that.
class TextReader {
public:
    // Opens name for reading; 0 or the DOS error code. Closes a file still open first.
    uint16_t Open(const std::string& name);
    void Close();
    bool IsOpen() const { return open_; }
    // Nothing is left to read: no more bytes, a Ctrl-Z next, or no file open.
    bool AtEnd();
    ShortString ReadLine();
    // Forgets an open file without calling DOS (its machine is gone).
    void Forget() { *this = TextReader(); }

private:
    // A byte waits in the buffer unless the file has ended.
    bool Fill();

    static constexpr uint16_t BufferSize = 512;
    static constexpr uint32_t MostBytes = 1u << 20;
    bool open_ = false;
    bool ended_ = false;
    uint16_t handle_ = 0;
    uint16_t next_ = 0;
    uint16_t count_ = 0;
    uint32_t taken_ = 0;  // bytes read from the file so far
    uint8_t buffer_[BufferSize] = {};
};

// A file being written through a buffer. After the first failure nothing more is written
// and Error() keeps that failure's code; a short write counts as DosError::WriteFault.
class TextWriter {
public:
    explicit TextWriter(uint16_t handle) : handle_(handle) {}
    void Write(std::string_view text);
    // Writes out the buffer; returns Error().
    uint16_t Flush();
    uint16_t Error() const { return error_; }

private:
    static constexpr uint16_t BufferSize = 512;
    uint16_t handle_;
    uint16_t error_ = DosError::None;
    uint16_t used_ = 0;
    char buffer_[BufferSize] = {};
};

}  // namespace config
