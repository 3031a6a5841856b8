/*
 * Turns key presses and typed text into input events. KeyDown sorts a press: keys with a fixed
 * result go straight to the output queue, while keys that may type a character are parked in
 * held_, which has room for one. Text then supplies the parked key's character, and Flush releases
 * it with its own character if no text came. Pass a press before its text and call Flush at the
 * end of a batch, or the last key stays parked until the next press or text.
 */
#include "hosts/desktop/key_translator.h"

#include <SDL.h>

#include <string_view>

namespace host {

namespace {

// Keys may share a scan value (Return and keypad Enter both give 0x1C), so the table maps one way,
// from key to scan.
struct ScanEntry {
    SDL_Scancode key;
    uint8_t scan;
};

// PC scan codes (set 1, as INT 16h AH=00h reports them) of the keys the BIOS knows.
// clang-format off
constexpr ScanEntry ScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x85},
    {SDL_SCANCODE_F12, 0x86}, {SDL_SCANCODE_KP_ENTER, 0x1C}, {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_HOME, 0x47}, {SDL_SCANCODE_UP, 0x48}, {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_LEFT, 0x4B}, {SDL_SCANCODE_RIGHT, 0x4D}, {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_DOWN, 0x50}, {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53},
};
// clang-format on

bool IsModifierKey(int scancode)
{
    // KeyDown returns on these keys before its Flush, so a Shift pressed between a key and its
    // text leaves that key waiting.
    switch (scancode) {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_MODE: return true;
    default: return false;
    }
}

// The character a keypad key types with Num Lock on, or 0.
char KeypadDigit(int scancode)
{
    // KeyDown takes a nonzero result to mean a keypad key; the digit zero passes that test because
    // it is returned as the character '0' (0x30).
    switch (scancode) {
    case SDL_SCANCODE_KP_0: return '0';
    case SDL_SCANCODE_KP_1: return '1';
    case SDL_SCANCODE_KP_2: return '2';
    case SDL_SCANCODE_KP_3: return '3';
    case SDL_SCANCODE_KP_4: return '4';
    case SDL_SCANCODE_KP_5: return '5';
    case SDL_SCANCODE_KP_6: return '6';
    case SDL_SCANCODE_KP_7: return '7';
    case SDL_SCANCODE_KP_8: return '8';
    case SDL_SCANCODE_KP_9: return '9';
    case SDL_SCANCODE_KP_PERIOD: return '.';
    default: return 0;
    }
}

// The character of a keypad key that types one whatever Num Lock says, or 0.
char KeypadOperator(int scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_KP_DIVIDE: return '/';
    case SDL_SCANCODE_KP_MULTIPLY: return '*';
    case SDL_SCANCODE_KP_MINUS: return '-';
    case SDL_SCANCODE_KP_PLUS: return '+';
    default: return 0;
    }
}

// A key's own character with Shift and Caps Lock, for a US layout; the window system's
// text normally replaces it.
uint8_t OwnCharacter(int32_t keycode, bool shift, bool capsLock)
{
    // Shift and Caps Lock cancel out for letters: 'a' with one of them gives 'A', with both or
    // neither it stays 'a'.
    if (keycode >= 'a' && keycode <= 'z') {
        return static_cast<uint8_t>(shift != capsLock ? keycode - 'a' + 'A' : keycode);
    }
    if (!shift) return static_cast<uint8_t>(keycode);
    // The two strings run in parallel and must keep the same length and order: '/' is at index 20
    // of Plain, and index 20 of Shifted is '?'. A character missing from Plain, such as the space,
    // comes back unchanged.
    constexpr std::string_view Plain = "1234567890-=[];'`\\,./";
    constexpr std::string_view Shifted = "!@#$%^&*()_+{}:\"~|<>?";
    const size_t at = Plain.find(static_cast<char>(keycode));
    return static_cast<uint8_t>(at == std::string_view::npos ? keycode : Shifted[at]);
}

// Decodes the next UTF-8 code point of text at i, advancing i; malformed bytes read as
// one code point each that is not ASCII.
uint32_t NextCodePoint(std::string_view text, size_t& i)
{
    // The caller must keep i below text.size(), since the lead byte is read without a check.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    // The number of continuation bytes the lead byte announces, which also sets the mask for the
    // lead's own bits. For C3 B6, more is 1, the mask 0x1F leaves 3, and 3 << 6 | 0x36 gives 0xF6.
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    uint32_t codePoint = lead & (0x3F >> more);
    // A byte that is no continuation byte is left for the next call, so a cut-off sequence does
    // not swallow the character after it.
    while (more-- > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
        codePoint = codePoint << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    // A stray continuation byte or an overlong form can come out below 0x80 (C0 80 gives 0);
    // raising it keeps it from passing as ASCII.
    return codePoint < 0x80 ? 0x80 : codePoint;
}

}  // namespace

uint8_t PcScanCode(int sdlScancode)
{
    for (const ScanEntry& entry : ScanTable) {
        if (entry.key == sdlScancode) return entry.scan;
    }
    return 0;
}

void KeyTranslator::Emit(const Held& held, std::deque<InputEvent>& out)
{
    out.push_back(KeyEvent(held.ascii, held.scan));
}

void KeyTranslator::KeyDown(int scancode, int32_t keycode, uint16_t modifiers, std::deque<InputEvent>& out)
{
    if (IsModifierKey(scancode)) return;
    // The earlier key goes out first, which keeps the order of presses and frees held_ for this
    // one.
    Flush(out);
    if (scancode == SDL_SCANCODE_PRINTSCREEN || scancode == SDL_SCANCODE_SYSREQ) {
        InputEvent event;
        event.kind = InputEvent::Kind::PrintScreen;
        out.push_back(event);
        return;
    }
    const uint8_t scan = PcScanCode(scancode);
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_LALT) != 0;  // AltGr (right Alt) types characters

    // These keys do not wait for text. They must come before the character test below, which would
    // take keycodes under 0x20 for keys without a character and give 0 in place of 13, 27, 8 or 9.
    switch (keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out.push_back(KeyEvent(0x0D, scan)); return;
    case SDLK_ESCAPE: out.push_back(KeyEvent(0x1B, scan)); return;
    case SDLK_BACKSPACE: out.push_back(KeyEvent(0x08, scan)); return;
    case SDLK_TAB: out.push_back(KeyEvent(shift ? 0x00 : 0x09, scan)); return;
    default: break;
    }
    // Keypad keys are told by scancode before the character test, because their SDL keycodes carry
    // SDLK_SCANCODE_MASK. Keypad 7 with Num Lock waits as '7' with 0x47; without it, or with left
    // Alt, it gives 0 with 0x47 at once.
    if (const char digit = KeypadDigit(scancode)) {
        if ((modifiers & KMOD_NUM) != 0 && !alt) {
            held_ = Held{static_cast<uint8_t>(digit), scan, true};
        } else {
            out.push_back(KeyEvent(0x00, scan));  // Home, Up, PgUp, ... of the keypad
        }
        return;
    }
    if (const char op = KeypadOperator(scancode)) {
        held_ = Held{static_cast<uint8_t>(op), scan, true};
        return;
    }
    // Keys without a character have keycodes with SDLK_SCANCODE_MASK; Delete is 7Fh.
    const bool character = (keycode & SDLK_SCANCODE_MASK) == 0 && keycode >= 0x20 && keycode != 0x7F;
    if (!character) {
        if (scan != 0) out.push_back(KeyEvent(0x00, scan));
        return;
    }
    // Tested before Ctrl, so both together count as Alt. The key is parked so that a letter the
    // window system still types is used up by it in Text; otherwise that letter would follow as a
    // second keystroke.
    if (alt) {
        held_ = Held{0x00, scan, false};
        return;
    }
    if (ctrl) {
        // Letters become 1 to 26 and go out at once: 'c' - 'a' + 1 is 3.
        if (keycode >= 'a' && keycode <= 'z') {
            out.push_back(KeyEvent(static_cast<uint8_t>(keycode - 'a' + 1), scan));
        } else {
            held_ = Held{0x00, scan, false};
        }
        return;
    }
    const uint8_t own = keycode < 0x7F ? OwnCharacter(keycode, shift, (modifiers & KMOD_CAPS) != 0) : 0x00;
    held_ = Held{own, scan, true};
}

void KeyTranslator::Text(const char* utf8, std::deque<InputEvent>& out)
{
    const std::string_view text(utf8);
    size_t i = 0;
    while (i < text.size()) {
        const uint32_t codePoint = NextCodePoint(text, i);
        // Control codes leave held_ alone, so a parked key goes on waiting for a printable
        // character or for Flush.
        if (codePoint < 0x20 || codePoint == 0x7F) continue;
        const uint8_t ascii = codePoint < 0x80 ? static_cast<uint8_t>(codePoint) : 0x00;
        // The first printable code point belongs to the parked key, later ones have no key. With A
        // parked, the text "ab" gives 'a' with 0x1E, then 'b' with 0.
        if (held_) {
            Held held = *held_;
            held_.reset();
            if (held.takesText) held.ascii = ascii;
            Emit(held, out);
        } else {
            out.push_back(KeyEvent(ascii, 0x00));  // composed text without a key of its own
        }
    }
}

void KeyTranslator::Flush(std::deque<InputEvent>& out)
{
    if (!held_) return;
    Emit(*held_, out);
    held_.reset();
}

}  // namespace host
