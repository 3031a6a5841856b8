// The show drawn into another program's X window (a screen-saver daemon's, the root
// window, one named by id): the picture follows the window's size, no input reaches the
// show, SIGTERM ends it normally, and a window destroyed under it ends it cleanly. And
// --setup: the setup dialog at once, the end when it closes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "e2e/run_program.h"

namespace {

using desktop::Child;
using desktop::DesktopRun;
using desktop::SleepMs;

// x_window_fixture in a child process: a window of another program that the test resizes
// and destroys through the fixture's standard input.
class ForeignWindow {
public:
    ForeignWindow(int width, int height)
    {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(X_WINDOW_FIXTURE, X_WINDOW_FIXTURE, std::to_string(width).c_str(), std::to_string(height).c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        commands_ = fdopen(in[1], "w");
        replies_ = fdopen(out[0], "r");
        const std::string id = ReadLine();
        if (id.rfind("0x", 0) == 0) id_ = std::stoul(id, nullptr, 16);
    }
    ~ForeignWindow()
    {
        if (commands_) std::fclose(commands_);  // end of input: the fixture quits
        if (replies_) std::fclose(replies_);
        int status = 0;
        if (pid_ > 0) waitpid(pid_, &status, 0);
    }
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    unsigned long Id() const { return id_; }
    std::string Hex() const
    {
        char text[24];
        std::snprintf(text, sizeof text, "0x%lx", id_);
        return text;
    }
    bool Command(const std::string& command)
    {
        std::fprintf(commands_, "%s\n", command.c_str());
        std::fflush(commands_);
        return ReadLine() == "ok";
    }

private:
    std::string ReadLine()
    {
        char line[64] = "";
        if (!std::fgets(line, sizeof line, replies_)) return "";
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }

    pid_t pid_ = -1;
    FILE* commands_ = nullptr;
    FILE* replies_ = nullptr;
    unsigned long id_ = 0;
};

// Where lit pixels (not black) and pixels of the fixture's own white background lie.
struct Coverage {
    int litLeft = 1 << 30, litRight = -1, litTop = 1 << 30, litBottom = -1;
    int lit = 0;
    int white = 0;
};

Coverage Cover(const PngImage& picture)
{
    Coverage c;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.At(x, y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++c.white;
            if (p[0] + p[1] + p[2] == 0) continue;
            ++c.lit;
            c.litLeft = std::min(c.litLeft, x);
            c.litRight = std::max(c.litRight, x);
            c.litTop = std::min(c.litTop, y);
            c.litBottom = std::max(c.litBottom, y);
        }
    }
    return c;
}

class HackRun : public DesktopRun {};

// The 4:3 picture at each window size: centred, the rest black, none of the window's own
// background left; then the window goes away and the show ends with it, quietly.
TEST_F(HackRun, ThePictureFollowsTheWindowAndEndsWithIt)
{
    if (Lacks(desktop::Needs::Show)) return;
    ForeignWindow window(800, 500);
    ASSERT_NE(window.Id(), 0ul);
    Child program;
    session_.Launch(program, {"-window-id", window.Hex()});
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{800, 500}, Size{1000, 400}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        if (size.width != 800) {
            ASSERT_TRUE(window.Command("resize " + std::to_string(size.width) + " " + std::to_string(size.height)));
        }
        // Looked at until the show has drawn the whole window at its new size: a loaded
        // machine or a sanitizer build may take a while.
        std::optional<PngImage> shot;
        Coverage c;
        for (int look = 0; look < 16; ++look) {
            SleepMs(500);
            ASSERT_TRUE(program.Running()) << session_.Err();
            shot = session_.Screenshot(window.Id());
            ASSERT_TRUE(shot.has_value());
            if (shot->width != size.width || shot->height != size.height) continue;
            c = Cover(*shot);
            if (c.white == 0 && c.lit > 500) break;
        }
        ASSERT_EQ(shot->width, size.width);
        ASSERT_EQ(shot->height, size.height);
        EXPECT_EQ(c.white, 0) << "part of the window was never drawn";
        ASSERT_GT(c.lit, 500) << "no show in the window";
        const int pictureWidth = (size.height * 4 + 1) / 3;
        const int left = (size.width - pictureWidth) / 2;
        EXPECT_GE(c.litLeft, left);
        EXPECT_LT(c.litRight, left + pictureWidth);
        // The show's cloud turns about the page's centre: its lit part straddles the middle.
        EXPECT_LT(c.litLeft, size.width / 2);
        EXPECT_GT(c.litRight, size.width / 2);
    }
    ASSERT_TRUE(window.Command("destroy"));
    EXPECT_EQ(program.Wait(5'000), 0);
    EXPECT_EQ(session_.Err(), "");
}

// The daemon's window (XSCREENSAVER_WINDOW, with --root or alone): keys and the mouse do not
// end the show; SIGTERM does, promptly, with exit 0 after the exit chain.
TEST_F(HackRun, NoInputReachesTheShowAndSigtermEndsItNormally)
{
    ForeignWindow window(640, 480);
    ASSERT_NE(window.Id(), 0ul);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--root"}, {}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        Child program;
        session_.Launch(program, args, {{"XSCREENSAVER_WINDOW", window.Hex()}});
        SleepMs(1'000);
        session_.Tool("xdotool", {"mousemove", "--window", std::to_string(window.Id()), "100", "100"});
        Key({"space", "Escape"});
        session_.Tool("xdotool", {"mousemove_relative", "--", "60", "40"});
        session_.Tool("xdotool", {"click", "1"});
        SleepMs(700);
        ASSERT_TRUE(program.Running()) << "input ended the show: " << session_.Err();
        const auto sent = desktop::Clock::now();
        program.Signal(SIGTERM);
        const std::optional<int> code = program.Wait(1'000);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(desktop::Clock::now() - sent).count();
        ASSERT_TRUE(code.has_value()) << "still running a second after SIGTERM";
        EXPECT_EQ(*code, 0);
        EXPECT_LT(ms, 1'000);
        EXPECT_EQ(session_.Err(), "");
    }
}

// No key reaches a hack, so nothing can sound: it opens no sound device at all.
TEST_F(HackRun, OpensNoSoundDevice)
{
    ForeignWindow window(320, 240);
    ASSERT_NE(window.Id(), 0ul);
    const std::string audio = session_.Dir() / "audio.raw";
    Child program;
    session_.Launch(program, {"-window-id", window.Hex()}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio}});
    SleepMs(1'500);
    ASSERT_TRUE(program.Running()) << session_.Err();
    EXPECT_FALSE(std::filesystem::exists(audio));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(5'000), 0);
}

TEST_F(HackRun, AWindowThatIsNotThereIsACleanError)
{
    Child program;
    session_.Launch(program, {"--window-id", "0x1fffff0"});
    EXPECT_EQ(program.Wait(10'000), 64);
    EXPECT_EQ(session_.Err(), "tesserium: there is no X window 0x1fffff0 to draw into\n");
}

// --setup: the dialog is up at once (the answers are typed without PrintScreen), they land
// in the INI file, and the program ends by itself once the dialog has closed.
TEST_F(HackRun, SetupOpensTheDialogAtOnceAndEndsWhenItCloses)
{
    if (Lacks(desktop::Needs::Dialog)) return;
    Child program;
    Launch(program, {"--setup"});
    ASSERT_TRUE(program.Running()) << session_.Err();
    Key({"n", "y", "y", "n", "y", "n", "4", "0", "0", "Return", "n", "1", "2", "Return"});
    EXPECT_EQ(program.Wait(5'000), 0) << "the program did not end with the dialog";
    EXPECT_EQ(session_.Dir().Read("tesserium.ini"),
              "[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\nDisplayInfo=ON\r\nBigPixels=ON\r\n"
              "ChangePalette=OFF\r\nChaoticMorph=ON\r\nExplosions=OFF\r\nNameNoise=OFF\r\n"
              "ObjectDuration=400\r\nRandomMorphDuration=OFF\r\nMorphDuration=12\r\n");
    EXPECT_EQ(session_.Err(), "");
}

}  // namespace
