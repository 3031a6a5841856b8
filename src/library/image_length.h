// The length of an executable's load image: where a library appended to the executable
// begins. The rule follows the executable's own format:
//
//   ELF  the end of the last of its headers, program segments and sections in the file
//   PE   the end of its last section (or of its section table, when no section has data)
//   MZ   every other file: 512 * PageCount - ((-BytesInLastPage) AND 1FFh) from its first
//        six bytes (signature, BytesInLastPage, PageCount), the signature not looked at
//
// A region that the headers describe beyond the end of the file still counts, so a cut
// executable gives a length at or past its end: nothing is appended to it.
#pragma once

#include <cstdint>

#include "library/byte_source.h"

namespace library {

enum class ExecutableKind : uint8_t { Mz, Elf, Pe };

// The MZ rule in signed 32-bit arithmetic: 40,960 for (0, 80), 40,449 for (1, 80),
// 40,320 for (384, 79).
constexpr int32_t MzImageLength(uint16_t bytesInLastPage, uint16_t pageCount)
{
    return 512 * static_cast<int32_t>(pageCount) - (-static_cast<int32_t>(bytesInLastPage) & 0x1FF);
}

// The load image's length of the executable in file. Bytes that cannot be read count as
// zeros. kind, when given, receives the format the rule was chosen by.
int64_t ImageLength(ByteSource& file, ExecutableKind* kind = nullptr);

}  // namespace library
