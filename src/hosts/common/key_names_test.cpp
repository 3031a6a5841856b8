/*
 * Checks KeyByName against a table of names with their codes, then against names it has to refuse.
 * The accepted names include both characters of one key, the last key of a row and table names
 * written in another case.
 */
#include "hosts/common/key_names.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(KeyByName, GivesTheBiosCharacterAndScanCode)
{
    struct Case {
        const char* name;
        uint8_t ascii, scan;
    };
    for (const Case c : {
             Case{"n", 0x6E, 0x31},     Case{"N", 0x4E, 0x31},     Case{"y", 0x79, 0x15},
             Case{"Y", 0x59, 0x15},     Case{"7", 0x37, 0x08},     Case{"0", 0x30, 0x0B},
             Case{"&", 0x26, 0x08},     Case{"?", 0x3F, 0x35},     Case{"\\", 0x5C, 0x2B},
             Case{"|", 0x7C, 0x2B},     Case{"~", 0x7E, 0x29},     Case{"\"", 0x22, 0x28},
             Case{"Enter", 0x0D, 0x1C}, Case{"Esc", 0x1B, 0x01},   Case{"Backspace", 0x08, 0x0E},
             Case{"Tab", 0x09, 0x0F},   Case{"Space", 0x20, 0x39}, Case{"space", 0x20, 0x39},
             Case{"F1", 0x00, 0x3B},    Case{"F10", 0x00, 0x44},   Case{"f11", 0x00, 0x85},
             Case{"F12", 0x00, 0x86},   Case{"Up", 0x00, 0x48},    Case{"Down", 0x00, 0x50},
             Case{"Left", 0x00, 0x4B},  Case{"Right", 0x00, 0x4D}, Case{"f", 0x66, 0x21},
         }) {
        SCOPED_TRACE(c.name);
        const std::optional<KeyCodes> codes = KeyByName(c.name);
        // Ends the test on a miss, because codes is dereferenced below.
        ASSERT_TRUE(codes.has_value());
        EXPECT_EQ(codes->ascii, c.ascii);
        EXPECT_EQ(codes->scan, c.scan);
    }
    // The empty name and "ab" have no single character to look up and match no table entry; \x7f
    // and \xe9 are single characters that no row holds.
    for (const char* unknown : {"", "F13", "F0", "Home", "\x7f", "ab", "\xe9"}) {
        EXPECT_FALSE(KeyByName(unknown).has_value()) << unknown;
    }
}

}  // namespace
}  // namespace host
