/*
 * Sorts key-down messages into those that give a keystroke at once and those left to WM_CHAR, so
 * that no key is reported twice.
 */
#include "hosts/windows/saver_keys.h"

#include <windows.h>

namespace host {

std::optional<InputEvent> KeyDownKeystroke(uint32_t virtualKey, uint32_t lParam, bool system)
{
    // Modifiers are dropped before system is looked at, because Alt's own press arrives as a
    // system key-down.
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_SNAPSHOT: return std::nullopt;
    default: break;
    }
    const uint8_t scan = ScanCodeOf(lParam);
    if (system) return KeyEvent(0, scan);
    const bool function = virtualKey >= VK_F1 && virtualKey <= VK_F12;
    // These codes are contiguous, 0x21 to 0x28.
    const bool moves = virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN;  // Page Up/Down, End, Home, arrows
    if (function || moves || virtualKey == VK_INSERT || virtualKey == VK_DELETE) return KeyEvent(0, scan);
    return std::nullopt;
}

InputEvent CharKeystroke(uint32_t character, uint32_t lParam)
{
    // 'n' keeps its code 110, while 0xE9 becomes 0 and is known by its scan code alone.
    return KeyEvent(character < 0x80 ? static_cast<uint8_t>(character) : 0, ScanCodeOf(lParam));
}

}  // namespace host
