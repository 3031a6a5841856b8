#include "driver/info_line.h"

#include "driver/show_state.h"
#include "library/library_state.h"
#include "runtime/short_string.h"
#include "screen/display.h"
#include "screen/prompts.h"
#include "screen/screen_state.h"
#include "screen/text.h"

namespace {

constexpr uint16_t LineY = 338;
constexpr uint16_t LineHeight = 12;
constexpr uint8_t ValueColour = 15;
constexpr char DegreeSign[] = "\x80";
// FillRect clears whole bytes: the name field ends with the byte that holds its last pixel
// or, for a width ending in 1-3, the one before it.
constexpr uint16_t NameLastColumn = (InfoNameX / 8 + (InfoNameWidth + InfoNameWidth % 8) / 8) * 8 - 1;
static_assert(NameLastColumn == 143);

void DrawField(uint16_t x, uint16_t width, const ShortString& text)
{
    FillRect(x, LineY, width, LineHeight, 0x00, DrawPage);
    DrawText(x, LineY, ValueColour, DrawPage, text);
}

void DrawAngle(uint16_t x, int16_t angle)
{
    DrawField(x, 20, ZeroPad(angle, 3));
    DrawText(static_cast<uint16_t>(x + 21), LineY, ValueColour, DrawPage, DegreeSign);
}

}  // namespace

void DrawInfoLine()
{
    FillRect(InfoNameX, LineY, InfoNameWidth, LineHeight, 0x00, DrawPage);
    DrawTextClipped(InfoNameX, LineY, ValueColour, DrawPage,
                    CurrentName.length != 0 ? ShortString(CurrentName) : ShortString("none"), NameLastColumn);
    DrawField(291, 50, ZeroPad(TargetCloud.Size(), 4));
    DrawAngle(362, AngleX);
    DrawAngle(424, AngleY);
    DrawAngle(481, AngleZ);
    DrawField(587, 20, ZeroPad(FramesLeft, 3));
}
