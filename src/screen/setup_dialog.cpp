/*
 * Runs the setup dialog: the box goes over the picture, the questions write into the program's
 * settings, and the outcome is shown on both pages and saved. How the questioning ended is not
 * passed on, so Esc takes the same way through header, saving and palette as a full set of
 * answers. The drawing steps depend on their order, because later shapes overwrite parts of
 * earlier ones and the adapter's registers carry over from step to step.
 */
#include "screen/setup_dialog.h"

#include <string>

#include "config/settings.h"
#include "pc/pc.h"
#include "screen/adapter_registers.h"
#include "screen/display.h"
#include "screen/logo_bitmap.h"
#include "screen/prompts.h"
#include "screen/text.h"

namespace {

constexpr uint16_t BoxX = 100;
constexpr uint16_t BoxY = 90;
constexpr uint16_t BoxWidth = 445;
constexpr uint16_t BoxHeight = 159;
constexpr uint16_t HeaderHeight = 24;
constexpr uint16_t BytesPerRow = 80;
// Byte column 100 / 8 = 12 is taken whole by the frame's left side, so the banner starts one byte
// further right.
constexpr uint16_t LogoByteColumn = BoxX / 8 + 1;  // 13: pixel 104

constexpr uint8_t ValueEntry = 57;  // DAC entry of colour 9
constexpr uint8_t ValueGreyOpen = 33;
constexpr uint8_t ValueGreyShow = 18;
constexpr uint8_t TitleColour = 15;
constexpr uint8_t QuestionColour = 4;
constexpr uint8_t HeaderColour = 7;
constexpr uint16_t FramesPerSecond = 30;

constexpr uint16_t HeaderRows = 12;
// 338 + 12 = 350: the information line ends on the last row of the page.
constexpr uint16_t InfoLineY = 338;

// The box: planes 0-2 of its bytes cleared, so that the picture behind stays as a dim
// silhouette (colours 8-15 become 8, the others 0); the banner, its band carried on to the
// right edge, the two frames and the header's texts.
void DrawBox()
{
    // With Set/Reset off and a full Bit Mask the bytes written below reach the planes unchanged;
    // DrawText leaves Set/Reset enabled on all four planes.
    SetGc(Gc::EnableSetReset, 0x00);
    SetGc(Gc::BitMask, 0xFF);
    SetMapMask(0x07);
    FillRect(BoxX, BoxY, BoxWidth, BoxHeight, 0x00, 0);  // leaves Map Mask 0Fh

    // Each byte goes to all four planes: set bits white, clear bits black.
    for (uint16_t row = 0; row < LogoRows; ++row) {
        // The first banner byte is at 90 * 80 + 13 = 7213.
        const auto offset = static_cast<uint16_t>((BoxY + row) * BytesPerRow + LogoByteColumn);
        for (uint16_t k = 0; k < LogoBytesPerRow; ++k) {
            WriteByte(Segment::Page0, static_cast<uint16_t>(offset + k), LogoBitmap[row * LogoBytesPerRow + k]);
        }
    }
    // Starts in byte column 316 / 8 = 39, the banner's last one, and runs into the byte of the
    // box's right side. The frames are therefore drawn after it.
    FillRect(316, 92, 229, 9, 0xFF, 0);

    FrameRect(BoxX, BoxY, BoxWidth, BoxHeight);
    // Shares its top with the outer frame and adds the dividing line on row 90 + 24 - 1 = 113.
    FrameRect(BoxX, BoxY, BoxWidth, HeaderHeight);
    DrawText(DialogCreditX, DialogCreditY, TitleColour, 0, DialogCreditLine);
    DrawText(105, 117, TitleColour, 0, "SETUP:");
}

// Question 0 is on row 135 and question 8 on row 231, above the box's bottom line on row 248.
uint16_t QuestionY(int i) { return static_cast<uint16_t>(135 + 12 * i); }

// The questions in their order; false as soon as one is cancelled with Esc.
bool AskQuestions()
{
    const std::string fps = std::to_string(FramesPerSecond);
    struct YesNo {
        uint16_t x;
        const char* text;
        // Refers to the setting itself, so an answer is in force at once and outlives a later Esc.
        uint8_t& answer;
    };
    const YesNo flags[] = {
        {106, "Intro message?", IntroMessage},    {106, "Display info?", DisplayInfo},
        {106, "Big pixels?", BigPixels},          {105, "Cycle colors?", ChangePalette},
        {105, "Chaotic morphing?", ChaoticMorph}, {105, "Explosions?", Explosions},
    };
    int i = 0;
    for (const YesNo& q : flags) {
        if (!AskYesNo(q.x, QuestionY(i++), QuestionColour, q.text, q.answer)) return false;
    }

    constexpr const Setting& object = SettingNamed("ObjectDuration");
    // The number is asked into a wider local variable. Esc returns before the store below, so the
    // setting keeps its old value.
    int32_t value = ObjectDuration;
    const std::string objectText = "Object duration? (" + fps + " frames per second)";
    if (!AskNumber(105, QuestionY(6), QuestionColour, objectText, object.min, object.max, 3, value)) return false;
    ObjectDuration = static_cast<uint16_t>(value);

    if (!AskYesNo(105, QuestionY(7), QuestionColour, "Random morphing duration?", RandomMorphDuration)) return false;
    if (RandomMorphDuration != 0) return true;  // the fixed duration is not used then

    constexpr const Setting& morph = SettingNamed("MorphDuration");
    value = MorphDuration;
    const std::string morphText = "Morphing duration? (" + fps + " frames per second)";
    // Esc at this last question skips the store and leaves MorphDuration as it was.
    if (AskNumber(105, QuestionY(8), QuestionColour, morphText, morph.min, morph.max, 3, value)) {
        MorphDuration = static_cast<int16_t>(value);
    }
    return true;
}

}  // namespace

void SetupDialog()
{
    SetDacEntry(ValueEntry, ValueGreyOpen, ValueGreyOpen, ValueGreyOpen);
    DrawBox();
    AskQuestions();

    // Tested only after the questions, since the second of them may just have changed it.
    if (DisplayInfo == 0) {
        FillRect(0, 0, 640, HeaderRows, 0x00, 0);
        FillRect(0, 0, 640, HeaderRows, 0x00, 1);
        FillRect(0, InfoLineY, 640, HeaderRows, 0x00, 0);
        FillRect(0, InfoLineY, 640, HeaderRows, 0x00, 1);
    } else {
        DrawSettingsHeader();
    }
    SaveSettings();

    SetMapMask(0x0F);
    SetDacEntry(ValueEntry, ValueGreyShow, ValueGreyShow, ValueGreyShow);
}

void DrawSettingsHeader()
{
    struct Item {
        uint16_t x, y;
        std::string text;
    };
    // The texts are built once, ahead of the loop, so both pages show the same values. Padding
    // keeps the durations three digits wide: 4 becomes 004.
    const Item items[] = {
        {0, 0, "Big dots:" + OnOffText(BigPixels).Str()},
        {86, 0, "Clr cycle:" + OnOffText(ChangePalette).Str()},
        {177, 0, "Chaotic morph:" + OnOffText(ChaoticMorph).Str()},
        {305, 0, "Explosions:" + OnOffText(Explosions).Str()},
        {406, 0, "Obj duration:" + ZeroPad(ObjectDuration, 3).Str()},
        {520, 0, "Morph duration:" + ZeroPad(MorphDuration, 3).Str()},
        {0, InfoLineY, "Object: "},
        {250, InfoLineY, "Points:"},
        {340, InfoLineY, "XR:"},
        {402, InfoLineY, "YR:"},
        {460, InfoLineY, "ZR:"},
        {530, InfoLineY, "Duration:"},
    };
    for (uint8_t page = 0; page <= 1; ++page) {
        // DrawText changes ink pixels only, so without this the old values would show through the
        // new ones.
        FillRect(0, 0, 640, HeaderRows, 0x00, page);
        for (const Item& item : items) DrawText(item.x, item.y, HeaderColour, page, item.text);
    }
}
