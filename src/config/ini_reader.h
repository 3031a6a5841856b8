// The INI reader's state, one set for the whole program (one file is read at a time),
// and the record of the reports it makes about bad lines.
//
// The format: one entry a line; a line ends at CR, LF or CR LF, a Ctrl-Z ends the file,
// a line counts with its first 255 characters. Lines are trimmed of spaces (never tabs).
// Blank lines and lines beginning with ";" are skipped; a line beginning with "[" is a
// section header and matches a section when the whole line equals "[" + name + "]",
// ignoring the case of a..z. Any other line is KEY = VALUE[, more][; comment]: the key
// ends at the first "=" or ";", the value at the next "," or ";". Flags take ON/YES/1 and
// OFF/NO/0; numbers are [+|-] decimal or [+|-] "$" hexadecimal, 32 bits. A line that
// begins with "=" ends its section. Only the first section of a name is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/dos_file.h"
#include "runtime/short_string.h"

inline config::TextReader IniText;  // the file being read
inline std::string IniFileName;     // its name, kept to reopen it for every section
inline ShortString LineBuffer;      // what is left of the current line
inline uint16_t LineNumber = 0;     // lines read since the file was opened, all counted
inline bool SectionEnded = false;   // the current section has no further key lines
inline ShortString CurrentKey;      // key of the current key line; empty at a section's end

// One report of the reader: its message and the number of the last line read.
struct IniReport {
    std::string message;
    uint16_t lineNumber = 0;
    bool operator==(const IniReport&) const = default;
};
// Every report since the state was last reset, oldest first. Nothing is shown.
inline std::vector<IniReport> IniReports;

// The reader's error hook: records Message with LineNumber. It shows nothing, changes
// nothing the reader uses and never stops the reading.
void ReportError(const ShortString& message);

// Closes the reader's file when it is open.
void CloseIniText();

// The reader's state and reports back to their start-up values (a file still open is
// forgotten, not closed: its machine may be gone).
void ResetIniReaderState();
