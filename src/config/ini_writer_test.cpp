/*
 * Saves hand-built registries and the settings registry into a scratch folder and compares the
 * bytes that end up on the disk. The first tests fix the text format and the value text of each
 * kind and width, then a round trip through IniFile::Load checks that the reader takes what the
 * writer makes. The AtomicSave tests put a fault-injecting file layer under the machine and check
 * that a save either replaces the old file whole or leaves it as it was. A save frees the sections
 * it is given, so a registry serves for one save and is built anew for the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/config_test_support.h"
#include "config/ini_reader.h"
#include "config/ini_registry.h"
#include "config/settings.h"
#include "runtime/program_path.h"
#include "support/fault_files.h"

namespace {

using Op = host::FaultFiles::Op;
using host::FileError;

// Saves the registry, which is gone afterwards, and returns the file's bytes. A bad status is
// reported but does not stop the test.
std::string Saved(const ScratchDir& dir, IniSection* registry)
{
    EXPECT_EQ(IniFile::Save(dir / "w.ini", registry)->Status, 0);
    return dir.Read("w.ini");
}

TEST(IniWriter, WritesSectionsKeysAndLineEndsExactly)
{
    TestMachine pc;
    ScratchDir dir;
    uint8_t on = 1, off = 0;
    struct Case {
        const char* what;
        std::function<IniSection*()> build;
        std::string bytes;
    };
    // Builders instead of registries, because a save frees what it is handed. The empty line
    // belongs to the gap between two sections: [A] is followed by one because [E] comes after it,
    // while [E], being last, ends with its own line.
    const std::vector<Case> cases = {
        {"one section",
         [&] { return NewSection("Setup", NewFlagItem("Key", &on, NewFlagItem("other", &off, nullptr)), nullptr); },
         "[Setup]\r\nKey=ON\r\nother=OFF\r\n"},
        {"two sections",
         [&] {
             return NewSection("A", NewFlagItem("X", &on, nullptr),
                               NewSection("B", NewFlagItem("Y", &off, nullptr), nullptr));
         },
         "[A]\r\nX=ON\r\n\r\n[B]\r\nY=OFF\r\n"},
        {"an empty section last",
         [&] { return NewSection("A", NewFlagItem("X", &on, nullptr), NewSection("E", nullptr, nullptr)); },
         "[A]\r\nX=ON\r\n\r\n[E]\r\n"},
        {"an empty section alone", [&] { return NewSection("E", nullptr, nullptr); }, "[E]\r\n"},
        {"the other nesting order",
         [&] { return NewSection("Setup", NewFlagItem("other", &off, NewFlagItem("Key", &on, nullptr)), nullptr); },
         "[Setup]\r\nother=OFF\r\nKey=ON\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Saved(dir, c.build()), c.bytes);
    }
}

TEST(IniWriter, ValueTextByKindAndWidth)
{
    TestMachine pc;
    ScratchDir dir;
    // The writer does not look at an item's min and max, so 200 is written as it stands although
    // the item says 0..100. A flag is ON for any non-zero byte, here 7.
    uint8_t flag = 7, byte = 200;
    // FFh | FFh << 8 gives 65535: one-byte and two-byte values are written unsigned, four-byte
    // ones signed.
    uint8_t word[2] = {0xFF, 0xFF};
    int32_t minusOne = -1, lowest = INT32_MIN, highest = INT32_MAX;
    uint16_t twoBytes = 0x1234;  // a width-1 key covers 34h only
    ShortString text("a b;c");
    // clang-format off
    IniSection* registry = NewSection("V",
        NewFlagItem("Flag", &flag,
        NewNumberItem("Byte", &byte, 1, 0, 100,
        NewNumberItem("Word", word, 2, 0, 100,
        NewNumberItem("MinusOne", &minusOne, 4, 0, 100,
        NewNumberItem("Lowest", &lowest, 4, 0, 100,
        NewNumberItem("Highest", &highest, 4, 0, 100,
        NewNumberItem("Low", &twoBytes, 1, 0, 100,
        NewFlagItem("Text", nullptr, nullptr)))))))), nullptr);
    // clang-format on
    IniItem* last = registry->Items;
    while (last->Next != nullptr) last = last->Next;
    // Turns the placeholder flag at the end of the list into a string item. The writer chooses by
    // Kind and then takes Target for a ShortString, so both must be set before the save.
    last->Kind = IniKind::String;
    last->Target = &text;
    EXPECT_EQ(Saved(dir, registry),
              "[V]\r\nFlag=ON\r\nByte=200\r\nWord=65535\r\nMinusOne=-1\r\nLowest=-2147483648\r\n"
              "Highest=2147483647\r\nLow=52\r\nText=a b;c\r\n");
}

TEST(IniWriter, WhatIsWrittenReadsBackToTheSameBytes)
{
    TestMachine pc;
    ScratchDir dir;
    struct Vars {
        uint8_t flag;
        uint8_t byte;
        uint16_t word;
        int32_t wide;
        bool operator==(const Vars&) const = default;
    };
    for (const Vars v :
         {Vars{0, 0, 0, 0}, Vars{1, 255, 65535, INT32_MIN}, Vars{9, 128, 32768, INT32_MAX}, Vars{1, 4, 100, -1}}) {
        Vars vars = v;
        // Called twice per round: the save has freed the first registry by the time the load needs
        // one. Both are bound to the same `vars`.
        auto registry = [&] {
            // clang-format off
            return NewSection("R", NewFlagItem("F", &vars.flag, NewNumberItem("B", &vars.byte, 1, 0, 255,
                NewNumberItem("W", &vars.word, 2, 0, 65535, NewNumberItem("L", &vars.wide, 4, INT32_MIN, INT32_MAX,
                nullptr)))), NewSection("Z", nullptr, nullptr));
            // clang-format on
        };
        IniFile::Save(dir / "r.ini", registry());
        // Differs from the saved values in every field, so a key that the load skipped would show.
        vars = Vars{0xEE, 0xEE, 0xEEEE, 0x0EEEEEEE};
        IniFile::Load(dir / "r.ini", registry());
        Vars expected = v;
        // A flag keeps only whether it was set: 9 is saved as ON and comes back as 1.
        expected.flag = v.flag != 0;
        EXPECT_EQ(vars, expected);
    }
}

TEST(IniWriter, ASaveKeepsNothingOfTheOldFile)
{
    TestMachine pc;
    ScratchDir dir;
    // Nothing is loaded before the save, so the comments, the section OTHER, the unknown key Foo
    // and the value of Explosions must all be gone after it.
    dir.Write("w.ini", "; my settings\r\n[OTHER]\r\nX=1\r\n[SETUP]\r\nExplosions=OFF ; keep it quiet\r\nFoo=2\r\n");
    EXPECT_EQ(Saved(dir, NewSettingsRegistry()), config_test::DefaultFile);
}

// The settings file and the temporary file that a save writes first.
class AtomicSave : public testing::Test {
protected:
    void SetUp() override
    {
        ProgramDir = dir.Dir();
        ProgramName = "tesserium";
    }
    std::string FileName() const { return dir / "tesserium.ini"; }

    TestMachine pc;
    ScratchDir dir;
    host::FaultFiles faults{host::PosixFiles()};
};

TEST_F(AtomicSave, ReplacesTheOldFileAndLeavesNothingElse)
{
    dir.Write("TESSERIUM.INI", "old\r\n");  // found whatever its letter case
    // From here on the file calls pass through `faults`, so the commit counted below is the save's
    // own.
    config_test::MachineOver other(faults);
    BigPixels = 1;
    EXPECT_EQ(IniFile::Save(FileName(), NewSettingsRegistry())->Status, 0);
    // A single entry means that the temporary file was renamed and not left behind. It keeps the
    // old upper-case name although the save asked for lower case.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"TESSERIUM.INI"});
    std::string expected = config_test::DefaultFile;
    expected.replace(expected.find("BigPixels=OFF"), 13, "BigPixels=ON");
    EXPECT_EQ(dir.Read("TESSERIUM.INI"), expected);
    EXPECT_EQ(faults.Calls(Op::Commit), 1);
    EXPECT_EQ(other.Machine().DosServices().OpenHandles(), 0);
}

TEST_F(AtomicSave, AFailureLeavesTheOldFileByteForByte)
{
    const std::string old = "; hand-written\r\n[SETUP]\r\nExplosions=OFF\r\n";
    struct Case {
        const char* what;
        std::function<void(host::FaultFiles&, bool oldExists)> plan;
        int status;
        bool big = false;
    };
    // The statuses are DOS error codes: 5 for access denied, 29 for a write fault, which a full
    // disk gives here too. The number passed to Fail picks which call of that kind fails.
    const std::vector<Case> cases = {
        {"a read-only folder", [](host::FaultFiles& f, bool) { f.Fail(Op::Create, 1, FileError::AccessDenied); }, 5},
        {"a read-only file", [](host::FaultFiles& f, bool) { f.Fail(Op::Open, 1, FileError::AccessDenied); }, 5},
        {"the first write fails", [](host::FaultFiles& f, bool) { f.Fail(Op::Write, 1, FileError::WriteFault); }, 29},
        {"the disk fills part-way", [](host::FaultFiles& f, bool) { f.LimitSpace(40); }, 29},
        {"a later write fails", [](host::FaultFiles& f, bool) { f.Fail(Op::Write, 2, FileError::WriteFault); }, 29,
         true},
        {"the disk fills on a later write", [](host::FaultFiles& f, bool) { f.LimitSpace(700); }, 29, true},
        {"the flush to the disk fails", [](host::FaultFiles& f, bool) { f.Fail(Op::Commit, 1, FileError::WriteFault); },
         29},
        {"the close fails",
         [](host::FaultFiles& f, bool oldExists) {
             // With no old file the check's open finds nothing to close, so the temporary file's
             // close is the first one.
             f.Fail(Op::Close, oldExists ? 2 : 1, FileError::WriteFault);  // after the check of the old file
         },
         29},
        {"the rename fails", [](host::FaultFiles& f, bool) { f.Fail(Op::Rename, 1, FileError::AccessDenied); }, 5},
    };
    for (const bool oldExists : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (oldExists ? ", over a file" : ", no file yet"));
            if (oldExists) {
                dir.Write("tesserium.ini", old);
            } else {
                std::filesystem::remove(dir / "tesserium.ini");
            }
            // New for each case, so that the call numbers in the plan count from this save and no
            // fault carries over from the case before.
            host::FaultFiles files(host::PosixFiles());
            config_test::MachineOver other(files);
            c.plan(files, oldExists);
            IniSection* registry = NewSettingsRegistry();
            if (c.big) {
                // Each section goes in front of the list. Ten take 14 bytes and thirty take 15,
                // empty lines included, so 590 bytes come before SETUP and the whole text passes
                // the 700-byte limit.
                for (int i = 0; i < 40; ++i) registry = NewSection("Section" + std::to_string(i), nullptr, registry);
            }
            const auto file = IniFile::Save(FileName(), registry);
            EXPECT_EQ(file->Status, c.status);
            if (oldExists) {
                // The temporary file was either never created or deleted again, so the old file
                // stands alone.
                EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tesserium.ini"});
                EXPECT_EQ(dir.Read("tesserium.ini"), old);
            } else {
                EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
            }
            // The check of the old file and the writing each open a handle, and neither may stay
            // open after a failure.
            EXPECT_EQ(other.Machine().DosServices().OpenHandles(), 0);
        }
    }
}

TEST_F(AtomicSave, AReadOnlyFolderOnTheHost)
{
    if (RunningAsRoot()) GTEST_SKIP() << "permissions do not bind root";
    dir.Write("tesserium.ini", config_test::DefaultFile);
    // Without write permission on the folder the temporary file cannot be created in it, whatever
    // the old file's own permissions allow.
    std::filesystem::permissions(dir.Dir(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Explosions = 0;
    EXPECT_NE(IniFile::Save(FileName(), NewSettingsRegistry())->Status, 0);
    EXPECT_EQ(dir.Read("tesserium.ini"), config_test::DefaultFile);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tesserium.ini"});
}

}  // namespace
