// The intro as a user meets it: the title and credits fading in as a cloud of points, the
// wait a key or PrintScreen cuts short, and the first object forming out of the text, each
// a run of the real binary on the headless host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/program_folder.h"

namespace {

// The program and its library; every run starts at 09:45 with a script and records into
// a folder named for it.
class Intro : public testing::Test {
protected:
    ProgramRun Run(const std::string& folder, const std::string& input, std::vector<std::string> extra = {})
    {
        extra.insert(extra.begin(), {"--time", "09:45:00.00"});
        return dir_.RunScript(folder, input, extra);
    }

    ProgramFolder dir_;
};

bool Lit(uint8_t c) { return c != 0; }

// The text's cloud stands where the text was drawn (columns 200-399, within a pixel) and
// about 20 rows higher (rows 130-224 come out at 109-204).
constexpr int TextLeft = 199, TextTop = 105, TextRight = 400, TextBottom = 208;

}  // namespace

TEST_F(Intro, TheTextFadesInAsACloudWaitsFiveSecondsAndTheFirstObjectFormsOutOfIt)
{
    dir_.Settings("DisplayInfo=ON\r\n");
    // Fade-in from 500 ms in 63 steps of 5 ms, the wait of just over 5 s, the fade-out
    // without waits: the show's first frame starts at 5816 ms.
    const ProgramRun run = Run("rec", "602 snapshot\n3000 snapshot\n6200 key x\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir_.Frames("rec"), 12);

    const Picture fading = dir_.Snapshot("rec", 1);
    const Picture waiting = dir_.Snapshot("rec", 2);
    ASSERT_FALSE(waiting.Empty());
    EXPECT_EQ(fading.Grey(15), Expanded(20));  // the 21st step, from 600 ms
    EXPECT_EQ(waiting.Grey(15), Expanded(62));
    EXPECT_EQ(fading.pixels, waiting.pixels);
    const int text = waiting.Count(TextLeft, TextTop, TextRight, TextBottom, [](uint8_t c) { return c == 15; });
    EXPECT_GT(text, 800);
    EXPECT_EQ(waiting.Count(0, 0, 639, 349, Lit), text);

    // The first frame: one step of the 80-frame morph away from the text, unturned.
    const Picture first = dir_.Frame("rec", 1);
    const int band = first.Count(0, 28, 639, 321, Lit);
    EXPECT_GT(band, 800);
    EXPECT_GE(first.Count(TextLeft - 4, TextTop - 4, TextRight + 4, TextBottom + 4, Lit), band * 95 / 100);

    // Its information line counts the morph's 80 frames: the frames-left field reads as in
    // the 21st frame of a show without the intro, which starts from 100.
    dir_.Settings("IntroMessage=OFF\r\nDisplayInfo=ON\r\n");
    ASSERT_EQ(Run("plain", "", {"--frames", "21"}).exitCode, 0);
    EXPECT_EQ(first.Region(584, 338, 607, 349), dir_.Frame("plain", 21).Region(584, 338, 607, 349));
    EXPECT_NE(first.Region(584, 338, 607, 349), dir_.Frame("plain", 20).Region(584, 338, 607, 349));
}

TEST_F(Intro, AKeyCutsTheWaitShortWithoutEndingTheShow)
{
    dir_.Settings("IntroMessage=ON\r\n");
    // The first key ends the intro at 2000 ms; the second ends the show at the end of the
    // frame it comes in, the 31st.
    const ProgramRun run = Run("rec", "2000 key x\n3000 key x\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir_.Frames("rec"), 31);
}

TEST_F(Intro, PrintScreenDuringTheIntroOpensTheDialogOverTheTextInTheFirstFrame)
{
    dir_.Settings("IntroMessage=ON\r\nChangePalette=OFF\r\n");
    const ProgramRun run = Run("rec", "3000 snapshot\n3100 printscreen\n3200 snapshot\n3300 key Esc\n3600 key x\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture text = dir_.Snapshot("rec", 1);
    const Picture open = dir_.Snapshot("rec", 2);
    ASSERT_FALSE(open.Empty());
    EXPECT_EQ(open.Grey(15), Expanded(63));  // white again for the dialog's text

    // Behind the box, away from its texts, the text's cloud as the intro left it, dimmed:
    // no frame of the show has been drawn on page 0 yet.
    EXPECT_GT(text.Count(330, 116, 530, 245, Lit), 50);
    for (int y = 116; y <= 245; ++y) {
        for (int x = 330; x <= 530; ++x) ASSERT_EQ(open.At(x, y), text.At(x, y) & 8) << x << "," << y;
    }
    EXPECT_EQ(open.Count(96, 90, 543, 90, [](uint8_t c) { return c == 15; }), 448);  // the box's top edge
    EXPECT_TRUE(dir_.Exists("tesserium.ini"));
    EXPECT_GT(dir_.Frames("rec"), 5);
}

TEST_F(Intro, TheTextIsPlottedInSinglePixelsWhateverBigPixelsSays)
{
    const std::string script = "3000 snapshot\n3100 key x\n3300 key x\n";
    dir_.Settings("BigPixels=OFF\r\n");
    ASSERT_EQ(Run("small", script).exitCode, 0);
    dir_.Settings("BigPixels=ON\r\n");
    ASSERT_EQ(Run("big", script).exitCode, 0);

    EXPECT_EQ(dir_.Snapshot("small", 1).pixels, dir_.Snapshot("big", 1).pixels);
    // The show draws big pixels from its first frame on.
    const int small = dir_.Frame("small", 1).Count(0, 28, 639, 321, Lit);
    const int big = dir_.Frame("big", 1).Count(0, 28, 639, 321, Lit);
    EXPECT_GT(small, 800);
    EXPECT_GT(big, small * 3 / 2);
}
