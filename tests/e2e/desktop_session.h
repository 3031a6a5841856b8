// A desktop for whole-program runs of the desktop host: a virtual X server (Xvfb,
// started with -noreset on a display number it picks itself), optionally the openbox
// window manager with PrintScreen bound to its own action, the real tesserium binary in
// a child process, xdotool for input, ImageMagick's import for screenshots.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/program_folder.h"
#include "e2e/run_program.h"

namespace desktop {

using Clock = std::chrono::steady_clock;

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The full path of a program on PATH, or "" when it is not installed.
inline std::string Which(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// The tools a desktop run needs; empty when all are there, else the missing ones.
inline std::string MissingTools(const std::vector<std::string>& tools)
{
    std::string missing;
    for (const std::string& tool : tools) {
        if (Which(tool).empty()) missing += " " + tool;
    }
    return missing;
}

// A child process with its standard output and error in files.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    // Starts argv in dir with the environment changes (an empty value unsets the variable).
    void Start(const std::vector<std::string>& argv, const std::string& dir,
               const std::vector<std::pair<std::string, std::string>>& env = {},
               const std::string& outPath = "/dev/null", const std::string& errPath = "/dev/null", int extraFd = -1)
    {
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            setpgid(0, 0);
            for (const auto& [name, value] : env) {
                if (value.empty()) {
                    unsetenv(name.c_str());
                } else {
                    setenv(name.c_str(), value.c_str(), 1);
                }
            }
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
            if (extraFd >= 0 && dup2(extraFd, 3) < 0) _exit(126);
            if (chdir(dir.c_str()) != 0) _exit(126);
            std::vector<char*> args;
            std::vector<std::string> copy = argv;
            for (std::string& a : copy) args.push_back(a.data());
            args.push_back(nullptr);
            execv(copy[0].c_str(), args.data());
            _exit(127);
        }
        started_ = Clock::now();
    }

    pid_t Pid() const { return pid_; }
    bool Running() { return pid_ > 0 && !Poll(); }

    // The exit code once the child has ended within timeoutMs; 128 + n for a signal n;
    // nothing when it is still running.
    std::optional<int> Wait(int timeoutMs)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!Poll()) {
            if (Clock::now() >= until) return std::nullopt;
            SleepMs(10);
        }
        return code_;
    }

    // Whether the child, once ended, was ended by a signal rather than by exiting.
    bool Signalled() const { return signalled_; }

    void Signal(int signal)
    {
        if (pid_ > 0 && !ended_) kill(pid_, signal);
    }

    // SIGTERM, then SIGKILL when the child has not ended within a second.
    void Stop()
    {
        Signal(SIGTERM);
        if (!Wait(1'000)) Kill();
    }

    void Kill()
    {
        if (pid_ <= 0 || Poll()) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
    }

private:
    bool Poll()
    {
        if (ended_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        ended_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        signalled_ = WIFSIGNALED(status);
        return true;
    }

    pid_t pid_ = -1;
    bool ended_ = false;
    bool signalled_ = false;
    int code_ = -1;
    Clock::time_point started_;
};

// Starts an X server from argv (the server and its options, without -displayfd, which is
// added after the server), in dir with its standard error to errPath. Returns the display
// (":N") once the server has told its number, or nothing when it has not within timeoutMs.
inline std::optional<std::string> StartXServer(Child& server, std::vector<std::string> argv, const std::string& dir,
                                               const std::string& errPath, int timeoutMs)
{
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    argv.insert(argv.begin() + 1, {"-displayfd", "3"});
    server.Start(argv, dir, {}, "/dev/null", errPath, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&readable, 1, timeoutMs) > 0) {
        char buffer[16];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return std::nullopt;
    return ":" + number.substr(0, number.find('\n'));
}

// Xvfb with a window manager, the tesserium binary in a directory of its own.
class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session()
    {
        openbox_.Stop();
        xvfb_.Stop();
    }

    // Tools every desktop run needs.
    static std::string Missing() { return MissingTools({"Xvfb", "openbox", "xdotool", "import", "wmctrl"}); }

    // Starts the X server with a screen of width x height and serverArgs; with a window
    // manager unless bare. PrintScreen is bound to openbox's action, which creates
    // dir/openbox-took-print.
    void Start(int width = 1280, int height = 1024, bool windowManager = true,
               const std::vector<std::string>& serverArgs = {})
    {
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::vector<std::string> argv{Which("Xvfb"), "-noreset", "-nolisten", "tcp", "-screen", "0", screen};
        argv.insert(argv.end(), serverArgs.begin(), serverArgs.end());
        const std::optional<std::string> display = StartXServer(xvfb_, argv, dir_.Path(), dir_ / "xvfb.log", 10'000);
        ASSERT_TRUE(display.has_value()) << "Xvfb did not start: " << dir_.Read("xvfb.log");
        display_ = *display;
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        if (!windowManager) return;
        dir_.Write("rc.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                   "  <keyboard>\n"
                   "    <keybind key=\"Print\"><action name=\"Execute\"><command>touch " +
                       (dir_ / "openbox-took-print") +
                       "</command></action></keybind>\n"
                       "  </keyboard>\n"
                       "</openbox_config>\n");
        openbox_.Start({Which("openbox"), "--config-file", dir_ / "rc.xml"}, dir_.Path(), {}, "/dev/null",
                       dir_ / "openbox.log");
        for (int i = 0; i < 500; ++i) {
            if (Tool("wmctrl", {"-m"}).exitCode == 0) return;
            SleepMs(10);
        }
        FAIL() << "openbox did not start: " << dir_.Read("openbox.log");
    }

    const ScratchDir& Dir() const { return dir_; }
    const std::string& Display() const { return display_; }

    // Runs a tool to its end.
    ProgramRun Tool(const std::string& name, const std::vector<std::string>& args, int timeoutMs = 10'000)
    {
        RunOptions options;
        options.timeoutMs = timeoutMs;
        return RunProgram(Which(name), args, dir_.Path(), options);
    }

    // The program's directory: the binary, its library and an INI file.
    std::string Install(const std::string& ini)
    {
        const std::string program = CopyProgram(dir_.Path(), ProgramLibrary::Default);
        if (!ini.empty()) dir_.Write("tesserium.ini", ini);
        return program;
    }

    // Starts the program with args; its output goes to dir/out.txt and dir/err.txt.
    void Launch(Child& child, const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& env = {})
    {
        std::vector<std::string> argv{dir_ / "tesserium"};
        argv.insert(argv.end(), args.begin(), args.end());
        child.Start(argv, dir_.Path(), env, dir_ / "out.txt", dir_ / "err.txt");
    }

    // The program's visible window, once mapped (0 when none came within timeoutMs).
    unsigned long WaitForWindow(Child& child, int timeoutMs = 10'000)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < until && child.Running()) {
            const ProgramRun found =
                Tool("xdotool", {"search", "--onlyvisible", "--pid", std::to_string(child.Pid())}, 2'000);
            if (found.exitCode == 0 && !found.out.empty()) return std::stoul(found.out);
            SleepMs(50);
        }
        return 0;
    }

    // A screenshot of the whole screen, or of one window, in RGB.
    std::optional<PngImage> Screenshot(unsigned long window = 0)
    {
        const std::string path = dir_ / "shot.png";
        std::filesystem::remove(path);
        const ProgramRun run =
            Tool("import", {"-display", display_, "-window", window ? std::to_string(window) : "root", "png:" + path});
        if (run.exitCode != 0) {
            ADD_FAILURE() << "import failed: " << run.err;
            return std::nullopt;
        }
        return ReadPng(path, PngPixels::Rgb);
    }

    std::string Err() const { return dir_.Read("err.txt"); }

private:
    ScratchDir dir_;
    std::string display_;
    Child xvfb_;
    Child openbox_;
};

// A headless run of the same program directory: true when it ended with exit code 0.
inline bool HeadlessRun(Session& session, const std::vector<std::string>& args, int timeoutMs = 60'000)
{
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    RunOptions options;
    options.timeoutMs = timeoutMs;
    return RunProgram(session.Dir() / "tesserium", all, session.Dir().Path(), options).exitCode == 0;
}

// No start-up pause and no intro, so that the show runs at once; nothing that reseeds the
// generator from the clock after start-up, so that a desktop run and a headless run with
// the same --time show the same frames.
inline constexpr const char* QuickIni =
    "[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\nDisplayInfo=OFF\r\nBigPixels=OFF\r\n"
    "ChangePalette=OFF\r\nChaoticMorph=OFF\r\nExplosions=OFF\r\nNameNoise=OFF\r\nObjectDuration=200\r\n"
    "RandomMorphDuration=OFF\r\nMorphDuration=30\r\n";

enum class Needs { Nothing, Show, Dialog };

// Whether this build shows frames yet (the show), and whether PrintScreen opens the setup
// dialog that saves the INI file. Probed with headless runs in a directory of their own.
inline bool BuildHas(Session& session, Needs needs)
{
    if (needs == Needs::Nothing) return true;
    const std::string dir = session.Dir() / "probe";
    const std::string program = CopyProgram(dir, ProgramLibrary::Default);
    {
        std::ofstream script(dir + "/probe.txt");
        script << "f3 printscreen\n200000 key Esc\n";
    }
    RunOptions options;
    options.timeoutMs = 60'000;
    std::vector<std::string> args{"--headless", "--frames", "20"};
    if (needs == Needs::Dialog) args.insert(args.end(), {"--input", "probe.txt"});
    const ProgramRun run = RunProgram(program, args, dir, options);
    if (needs == Needs::Show) return run.exitCode == 0;
    return run.exitCode == 0 && std::filesystem::exists(dir + "/tesserium.ini");
}

// Whether this build runs under AddressSanitizer: the program is several times slower, so
// what a test judges by the clock (a screenshot of one frame, a click's length) is judged
// only in the optimised build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SanitizerBuild = true;
#else
inline constexpr bool SanitizerBuild = false;
#endif

// A test on its own X server with the program installed beside a quick INI file.
class DesktopRun : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = Session::Missing();
        if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing << " (make test installs them)";
        session_.Start();
        if (HasFatalFailure()) return;
        session_.Install(QuickIni);
    }

    // Skips the test when the build lacks what it needs.
    bool Lacks(Needs needs)
    {
        if (BuildHas(session_, needs)) return false;
        std::cout << "[  SKIPPED ] this build has no " << (needs == Needs::Show ? "show" : "setup dialog") << " yet\n";
        return true;
    }

    // Starts the program and waits until its window is up and the pointer has settled.
    unsigned long Launch(Child& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env = {})
    {
        session_.Launch(program, args, env);
        const unsigned long window = session_.WaitForWindow(program);
        EXPECT_NE(window, 0ul) << "no window; standard error: " << session_.Err();
        SleepMs(800);
        return window;
    }

    void Key(const std::vector<std::string>& keys)
    {
        std::vector<std::string> args{"key", "--delay", "80"};
        args.insert(args.end(), keys.begin(), keys.end());
        const ProgramRun run = session_.Tool("xdotool", args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }

    Session session_;
};

}  // namespace desktop
