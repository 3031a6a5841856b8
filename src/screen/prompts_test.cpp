/*
 * Runs the prompts on a simulated machine and compares the screen pixel by pixel. A prompt test
 * queues its keys first, since the prompt returns only after a key that ends it, then calls the
 * prompt, copies the text line with Line and compares it with Expected, which draws the wanted
 * pieces on the same line. Expected wipes that line, so Line has to come before it. Beeps,
 * RetraceWaits and FieldClears count effects from what the machine recorded. Each prompt case
 * builds its own TestMachine, so no queued keys carry over.
 */
#include "screen/prompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <optional>
#include <vector>

#include "devices/timer.h"
#include "fixture/test_machine.h"
#include "screen/display.h"
#include "screen/text.h"

namespace {

using pc::PortAccess;

// ascii is what the prompts go by; keys without a character, such as Up and F1, carry 0 there and
// differ only in scan.
struct Key {
    uint8_t ascii;
    uint8_t scan;
};
constexpr Key Enter{13, 0x1C};
constexpr Key Esc{27, 0x01};
constexpr Key Backspace{8, 0x0E};
constexpr Key Up{0, 0x48};
constexpr Key F1{0, 0x3B};
constexpr Key Space{' ', 0x39};
Key Char(char c) { return Key{static_cast<uint8_t>(c), 0}; }

void Press(TestMachine& pc, std::initializer_list<Key> keys)
{
    for (const Key k : keys) pc.PressKey(k.ascii, k.scan);
}

void Type(TestMachine& pc, const char* digits)
{
    for (const char* c = digits; *c; ++c) pc.PressKey(static_cast<uint8_t>(*c), 0);
}

// The pixels of the text line at y: rows y .. y+10 of page 0.
std::vector<uint8_t> Line(TestMachine& pc, int y)
{
    std::vector<uint8_t> pixels;
    // Eleven rows take in the descenders on row 10, and the full width of 640 also shows up stray
    // pixels beside the text.
    for (int r = 0; r < 11; ++r) {
        for (int x = 0; x < 640; ++x) pixels.push_back(pc.Pixel(0, x, y + r));
    }
    return pixels;
}

struct Piece {
    uint16_t x;
    uint8_t colour;
    ShortString text;
};

// What the text line at y must look like: the pieces alone, drawn into a cleared line.
// Clears the line again afterwards.
std::vector<uint8_t> Expected(TestMachine& pc, int y, const std::vector<Piece>& pieces)
{
    FillRect(0, static_cast<uint16_t>(y), 640, 11, 0x00, 0);
    for (const Piece& p : pieces) DrawText(p.x, static_cast<uint16_t>(y), p.colour, 0, p.text);
    std::vector<uint8_t> pixels = Line(pc, y);
    FillRect(0, static_cast<uint16_t>(y), 640, 11, 0x00, 0);
    return pixels;
}

int Beeps(TestMachine& pc)
{
    const auto& tones = pc.Host().Tones();
    // Turning the speaker off is recorded as tone 0, so only the 1000 Hz starts are counted.
    return static_cast<int>(std::count(tones.begin(), tones.end(), 1000u));
}

template <typename Call>
int ExitCodeOf(Call call)
{
    // A call that returns normally gives -1, which cannot be mistaken for the 65 the dead-end
    // tests expect.
    try {
        call();
    } catch (const ProcessEnded& end) {
        return end.exitCode;
    }
    return -1;
}

TEST(AskYesNo, AnswersAndTheirDrawing)
{
    struct Case {
        const char* name;
        uint8_t answer;
        std::vector<Key> keys;
        uint8_t after;
        bool result;
        const char* typed;
    };
    const Case cases[] = {
        {"n after yes", 1, {Char('n')}, 0, true, "NO"},
        {"N after yes", 1, {Char('N')}, 0, true, "NO"},
        {"y after no", 0, {Char('y')}, 1, true, "YES"},
        {"Y after yes", 1, {Char('Y')}, 1, true, "YES"},
        {"Enter keeps no", 0, {Enter}, 0, true, nullptr},
        {"Enter keeps yes", 1, {Enter}, 1, true, nullptr},
        {"Enter keeps any non-zero", 7, {Enter}, 7, true, nullptr},
        {"Esc keeps no", 0, {Esc}, 0, false, nullptr},
        {"Esc keeps yes", 1, {Esc}, 1, false, nullptr},
        {"ignored keys", 0, {Char('x'), Space, Up, F1, Char('1'), Backspace, Char('y')}, 1, true, "YES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine pc;
        for (const Key k : c.keys) pc.PressKey(k.ascii, k.scan);
        uint8_t answer = c.answer;
        EXPECT_EQ(AskYesNo(106, 135, 4, "Intro message?", answer), c.result);
        EXPECT_EQ(answer, c.after);
        // Ignored keys must be taken from the queue as well, up to the one that ends the prompt.
        EXPECT_EQ(pc.Machine().Keyboard().Count(), 0);

        const std::vector<uint8_t> shown = Line(pc, 135);
        // Each x is the one before plus a text width: 106 + 97 = 203 after the question, 203 + 40
        // = 243 after "(Y/N) ". The bracket shows the answer as it stood before the key, hence
        // c.answer.
        std::vector<Piece> pieces{
            {106, 4, "Intro message? "}, {203, 7, "(Y/N) "}, {243, 9, c.answer != 0 ? "[YES] " : "[NO] "}};
        // 281 is 243 + 38, the width of "[YES] ", even when the 32-pixel "[NO] " was shown.
        if (c.typed) pieces.push_back({281, 15, c.typed});
        EXPECT_EQ(shown, Expected(pc, 135, pieces));
    }
}

TEST(AskYesNo, TypedAnswerStandsAfterTheLongerDefault)
{
    TestMachine pc;
    pc.PressKey('n');
    uint8_t answer = 1;
    ASSERT_TRUE(AskYesNo(105, 171, 4, "Cycle colors?", answer));
    const auto shownAt = static_cast<uint16_t>(105 + TextWidth("Cycle colors? (Y/N) "));
    const std::vector<uint8_t> shown = Line(pc, 171);
    EXPECT_EQ(shown, Expected(pc, 171,
                              {{105, 4, "Cycle colors? "},
                               {static_cast<uint16_t>(shownAt - 40), 7, "(Y/N) "},
                               {shownAt, 9, "[YES] "},
                               {static_cast<uint16_t>(shownAt + 38), 15, "NO"}}));
}

TEST(AskYesNo, WaitingWithNoInputLeftIsADeadEnd)
{
    TestMachine pc;
    uint8_t answer = 1;
    // With no key queued and none to come, the simulated machine ends the process with code 65
    // instead of waiting forever.
    EXPECT_EQ(ExitCodeOf([&] { AskYesNo(106, 135, 4, "Intro message?", answer); }), 65);
    EXPECT_EQ(answer, 1);
}

const ShortString ObjectQuestion = "Object duration? (30 frames per second)";

TEST(AskNumber, DrawsAtTheDocumentedPositionsAndStoresTheEntry)
{
    TestMachine pc;
    Press(pc, {Char('8'), Char('0'), Char('0'), Enter});
    int32_t value = 200;
    EXPECT_TRUE(AskNumber(105, 207, 4, ObjectQuestion, 100, 800, 3, value));
    EXPECT_EQ(value, 800);
    EXPECT_EQ(Beeps(pc), 0);
    // The range is 74 pixels wide and "[200] " 37, which puts the field at 352 + 74 + 37 = 463. No
    // piece stands for the cursor, because it must be erased by now.
    const std::vector<uint8_t> shown = Line(pc, 207);
    EXPECT_EQ(
        shown,
        Expected(pc, 207, {{105, 4, ObjectQuestion}, {352, 7, " (100..800) "}, {426, 9, "[200] "}, {463, 15, "800"}}));
}

TEST(AskNumber, FieldClearCoversFiveBytesOfTenRows)
{
    TestMachine pc;
    // A line filled with colour 15 makes each cleared pixel show up as 0.
    FillRect(0, 207, 640, 11, 0xFF, 0);
    pc.PressKey(Enter.ascii, Enter.scan);
    int32_t value = 200;
    ASSERT_TRUE(AskNumber(105, 207, 4, ObjectQuestion, 100, 800, 3, value));
    EXPECT_EQ(pc.Pixel(0, 455, 207), 15);  // the closing bracket's row 0 is blank
    // The field starts at x 463, but whole bytes are cleared, pixels 456-495; 207 and 216 are its
    // first and last rows.
    for (const int y : {207, 216}) {
        EXPECT_EQ(pc.Pixel(0, 456, y), 0) << y;
        EXPECT_EQ(pc.Pixel(0, 495, y), 0) << y;
        EXPECT_EQ(pc.Pixel(0, 496, y), 15) << y;
    }
    EXPECT_EQ(pc.Pixel(0, 460, 217), 15);
}

TEST(AskNumber, RejectedEntryBeepsAndStaysForCorrection)
{
    TestMachine pc;
    // 999 is refused, the next 9 finds the field full and is dropped without a beep, three
    // Backspaces empty the field and 800 is accepted.
    Press(pc, {Char('9'), Char('9'), Char('9'), Enter, Char('9'), Backspace, Backspace, Backspace, Char('8'), Char('0'),
               Char('0'), Enter});
    int32_t value = 200;
    EXPECT_TRUE(AskNumber(105, 207, 4, ObjectQuestion, 100, 800, 3, value));
    EXPECT_EQ(value, 800);
    EXPECT_EQ(Beeps(pc), 1);
    EXPECT_EQ(pc.Machine().LastBiosWaitMicros(), 5000u);
    EXPECT_EQ(pc.Machine().SpeakerGateValue() & 0x03, 0) << "the speaker is off again";
    EXPECT_EQ(pc.Host().Tones().back(), 0u);
}

TEST(AskNumber, DigitsStayAfterTheBeepAndAFourthIsIgnored)
{
    TestMachine pc;
    Press(pc, {Char('9'), Char('9'), Char('9'), Enter, Char('9'), Esc});
    int32_t value = 200;
    EXPECT_FALSE(AskNumber(105, 207, 4, ObjectQuestion, 100, 800, 3, value));
    EXPECT_EQ(value, 200);
    EXPECT_EQ(Beeps(pc), 1);
    const std::vector<uint8_t> shown = Line(pc, 207);
    EXPECT_EQ(
        shown,
        Expected(pc, 207, {{105, 4, ObjectQuestion}, {352, 7, " (100..800) "}, {426, 9, "[200] "}, {463, 15, "999"}}));
}

TEST(AskNumber, RangeCheck)
{
    struct Case {
        const char* digits;
        int32_t min, max;
        uint8_t maxDigits;
        // Empty for an entry the prompt must refuse.
        std::optional<int32_t> stored;
    };
    const Case cases[] = {
        {"050", 100, 800, 3, std::nullopt},
        {"100", 100, 800, 3, 100},
        {"800", 100, 800, 3, 800},
        {"99", 100, 800, 3, std::nullopt},
        {"801", 100, 800, 3, std::nullopt},
        {"0", 100, 800, 3, std::nullopt},
        {"4", 4, 100, 3, 4},
        {"004", 4, 100, 3, 4},
        {"3", 4, 100, 3, std::nullopt},
        {"2147483647", 0, INT32_MAX, 12, INT32_MAX},
        {"2147483648", 0, INT32_MAX, 12, std::nullopt},
        {"99999999999", 0, INT32_MAX, 12, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        TestMachine pc;
        Type(pc, c.digits);
        Press(pc, {Enter, Esc});  // Esc ends a refused entry
        int32_t value = 30;
        const bool result = AskNumber(105, 231, 4, "Morphing duration?", c.min, c.max, c.maxDigits, value);
        EXPECT_EQ(result, c.stored.has_value());
        EXPECT_EQ(value, c.stored.value_or(30));
        EXPECT_EQ(Beeps(pc), c.stored ? 0 : 1);
        // An accepted entry returns at Enter and leaves the Esc queued; a refused one reads the
        // Esc too.
        EXPECT_EQ(pc.Machine().Keyboard().Count(), c.stored ? 1 : 0);
    }
}

TEST(AskNumber, EnterOnAnEmptyFieldKeepsTheValue)
{
    TestMachine pc;
    // The second Backspace meets an empty field and must do nothing.
    Press(pc, {Char('5'), Backspace, Backspace, Enter});
    int32_t value = 30;
    EXPECT_TRUE(AskNumber(105, 231, 4, "Morphing duration?", 4, 100, 3, value));
    EXPECT_EQ(value, 30);
    EXPECT_EQ(Beeps(pc), 0);
    const std::vector<uint8_t> shown = Line(pc, 231);
    const auto rangeX = static_cast<uint16_t>(105 + TextWidth("Morphing duration?"));
    EXPECT_EQ(shown, Expected(pc, 231,
                              {{105, 4, "Morphing duration?"},
                               {rangeX, 7, " (4..100) "},
                               {static_cast<uint16_t>(rangeX + TextWidth(" (4..100) ")), 9, "[30] "}}));
}

TEST(AskNumber, EscAfterDigitsKeepsTheValueAndLeavesTheDigits)
{
    TestMachine pc;
    // Up (character 0) and 'x' are not digits, so the field holds 12; Esc leaves without a range
    // check, though 12 is below 100.
    Press(pc, {Char('1'), Char('2'), Up, Char('x'), Esc});
    int32_t value = 200;
    EXPECT_FALSE(AskNumber(105, 207, 4, ObjectQuestion, 100, 800, 3, value));
    EXPECT_EQ(value, 200);
    const std::vector<uint8_t> shown = Line(pc, 207);
    EXPECT_EQ(
        shown,
        Expected(pc, 207, {{105, 4, ObjectQuestion}, {352, 7, " (100..800) "}, {426, 9, "[200] "}, {463, 15, "12"}}));
}

TEST(AskNumber, NegativeBoundsAndValuesAreWrittenWithTheirSign)
{
    TestMachine pc;
    pc.PressKey(Esc.ascii, Esc.scan);
    // Only digits can be typed, so negative numbers appear just in the range and the current
    // value.
    int32_t value = -7;
    EXPECT_FALSE(AskNumber(10, 50, 4, "Q", -20, 5, 3, value));
    const auto rangeX = static_cast<uint16_t>(10 + TextWidth("Q"));
    const std::vector<uint8_t> shown = Line(pc, 50);
    EXPECT_EQ(shown, Expected(pc, 50,
                              {{10, 4, "Q"},
                               {rangeX, 7, " (-20..5) "},
                               {static_cast<uint16_t>(rangeX + TextWidth(" (-20..5) ")), 9, "[-7] "}}));
}

// Counts the cursor redraws of a prompt: each one waits for the retrace first.
int RetraceWaits(TestMachine& pc)
{
    // The test that uses this sets retraceAlways, under which each wait reads the status port
    // once.
    const auto& trace = pc.PortTrace();
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), [](const PortAccess& a) {
        return a.kind == PortAccess::Kind::InB && a.port == Port::InputStatus1;
    }));
}

// Counts the clears of the entry field (FillRect sets the Map Mask back at its end).
int FieldClears(TestMachine& pc)
{
    const auto& trace = pc.PortTrace();
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), [](const PortAccess& a) {
        return a.kind == PortAccess::Kind::OutB && a.port == Port::SeqData && a.value == 0x0F;
    }));
}

TEST(AskNumber, CursorBlinksOnMsTicks)
{
    // A key that comes with the tick of a toggle is taken first.
    struct Case {
        uint16_t ticksBefore;
        uint64_t escAfterMs;
        int toggles;
        uint16_t ticksAtEnd;
    };
    // In {0, 600} the cursor toggles at 167, 334 and 501 ms, leaving 600 - 501 = 99 ticks. With
    // 500 ticks already counted it toggles at once and restarts from 0. From 166, an Esc 1 ms
    // later arrives with tick 167 and wins, while one 2 ms later comes after the toggle.
    for (const Case c :
         {Case{0, 100, 0, 100}, Case{0, 600, 3, 99}, Case{500, 10, 1, 10}, Case{166, 2, 1, 1}, Case{166, 1, 0, 167}}) {
        SCOPED_TRACE(testing::Message() << c.ticksBefore << " ticks before, Esc after " << c.escAfterMs << " ms");
        pc::MachineConfig config;
        config.retraceAlways = true;
        TestMachine pc(config);
        // Installed before the clock moves, so that the ticks before the prompt are counted in
        // MsTicks.
        InstallTimer();
        pc.Host().AdvanceMicros(c.ticksBefore * 1000ull);
        pc.Host().Queue(pc.Host().NowMicros() + c.escAfterMs * 1000, host::KeyEvent(Esc.ascii, Esc.scan));
        // Started last, so that port accesses during the setup are not counted.
        pc.Machine().StartTrace();
        int32_t value = 200;
        EXPECT_FALSE(AskNumber(105, 207, 4, ObjectQuestion, 100, 800, 3, value));
        EXPECT_EQ(RetraceWaits(pc), c.toggles);
        // One clear for the first drawing and one per toggle; Esc ends the loop without another.
        EXPECT_EQ(FieldClears(pc), 1 + c.toggles);
        EXPECT_EQ(static_cast<uint16_t>(MsTicks), c.ticksAtEnd);
        // Row 215 is row 8 of the line, the only one the underscore inks.
        for (int x = 456; x < 496; ++x) EXPECT_EQ(pc.Pixel(0, x, 215), 0) << "no cursor left at " << x;
    }
}

TEST(AskNumber, WaitingWithNoInputLeftIsADeadEnd)
{
    TestMachine pc;
    InstallTimer();
    int32_t value = 200;
    // With the timer installed the prompt sits in its blink loop, and that wait must end with 65
    // too.
    EXPECT_EQ(ExitCodeOf([&] { AskNumber(105, 207, 4, ObjectQuestion, 100, 800, 3, value); }), 65);
    EXPECT_EQ(value, 200);
}

TEST(ZeroPad, PadsToTheWidthAndNeverCuts)
{
    struct Case {
        int32_t value;
        uint8_t width;
        const char* text;
    };
    // 1234 at width 3 and 5 at width 0 show that a text already wide enough comes back unchanged.
    for (const Case c :
         {Case{7, 3, "007"}, Case{42, 4, "0042"}, Case{1234, 3, "1234"}, Case{0, 3, "000"}, Case{359, 3, "359"},
          Case{40, 4, "0040"}, Case{5, 0, "5"}, Case{2147483647, 4, "2147483647"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZeroPad(c.value, c.width).View(), c.text);
    }
}

TEST(OnOffText, OnForAnyNonZeroFlag)
{
    EXPECT_EQ(OnOffText(0).View(), "OFF");
    EXPECT_EQ(OnOffText(1).View(), "ON");
    EXPECT_EQ(OnOffText(255).View(), "ON");
}

}  // namespace
