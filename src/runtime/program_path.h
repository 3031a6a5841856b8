// The parts of the program's own full path: directory, base name and extension. Split
// once at start-up; the library's and the settings file's names are built from them.
// They are never cut.
#pragma once

#include <string>

inline std::string ProgramDir;   // drive and directory, with the trailing separator
inline std::string ProgramName;  // base name
inline std::string ProgramExt;   // extension with its dot

// Splits path into ProgramDir, ProgramName and ProgramExt: the directory up to and with
// the last '/', then the file name at its first dot. ProgramDir + ProgramName + ProgramExt
// is path again.
void SplitProgramPath(const std::string& path);

// The three parts back to empty.
inline void ResetProgramPathState()
{
    ProgramDir.clear();
    ProgramName.clear();
    ProgramExt.clear();
}
