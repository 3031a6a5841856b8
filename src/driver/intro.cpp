#include "driver/intro.h"

#include "devices/keyboard.h"
#include "devices/printscreen.h"
#include "devices/timer.h"
#include "driver/intro_text.h"
#include "driver/show_state.h"
#include "engine/morph.h"
#include "engine/plot.h"
#include "engine/text_to_cloud.h"
#include "pc/pc.h"
#include "screen/display.h"
#include "screen/fade.h"
#include "screen/screen_state.h"
#include "screen/text.h"

namespace {

constexpr uint8_t TextColour = 15;
constexpr uint8_t TextEntry = 63;  // DAC entry of colour 15
constexpr uint16_t IntroFrames = 80;
constexpr uint16_t IntroDistance = 21;
constexpr uint16_t WaitMs = 5000;

// A key, PrintScreen or a little over five seconds, whichever comes first.
void WaitForUser()
{
    MsTicks = 0;
    for (;;) {
        if (PrintScreenPressed != 0 || KeyAvailable()) return;
        const uint16_t now = MsTicks;
        if (now > WaitMs) return;
        Idle(WaitMs + 1u - now);
    }
}

}  // namespace

void RunIntro()
{
    FramesLeft = IntroFrames;
    DrawPage = 0;
    CameraDistance = IntroDistance;

    SetDacEntry(TextEntry, 0, 0, 0);
    for (const IntroLine& line : IntroLines) DrawText(line.x, line.y, TextColour, 0, line.text);
    TextToCloud(CurrentCloud, IntroScanLeft, IntroScanTop, IntroScanWidth, IntroScanHeight);
    FillRect(IntroScanLeft, IntroScanTop, IntroScanWidth, IntroScanHeight, 0x00, 0);

    // All the text's points lie in one depth class: on a VGA base colour 18 gives colour 15.
    const auto distance = static_cast<uint16_t>(CameraDistance + 140);
    PlotCloud(320, 175, CurrentCloud, distance, 18, PointSize::Pixel);
    FadePaletteEntry(TextEntry, 5, 63, 0);

    WaitForUser();
    if (KeyAvailable()) ReadKeyChar();  // the key only cuts the intro short

    // Down to grey 40, the level of colour 12, into which the cloud is then re-plotted.
    FadePaletteEntry(TextEntry, 0, 24, 1);
    PlotCloud(320, 175, CurrentCloud, distance, 15, PointSize::Pixel);
    SetDacEntry(TextEntry, 63, 63, 63);

    // The first morph pairs the clouds point by point and keeps the current count: a text
    // cloud smaller than the first object would leave the object's other points unformed.
    RepeatPoints(CurrentCloud, TargetCloud.Size());
    DrawPage = 1;
}
