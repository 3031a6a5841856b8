/*
 * Feeds KeyTranslator the SDL key presses and text a window system would send and compares the
 * resulting keystrokes. Two tests take their expected values from KeyByName, so that typing on the
 * desktop and naming a key in a script give the same codes; the others spell the values out.
 * Strokes reduces the event queue to pairs that can be compared and printed. No window is opened:
 * a test plays the event loop itself, calling KeyDown, then Text if there is any, then Flush where
 * a key could still be waiting.
 */
#include "hosts/desktop/key_translator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/key_names.h"

namespace host {
namespace {

struct Stroke {
    uint8_t ascii;
    uint8_t scan;
    bool operator==(const Stroke&) const = default;
};

// GoogleTest uses this to print a mismatch. The int conversions matter, because a uint8_t would be
// streamed as a raw character; 'a' with 0x1E prints as {97, 0x1e}. The stream is set back to
// decimal for whatever is printed next.
std::ostream& operator<<(std::ostream& os, const Stroke& s)
{
    return os << "{" << int{s.ascii} << ", 0x" << std::hex << int{s.scan} << std::dec << "}";
}

std::vector<Stroke> Strokes(const std::deque<InputEvent>& events)
{
    std::vector<Stroke> strokes;
    for (const InputEvent& e : events) {
        // A non-fatal check, since the fatal ASSERT macros cannot be used in a function that
        // returns a value. An event of another kind fails the test, but the conversion still runs
        // to the end.
        EXPECT_EQ(e.kind, InputEvent::Kind::Key);
        strokes.push_back(Stroke{e.ascii, e.scan});
    }
    return strokes;
}

// A key of a US keyboard, as SDL reports it: where it is, its unshifted character.
struct UsKey {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    bool shift;
};

// Works backwards from a character to the key and Shift state that type it. The argument must be a
// letter, a digit or one of the symbols listed below; the space is not among them and needs its
// own case, as in the named keys test.
UsKey UsKeyFor(char c)
{
    if (c >= 'a' && c <= 'z') return {static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a')), c, false};
    if (c >= 'A' && c <= 'Z') return {static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'A')), c - 'A' + 'a', true};
    // SDL numbers the digit keys 1 to 9 and then 0, so 0 cannot be reached by counting up from
    // SDL_SCANCODE_1.
    if (c == '0') return {SDL_SCANCODE_0, '0', false};
    if (c >= '1' && c <= '9') return {static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1')), c, false};
    constexpr std::string_view Plain = "-=[];'`\\,./";
    constexpr std::string_view Shifted = "_+{}:\"~|<>?";
    // Places, Plain and Shifted share one index: '?' is at 10 in Shifted, which leads to '/' in
    // Plain and SDL_SCANCODE_SLASH here. A symbol added to one must be added to all three at the
    // same position.
    constexpr SDL_Scancode Places[] = {SDL_SCANCODE_MINUS,        SDL_SCANCODE_EQUALS,    SDL_SCANCODE_LEFTBRACKET,
                                       SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_APOSTROPHE,
                                       SDL_SCANCODE_GRAVE,        SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_COMMA,
                                       SDL_SCANCODE_PERIOD,       SDL_SCANCODE_SLASH};
    if (const size_t at = Plain.find(c); at != std::string_view::npos) return {Places[at], c, false};
    if (const size_t at = Shifted.find(c); at != std::string_view::npos) return {Places[at], Plain[at], true};
    constexpr std::string_view ShiftedDigits = "!@#$%^&*()";
    // '@' is at index 1, which gives the digit '2' and SDL_SCANCODE_1 + 1, the 2 key. Index 9 is
    // ')' and wraps round to the 0 key.
    const size_t at = ShiftedDigits.find(c);
    const char digit = at == 9 ? '0' : static_cast<char>('1' + at);
    return {at == 9 ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + at), digit, true};
}

// What typing a character gives: the key press, then the text the window system sends.
std::vector<Stroke> Type(char c)
{
    // A new translator for each character, so nothing parked by an earlier one can leak in. Text
    // already releases the key here; had it failed to, Flush would add the key's own character.
    KeyTranslator keys;
    std::deque<InputEvent> out;
    const UsKey key = UsKeyFor(c);
    keys.KeyDown(key.scancode, key.keycode, key.shift ? KMOD_LSHIFT : KMOD_NONE, out);
    keys.Text(std::string(1, c).c_str(), out);
    keys.Flush(out);
    return Strokes(out);
}

// The keystrokes of the desktop and the key names of the input script agree.
TEST(KeyTranslator, PrintableCharactersAgreeWithTheScriptKeyNames)
{
    const std::string_view all =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()-=_+[]{};:'\"`~\\|,.<>/?";
    for (const char c : all) {
        SCOPED_TRACE(std::string(1, c));
        const std::optional<KeyCodes> expected = KeyByName(std::string_view(&c, 1));
        // Must be fatal, because the next line dereferences the optional.
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(Type(c), (std::vector<Stroke>{{expected->ascii, expected->scan}}));
    }
}

TEST(KeyTranslator, NamedKeysAgreeWithTheScriptKeyNames)
{
    struct Case {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        const char* text;  // what the window system types, if anything
    };
    for (const Case c : {
             Case{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr},
             Case{"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, nullptr},
             Case{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr},
             Case{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, nullptr},
             Case{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, " "},
             Case{"F1", SDL_SCANCODE_F1, SDLK_F1, nullptr},
             Case{"F10", SDL_SCANCODE_F10, SDLK_F10, nullptr},
             Case{"F11", SDL_SCANCODE_F11, SDLK_F11, nullptr},
             Case{"F12", SDL_SCANCODE_F12, SDLK_F12, nullptr},
             Case{"Up", SDL_SCANCODE_UP, SDLK_UP, nullptr},
             Case{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, nullptr},
             Case{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, nullptr},
             Case{"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        KeyTranslator keys;
        std::deque<InputEvent> out;
        // Num Lock is on throughout to show that it touches the keypad alone: Up must still give
        // character 0 although it shares scan code 0x48 with keypad 8.
        keys.KeyDown(c.scancode, c.keycode, KMOD_NUM, out);
        // Text must not be given a null pointer, as it builds a string_view from it.
        if (c.text) keys.Text(c.text, out);
        keys.Flush(out);
        const std::optional<KeyCodes> expected = KeyByName(c.name);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(Strokes(out), (std::vector<Stroke>{{expected->ascii, expected->scan}}));
    }
}

TEST(KeyTranslator, WithoutTextAKeyGivesItsOwnCharacterWithShiftAndCapsLock)
{
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        uint16_t modifiers;
        Stroke expected;
    };
    // For letters Shift and Caps Lock cancel out, while '1' ignores Caps Lock. Left and right
    // Shift both appear because KeyDown tests the combined KMOD_SHIFT mask.
    for (const Case c : {
             Case{SDL_SCANCODE_A, 'a', KMOD_NONE, {'a', 0x1E}},
             Case{SDL_SCANCODE_A, 'a', KMOD_LSHIFT, {'A', 0x1E}},
             Case{SDL_SCANCODE_A, 'a', KMOD_CAPS, {'A', 0x1E}},
             Case{SDL_SCANCODE_A, 'a', KMOD_CAPS | KMOD_RSHIFT, {'a', 0x1E}},
             Case{SDL_SCANCODE_1, '1', KMOD_CAPS, {'1', 0x02}},
             Case{SDL_SCANCODE_1, '1', KMOD_LSHIFT, {'!', 0x02}},
             Case{SDL_SCANCODE_SLASH, '/', KMOD_LSHIFT, {'?', 0x35}},
         }) {
        SCOPED_TRACE(testing::Message() << c.keycode << " mod " << c.modifiers);
        KeyTranslator keys;
        std::deque<InputEvent> out;
        keys.KeyDown(c.scancode, c.keycode, c.modifiers, out);
        EXPECT_TRUE(out.empty());  // held for its text
        keys.Flush(out);
        EXPECT_EQ(Strokes(out), std::vector<Stroke>{c.expected});
    }
}

TEST(KeyTranslator, TheLayoutsTextWinsOverTheKeysOwnCharacter)
{
    KeyTranslator keys;
    std::deque<InputEvent> out;
    // A German keyboard: the key right of T types 'z'; AltGr+Q types '@'.
    keys.KeyDown(SDL_SCANCODE_Y, 'z', KMOD_NONE, out);
    keys.Text("z", out);
    // Right Alt is not treated as Alt, so the key is parked as one that takes text and '@'
    // replaces its own 'q'. With KMOD_LALT the text would be dropped and the character would be 0.
    keys.KeyDown(SDL_SCANCODE_Q, 'q', KMOD_RALT, out);
    keys.Text("@", out);
    // A letter outside ASCII has no BIOS character here.
    keys.KeyDown(SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_NONE, out);
    // The two bytes decode to the single code point 0xF6, which gives one keystroke with character
    // 0 and the key's scan code 0x27.
    keys.Text("\xC3\xB6", out);
    keys.Flush(out);
    // Scan codes follow the key's place, not its letter: 'z' comes with 0x15, the place of Y on a
    // US keyboard.
    EXPECT_EQ(Strokes(out), (std::vector<Stroke>{{'z', 0x15}, {'@', 0x10}, {0, 0x27}}));
}

TEST(KeyTranslator, ModifiersAltCtrlKeypadAndRepeat)
{
    KeyTranslator keys;
    std::deque<InputEvent> out;
    for (const SDL_Scancode modifier : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT,
                                        SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_LGUI}) {
        keys.KeyDown(modifier, SDL_GetKeyFromScancode(modifier), KMOD_NONE, out);
    }
    keys.Flush(out);
    EXPECT_TRUE(out.empty());  // alone they type nothing

    keys.KeyDown(SDL_SCANCODE_X, 'x', KMOD_LALT, out);
    keys.Text("x", out);  // the window system still types the letter: dropped
    // Alt+X has already gone out with its text. Ctrl+C and Shift-Tab are sent at once and need no
    // text.
    keys.KeyDown(SDL_SCANCODE_C, 'c', KMOD_LCTRL, out);
    keys.KeyDown(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, out);
    keys.KeyDown(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, out);
    keys.Text("7", out);
    keys.KeyDown(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, out);  // Num Lock off: Home
    keys.KeyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, out);
    keys.KeyDown(SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, out);
    // Key repeat: the same key again and again, each with its text.
    for (int i = 0; i < 3; ++i) {
        // The text releases the parked key before the next press arrives, so three repeats give
        // three strokes and none is doubled by the Flush inside KeyDown.
        keys.KeyDown(SDL_SCANCODE_N, 'n', KMOD_NONE, out);
        keys.Text("n", out);
    }
    keys.Flush(out);
    EXPECT_EQ(Strokes(out), (std::vector<Stroke>{{0, 0x2D},
                                                 {3, 0x2E},
                                                 {0, 0x0F},
                                                 {'7', 0x47},
                                                 {0, 0x47},
                                                 {13, 0x1C},
                                                 {0, 0x53},
                                                 {'n', 0x31},
                                                 {'n', 0x31},
                                                 {'n', 0x31}}));
}

TEST(KeyTranslator, PrintScreenIsNoKeystroke)
{
    KeyTranslator keys;
    std::deque<InputEvent> out;
    // No text follows, so 'a' is still parked when PrintScreen arrives. KeyDown must flush it
    // first, or the two events would come out in the wrong order.
    keys.KeyDown(SDL_SCANCODE_A, 'a', KMOD_NONE, out);
    keys.KeyDown(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, out);
    keys.Flush(out);
    // The events are read directly, since Strokes would fail on the PrintScreen kind. The size
    // check is fatal because the lines below index the queue.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::Key);
    EXPECT_EQ(out[0].ascii, 'a');
    EXPECT_EQ(out[1].kind, InputEvent::Kind::PrintScreen);
}

TEST(KeyTranslator, ComposedTextWithoutAKeyIsTyped)
{
    KeyTranslator keys;
    std::deque<InputEvent> out;
    // With no key parked, each character becomes a stroke of its own with scan code 0.
    keys.Text("ok", out);
    EXPECT_EQ(Strokes(out), (std::vector<Stroke>{{'o', 0}, {'k', 0}}));
}

}  // namespace
}  // namespace host
