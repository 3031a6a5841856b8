/*
 * Buffers text between the configuration code and DOS handles. Reading goes from ReadLine through
 * AtEnd to Fill, which alone calls DosRead; ended_, once set, stops all further reads until the
 * next Open or Close. Writing gathers bytes until the buffer is full, so the last part reaches the
 * file only through a closing Flush.
 */
#include "config/dos_file.h"

#include <algorithm>

#include "pc/pc.h"

namespace config {
namespace {

constexpr uint8_t CtrlZ = 0x1A;

}  // namespace

uint16_t TextReader::Open(const std::string& name)
{
    Close();
    uint16_t handle = 0;
    const uint16_t error = DosOpen(name, 0, handle);
    if (error != DosError::None) return error;
    open_ = true;
    handle_ = handle;
    return DosError::None;
}

void TextReader::Close()
{
    if (open_) DosClose(handle_);
    Forget();
}

bool TextReader::Fill()
{
    if (ended_ || !open_) return false;
    if (next_ < count_) return true;
    // The last request shrinks to what the limit leaves: with 100 bytes to go it asks for 100,
    // then for 0, which ends the file.
    const auto wanted = static_cast<uint16_t>(std::min<uint32_t>(BufferSize, MostBytes - taken_));
    uint16_t got = 0;
    if (wanted == 0 || DosRead(handle_, buffer_, wanted, got) != DosError::None || got == 0) {
        ended_ = true;
        return false;
    }
    next_ = 0;
    count_ = got;
    taken_ += got;
    return true;
}

bool TextReader::AtEnd()
{
    if (!Fill()) return true;
    if (buffer_[next_] == CtrlZ) ended_ = true;
    return ended_;
}

ShortString TextReader::ReadLine()
{
    ShortString line;
    while (!AtEnd()) {
        const uint8_t c = buffer_[next_++];
        if (c == '\r') {
            // AtEnd refills the buffer first, since the LF may be the first byte of the next
            // block.
            if (!AtEnd() && buffer_[next_] == '\n') ++next_;
            break;
        }
        if (c == '\n') break;
        if (line.length < 255) line.chars[line.length++] = static_cast<char>(c);
    }
    return line;
}

void TextWriter::Write(std::string_view text)
{
    while (!text.empty() && error_ == DosError::None) {
        if (used_ == BufferSize) Flush();
        const size_t n = std::min<size_t>(text.size(), BufferSize - used_);
        std::copy_n(text.data(), n, buffer_ + used_);
        used_ = static_cast<uint16_t>(used_ + n);
        text.remove_prefix(n);
    }
}

uint16_t TextWriter::Flush()
{
    if (error_ == DosError::None && used_ > 0) {
        uint16_t written = 0;
        error_ = DosWrite(handle_, buffer_, used_, written);
        if (error_ == DosError::None && written != used_) error_ = DosError::WriteFault;
    }
    // Emptied after a failure too, so Write finds room and its loop then stops on error_.
    used_ = 0;
    return error_;
}

}  // namespace config
