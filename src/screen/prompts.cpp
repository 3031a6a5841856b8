/*
 * Lays out each prompt as a row of coloured pieces, placing a piece at the prompt's x plus the
 * measured width of all text before it, and then takes keys until one ends the prompt. AskYesNo
 * simply blocks in ReadKeyChar; AskNumber polls KeyAvailable so that it can blink the cursor
 * between keys, using the shared MsTicks counter, which it sets back to 0 at each toggle. Both
 * write the caller's variable only for an accepted answer, so leaving by Esc needs no restoring.
 */
#include "screen/prompts.h"

#include <charconv>
#include <cstring>

#include "devices/keyboard.h"
#include "devices/speaker.h"
#include "devices/timer.h"
#include "pc/pc.h"
#include "screen/display.h"
#include "screen/text.h"

namespace {

constexpr uint8_t Enter = 13;
constexpr uint8_t Esc = 27;
constexpr uint8_t Backspace = 8;

constexpr uint8_t RangeColour = 7;
constexpr uint8_t ValueColour = 9;
constexpr uint8_t AnswerColour = 15;
constexpr uint8_t PromptPage = 0;

constexpr double BlinkIntervalMs = 1000.0 / 6;
// Ticks are whole numbers, so the first one above 166.67 is 167: the fraction is cut and 1 added.
constexpr uint16_t FirstBlinkTick = static_cast<uint16_t>(BlinkIntervalMs) + 1;  // 167
constexpr uint16_t FieldWidth = 36;                                              // five bytes
constexpr uint16_t FieldHeight = 10;
constexpr uint16_t BeepHz = 1000;
constexpr uint16_t BeepMs = 5;

// a followed by b, cut at 255 characters.
ShortString Join(const ShortString& a, const ShortString& b)
{
    ShortString s = a;
    const uint8_t room = static_cast<uint8_t>(255 - s.length);
    const uint8_t count = b.length < room ? b.length : room;
    std::memcpy(s.chars + s.length, b.chars, count);
    s.length = static_cast<uint8_t>(s.length + count);
    return s;
}

ShortString DecimalText(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char text[12];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return ShortString(std::string_view(text, static_cast<size_t>(result.ptr - text)));
}

uint8_t UpperCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 0x20) : c; }

// Whole digits as a signed 32-bit number; false when they do not fit.
bool DigitsToNumber(const ShortString& digits, int32_t& number)
{
    int64_t n = 0;
    for (uint8_t i = 0; i < digits.length; ++i) {
        n = n * 10 + (digits.chars[i] - '0');
        // Testing after each digit keeps n within 31 bits before the next multiply, so the 64-bit
        // sum cannot overflow. "2147483648" fails at its tenth digit and leaves number untouched.
        if (n > INT32_MAX) return false;
    }
    number = static_cast<int32_t>(n);
    return true;
}

void Beep()
{
    SpeakerTone(BeepHz);
    BiosDelay(BeepMs);
    SpeakerOff();
}

// Clears the entry field's five bytes and draws the digits and the cursor in it.
void DrawField(uint16_t fx, uint16_t y, const ShortString& digits, char cursor)
{
    FillRect(fx, y, FieldWidth, FieldHeight, 0x00, PromptPage);
    DrawText(fx, y, AnswerColour, PromptPage, Join(digits, ShortString(std::string_view(&cursor, 1))));
}

}  // namespace

bool AskYesNo(uint16_t x, uint16_t y, uint8_t colour, const ShortString& question, uint8_t& answer)
{
    ShortString s = Join(question, " ");
    DrawText(x, y, colour, PromptPage, s);
    DrawText(static_cast<uint16_t>(x + TextWidth(s)), y, RangeColour, PromptPage, "(Y/N) ");
    // s now holds all the text drawn so far, so its width gives the next piece's x.
    s = Join(s, "(Y/N) ");
    const auto answerX = static_cast<uint16_t>(x + TextWidth(s));
    DrawText(answerX, y, ValueColour, PromptPage, answer != 0 ? "[YES] " : "[NO] ");

    uint8_t key;
    do {
        key = UpperCase(ReadKeyChar());
    } while (key != Enter && key != Esc && key != 'N' && key != 'Y');

    // Both answers start where "[YES] " would end, whichever default is shown.
    const auto typedX = static_cast<uint16_t>(answerX + TextWidth("[YES] "));
    if (key == 'Y') {
        DrawText(typedX, y, AnswerColour, PromptPage, "YES");
        answer = 1;
    } else if (key == 'N') {
        DrawText(typedX, y, AnswerColour, PromptPage, "NO");
        answer = 0;
    }
    return key != Esc;
}

bool AskNumber(uint16_t x, uint16_t y, uint8_t colour, const ShortString& question, int32_t min, int32_t max,
               uint8_t maxDigits, int32_t& value)
{
    DrawText(x, y, colour, PromptPage, question);
    const ShortString range = Join(Join(Join(Join(" (", DecimalText(min)), ".."), DecimalText(max)), ") ");
    DrawText(static_cast<uint16_t>(x + TextWidth(question)), y, RangeColour, PromptPage, range);
    const ShortString asked = Join(question, range);
    const ShortString current = Join(Join("[", DecimalText(value)), "] ");
    DrawText(static_cast<uint16_t>(x + TextWidth(asked)), y, ValueColour, PromptPage, current);
    const auto fx = static_cast<uint16_t>(x + TextWidth(Join(asked, current)));

    ShortString digits;
    char cursor = '_';
    uint8_t key;
    do {
        DrawField(fx, y, digits, cursor);
        // Keys are looked for before the tick is tested, so a key arriving with a toggle's tick is
        // read without the redraw.
        while (!KeyAvailable()) {
            const uint16_t now = MsTicks;
            if (now > BlinkIntervalMs) {
                cursor = cursor == '_' ? ' ' : '_';
                MsTicks = 0;
                WaitRetrace();
                DrawField(fx, y, digits, cursor);
            } else {
                // now is at most 166 here, so the wait is 1 to 167 ticks and never zero.
                Idle(static_cast<uint32_t>(FirstBlinkTick - now), true);
            }
        }
        key = ReadKeyChar();
        // A limit of 254 digits leaves one character free for the cursor that DrawField joins on.
        if (key >= '0' && key <= '9' && digits.length < maxDigits && digits.length < 254) {
            digits.chars[digits.length++] = static_cast<char>(key);
        } else if (key == Backspace && digits.length > 0) {
            --digits.length;
        } else if (key == Enter && digits.length > 0) {
            int32_t n = 0;
            if (!DigitsToNumber(digits, n) || n < min || n > max) {
                Beep();
                // key is Enter here; clearing it keeps the loop going, with the refused digits
                // still in the field.
                key = 0;
            } else {
                value = n;
            }
        }
    } while (key != Enter && key != Esc);

    // An underscore in colour 0 wipes the cursor but not the digits; if the cursor was blinked
    // off, nothing visible changes.
    DrawText(static_cast<uint16_t>(fx + TextWidth(digits)), y, 0, PromptPage, "_");
    return key != Esc;
}

ShortString ZeroPad(int32_t value, uint8_t width)
{
    // Each pass of the loop puts one zero in front: 7 at width 3 goes "7", "07", "007".
    ShortString s = DecimalText(value);
    while (s.length < width) s = Join("0", s);
    return s;
}

ShortString OnOffText(uint8_t flag) { return flag != 0 ? "ON" : "OFF"; }
