// The settings registry: which sections and keys a configuration file holds and which
// program variable each key is bound to. A registry is built as one nested expression,
// each constructor taking the element that follows the new one:
//
//     IniFile::Load(name, NewSection("SETUP",
//                             NewFlagItem("Explosions", &Explosions,
//                             NewNumberItem("ObjectDuration", &ObjectDuration, 2, 100, 800,
//                             nullptr)),
//                         nullptr));
//
// and handed whole to IniFile::Load or IniFile::Save, which own it from then on and free
// it before they return. The registry never holds values: it points at the program's own
// variables. Records and names live on the program's heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/short_string.h"

namespace IniKind {
inline constexpr uint8_t Flag = 0;    // Target: one byte, 0 off, 1 on
inline constexpr uint8_t String = 1;  // Target: a ShortString; written, never read
inline constexpr uint8_t Number = 2;  // Target: Width bytes, low byte first
}  // namespace IniKind

// One key. Flag and string items are allocated with this common part only.
struct IniItem {
    HeapStr Name;  // as written before the equals sign
    uint8_t Kind = IniKind::Flag;
    void* Target = nullptr;   // the bound variable, not owned
    IniItem* Next = nullptr;  // next key of the same section
};

// A number item: the common part followed by the number part.
struct IniNumberItem : IniItem {
    int32_t Min = 0;  // range of the parsed 32-bit value
    int32_t Max = 0;
    uint8_t Width = 0;  // bytes of the variable the key covers: 1, 2 or 4
};

struct IniSection {
    HeapStr Name;              // as written between the brackets
    IniItem* Items = nullptr;  // first key; null when the section has none
    IniSection* Next = nullptr;
};

IniSection* NewSection(const ShortString& name, IniItem* firstItem, IniSection* next);
IniItem* NewFlagItem(const ShortString& name, uint8_t* target, IniItem* next);
// width is 1, 2 or 4; the key covers the low `width` bytes of *target.
IniItem* NewNumberItem(const ShortString& name, void* target, uint8_t width, int32_t min, int32_t max, IniItem* next);

// A configuration-file operation. Its two constructors do the whole operation, free the
// registry they were given and report the outcome in Status; a null registry gives no
// object and touches no file. File names are used whole.
class IniFile {
public:
    // Reads the file into the bound variables. Status: 0, or the DOS error code of the
    // failed opening (2: the file does not exist), in which case no variable changes.
    static std::unique_ptr<IniFile> Load(std::string_view fileName, IniSection* sections);
    // Replaces the file with the registry's sections and current values. The new content
    // goes to a temporary file in the same folder, is flushed to the disk and only then
    // takes the old file's place. Status: 0 when the file was written whole, otherwise the
    // DOS error code of the step that failed; the old file is then left as it was and no
    // temporary file remains.
    static std::unique_ptr<IniFile> Save(std::string_view fileName, IniSection* sections);

    // Frees what the object still holds and closes the reader's file.
    virtual ~IniFile();

    // The object lives on the program's heap.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    int16_t Status = 0;
    IniSection* Sections = nullptr;  // the registry while the object holds it

private:
    IniFile() = default;
};

// Frees the registry that `file` holds, each item's name and record before its section's,
// sections in list order, and leaves Sections null. Bound variables are not touched.
void FreeSections(IniFile& file);
