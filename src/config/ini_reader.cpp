#include "config/ini_reader.h"

#include <algorithm>
#include <string_view>

#include "config/ini_registry.h"

namespace {

constexpr uint8_t NotAFlag = 255;

void OpenIni(IniFile& file, const std::string& fileName)
{
    file.Status = static_cast<int16_t>(IniText.Open(fileName));
    if (file.Status != 0) return;
    IniFileName = fileName;
    LineNumber = 0;
    LineBuffer = ShortString();
    SectionEnded = false;
}

// The next line that is neither blank nor a comment, into LineBuffer; a blank or comment
// line that ends the file is kept as it is. A header line ends the section.
void ReadSignificantLine()
{
    SectionEnded = IniText.AtEnd();
    ShortString line;
    if (!SectionEnded) {
        do {
            line = TrimSpaces(IniText.ReadLine());
            ++LineNumber;
        } while ((line.length == 0 || line.chars[0] == ';') && !IniText.AtEnd());
        if (line.length > 0 && line.chars[0] == '[') SectionEnded = true;
    }
    LineBuffer = line;
}

// Takes the text up to `separator` or ";" off the front of LineBuffer, trimmed. A ";"
// starts a comment: the rest of the line is dropped with it.
ShortString NextToken(char separator)
{
    const std::string_view line = LineBuffer.View();
    const size_t at = std::min(line.find(separator), line.find(';'));
    const ShortString token = TrimSpaces(ShortString(line.substr(0, at)));
    if (at == std::string_view::npos || line[at] == ';') {
        LineBuffer = ShortString();
    } else {
        LineBuffer = ShortString(line.substr(at + 1));
    }
    return token;
}

// The key of the next key line; empty at the end of the section.
ShortString NextKey()
{
    ReadSignificantLine();
    CurrentKey = SectionEnded ? ShortString() : NextToken('=');
    return CurrentKey;
}

uint8_t ParseFlag()
{
    const ShortString word = UpperCaseStr(NextToken(','));
    for (const char* on : {"ON", "YES", "1"}) {
        if (word.View() == on) return 1;
    }
    for (const char* off : {"OFF", "NO", "0"}) {
        if (word.View() == off) return 0;
    }
    return NotAFlag;
}

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// [+|-] digits or [+|-] "$" hex digits, the whole text, within 32 bits: decimal in
// -2147483648..2147483647, hexadecimal up to $FFFFFFFF (taken as two's complement).
bool ConvertNumber(std::string_view text, int32_t& value)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const bool hex = !text.empty() && text[0] == '$';
    if (hex) text.remove_prefix(1);
    if (text.empty()) return false;
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t magnitude = 0;
    for (const char c : text) {
        const int digit = DigitValue(c, hex);
        if (digit < 0) return false;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (magnitude > limit) return false;
    }
    const auto bits = static_cast<uint32_t>(magnitude);
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
}

int32_t ParseNumber(int32_t min, int32_t max)
{
    int32_t value = 0;
    if (!ConvertNumber(NextToken(',').View(), value)) {
        value = 0;
        ReportError("Missing number");
    }
    if (value < min || value > max) {
        ReportError("Number must be in range " + std::to_string(min) + ".." + std::to_string(max));
    }
    return value;
}

bool HasLeftovers()
{
    const ShortString rest = TrimSpaces(LineBuffer);
    return rest.length > 0 && rest.chars[0] != ';';
}

void CheckAndClose()
{
    if (HasLeftovers()) ReportError("Too many params !");
    IniText.Close();
}

// Reopens the file and reads up to the first header that names the section. A header on
// the file's last line counts as not found: no key line can follow it.
bool FindSection(IniFile& file, const ShortString& name)
{
    LineNumber = 0;
    CheckAndClose();
    OpenIni(file, std::string(IniFileName));
    const ShortString wanted = UpperCaseStr(ShortString("[" + name.Str() + "]"));
    do {
        LineBuffer = ShortString();
        ReadSignificantLine();
    } while (!(UpperCaseStr(LineBuffer) == wanted || IniText.AtEnd()));
    SectionEnded = IniText.AtEnd();
    LineBuffer = ShortString();
    return !SectionEnded;
}

// The first item of the section named `key` (case of a..z ignored) that the reader reads:
// flags and numbers.
IniItem* FindItem(const IniSection& section, const ShortString& key)
{
    const ShortString wanted = UpperCaseStr(key);
    for (IniItem* item = section.Items; item != nullptr; item = item->Next) {
        if (item->Kind != IniKind::Flag && item->Kind != IniKind::Number) continue;
        if (UpperCaseStr(item->Name.Get()) == wanted) return item;
    }
    return nullptr;
}

void StoreNumber(const IniNumberItem& item, int32_t value)
{
    auto* bytes = static_cast<uint8_t*>(item.Target);
    const auto bits = static_cast<uint32_t>(value);
    const int width = std::min<int>(item.Width, 4);
    for (int i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void ReadSections(IniFile& file, const std::string& fileName, IniSection* sections)
{
    file.Sections = nullptr;
    OpenIni(file, fileName);
    file.Sections = sections;
    if (file.Status != 0) {
        FreeSections(file);
        return;
    }
    for (const IniSection* section = sections; section != nullptr; section = section->Next) {
        if (!FindSection(file, section->Name.Get())) continue;
        for (ShortString key = NextKey(); key.length > 0; key = NextKey()) {
            IniItem* item = FindItem(*section, key);
            if (item == nullptr) continue;
            if (item->Kind == IniKind::Flag) {
                const uint8_t flag = ParseFlag();
                if (flag != NotAFlag) *static_cast<uint8_t*>(item->Target) = flag;
            } else {
                const auto& number = *static_cast<IniNumberItem*>(item);
                StoreNumber(number, ParseNumber(number.Min, number.Max));
            }
        }
    }
    FreeSections(file);
    CheckAndClose();
}

}  // namespace

void ReportError(const ShortString& message) { IniReports.push_back(IniReport{message.Str(), LineNumber}); }

void CloseIniText() { IniText.Close(); }

void ResetIniReaderState()
{
    IniText.Forget();
    IniFileName.clear();
    LineBuffer = ShortString();
    LineNumber = 0;
    SectionEnded = false;
    CurrentKey = ShortString();
    IniReports.clear();
}

std::unique_ptr<IniFile> IniFile::Load(std::string_view fileName, IniSection* sections)
{
    if (sections == nullptr) return nullptr;
    std::unique_ptr<IniFile> file(new IniFile);
    ReadSections(*file, std::string(fileName), sections);
    return file;
}
