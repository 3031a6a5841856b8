/*
 * Checks how registries are linked, who frees them and how much heap they take. HeapUsed is
 * compared before and after each operation, so a record freed with the wrong size or forgotten
 * shows as a difference. The machine is set up first in each test because the records are
 * allocated on its heap.
 */
#include "config/ini_registry.h"

#include <gtest/gtest.h>

#include "config/config_test_support.h"
#include "config/ini_reader.h"

namespace {

TEST(Registry, TheNestedExpressionListsElementsFromTheOutsideIn)
{
    TestMachine pc;
    uint8_t a = 0, b = 0;
    uint16_t n = 0;
    // clang-format off
    IniSection* sections = NewSection("First",
        NewFlagItem("A", &a,
        NewNumberItem("N", &n, 2, -5, 500,
        NewFlagItem("B", &b, nullptr))),
        NewSection("Second", nullptr, nullptr));
    // clang-format on

    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(sections->Name.View(), "First");
    const IniItem* item = sections->Items;
    EXPECT_EQ(item->Name.View(), "A");
    EXPECT_EQ(item->Kind, IniKind::Flag);
    EXPECT_EQ(item->Target, &a);
    item = item->Next;
    EXPECT_EQ(item->Name.View(), "N");
    EXPECT_EQ(item->Kind, IniKind::Number);
    // The cast is valid only because Kind was found to be Number; flag items are allocated without
    // the number part.
    const auto* number = static_cast<const IniNumberItem*>(item);
    EXPECT_EQ(number->Target, &n);
    EXPECT_EQ(number->Width, 2);
    EXPECT_EQ(number->Min, -5);
    EXPECT_EQ(number->Max, 500);
    item = item->Next;
    EXPECT_EQ(item->Name.View(), "B");
    EXPECT_EQ(item->Next, nullptr);
    ASSERT_NE(sections->Next, nullptr);
    EXPECT_EQ(sections->Next->Name.View(), "Second");
    EXPECT_EQ(sections->Next->Items, nullptr);
    EXPECT_EQ(sections->Next->Next, nullptr);

    // Handing the registry over frees all of it by the time the constructor returns.
    ScratchDir dir;
    dir.Write("x.ini", "");
    const auto file = IniFile::Load(dir / "x.ini", sections);
    EXPECT_EQ(file->Sections, nullptr);
}

// Loads and saves, both successful and failing, must free the registry before they return and
// leave just the IniFile object, which goes with reset().
TEST(Registry, EveryConstructorFreesTheWholeRegistryAndNoVariable)
{
    TestMachine pc;
    ScratchDir dir;
    dir.Write("present.ini", "[S]\r\nA=ON\r\n");
    const uint32_t empty = pc.Machine().HeapUsed();
    uint8_t a = 7;
    int32_t n = -3;
    // Builds a new registry at each call, since every load or save uses up the one it gets.
    auto build = [&] {
        return NewSection("S", NewFlagItem("A", &a, NewNumberItem("N", &n, 4, 0, 9, nullptr)),
                          NewSection("T", NewFlagItem("A", &a, nullptr), nullptr));
    };
    IniSection* probe = build();
    // Records of their exact kinds and names of their exact lengths.
    const uint32_t registrySize = pc.Machine().HeapUsed() - empty;
    // Each name here is one character long and takes 1 + 1 bytes, a length byte and the character.
    // There are two sections, two flag items and one number item, so five names in all.
    EXPECT_EQ(registrySize, 2 * sizeof(IniSection) + 2 * (1 + 1) + 2 * sizeof(IniItem) + 2 * (1 + 1) +
                                sizeof(IniNumberItem) + (1 + 1));
    {
        auto file = IniFile::Load(dir / "present.ini", probe);
        FreeSections(*file);  // nothing left to free: harmless
    }
    EXPECT_EQ(pc.Machine().HeapUsed(), empty);

    struct Case {
        const char* what;
        bool save;
        std::string name;
    };
    for (const Case& c : {Case{"load", false, dir / "present.ini"}, Case{"load missing", false, dir / "none.ini"},
                          Case{"save", true, dir / "saved.ini"}, Case{"save nowhere", true, dir / "no/such/dir.ini"}}) {
        SCOPED_TRACE(c.what);
        // Neither 0 nor 1, the two values a flag key can store, so a write by the reader is bound
        // to show.
        a = 7;
        auto file = c.save ? IniFile::Save(c.name, build()) : IniFile::Load(c.name, build());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->Sections, nullptr);
        // Only the object itself is left on the heap.
        EXPECT_EQ(pc.Machine().HeapUsed(), empty + sizeof(IniFile));
        file.reset();
        EXPECT_EQ(pc.Machine().HeapUsed(), empty);
        // Only the load of present.ini sets the flag, through A=ON in [S]. That file has no key N,
        // so n keeps -3 even though it lies outside the item's range 0..9; the range is applied to
        // parsed text, not to the variable.
        EXPECT_EQ(a, c.what == std::string("load") ? 1 : 7);
        EXPECT_EQ(n, -3);
    }
}

TEST(Registry, ANullRegistryGivesNoObjectAndTouchesNoFile)
{
    TestMachine pc;
    ScratchDir dir;
    dir.Write("old.ini", "[S]\r\n");
    EXPECT_EQ(IniFile::Load(dir / "old.ini", nullptr), nullptr);
    EXPECT_EQ(IniFile::Save(dir / "old.ini", nullptr), nullptr);
    EXPECT_EQ(IniFile::Save(dir / "new.ini", nullptr), nullptr);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.ini"});
    EXPECT_EQ(dir.Read("old.ini"), "[S]\r\n");
    EXPECT_EQ(pc.Machine().DosServices().OpenHandles(), 0);
}

// Both registries name the section S, but each load sets only the keys of its own registry: the
// first passes over B=ON as an unknown key. Freeing the first must not disturb the records of the
// second.
TEST(Registry, TwoRegistriesAreIndependent)
{
    TestMachine pc;
    ScratchDir dir;
    uint8_t a = 0, b = 0;
    IniSection* first = NewSection("S", NewFlagItem("A", &a, nullptr), nullptr);
    IniSection* second = NewSection("S", NewFlagItem("B", &b, nullptr), nullptr);
    dir.Write("s.ini", "[S]\r\nA=ON\r\nB=ON\r\n");
    IniFile::Load(dir / "s.ini", first);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // The second registry is intact and still works.
    EXPECT_EQ(second->Items->Name.View(), "B");
    IniFile::Load(dir / "s.ini", second);
    EXPECT_EQ(b, 1);
}

}  // namespace
