/*
 * Writes small INI texts to a scratch folder, loads them through IniFile::Load and checks what is
 * left behind: bound variables, reports, status codes and open DOS handles. The reader, its
 * reports and the settings are global variables, so every test, and every row of the two tables,
 * sets up its own machine and folder first. Load frees the registry it is given, so each call is
 * handed a newly built one. Faults come from a FaultFiles layer placed over the ordinary files.
 */
#include "config/ini_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/config_test_support.h"
#include "config/ini_registry.h"
#include "config/settings.h"

namespace {

using config_test::CurrentSettings;
using config_test::DefaultSettings;
using config_test::SettingsValues;

// Reads `content` with the program's registry, without LoadSettings' own rules.
int LoadText(const ScratchDir& dir, const std::string& content)
{
    dir.Write("t.ini", content);
    // The temporary IniFile lives until the end of this statement: Status is copied out first,
    // then the destructor runs.
    return IniFile::Load(dir / "t.ini", NewSettingsRegistry())->Status;
}

// Each row gives a file's text and the changes it makes to the defaults. Comparing all of
// SettingsValues, not only the keys named, also shows a value that lands in the wrong variable.
TEST(IniReader, SnippetsAndTheVariablesTheyLeave)
{
    struct Case {
        const char* what;
        std::string content;
        std::function<void(SettingsValues&)> change;
    };
    // The key and "=" take 14 characters and the zeros 240, so the "1" is character 255, the last
    // that counts. The 45 twos after it must be dropped; keeping just one of them would give 12.
    const std::string cutLine = "WaitAtStartup=" + std::string(240, '0') + "1" + std::string(45, '2');
    // A settings section whose bytes up to `before` fill exactly 1 MiB, comment lines first;
    // `after` follows.
    const auto endingAtOneMiB = [](const std::string& before, const std::string& after) {
        std::string text = "[SETUP]\r\n";
        // For a `before` of "BigPixels=ON" and CR LF, 14 bytes, this is 1048576 - 9 - 14 =
        // 1048553. The subtraction is unsigned, so `before` has to fit into the 1 MiB.
        const size_t fill = (1u << 20) - text.size() - before.size();
        for (size_t left = fill; left > 0;) {
            const size_t line = std::min<size_t>(left, 200);
            // A full step is ";", 197 x and CR LF, 200 bytes in all. A rest of 1 or 2 bytes has no
            // room for that and becomes bare line feeds, blank lines that the reader skips as
            // well.
            text += line >= 3 ? ";" + std::string(line - 3, 'x') + "\r\n" : std::string(line, '\n');
            left -= line;
        }
        return text + before + after;
    };
    // A number out of range is stored all the same, cut to the key's width: 300 is $12C, whose low
    // byte $2C is 44, and 70000 - 65536 is 4464. Likewise -$1 leaves 65535 in two bytes, and
    // -2147483647 is $80000001, whose low byte is 1. Text that is no number stores 0, but an
    // unknown flag word leaves its variable alone. One Ctrl-Z literal is split because the "E"
    // after it would otherwise join the \x1A escape.
    const std::vector<Case> cases = {
        {"empty file", "", [](SettingsValues&) {}},
        {"lower-case header", "[setup]\r\nExplosions=OFF\r\n", [](SettingsValues& s) { s.explosions = 0; }},
        {"space inside the brackets", "[ SETUP]\r\nExplosions=OFF\r\n", [](SettingsValues&) {}},
        {"comment after the header", "[SETUP] ;x\r\nExplosions=OFF\r\n", [](SettingsValues&) {}},
        {"spaces around the header", "   [SETUP]   \r\nExplosions=OFF\r\n",
         [](SettingsValues& s) { s.explosions = 0; }},
        {"key and value in any case, spaced", "[SETUP]\r\n  eXpLoSiOnS  =  oFf  \r\n",
         [](SettingsValues& s) { s.explosions = 0; }},
        {"TRUE is no flag word", "[SETUP]\r\nExplosions=TRUE\r\n", [](SettingsValues&) {}},
        {"flag words", "[SETUP]\r\nIntroMessage=no\r\nDisplayInfo=Yes\r\nBigPixels=1\r\nChangePalette=0\r\n",
         [](SettingsValues& s) { s.introMessage = 0, s.displayInfo = 1, s.bigPixels = 1, s.changePalette = 0; }},
        {"value before a comma", "[SETUP]\r\nBigPixels=on, more\r\n", [](SettingsValues& s) { s.bigPixels = 1; }},
        {"value before a comment", "[SETUP]\r\nBigPixels=on;x\r\nNameNoise ; =on\r\n",
         [](SettingsValues& s) { s.bigPixels = 1; }},
        {"a key with no equals sign", "[SETUP]\r\nExplosions\r\nObjectDuration\r\n",
         [](SettingsValues& s) { s.objectDuration = 0; }},
        {"numbers", "[SETUP]\r\nObjectDuration=$1F4\r\nWaitAtStartup=+7\r\n",
         [](SettingsValues& s) { s.objectDuration = 500, s.waitAtStartup = 7; }},
        {"lower-case hex, negative hex", "[SETUP]\r\nWaitAtStartup=$c8\r\nObjectDuration=-$1\r\n",
         [](SettingsValues& s) { s.waitAtStartup = 200, s.objectDuration = 65535; }},
        {"100x stores 0", "[SETUP]\r\nObjectDuration=100x\r\n", [](SettingsValues& s) { s.objectDuration = 0; }},
        {"an empty value stores 0", "[SETUP]\r\nObjectDuration=\r\n", [](SettingsValues& s) { s.objectDuration = 0; }},
        {"conversion errors store 0", "[SETUP]\r\nWaitAtStartup=$\r\nObjectDuration=1 2\r\nMorphDuration=+\r\n",
         [](SettingsValues& s) { s.waitAtStartup = 0, s.objectDuration = 0, s.morphDuration = 0; }},
        {"32-bit limits", "[SETUP]\r\nWaitAtStartup=-2147483647\r\nObjectDuration=2147483648\r\n",
         [](SettingsValues& s) { s.waitAtStartup = 1, s.objectDuration = 0; }},
        {"out of range, cut to the width", "[SETUP]\r\nWaitAtStartup=300\r\nObjectDuration=70000\r\n",
         [](SettingsValues& s) { s.waitAtStartup = 44, s.objectDuration = 4464; }},
        {"a width-1 key of a 16-bit variable", "[SETUP]\r\nMorphDuration=-1\r\n",
         [](SettingsValues& s) { s.morphDuration = 255; }},
        {"an equals sign first ends the section", "[SETUP]\r\nBigPixels=ON\r\n= whatever\r\nExplosions=OFF\r\n",
         [](SettingsValues& s) { s.bigPixels = 1; }},
        {"the later occurrence wins", "[SETUP]\r\nWaitAtStartup=10\r\nWaitAtStartup=20\r\n",
         [](SettingsValues& s) { s.waitAtStartup = 20; }},
        {"unknown keys and sections", "[OTHER]\r\nBigPixels=ON\r\n[SETUP]\r\nFoo=1\r\nNameNoise=ON\r\n",
         [](SettingsValues& s) { s.nameNoise = 1; }},
        {"a second same-named section", "[SETUP]\r\nBigPixels=ON\r\n[X]\r\n[setup]\r\nExplosions=OFF\r\n",
         [](SettingsValues& s) { s.bigPixels = 1; }},
        {"keys above the first header", "BigPixels=ON\r\n[SETUP]\r\nExplosions=OFF\r\n",
         [](SettingsValues& s) { s.explosions = 0; }},
        {"a header on the last line", "BigPixels=ON\r\n[SETUP]\r\n", [](SettingsValues&) {}},
        {"a header on the last line, no line end", "[SETUP]", [](SettingsValues&) {}},
        {"a 300-character line", "[SETUP]\r\n" + cutLine + "\r\nBigPixels=ON\r\n",
         [](SettingsValues& s) { s.waitAtStartup = 1, s.bigPixels = 1; }},
        {"Ctrl-Z ends the file",
         "[SETUP]\r\nBigPixels=ON\r\n\x1A"
         "Explosions=OFF\r\n",
         [](SettingsValues& s) { s.bigPixels = 1; }},
        {"Ctrl-Z inside a line", "[SETUP]\r\nBigPixels=ON\x1A\r\nExplosions=OFF\r\n",
         [](SettingsValues& s) { s.bigPixels = 1; }},
        {"CR, LF and CR LF line ends", "[SETUP]\rBigPixels=ON\nExplosions=OFF\r\nNameNoise=ON",
         [](SettingsValues& s) { s.bigPixels = 1, s.explosions = 0, s.nameNoise = 1; }},
        {"tabs are not trimmed", "[SETUP]\r\n\tExplosions=OFF\r\nBigPixels=ON\t\r\nNameNoise=\tON\r\n",
         [](SettingsValues&) {}},
        {"the file is read up to 1 MiB",
         endingAtOneMiB("BigPixels=ON\r\n", "Explosions=OFF\r\n") + std::string(3 << 20, 'x'),
         [](SettingsValues& s) { s.bigPixels = 1; }},
        {"a line across 1 MiB is cut there", endingAtOneMiB("ObjectDuration=12", "34\r\nBigPixels=ON\r\n"),
         [](SettingsValues& s) { s.objectDuration = 12; }},
        {"blank and comment lines between keys", "[SETUP]\r\n\r\n; x=1\r\n   \r\nBigPixels=ON\r\n;\r\n",
         [](SettingsValues& s) { s.bigPixels = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine pc;
        ScratchDir dir;
        EXPECT_EQ(LoadText(dir, c.content), 0);
        SettingsValues expected = DefaultSettings();
        c.change(expected);
        EXPECT_EQ(CurrentSettings(), expected);
        EXPECT_FALSE(IniText.IsOpen());
        // The reader opens the file at the start and again for every section it looks for; each of
        // those handles must have been given back.
        EXPECT_EQ(pc.Machine().DosServices().OpenHandles(), 0);
    }
}

// The status codes are those of DOS: 2 file not found, 3 path not found, 5 access denied. After a
// failed opening ReadSections frees the registry and returns before it looks for a section, so no
// variable is set and no report is made.
TEST(IniReader, AMissingOrUnopenableFileChangesNothing)
{
    TestMachine pc;
    ScratchDir dir;
    IntroMessage = 0;
    EXPECT_EQ(IniFile::Load(dir / "none.ini", NewSettingsRegistry())->Status, 2);
    EXPECT_EQ(IniFile::Load(dir / "no/dir.ini", NewSettingsRegistry())->Status, 3);
    dir.Write("a.ini", "[SETUP]\r\nBigPixels=ON\r\n\r\n");
    host::FaultFiles faults(host::PosixFiles());
    {
        config_test::MachineOver other(faults);
        faults.Fail(host::FaultFiles::Op::Open, 1, host::FileError::AccessDenied);
        EXPECT_EQ(IniFile::Load(dir / "a.ini", NewSettingsRegistry())->Status, 5);
    }
    SettingsValues expected = DefaultSettings();
    expected.introMessage = 0;
    EXPECT_EQ(CurrentSettings(), expected);
    EXPECT_TRUE(IniReports.empty());
}

// Both sides of each comparison go through UpperCaseStr. The header matches because its byte e9 is
// the same in the registry's name, while c9 and e9 stay different although they are the capital
// and small form of one letter in Latin-1.
TEST(IniReader, NamesMatchIgnoringCaseOfLettersOnly)
{
    TestMachine pc;
    ScratchDir dir;
    uint8_t plain = 0, accented = 0;
    dir.Write("n.ini", "[s\xe9t]\r\nKEY=ON\r\nK\xc9Y=ON\r\n\r\n");
    // 'e9h' and 'c9h' are no a..z letters: they must match byte for byte.
    IniFile::Load(dir / "n.ini",
                  NewSection("S\xe9T", NewFlagItem("key", &plain, NewFlagItem("k\xe9y", &accented, nullptr)), nullptr));
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(accented, 0);
}

TEST(IniReader, ReportsCarryTheLineNumberOfTheLastLineRead)
{
    struct Case {
        const char* what;
        std::string content;
        std::vector<IniReport> reports;
    };
    const std::vector<Case> cases = {
        {"blank and comment lines are counted",
         "[SETUP]\r\n\r\n; comment\r\n  \r\nWaitAtStartup=x\r\n\r\n",
         {{"Missing number", 5}}},
        {"CR LF is one line end, LF CR two",
         "\r\n\n\r\r[SETUP]\nObjectDuration=abc\r\n\r\n",
         {{"Missing number", 6}, {"Number must be in range 100..800", 6}}},
        {"out of range",
         "[SETUP]\r\nMorphDuration=2\r\nObjectDuration=-1\r\n",
         {{"Number must be in range 4..100", 2}, {"Number must be in range 100..800", 3}}},
        {"in range reports nothing, flags never report", "[SETUP]\r\nWaitAtStartup=0\r\nBigPixels=maybe\r\n", {}},
        {"an unknown key is no error", "[SETUP]\r\nNoSuchKey=abc\r\n", {}},
        {"leftovers on the last line are dropped at the end of the file", "[SETUP]\r\nBigPixels=on, more", {}},
        {"a header that ends the section is left over",
         "[SETUP]\r\nBigPixels=ON\r\n[NEXT]\r\n",
         {{"Too many params !", 3}}},
        {"leftovers after an equals sign first", "[SETUP]\r\n=1\r\nBigPixels=ON\r\n", {{"Too many params !", 2}}},
        {"a comment is no leftover", "[SETUP]\r\nWaitAtStartup=1, ;x\r\n=;y\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine pc;
        ScratchDir dir;
        EXPECT_EQ(LoadText(dir, c.content), 0);
        EXPECT_EQ(IniReports, c.reports);
    }
}

// Sections are read in the registry's order, not the file's: [TWO] is found after [ONE] only
// because FindSection starts again from the top. The rest ", extra" is not reported, since reading
// on to the next header overwrites LineBuffer.
TEST(IniReader, EverySectionSearchReopensTheFile)
{
    TestMachine pc;
    ScratchDir dir;
    uint8_t a = 0, b = 0, c = 0;
    // Sections in the file in the other order, the first ending with leftovers on a header.
    dir.Write("m.ini", "[TWO]\r\nB=ON, extra\r\n[ONE]\r\nA=ON\r\nC=ON\r\n\r\n");
    const auto file = IniFile::Load(
        dir / "m.ini", NewSection("ONE", NewFlagItem("A", &a, nullptr),
                                  NewSection("TWO", NewFlagItem("B", &b, nullptr),
                                             NewSection("THREE", NewFlagItem("C", &c, nullptr), nullptr))));
    EXPECT_EQ(file->Status, 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 0);
    // [ONE] ends at the file's end (nothing left over); [TWO] ends at the header [ONE],
    // which the next search finds left over, after setting the line count back to 0.
    EXPECT_EQ(IniReports, (std::vector<IniReport>{{"Too many params !", 0}}));
    EXPECT_EQ(pc.Machine().DosServices().OpenHandles(), 0);
}

TEST(IniReader, NumberItemsStoreExactlyTheirWidth)
{
    TestMachine pc;
    ScratchDir dir;
    // The bytes beyond an item's width must keep $EE, and the neighbours on both sides $AA and
    // $BB.
    struct Bound {
        uint8_t before = 0xAA;
        uint8_t value[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        uint8_t after = 0xBB;
    } w1, w2, w4;
    // The key Low covers one byte of this 16-bit variable; on a little-endian host that is the low
    // byte, which gives $7F05.
    int16_t wide = 0x7F00;
    dir.Write("w.ini", "[W]\r\nOne=$12345678\r\nTwo=$12345678\r\nFour=$12345678\r\nLow=5\r\n\r\n");
    // clang-format off
    IniFile::Load(dir / "w.ini", NewSection("W",
        NewNumberItem("One", w1.value, 1, INT32_MIN, INT32_MAX,
        NewNumberItem("Two", w2.value, 2, INT32_MIN, INT32_MAX,
        NewNumberItem("Four", w4.value, 4, INT32_MIN, INT32_MAX,
        NewNumberItem("Low", &wide, 1, 4, 100, nullptr)))), nullptr));
    // clang-format on
    const std::vector<uint8_t> one(w1.value, w1.value + 4), two(w2.value, w2.value + 4), four(w4.value, w4.value + 4);
    EXPECT_EQ(one, (std::vector<uint8_t>{0x78, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(two, (std::vector<uint8_t>{0x78, 0x56, 0xEE, 0xEE}));
    EXPECT_EQ(four, (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
    for (const Bound* b : {&w1, &w2, &w4}) {
        EXPECT_EQ(b->before, 0xAA);
        EXPECT_EQ(b->after, 0xBB);
    }
    EXPECT_EQ(wide, 0x7F05);  // the high byte is not the key's
    EXPECT_TRUE(IniReports.empty());

    int32_t signedValue = 0;
    // This is the lowest decimal number that ConvertNumber accepts. It lies outside -5..5, which
    // is reported, yet it is stored.
    dir.Write("s.ini", "[W]\r\nN=-2147483648\r\n\r\n");
    IniFile::Load(dir / "s.ini", NewSection("W", NewNumberItem("N", &signedValue, 4, -5, 5, nullptr), nullptr));
    EXPECT_EQ(signedValue, INT32_MIN);
    EXPECT_EQ(IniReports, (std::vector<IniReport>{{"Number must be in range -5..5", 2}}));
}

// Two items share one name and the first is turned into a string item: FindItem must pass over it
// and go on to the flag.
TEST(IniReader, ItemsOfOtherKindsArePassedOver)
{
    TestMachine pc;
    ScratchDir dir;
    ShortString text("unchanged");
    uint8_t flag = 0;
    IniSection* registry = NewSection("S", NewFlagItem("Key", nullptr, NewFlagItem("Key", &flag, nullptr)), nullptr);
    // String and flag items are records of the same size, so the kind can be changed after
    // allocation. With Number here, FreeSections would free an IniNumberItem, which is larger than
    // what was allocated.
    registry->Items->Kind = IniKind::String;
    registry->Items->Target = &text;
    dir.Write("k.ini", "[S]\r\nkey=ON\r\n\r\n");
    IniFile::Load(dir / "k.ini", registry);
    EXPECT_EQ(text.Str(), "unchanged");
    EXPECT_EQ(flag, 1);
}

// Status is set by the opening alone, so a later read that fails leaves it 0. Keys read before the
// fault keep their effect; after it the section counts as ended, and Explosions stays as it was.
TEST(IniReader, AReadErrorEndsTheSectionQuietly)
{
    TestMachine pc;
    ScratchDir dir;
    // Long enough that the reader needs a second read from DOS for the last keys.
    std::string content = "[SETUP]\r\nBigPixels=ON\r\n";
    while (content.size() < 600) content += "; padding padding padding\r\n";
    // The text starts with 23 bytes and each padding line adds 27, so the loop stops after 22
    // lines and this key begins at byte offset 617.
    content += "Explosions=OFF\r\n\r\n";
    dir.Write("e.ini", content);
    host::FaultFiles faults(host::PosixFiles());
    config_test::MachineOver other(faults);
    faults.Fail(host::FaultFiles::Op::Read, 2, host::FileError::ReadFault, true);
    EXPECT_EQ(IniFile::Load(dir / "e.ini", NewSettingsRegistry())->Status, 0);
    EXPECT_EQ(BigPixels, 1);
    EXPECT_EQ(Explosions, 1);
    EXPECT_TRUE(IniReports.empty());
    EXPECT_EQ(other.Machine().DosServices().OpenHandles(), 0);
}

}  // namespace
