// The setup dialog as a user meets it: PrintScreen during the show, the box over the
// frozen picture, the answers typed, the settings file written and the settings header,
// each a run of the real binary on the headless host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/program_folder.h"

namespace {

// The program and its library; every run is the show at 14:30 with a script, recorded
// into rec/.
class Dialog : public testing::Test {
protected:
    ProgramRun Run(const std::string& input) { return dir_.RunScript("rec", input, {"--time", "14:30:00.00"}); }
    int Frames() const { return dir_.Frames("rec"); }
    Picture Frame(int n) const { return dir_.Frame("rec", n); }
    Picture Snapshot(int n) const { return dir_.Snapshot("rec", n); }

    ProgramFolder dir_;
};

// The settings file as the dialog writes it, every key in its order.
std::string SavedFile(const std::vector<std::string>& values)
{
    static const char* const Keys[] = {"WaitAtStartup",  "IntroMessage",        "DisplayInfo",  "BigPixels",
                                       "ChangePalette",  "ChaoticMorph",        "Explosions",   "NameNoise",
                                       "ObjectDuration", "RandomMorphDuration", "MorphDuration"};
    std::string text = "[SETUP]\r\n";
    for (size_t i = 0; i < values.size(); ++i) text += std::string(Keys[i]) + "=" + values[i] + "\r\n";
    return text;
}

// The 40th frame, the zoom over, shows page 0; the dialog opens on it at the top of the
// 41st, at 1820 ms.
constexpr const char* OpenAfterFortyFrames = "f40 printscreen\n2000 snapshot\n";

}  // namespace

TEST_F(Dialog, PrintScreenOpensItOverTheDimmedPictureAndEscClosesIt)
{
    dir_.Settings("IntroMessage=OFF\r\nChangePalette=OFF\r\n");
    const ProgramRun run = Run(std::string(OpenAfterFortyFrames) + "2100 key Esc\n2300 key x\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture before = Frame(40);
    const Picture open = Snapshot(1);
    ASSERT_FALSE(before.Empty());
    ASSERT_FALSE(open.Empty());

    // Around the box the picture stands still.
    EXPECT_EQ(open.Region(0, 0, 639, 89), before.Region(0, 0, 639, 89));
    EXPECT_EQ(open.Region(0, 249, 639, 349), before.Region(0, 249, 639, 349));
    EXPECT_EQ(open.Region(0, 90, 95, 248), before.Region(0, 90, 95, 248));
    EXPECT_EQ(open.Region(544, 90, 639, 248), before.Region(544, 90, 639, 248));

    // Inside, away from the texts, every colour c became c AND 8: the show's points stay
    // as a dim silhouette.
    const int points = before.Count(330, 116, 530, 245, [](uint8_t c) { return c != 0; });
    EXPECT_GT(points, 20);
    for (int y = 116; y <= 245; ++y) {
        for (int x = 330; x <= 530; ++x) ASSERT_EQ(open.At(x, y), before.At(x, y) & 8) << x << "," << y;
    }

    // The frames, the banner's dark row under the top edge and its title band, carried on to
    // the box's right edge.
    for (int x = 96; x <= 543; ++x) {
        for (const int y : {90, 113, 248}) ASSERT_EQ(open.At(x, y), 15) << x << "," << y;
    }
    for (int y = 91; y <= 247; ++y) {
        ASSERT_EQ(open.At(96, y), 15) << y;
        ASSERT_EQ(open.At(543, y), 15) << y;
    }
    EXPECT_EQ(open.Count(97, 91, 542, 91, [](uint8_t c) { return c != 0; }), 0);
    EXPECT_EQ(open.Count(312, 92, 535, 100, [](uint8_t c) { return c == 15; }), 224 * 9);
    EXPECT_GT(open.Count(104, 92, 311, 100, [](uint8_t c) { return c == 0; }), 100);  // the title

    // Colour 9, the prompts' current value, is grey 33 while the dialog is open, 18 after.
    EXPECT_EQ(open.Grey(9), Expanded(33));
    EXPECT_EQ(Frame(Frames()).Grey(9), Expanded(18));

    // Esc at the first question changes nothing, but the settings are saved.
    EXPECT_EQ(dir_.Read("tesserium.ini"),
              SavedFile({"50", "OFF", "OFF", "OFF", "OFF", "ON", "ON", "OFF", "200", "OFF", "30"}));
    EXPECT_GT(Frames(), 41);
}

TEST_F(Dialog, AnswersAreSavedAndShownInTheSettingsHeader)
{
    dir_.Settings("IntroMessage=OFF\r\n");
    const ProgramRun run = Run(std::string(OpenAfterFortyFrames) +
                               "2100 key n\n2150 key y\n2200 key Enter\n2250 key Enter\n2300 key Enter\n"
                               "2350 key n\n2400 key 8\n2450 key 0\n2500 key 0\n2550 key Enter\n"
                               "2600 key n\n2650 key 4\n2700 key Enter\n3000 key x\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string saved = SavedFile({"50", "OFF", "ON", "OFF", "ON", "ON", "OFF", "OFF", "800", "OFF", "4"});
    EXPECT_EQ(dir_.Read("tesserium.ini"), saved);

    // The header after the dialog is the one a start with the saved file draws, on both
    // pages (the last two frames).
    const Picture last[2] = {Frame(Frames() - 1), Frame(Frames())};
    const ProgramFolder other;
    other.Write("tesserium.ini", saved);
    ASSERT_EQ(other.Run({"--headless", "--frames", "1", "--record", "rec"}).exitCode, 0);
    const Picture fresh = other.Frame("rec", 1);
    ASSERT_FALSE(fresh.Empty());
    EXPECT_GT(fresh.Count(0, 0, 639, 11, [](uint8_t c) { return c != 0; }), 500);
    for (const Picture& p : last) {
        EXPECT_EQ(p.Region(0, 0, 639, 11), fresh.Region(0, 0, 639, 11));
        EXPECT_EQ(p.Region(0, 338, 44, 349), fresh.Region(0, 338, 44, 349));  // the "Object: " caption
    }
}

TEST_F(Dialog, YesToRandomMorphingEndsTheQuestions)
{
    dir_.Settings("IntroMessage=OFF\r\n");
    // Were the morphing duration asked, the x would be ignored there and the run would end
    // at a dead end (65) instead of with the show.
    const ProgramRun run = Run(std::string(OpenAfterFortyFrames) +
                               "2100 key Enter\n2110 key Enter\n2120 key Enter\n2130 key Enter\n2140 key Enter\n"
                               "2150 key Enter\n2160 key Enter\n2170 key y\n2500 key x\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir_.Read("tesserium.ini"),
              SavedFile({"50", "OFF", "OFF", "OFF", "ON", "ON", "ON", "OFF", "200", "ON", "30"}));
}

TEST_F(Dialog, TurningTheInformationOffClearsItsRowsOnBothPages)
{
    dir_.Settings("IntroMessage=OFF\r\nDisplayInfo=ON\r\n");
    const ProgramRun run =
        Run(std::string(OpenAfterFortyFrames) + "2100 key Enter\n2150 key n\n2200 key Esc\n2500 key x\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_GT(Frames(), 42);
    auto lit = [](const Picture& p, int top) {
        return p.Count(0, top, 639, top + 11, [](uint8_t c) { return c != 0; });
    };
    for (const int n : {39, 40}) {
        SCOPED_TRACE(testing::Message() << "frame " << n << ", before");
        EXPECT_GT(lit(Frame(n), 0), 500);
        EXPECT_GT(lit(Frame(n), 338), 500);
    }
    for (const int n : {Frames() - 1, Frames()}) {
        SCOPED_TRACE(testing::Message() << "frame " << n << ", after");
        EXPECT_EQ(lit(Frame(n), 0), 0);
        EXPECT_EQ(lit(Frame(n), 338), 0);
    }
    EXPECT_NE(dir_.Read("tesserium.ini").find("DisplayInfo=OFF\r\n"), std::string::npos);
}
