/*
 * Tests the translation of page events into PC input: first KeyEvent by itself with tables of
 * keys, then PageInput with mouse events. No real time passes, since the events carry their own
 * times and Tick is handed one. The motion tests take the settling time from PointerFilter and
 * follow a change of it, but their distances are fixed numbers of pixels.
 */
#include "hosts/web/web_input.h"

#include <gtest/gtest.h>

namespace web {
namespace {

using Kind = host::InputEvent::Kind;

// The text and the flags are independent: a caller that wants a shifted N passes "N" as well as
// shift, as the page would report it. Neither pointer may be null, because both are assigned to a
// std::string.
PageEvent Key(const char* key, const char* code, bool shift = false, bool ctrl = false, bool alt = false)
{
    PageEvent event;
    event.kind = PageEvent::Kind::Key;
    event.key = key;
    event.code = code;
    event.shift = shift;
    event.ctrl = ctrl;
    event.alt = alt;
    return event;
}

// Each row pairs a page event with the two codes it must give. With Shift, Digit7 types "&": the
// character changes from '7' to '&' while the scan code stays 0x08, because it comes from the
// place alone.
TEST(KeyEvent, GivesBiosCharacterAndScanCodes)
{
    struct Case {
        PageEvent event;
        uint8_t ascii, scan;
    };
    for (const Case& c : {
             Case{Key("n", "KeyN"), 'n', 0x31},
             Case{Key("N", "KeyN", true), 'N', 0x31},
             Case{Key("7", "Digit7"), '7', 0x08},
             Case{Key("&", "Digit7", true), '&', 0x08},
             Case{Key(" ", "Space"), 0x20, 0x39},
             Case{Key("Enter", "Enter"), 0x0D, 0x1C},
             Case{Key("Enter", "NumpadEnter"), 0x0D, 0x1C},
             Case{Key("Escape", "Escape"), 0x1B, 0x01},
             Case{Key("Backspace", "Backspace"), 0x08, 0x0E},
             Case{Key("Tab", "Tab"), 0x09, 0x0F},
             Case{Key("Tab", "Tab", true), 0x00, 0x0F},
             Case{Key("F1", "F1"), 0x00, 0x3B},
             Case{Key("F10", "F10"), 0x00, 0x44},
             Case{Key("F12", "F12"), 0x00, 0x86},
             Case{Key("ArrowUp", "ArrowUp"), 0x00, 0x48},
             Case{Key("ArrowRight", "ArrowRight"), 0x00, 0x4D},
             Case{Key("Home", "Home"), 0x00, 0x47},
             Case{Key("Delete", "Delete"), 0x00, 0x53},
             Case{Key("7", "Numpad7"), '7', 0x47},      // Num Lock on
             Case{Key("Home", "Numpad7"), 0x00, 0x47},  // Num Lock off
             Case{Key("\\", "Backslash"), '\\', 0x2B},
             Case{Key("/", "Slash"), '/', 0x35},
             // Another layout: the place gives the scan code, the typed text the character.
             Case{Key("z", "KeyY"), 'z', 0x15},
             Case{Key("\xC3\xA9", "Digit2"), 0x00, 0x03},
             Case{Key("Dead", "BracketLeft"), 0x00, 0x1A},
             // A place the page does not name: the US key of the character.
             Case{Key("q", ""), 'q', 0x10},
             // Modifiers with a key.
             Case{Key("a", "KeyA", false, true), 0x01, 0x1E},
             Case{Key("z", "KeyZ", false, true), 0x1A, 0x2C},
             Case{Key("1", "Digit1", false, true), 0x00, 0x02},
             Case{Key("x", "KeyX", false, false, true), 0x00, 0x2D},
         }) {
        // Names the key in a failure message, since the rows share the checks below.
        SCOPED_TRACE(c.event.key + " " + c.event.code);
        const auto event = KeyEvent(c.event);
        // ASSERT, because the optional is dereferenced next; a row without an event ends the test.
        ASSERT_TRUE(event);
        EXPECT_EQ(event->kind, Kind::Key);
        EXPECT_EQ(event->ascii, c.ascii);
        EXPECT_EQ(event->scan, c.scan);
    }
}

TEST(KeyEvent, F2AndPrintScreenRaiseThePrintScreenInterrupt)
{
    // In the last row only the place names the key. The codes are not checked, as KeyEvent returns
    // before it sets them.
    for (const PageEvent& event : {Key("F2", "F2"), Key("F2", "F2", true), Key("PrintScreen", "PrintScreen"),
                                   Key("Unidentified", "PrintScreen")}) {
        SCOPED_TRACE(event.key);
        const auto out = KeyEvent(event);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->kind, Kind::PrintScreen);
    }
}

// These keys have neither a typed character nor a place with a scan code. The modifiers come with
// their own flag set, as when they are held, to show that the flag makes no keystroke.
TEST(KeyEvent, ModifiersAloneAndUnknownKeysGiveNothing)
{
    for (const PageEvent& event :
         {Key("Shift", "ShiftLeft", true), Key("Control", "ControlRight", false, true),
          Key("Alt", "AltLeft", false, false, true), Key("CapsLock", "CapsLock"), Key("NumLock", "NumLock"),
          Key("Meta", "MetaLeft"), Key("F13", "F13"), Key("Unidentified", ""), Key("", "")}) {
        SCOPED_TRACE(event.key);
        EXPECT_FALSE(KeyEvent(event));
    }
}

// The button comes last, so the button tests also pass a position, which Take ignores for them.
PageEvent Mouse(PageEvent::Kind kind, uint64_t atMicros, int x = 0, int y = 0, int button = 0)
{
    PageEvent event;
    event.kind = kind;
    event.atMicros = atMicros;
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}

// The events come 1 to 3 microseconds after the start, while motion would still be held back, so
// the test also shows that buttons bypass the pointer filter.
TEST(PageInput, ButtonsComeAtOnceAsDriverButtons)
{
    PageInput input(5'000'000);
    struct Case {
        int domButton;
        uint8_t driverButton;
    };
    // The page numbers left, middle and right 0, 1 and 2; the PC's events number them 1, 3 and 2.
    for (const Case c : {Case{0, 1}, Case{2, 2}, Case{1, 3}}) {
        const auto down = input.Take(Mouse(PageEvent::Kind::MouseDown, 5'000'001, 0, 0, c.domButton));
        ASSERT_TRUE(down);
        EXPECT_EQ(down->kind, Kind::MouseDown);
        EXPECT_EQ(down->button, c.driverButton);
        const auto up = input.Take(Mouse(PageEvent::Kind::MouseUp, 5'000'002, 0, 0, c.domButton));
        ASSERT_TRUE(up);
        EXPECT_EQ(up->kind, Kind::MouseUp);
        EXPECT_EQ(up->button, c.driverButton);
    }
    // One past each end of the button table.
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseDown, 5'000'003, 0, 0, 3)));
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseDown, 5'000'003, 0, 0, -1)));
}

// Goes twice through the same steps: settling, a baseline, then motion that counts. The first
// round begins at the start and the second at a Settle event.
TEST(PageInput, MotionCountsOnceThePointerHasSettledAndMovedFar)
{
    const uint64_t start = 7'000'000;
    const uint64_t settled = start + host::PointerFilter::SettleMicros;
    PageInput input(start);
    // Jitter, and even a big jump, while the pointer settles after the start.
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseMove, start + 1000, 100, 100)));
    // A jump of 300 pixels across and 200 down, refused only because of its time.
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseMove, start + 2000, 400, 300)));
    // The first motion after it is the baseline; small moves from it do not count.
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseMove, settled, 400, 300)));
    // 3 pixels each way from the baseline (400, 300).
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseMove, settled + 1000, 403, 297)));
    const auto moved = input.Take(Mouse(PageEvent::Kind::MouseMove, settled + 2000, 430, 290));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->kind, Kind::MouseMove);
    // Measured from the baseline: 430 - 400 = 30 and 290 - 300 = -10. From the refused position
    // (403, 297) it would be 27 and -7.
    EXPECT_EQ(moved->dx, 30);
    EXPECT_EQ(moved->dy, -10);
    // Focus or a new size: settling starts again.
    const uint64_t focus = settled + 10'000'000;
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::Settle, focus)));
    // Far from the last counted position (430, 290), so without the new settling it would count.
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseMove, focus + 1000, 0, 0)));
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseMove, focus + host::PointerFilter::SettleMicros, 0, 0)));
    // One microsecond after the baseline was taken at (0, 0), a move of 50 pixels counts: only the
    // distance matters now.
    EXPECT_TRUE(input.Take(Mouse(PageEvent::Kind::MouseMove, focus + host::PointerFilter::SettleMicros + 1, 50, 0)));
}

// The baseline comes from Tick here and not from a motion event: it is (100, 100), remembered from
// the motion during settling. The start is 0, so the event times are also the times since the
// start.
TEST(PageInput, WhereThePointerRestedWhenItSettledIsTheBaseline)
{
    PageInput input(0);
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseMove, 100'000, 100, 100)));
    input.Tick(host::PointerFilter::SettleMicros);
    // 12 pixels from where it rested, though only 2 from where it was first seen after.
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseMove, host::PointerFilter::SettleMicros + 10, 110, 100)));
    // The two moves lie on either side of the filter's limit: 10 pixels are refused and 12 count.
    EXPECT_TRUE(input.Take(Mouse(PageEvent::Kind::MouseMove, host::PointerFilter::SettleMicros + 20, 112, 100)));
}

// A time before the start counts as 0. A plain unsigned 1'000'000 - 2'000'000 would wrap to a huge
// value and the pointer would seem long settled, so the jump of 300 pixels would count.
TEST(PageInput, EventsFromBeforeTheStartSettleToo)
{
    PageInput input(2'000'000);
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseMove, 1'000'000, 0, 0)));
    EXPECT_FALSE(input.Take(Mouse(PageEvent::Kind::MouseMove, 1'500'000, 300, 300)));
}

}  // namespace
}  // namespace web
