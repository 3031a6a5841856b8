// The object library's program-wide state: the open library file and where the library
// starts in it, the header figures, the offset table, the name of the object read last,
// and the extended-memory cache.
#pragma once

#include <cstdint>
#include <string>

#include "pc/registers.h"
#include "runtime/short_string.h"

// A ShortString with one spare byte behind its last character: an even-length move of
// a 255-character name writes 256 bytes from the first character on.
struct NameBuffer : ShortString {
    char spare = 0;
};
static_assert(sizeof(NameBuffer) == 257, "a name buffer is a short string and one spare byte");

inline uint16_t LibraryFile = 0;          // DOS handle of the library file, open for the whole run
inline int32_t LibraryBase = 0;           // where the library starts in LibraryFile
inline std::string LibraryPath;           // the path LibraryFile was opened by
inline uint16_t ObjectCount = 0;          // objects in the library
inline uint16_t MaxPoints = 0;            // largest point count of any object
inline int32_t* ObjectOffsets = nullptr;  // ObjectCount records' offsets: from LibraryBase, or in the cache
inline NameBuffer CurrentName;            // name of the object read last

inline uint8_t XmsPresent = 0;     // 80h when the XMS installation check answered, else 0
inline FarProc XmsEntry{};         // the XMS driver's entry point
inline uint8_t XmsError = 0;       // 0, or the code with which the cache block was refused
inline uint16_t XmsHandle = 0;     // the cache block
inline int32_t XmsFillOffset = 0;  // running offset in the block while it is filled

// Every variable above back to its start-up value (blocks are forgotten, not freed).
void ResetLibraryState();
