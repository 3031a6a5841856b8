/*
 * Tests the setup dialog on an emulated PC, from scripted key presses to pixels, palette writes,
 * settings and the saved file. Each test builds a DialogMachine, queues its keys before calling
 * SetupDialog, which does not return until the questions are over, and then inspects what is left.
 * Backgrounds are painted in known colours first, so that both untouched and cleared pixels can be
 * told apart. The expected pictures come from the banner's bitmap or from DrawText itself, so
 * these tests check placement and colour rather than the shapes of the letters.
 */
#include "screen/setup_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_test_support.h"
#include "devices/timer.h"
#include "fixture/test_machine.h"
#include "pc/pc.h"
#include "runtime/program_path.h"
#include "screen/display.h"
#include "screen/logo_bitmap.h"
#include "screen/text.h"

namespace {

using config_test::CurrentSettings;
using config_test::DefaultSettings;
using config_test::SettingsValues;
using pc::PortAccess;

constexpr uint8_t Enter = 13;
constexpr uint8_t Esc = 27;
constexpr uint8_t Backspace = 8;

void SetMapMask(uint8_t planes)
{
    // The index port selects the register that the following data write reaches, so the order of
    // the two matters.
    OutB(Port::SeqIndex, Seq::MapMask);
    OutB(Port::SeqData, planes);
}

// Colour `colour` over a rectangle of a page, whole bytes.
void Paint(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint8_t colour, uint8_t page)
{
    // All four planes are cleared first and then only the planes in the colour are filled. Colour
    // 12 sets planes 2 and 3; without the clearing, old bits in planes 0 and 1 would remain. The
    // mask is set again for the second fill because each FillRect leaves it at 0Fh.
    SetMapMask(0x0F);
    FillRect(x, y, width, height, 0x00, page);
    SetMapMask(colour);
    FillRect(x, y, width, height, 0xFF, page);
}

// A PC in the show's mode with the millisecond timer running, the settings file in a
// scratch folder of its own.
class DialogMachine {
public:
    DialogMachine() : pc(Config())
    {
        // The program's folder and name decide where the settings are saved, here tesserium.ini in
        // the scratch folder, which Saved reads back.
        ProgramDir = dir.Dir();
        ProgramName = "tesserium";
        InstallTimer();
        SetVideoMode(0x10);
        // Grey 18 is the level the dialog returns to, so the entry starts as the show would have
        // it.
        SetDacEntry(57, 18, 18, 18);
    }
    static pc::MachineConfig Config()
    {
        pc::MachineConfig config;
        config.retraceAlways = true;
        return config;
    }
    void Press(const std::vector<uint8_t>& keys)
    {
        // The keys arrive 50 ms apart on the host's clock, the first one 50 ms from now. They must
        // be queued before the dialog is opened, as the test has no turn while it waits for input.
        uint64_t at = pc.Host().NowMicros();
        for (const uint8_t k : keys) pc.Host().Queue(at += 50'000, host::KeyEvent(k, 0));
    }
    std::string Saved() const { return dir.Read("tesserium.ini"); }

    TestMachine pc;
    ScratchDir dir;
};

// The settings file that saving `s` writes.
std::string FileOf(const SettingsValues& s)
{
    // The file is compared as a whole, so the order of the keys, the ON and OFF spelling and the
    // CR LF line ends are all part of the expectation.
    auto flag = [](int v) { return std::string(v != 0 ? "ON" : "OFF"); };
    return "[SETUP]\r\nWaitAtStartup=" + std::to_string(s.waitAtStartup) + "\r\nIntroMessage=" + flag(s.introMessage) +
           "\r\nDisplayInfo=" + flag(s.displayInfo) + "\r\nBigPixels=" + flag(s.bigPixels) +
           "\r\nChangePalette=" + flag(s.changePalette) + "\r\nChaoticMorph=" + flag(s.chaoticMorph) +
           "\r\nExplosions=" + flag(s.explosions) + "\r\nNameNoise=" + flag(s.nameNoise) +
           "\r\nObjectDuration=" + std::to_string(s.objectDuration) +
           "\r\nRandomMorphDuration=" + flag(s.randomMorphDuration) +
           "\r\nMorphDuration=" + std::to_string(s.morphDuration) + "\r\n";
}

// Rows first .. first+count-1 of a page.
std::vector<uint8_t> Rows(TestMachine& pc, int page, int first, int count)
{
    // Pixels are stored row after row, 640 to a row: pixel (x, y) is element (y - first) * 640 +
    // x.
    std::vector<uint8_t> pixels;
    for (int y = first; y < first + count; ++y) {
        for (int x = 0; x < 640; ++x) pixels.push_back(pc.Pixel(page, x, y));
    }
    return pixels;
}

bool LogoPixel(int column, int row)
{
    // The highest bit is the leftmost pixel: column 10 is in byte 1 under the mask 0x80 >> 2 =
    // 0x20.
    return (LogoBitmap[row * LogoBytesPerRow + column / 8] & (0x80 >> column % 8)) != 0;
}

// The grey levels written to DAC entry 57, in order.
std::vector<int> ValueLevels(TestMachine& pc)
{
    std::vector<int> levels;
    const std::vector<PortAccess>& trace = pc.PortTrace();
    // A palette entry is set by one index write and three data writes. The first data value, red,
    // is enough because the dialog writes greys, and the bound keeps the whole group inside the
    // trace.
    for (size_t i = 0; i + 3 < trace.size(); ++i) {
        if (trace[i].port == Port::DacWriteIndex && trace[i].value == 57) levels.push_back(trace[i + 1].value);
    }
    return levels;
}

}  // namespace

TEST(LogoBitmap, IsABannerOfTwoLinesAndATitleBand)
{
    for (int column = 0; column < LogoWidth; ++column) {
        SCOPED_TRACE(column);
        // Rows 0 and 23 are solid lines that coincide with the top and bottom of the header frame
        // drawn over them.
        EXPECT_TRUE(LogoPixel(column, 0));
        EXPECT_TRUE(LogoPixel(column, 23));
        for (const int row : {1, 11, 12, 22}) EXPECT_FALSE(LogoPixel(column, row)) << "row " << row;
    }
    int knockedOut = 0;
    int lettering = 0;
    for (int row = 2; row <= 10; ++row) {
        EXPECT_TRUE(LogoPixel(0, row) && LogoPixel(LogoWidth - 1, row)) << "the band's ends, row " << row;
        // In the band the letters are the clear pixels, while on rows 13 to 21 they are the set
        // ones, hence the two opposite counts.
        for (int column = 0; column < LogoWidth; ++column) knockedOut += LogoPixel(column, row) ? 0 : 1;
    }
    for (int row = 13; row <= 21; ++row) {
        for (int column = 0; column < LogoWidth; ++column) lettering += LogoPixel(column, row) ? 1 : 0;
    }
    EXPECT_GT(knockedOut, 100);
    EXPECT_GT(lettering, 100);
}

TEST(SetupDialog, DrawsItsBoxOverADimmedPicture)
{
    DialogMachine m;
    TestMachine& pc = m.pc;
    Paint(0, 28, 320, 294, 12, 0);  // left half colour 12, right half colour 7
    Paint(320, 28, 320, 294, 7, 0);
    // Tracing starts after the machine is set up, so its own write of 18 to entry 57 is not among
    // the levels checked at the end.
    pc.Machine().StartTrace();
    // Esc at the first question keeps the other eight from being drawn, which leaves the lower
    // part of the box free for the pixel checks.
    m.Press({Esc});
    SetupDialog();

    // Outside the box the picture is untouched.
    for (const int y : {89, 150, 249}) {
        EXPECT_EQ(pc.Pixel(0, 95, y), 12);
        EXPECT_EQ(pc.Pixel(0, 544, y), 7);
    }
    // Inside, away from the banner, the frames and the texts, colour c became c AND 8.
    EXPECT_EQ(pc.Pixel(0, 200, 200), 8);
    // The right half was colour 7, which has no bit in plane 3, so nothing of it survives: 7 AND 8
    // is 0.
    EXPECT_EQ(pc.Pixel(0, 450, 200), 0);

    // The frames: rows 90, 113 and 248 and the side pixels 96 and 543; each side byte is
    // written whole, so the seven pixels inside a side line are black.
    for (int x = 96; x <= 543; ++x) {
        for (const int y : {90, 113, 248}) ASSERT_EQ(pc.Pixel(0, x, y), 15) << x << "," << y;
    }
    for (int y = 91; y <= 247; ++y) {
        ASSERT_EQ(pc.Pixel(0, 96, y), 15) << y;
        ASSERT_EQ(pc.Pixel(0, 543, y), 15) << y;
        if (y == 113) continue;  // the header frame's bottom
        for (int x = 97; x <= 103; ++x) ASSERT_EQ(pc.Pixel(0, x, y), 0) << x << "," << y;
        for (int x = 536; x <= 542; ++x) ASSERT_EQ(pc.Pixel(0, x, y), 0) << x << "," << y;
    }

    // The banner at pixels 104-319, rows 90-113, its band carried on to pixel 535 on
    // rows 92-100 over the banner's last byte column.
    for (int row = 1; row < LogoRows - 1; ++row) {
        for (int column = 0; column < LogoWidth; ++column) {
            // Column 208 is pixel 104 + 208 = 312, the start of byte column 39, where the band's
            // extension begins. From there to the banner's end the rows 2 to 10 are solid whatever
            // the bitmap holds.
            const bool band = row >= 2 && row <= 10 && column >= 208;
            const uint8_t expected = band || LogoPixel(column, row) ? 15 : 0;
            ASSERT_EQ(pc.Pixel(0, 104 + column, 90 + row), expected) << column << "," << row;
        }
    }
    // The band stops showing at 535 because the frame's right side rewrites the byte of pixels
    // 536-543.
    for (int x = 320; x <= 535; ++x) {
        for (int y = 92; y <= 100; ++y) ASSERT_EQ(pc.Pixel(0, x, y), 15) << x << "," << y;
    }

    // The credit line stays inside the header, right of the banner.
    EXPECT_LE(DialogCreditX + TextWidth(DialogCreditLine), 536);
    int creditInk = 0;
    // Rows 101-111 lie between the band, which ends on row 100, and the line on row 113, so white
    // pixels counted here belong to the credit line.
    for (int y = 101; y <= 111; ++y) {
        for (int x = 370; x <= 535; ++x) creditInk += pc.Pixel(0, x, y) == 15 ? 1 : 0;
    }
    EXPECT_GT(creditInk, 50);

    // DAC entry 57 is lifted to 33 while the dialog is open and set back to 18.
    EXPECT_EQ(ValueLevels(pc), (std::vector<int>{33, 18}));
    EXPECT_EQ(pc.Machine().DacUnit().Entry(57), (host::Rgb6{18, 18, 18}));
    EXPECT_TRUE(pc.Machine().Keyboard().Empty());
}

TEST(SetupDialog, AnswersTakeEffectAndAreSavedWhereverTheQuestionsEnd)
{
    struct Case {
        const char* name;
        SettingsValues before;
        std::vector<uint8_t> keys;
        SettingsValues after;
    };
    const SettingsValues d = DefaultSettings();
    // Returns a changed copy, so each case names only the settings that differ from the defaults.
    auto with = [](SettingsValues s, auto change) {
        change(s);
        return s;
    };
    const Case cases[] = {
        {"Esc at the first question", d, {Esc}, d},
        {"every question answered",
         d,
         {'n', 'y', 'Y', Enter, 'N', 'n', '8', '0', '0', Enter, 'n', '4', Enter},
         with(d,
              [](SettingsValues& s) {
                  s.introMessage = 0, s.displayInfo = 1, s.bigPixels = 1, s.chaoticMorph = 0, s.explosions = 0;
                  s.objectDuration = 800, s.morphDuration = 4;
              })},
        {"Esc at the third question keeps the first two answers",
         d,
         {'n', 'y', Esc},
         with(d, [](SettingsValues& s) { s.introMessage = 0, s.displayInfo = 1; })},
        {"Esc after typing an object duration", d, {Enter, Enter, Enter, Enter, Enter, Enter, '5', '0', '0', Esc}, d},
        {"refused entries, corrected",
         d,
         {Enter,     Enter,     Enter, Enter, Enter, Enter, '9',       '9',       '9',       Enter, Backspace,
          Backspace, Backspace, '0',   '5',   '0',   Enter, Backspace, Backspace, Backspace, '1',   '0',
          '0',       Enter,     Enter, '1',   '0',   '1',   Enter,     Backspace, '0',       Enter},
         with(d, [](SettingsValues& s) { s.objectDuration = 100, s.morphDuration = 100; })},
        {"Enter on empty fields keeps the durations",
         d,
         {Enter, Enter, Enter, Enter, Enter, Enter, Enter, Enter, Enter},
         d},
        // Random morphing on ends the questions: no key is left to answer a ninth.
        {"Y at random morphing",
         d,
         {Enter, Enter, Enter, Enter, Enter, Enter, Enter, 'y'},
         with(d, [](SettingsValues& s) { s.randomMorphDuration = 1; })},
        {"Enter at random morphing already on",
         with(d, [](SettingsValues& s) { s.randomMorphDuration = 1; }),
         {Enter, Enter, Enter, Enter, Enter, Enter, Enter, Enter},
         with(d, [](SettingsValues& s) { s.randomMorphDuration = 1; })},
        {"Esc at the morphing duration", d, {Enter, Enter, Enter, Enter, Enter, Enter, Enter, Enter, '9', Esc}, d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogMachine m;
        // This is the one setting in which a case's starting values differ from the defaults; the
        // assertion below confirms that the new machine supplies the others.
        RandomMorphDuration = static_cast<uint8_t>(c.before.randomMorphDuration);
        ASSERT_EQ(CurrentSettings(), c.before);
        m.Press(c.keys);
        SetupDialog();  // a question asked past the scripted keys ends the process (65)
        EXPECT_EQ(CurrentSettings(), c.after);
        EXPECT_EQ(m.Saved(), FileOf(c.after));
        EXPECT_TRUE(m.pc.Machine().Keyboard().Empty());
        // A leftover key would mean that fewer questions were asked than the case expects.
        EXPECT_TRUE(m.pc.Host().QueueEmpty()) << "keys left unread";
    }
}

TEST(SetupDialog, TheHeaderIsRedrawnOrCleared)
{
    struct Case {
        const char* name;
        uint8_t displayInfo;
        std::vector<uint8_t> keys;
        bool header;
    };
    // DisplayInfo is the second question, so an Enter passes the first before the answer that
    // turns it on or off.
    for (const Case& c : {Case{"left off", 0, {Esc}, false}, Case{"turned off", 1, {Enter, 'n', Esc}, false},
                          Case{"left on", 1, {Esc}, true}, Case{"turned on", 0, {Enter, 'y', Esc}, true}}) {
        SCOPED_TRACE(c.name);
        DialogMachine m;
        DisplayInfo = c.displayInfo;
        for (uint8_t page = 0; page <= 1; ++page) {
            // Each painted strip is 14 rows high, two more than the dialog may touch. Rows 12-13
            // and 336-337 are the margin that must keep colour 5.
            Paint(0, 0, 640, 14, 5, page);
            Paint(0, 336, 640, 14, 5, page);
        }
        m.Press(c.keys);
        SetupDialog();

        // Both pages are captured now, because building the expected picture below paints over
        // page 0.
        const std::vector<uint8_t> shown[2][2] = {{Rows(m.pc, 0, 0, 12), Rows(m.pc, 0, 338, 12)},
                                                  {Rows(m.pc, 1, 0, 12), Rows(m.pc, 1, 338, 12)}};
        for (uint8_t page = 0; page <= 1; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << int{page});
            EXPECT_EQ(Rows(m.pc, page, 12, 2), std::vector<uint8_t>(640 * 2, 5));
            EXPECT_EQ(Rows(m.pc, page, 336, 2), std::vector<uint8_t>(640 * 2, 5));
        }

        // Cleared, or what the header draws: the settings line on cleared rows, the
        // captions over what the info rows held.
        std::vector<uint8_t> header(640 * 12, 0);
        std::vector<uint8_t> info(640 * 12, 0);
        if (c.header) {
            // The expected header is drawn afresh over the same colour 5 with the settings the
            // dialog left. Page 0 serves for both comparisons, since the two pages must look
            // alike.
            Paint(0, 0, 640, 12, 5, 0);
            Paint(0, 338, 640, 12, 5, 0);
            DrawSettingsHeader();
            header = Rows(m.pc, 0, 0, 12);
            info = Rows(m.pc, 0, 338, 12);
            // Guards against a header that draws nothing, which would otherwise equal a cleared
            // line.
            EXPECT_NE(header, std::vector<uint8_t>(640 * 12, 0));
        }
        for (uint8_t page = 0; page <= 1; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << int{page});
            EXPECT_EQ(shown[page][0], header);
            EXPECT_EQ(shown[page][1], info);
        }
    }
}

TEST(DrawSettingsHeader, ShowsTheSettingsAndTheInfoLineCaptionsOnBothPages)
{
    DialogMachine m;
    // The values chosen make both ON and OFF appear, and a duration of 4 shows the padding to
    // three digits.
    BigPixels = 1;
    ChangePalette = 0;
    ObjectDuration = 800;
    MorphDuration = 4;
    for (uint8_t page = 0; page <= 1; ++page) {
        Paint(0, 0, 640, 12, 5, page);
        Paint(0, 338, 640, 12, 5, page);
    }
    DrawSettingsHeader();
    // Taken before the loop below repaints the same rows to build the picture to compare with.
    const std::vector<uint8_t> shown[2] = {Rows(m.pc, 0, 0, 350), Rows(m.pc, 1, 0, 350)};

    struct Piece {
        uint16_t x, y;
        const char* text;
    };
    const Piece pieces[] = {
        {0, 0, "Big dots:ON"},
        {86, 0, "Clr cycle:OFF"},
        {177, 0, "Chaotic morph:ON"},
        {305, 0, "Explosions:ON"},
        {406, 0, "Obj duration:800"},
        {520, 0, "Morph duration:004"},
        {0, 338, "Object: "},
        {250, 338, "Points:"},
        {340, 338, "XR:"},
        {402, 338, "YR:"},
        {460, 338, "ZR:"},
        {530, 338, "Duration:"},
    };
    for (uint8_t page = 0; page <= 1; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << int{page});
        // The settings line is expected on black and the captions on the painted colour 5, as only
        // the upper strip is cleared before drawing.
        Paint(0, 0, 640, 12, 0, page);
        Paint(0, 338, 640, 12, 5, page);
        for (const Piece& p : pieces) DrawText(p.x, p.y, 7, page, p.text);
        EXPECT_EQ(shown[page], Rows(m.pc, page, 0, 350));
    }
}
