// The desktop host on X displays of more than one screen and more than one monitor: a
// virtual X server (Xvfb) with two screens, where DISPLAY=:N.1 names the second; Xorg with
// its dummy video driver and two monitors side by side on one screen. The window manager
// is openbox, on the screen the show opens on.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "e2e/run_program.h"

namespace {

using desktop::Child;
using desktop::MissingTools;
using desktop::QuickIni;
using desktop::SleepMs;
using desktop::Which;

// Two monitors of one screen under Xorg's dummy driver: the first 1280x1024 at 0,0, the
// second 1024x768 right of it.
constexpr const char* DummyConfig = R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1280x1024"
    Virtual 2304 1024
  EndSubSection
EndSection
)";

// An X server started with -displayfd, openbox on one of its screens, the program in a
// folder of its own.
class XScreens : public testing::Test {
protected:
    ~XScreens() override
    {
        openbox_.Stop();
        server_.Stop();
    }

    // Starts the server (argv without the -displayfd option); true once it answers.
    bool StartServer(std::vector<std::string> argv)
    {
        argv.insert(argv.begin() + 1, {"-noreset", "-nolisten", "tcp"});
        const std::optional<std::string> display =
            desktop::StartXServer(server_, argv, dir_.Path(), dir_ / "server.log", 20'000);
        if (!display) return false;
        display_ = *display;
        unsetenv("WAYLAND_DISPLAY");
        return true;
    }

    // Runs a tool on screen `screen` of the display to its end.
    ProgramRun Tool(const std::string& name, const std::vector<std::string>& args, const std::string& screen = "0")
    {
        setenv("DISPLAY", (display_ + "." + screen).c_str(), 1);
        RunOptions options;
        options.timeoutMs = 10'000;
        return RunProgram(Which(name), args, dir_.Path(), options);
    }

    // openbox on screen `screen`; true once it runs.
    bool StartWindowManager(const std::string& screen)
    {
        openbox_.Start({Which("openbox")}, dir_.Path(), {{"DISPLAY", display_ + "." + screen}}, "/dev/null",
                       dir_ / "openbox.log");
        for (int i = 0; i < 500; ++i) {
            if (Tool("wmctrl", {"-m"}, screen).exitCode == 0) return true;
            SleepMs(10);
        }
        return false;
    }

    // Starts the program on DISPLAY=display_.screen; the windows it shows there, once
    // `windows` of them are up.
    std::vector<std::string> Launch(Child& program, const std::vector<std::string>& args, const std::string& screen,
                                    size_t windows = 1)
    {
        if (!dir_.Exists("tesserium")) {
            CopyProgram(dir_.Path(), ProgramLibrary::Default);
            dir_.Write("tesserium.ini", QuickIni);
        }
        std::vector<std::string> argv{dir_ / "tesserium"};
        argv.insert(argv.end(), args.begin(), args.end());
        program.Start(argv, dir_.Path(), {{"DISPLAY", display_ + "." + screen}}, dir_ / "out.txt", dir_ / "err.txt");
        std::vector<std::string> found;
        for (int i = 0; i < 200 && program.Running(); ++i) {
            const ProgramRun search =
                Tool("xdotool", {"search", "--screen", screen, "--onlyvisible", "--class", "Tesserium"}, screen);
            found.clear();
            size_t start = 0;
            while (start < search.out.size()) {
                const size_t end = search.out.find('\n', start);
                found.push_back(search.out.substr(start, end - start));
                start = end == std::string::npos ? search.out.size() : end + 1;
            }
            if (found.size() >= windows) break;
            SleepMs(50);
        }
        EXPECT_EQ(found.size(), windows) << "standard error: " << dir_.Read("err.txt");
        SleepMs(800);  // the pointer settles
        return found;
    }

    // The window's position and size as xdotool reports them: "X,Y WxH".
    std::string Geometry(const std::string& window, const std::string& screen)
    {
        const std::string out = Tool("xdotool", {"getwindowgeometry", window}, screen).out;
        const size_t at = out.find("Position: ");
        const size_t size = out.find("Geometry: ");
        if (at == std::string::npos || size == std::string::npos) return out;
        const std::string position = out.substr(at + 10, out.find(' ', at + 10) - at - 10);
        return position + " " + out.substr(size + 10, out.find('\n', size) - size - 10);
    }

    // The lit pixels of a screenshot of the area x,y wxh of the screen.
    int64_t Lit(const std::string& screen, int x, int y, int w, int h)
    {
        const std::string path = dir_ / "shot.png";
        const std::string crop =
            std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
        const ProgramRun run = Tool("import", {"-window", "root", "-crop", crop, "png:" + path}, screen);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::optional<PngImage> shot = ReadPng(path, PngPixels::Rgb);
        if (!shot) return -1;
        int64_t lit = 0;
        for (size_t i = 0; i + 2 < shot->pixels.size(); i += 3) {
            lit += shot->pixels[i] + shot->pixels[i + 1] + shot->pixels[i + 2] > 0;
        }
        return lit;
    }

    ScratchDir dir_;
    std::string display_;
    Child server_;
    Child openbox_;
};

TEST_F(XScreens, DisplayNamingTheSecondScreenOpensTheShowThere)
{
    const std::string missing = MissingTools({"Xvfb", "openbox", "xdotool", "import", "wmctrl"});
    if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing << " (make test installs them)";
    ASSERT_TRUE(StartServer({Which("Xvfb"), "-screen", "0", "1280x1024x24", "-screen", "1", "1024x768x24"}))
        << dir_.Read("server.log");
    ASSERT_TRUE(StartWindowManager("1")) << dir_.Read("openbox.log");
    Tool("xdotool", {"mousemove", "--screen", "1", "500", "400"}, "1");
    struct Case {
        std::vector<std::string> args;
        std::string geometry;  // where the window manager puts a window is its own choice
    };
    // The window: the largest 4:3 that fits screen 1 with room for its title bar.
    for (const Case& c : {Case{{}, "0,0 1024x768"}, Case{{"--window"}, "869x652"}}) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Child program;
        const std::vector<std::string> windows = Launch(program, c.args, "1");
        ASSERT_EQ(windows.size(), 1u);
        const std::string geometry = Geometry(windows[0], "1");
        EXPECT_EQ(geometry.substr(geometry.size() - std::min(geometry.size(), c.geometry.size())), c.geometry);
        EXPECT_GT(Lit("1", 0, 0, 1024, 768), 200) << "nothing shown on screen 1";
        EXPECT_EQ(Lit("0", 0, 0, 1280, 1024), 0) << "something shown on screen 0";
        Tool("xdotool", {"key", "--delay", "80", "space"}, "1");
        EXPECT_EQ(program.Wait(20'000), 0);
        EXPECT_EQ(dir_.Read("err.txt"), "");
    }
}

// Xorg runs its dummy driver only as root here; the driver's second monitor is switched on
// with xrandr.
TEST_F(XScreens, FullScreenFillsEveryMonitorAndAMoveOnAnyEndsTheShow)
{
    const std::string missing = MissingTools({"Xorg", "xrandr", "openbox", "xdotool", "import", "wmctrl"});
    if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing << " (make test installs them)";
    if (geteuid() != 0) GTEST_SKIP() << "Xorg with the dummy driver runs as root";
    if (!std::filesystem::exists("/usr/lib/xorg/modules/drivers/dummy_drv.so")) {
        GTEST_SKIP() << "Xorg's dummy driver is not installed (make test installs it)";
    }
    dir_.Write("xorg.conf", DummyConfig);
    std::filesystem::create_directories(dir_ / "xorg.conf.d");
    ASSERT_TRUE(StartServer({Which("Xorg"), "-config", dir_ / "xorg.conf", "-configdir", dir_ / "xorg.conf.d",
                             "-logfile", dir_ / "xorg.log", "-novtswitch", "-sharevts"}))
        << dir_.Read("server.log");
    ASSERT_EQ(Tool("xrandr", {"--addmode", "DUMMY1", "1024x768"}).exitCode, 0);
    ASSERT_EQ(Tool("xrandr", {"--output", "DUMMY1", "--mode", "1024x768", "--pos", "1280x0"}).exitCode, 0);
    // A full query after: only then does the server report the second monitor connected to
    // programs that ask for the current state (as SDL does).
    ASSERT_EQ(Tool("xrandr", {"--query"}).exitCode, 0);
    ASSERT_TRUE(StartWindowManager("0")) << dir_.Read("openbox.log");
    // The pointer on the second monitor: the show starts there, and the first monitor's
    // window maps away from the pointer.
    Tool("xdotool", {"mousemove", "1700", "400"});

    {
        Child program;
        const std::vector<std::string> windows = Launch(program, {}, "0", 2);
        ASSERT_EQ(windows.size(), 2u);
        std::vector<std::string> geometries{Geometry(windows[0], "0"), Geometry(windows[1], "0")};
        std::sort(geometries.begin(), geometries.end());
        EXPECT_EQ(geometries, (std::vector<std::string>{"0,0 1280x1024", "1280,0 1024x768"}));
        // Each monitor shows the picture at 4:3: bars above and below on the first.
        EXPECT_GT(Lit("0", 0, 32, 1280, 960), 200) << "nothing shown on the first monitor";
        EXPECT_EQ(Lit("0", 0, 0, 1280, 32), 0);
        EXPECT_GT(Lit("0", 1280, 0, 1024, 768), 200) << "nothing shown on the second monitor";
        for (const auto& [dx, dy] : {std::pair{"2", "0"}, {"-2", "2"}}) {
            Tool("xdotool", {"mousemove_relative", "--", dx, dy});
            SleepMs(300);
        }
        EXPECT_TRUE(program.Running()) << "a nudge of 2 pixels ended the show";
        Tool("xdotool", {"mousemove_relative", "--", "30", "0"});
        EXPECT_EQ(program.Wait(20'000), 0) << "a 30-pixel move on the second monitor did not end the show";
        EXPECT_EQ(dir_.Read("err.txt"), "");
    }
    {
        Child program;
        const std::vector<std::string> windows = Launch(program, {"--window"}, "0", 1);
        SleepMs(500);
        EXPECT_EQ(Tool("xdotool", {"search", "--onlyvisible", "--class", "Tesserium"}).out.size(),
                  windows.empty() ? 0 : windows[0].size() + 1)
            << "--window opened more than one window";
        Tool("xdotool", {"key", "--delay", "80", "space"});
        EXPECT_EQ(program.Wait(20'000), 0);
    }
}

}  // namespace
