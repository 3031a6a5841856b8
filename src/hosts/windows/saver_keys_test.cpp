/*
 * Feeds hand-made message parameters to the key functions and checks that a key gives its
 * keystroke through one route: the key-down for keys without a character, the character message
 * for the others. PrintScreenPress is tested by calling it in the orders in which its messages may
 * arrive.
 */
#include "hosts/windows/saver_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace host {
namespace {

// Builds an lParam as Windows lays it out: repeat count 1 in the low bits, the scan code from bit
// 16 and the extended-key flag in bit 24. Scan(0x48, true) gives 0x01480001, and ScanCodeOf must
// return 0x48 from it, without the flag.
constexpr uint32_t Scan(uint8_t scan, bool extended = false)
{
    return uint32_t{scan} << 16 | (extended ? 1u << 24 : 0) | 1;
}

TEST(SaverKeys, KeysWithoutACharacterComeWithTheirKeyDownAndTheRestWithTheirCharacter)
{
    struct Case {
        uint32_t virtualKey;
        uint32_t lParam;
        bool system;
        std::optional<uint8_t> scan;  // the keystroke's scan code; none: no keystroke
    };
    for (const Case& c : {
             Case{VK_F1, Scan(0x3B), false, 0x3B},
             Case{VK_F10, Scan(0x44), true, 0x44},
             Case{VK_UP, Scan(0x48, true), false, 0x48},
             Case{VK_HOME, Scan(0x47, true), false, 0x47},
             Case{VK_DELETE, Scan(0x53, true), false, 0x53},
             Case{'X', Scan(0x2D), true, 0x2D},  // Alt+X
             Case{'X', Scan(0x2D), false, std::nullopt},
             Case{VK_RETURN, Scan(0x1C), false, std::nullopt},
             Case{VK_ESCAPE, Scan(0x01), false, std::nullopt},
             Case{VK_SHIFT, Scan(0x2A), false, std::nullopt},
             Case{VK_MENU, Scan(0x38), true, std::nullopt},
             Case{VK_CAPITAL, Scan(0x3A), false, std::nullopt},
             Case{VK_SNAPSHOT, Scan(0x37, true), false, std::nullopt},
         }) {
        SCOPED_TRACE(testing::Message() << "virtual key " << c.virtualKey << (c.system ? " with Alt" : ""));
        const std::optional<InputEvent> key = KeyDownKeystroke(c.virtualKey, c.lParam, c.system);
        // Stops the test on a mismatch, so that past the next line both optionals hold a value and
        // can be read.
        ASSERT_EQ(key.has_value(), c.scan.has_value());
        if (!key) continue;
        EXPECT_EQ(key->kind, InputEvent::Kind::Key);
        EXPECT_EQ(key->ascii, 0);
        EXPECT_EQ(key->scan, *c.scan);
    }
    for (const auto& [character, scan] :
         {std::pair<uint32_t, uint8_t>{'n', 0x31}, {'N', 0x31}, {'7', 0x08}, {13, 0x1C}, {27, 0x01}, {8, 0x0E}}) {
        // The scan code follows the key and not the character, hence 'n' and 'N' share 0x31.
        const InputEvent key = CharKeystroke(character, Scan(scan));
        EXPECT_EQ(key.ascii, character);
        EXPECT_EQ(key.scan, scan);
    }
    EXPECT_EQ(CharKeystroke(0xE9, Scan(0x12)).ascii, 0);  // past ASCII: the scan code alone
}

TEST(SaverKeys, PrintScreenPressesOnceWhicheverOfItsMessagesCome)
{
    PrintScreenPress hotKeyAndUp;
    EXPECT_TRUE(hotKeyAndUp.Down());
    EXPECT_FALSE(hotKeyAndUp.Down());  // a key-down after the hot key, or a repeat
    // The press was already counted by Down, so the release only clears the state.
    EXPECT_FALSE(hotKeyAndUp.Up());
    PrintScreenPress upOnly;
    EXPECT_TRUE(upOnly.Up());
    // Up leaves the state cleared, so a second release without a key-down counts as a new press.
    EXPECT_TRUE(upOnly.Up());  // the next press
    EXPECT_TRUE(upOnly.Down());
}

}  // namespace
}  // namespace host
