// Saving: the registry's sections and the current values of their variables, in the INI
// format, CR LF after every line, no spaces, an empty line between sections only.
#include <string>

#include "config/dos_file.h"
#include "config/ini_registry.h"

namespace {

namespace DosError = config::DosError;

std::string ValueText(const IniItem& item)
{
    const auto* bytes = static_cast<const uint8_t*>(item.Target);
    switch (item.Kind) {
    case IniKind::Flag: return bytes[0] != 0 ? "ON" : "OFF";
    case IniKind::String: return static_cast<const ShortString*>(item.Target)->Str();
    default: break;
    }
    const auto& number = static_cast<const IniNumberItem&>(item);
    switch (number.Width) {
    case 1: return std::to_string(bytes[0]);
    case 2: return std::to_string(bytes[0] | bytes[1] << 8);
    default: {
        const uint32_t bits = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
        return std::to_string(static_cast<int32_t>(bits));
    }
    }
}

void WriteRegistry(config::TextWriter& out, const IniSection* sections)
{
    for (const IniSection* section = sections; section != nullptr; section = section->Next) {
        out.Write("[");
        out.Write(section->Name.View());
        out.Write("]\r\n");
        for (const IniItem* item = section->Items; item != nullptr; item = item->Next) {
            out.Write(item->Name.View());
            out.Write("=");
            out.Write(ValueText(*item));
            out.Write("\r\n");
        }
        if (section->Next != nullptr) out.Write("\r\n");
    }
}

// Whether fileName may be replaced: a file that does not exist yet may; an existing one
// only when it can be opened for writing (a read-only file keeps its content).
uint16_t CheckReplaceable(const std::string& fileName)
{
    uint16_t handle = 0;
    const uint16_t error = config::DosOpen(fileName, 1, handle);
    if (error == DosError::FileNotFound) return DosError::None;
    if (error == DosError::None) config::DosClose(handle);
    return error;
}

// Creates `name` and writes the registry into it, flushed to the disk and closed. On any
// failure the file is removed again.
uint16_t WriteComplete(const std::string& name, const IniSection* sections)
{
    uint16_t handle = 0;
    uint16_t error = config::DosCreate(name, handle);
    if (error != DosError::None) return error;
    config::TextWriter out(handle);
    WriteRegistry(out, sections);
    error = out.Flush();
    if (error == DosError::None) error = config::DosCommit(handle);
    const uint16_t closeError = config::DosClose(handle);
    if (error == DosError::None) error = closeError;
    if (error != DosError::None) config::DosDelete(name);
    return error;
}

void WriteSections(IniFile& file, const std::string& fileName, IniSection* sections)
{
    file.Sections = sections;
    // Beside the file it replaces, so that the rename stays on the same disk.
    const std::string temporary = config::SaveCompanionName(fileName);
    uint16_t error = CheckReplaceable(fileName);
    if (error == DosError::None) error = WriteComplete(temporary, sections);
    if (error == DosError::None) {
        // The emulated DOS renames over an existing file in one step, as POSIX does.
        error = config::DosRename(temporary, fileName);
        if (error != DosError::None) config::DosDelete(temporary);
    }
    file.Status = static_cast<int16_t>(error);
    FreeSections(file);
}

}  // namespace

std::unique_ptr<IniFile> IniFile::Save(std::string_view fileName, IniSection* sections)
{
    if (sections == nullptr) return nullptr;
    std::unique_ptr<IniFile> file(new IniFile);
    WriteSections(*file, std::string(fileName), sections);
    return file;
}
