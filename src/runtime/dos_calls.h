// The DOS calls (INT 21h) as the program's run-time support offers them: the interrupt
// vectors and the files. Each file call returns 0 or the DOS error code; names are passed
// whole, never cut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/registers.h"

// The handler that interrupt vector `number` holds (AH = 35h).
FarProc DosGetVector(uint8_t number);
// Points interrupt vector `number` at handler (AH = 25h).
void DosSetVector(uint8_t number, FarProc handler);

namespace DosError {
inline constexpr uint16_t None = 0;
inline constexpr uint16_t FileNotFound = 2;
inline constexpr uint16_t AccessDenied = 5;
// A write that DOS completes with fewer bytes than asked: the disk is full.
inline constexpr uint16_t WriteFault = 29;
}  // namespace DosError

uint16_t DosOpen(const std::string& name, uint8_t accessMode, uint16_t& handle);  // 0 read, 1 write, 2 both
uint16_t DosCreate(const std::string& name, uint16_t& handle);                    // truncates an existing file
uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& got);
uint16_t DosWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t& written);
// Moves to position from the start of the file (AL = 0).
uint16_t DosSeek(uint16_t handle, int32_t position);
// The file's size, through a seek to its end (AL = 2), which leaves the position there.
uint16_t DosFileSize(uint16_t handle, int64_t& size);
uint16_t DosCommit(uint16_t handle);
uint16_t DosClose(uint16_t handle);
uint16_t DosDelete(const std::string& name);
uint16_t DosRename(const std::string& from, const std::string& to);

// Writes text to standard output (handle 1), all of it unless DOS refuses.
void WriteStandardOutput(std::string_view text);

// The name under which a file that is replaced whole is written first, beside it, before it
// takes the old file's place: the file system's own rule, which a host that keeps the file
// elsewhere follows too.
std::string SaveCompanionName(const std::string& name);
