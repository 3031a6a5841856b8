// The show as a hack of the XScreenSaver daemon, on a virtual X server: told to blank, the
// daemon starts the program from the programs: list of ~/.xscreensaver and the show appears
// in the daemon's window; told to unblank, the daemon's SIGTERM ends the program within a
// second through its exit chain, with exit status 0.
//
// The daemon starts no hacks for root, so a test run as root runs the daemon, its command
// tool and thereby the show as the dedicated user tesserium-test (`make test` creates it);
// anyone else runs them as themselves. Either way HOME is a fresh folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "e2e/run_program.h"

namespace {

namespace fs = std::filesystem;
using desktop::Child;
using desktop::Clock;
using desktop::Session;
using desktop::SleepMs;

constexpr const char* TestUser = "tesserium-test";

int MsSince(Clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// One line of /proc/PID/stat: the parent and the state (R, S, Z, ...); nothing when the
// process is gone.
struct ProcessStat {
    pid_t parent = 0;
    char state = '?';
};

std::optional<ProcessStat> StatOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    const size_t name = line.rfind(')');  // the command name may hold spaces and parentheses
    if (name == std::string::npos) return std::nullopt;
    std::istringstream rest(line.substr(name + 1));
    ProcessStat stat;
    rest >> stat.state >> stat.parent;
    return stat;
}

// Running or waiting to be reaped: not yet gone for good.
bool Alive(pid_t pid)
{
    const std::optional<ProcessStat> stat = StatOf(pid);
    return stat && stat->state != 'Z' && stat->state != 'X';
}

std::vector<pid_t> AllProcesses()
{
    std::vector<pid_t> pids;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") == std::string::npos) pids.push_back(std::stoi(name));
    }
    return pids;
}

// Every process below root, at this moment.
std::set<pid_t> Descendants(pid_t root)
{
    std::set<pid_t> below;
    const std::vector<pid_t> pids = AllProcesses();
    for (bool grew = true; grew;) {
        grew = false;
        for (const pid_t pid : pids) {
            const std::optional<ProcessStat> stat = StatOf(pid);
            if (stat && (stat->parent == root || below.count(stat->parent)) && below.insert(pid).second) grew = true;
        }
    }
    return below;
}

std::string ExecutableOf(pid_t pid)
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? "" : exe.string();
}

// How a process ended, as waitpid reports it.
std::string Describe(int status)
{
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

class ScreenSaverDaemon : public testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::string> tools{"Xvfb", "import", "xscreensaver", "xscreensaver-command", "env"};
        if (geteuid() == 0) tools.push_back("setpriv");
        const std::string missing = desktop::MissingTools(tools);
        if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing << " (make test installs them)";
        if (geteuid() == 0) {
            const passwd* user = getpwnam(TestUser);
            if (!user) {
                GTEST_SKIP() << "the daemon runs no screen savers as root, and user " << TestUser
                             << ", as whom this test would run it, does not exist (make test creates it)";
            }
            switchUser_ = true;
            uid_ = user->pw_uid;
            gid_ = user->pw_gid;
        } else {
            uid_ = geteuid();
            gid_ = getegid();
        }
        // The daemon's helper that runs the hack ends as soon as it has sent the hack SIGTERM,
        // without waiting for it. This process takes in such orphans of its descendants, so
        // that it sees how the hack ended and no process of the daemon's outlives the test.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        subreaper_ = true;

        session_.Start(1280, 1024, false);
        if (HasFatalFailure()) return;
        Prepare();
    }

    void TearDown() override
    {
        EndDaemon();
        if (subreaper_) prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    // The program, its library and a quick INI file in a folder that the daemon's user can
    // read (the build tree may not be); that user's HOME with the daemon's settings.
    void Prepare()
    {
        fs::permissions(place_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
        const std::string programDir = place_ / "program";
        program_ = CopyProgram(programDir, ProgramLibrary::Default);
        std::ofstream(programDir + "/tesserium.ini", std::ios::binary) << desktop::QuickIni;
        for (const fs::directory_entry& entry : fs::directory_iterator(programDir)) {
            fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
        }
        fs::permissions(programDir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);

        // Only Tesserium, started on request and never by itself: no splash, lock or fades.
        home_ = place_ / "home";
        fs::create_directory(home_);
        std::ofstream(home_ + "/.xscreensaver") << "timeout: 12:00:00\n"
                                                   "cycle: 0\n"
                                                   "lock: False\n"
                                                   "splash: False\n"
                                                   "fade: False\n"
                                                   "unfade: False\n"
                                                   "dpmsEnabled: False\n"
                                                   "mode: one\n"
                                                   "selected: 0\n"
                                                   "programs: \\\n"
                                                   "  "
                                                << program_ << " --root \\n\\\n\n";
        if (switchUser_) {
            ASSERT_EQ(chown(home_.c_str(), uid_, gid_), 0);
            ASSERT_EQ(chown((home_ + "/.xscreensaver").c_str(), uid_, gid_), 0);
        }
    }

    // argv as the daemon's user, with its HOME (the display is this process's DISPLAY).
    std::vector<std::string> AsUser(const std::vector<std::string>& argv) const
    {
        std::vector<std::string> all;
        const passwd* user = getpwuid(uid_);
        const std::string name = user ? user->pw_name : std::to_string(uid_);
        if (switchUser_) {
            all = {desktop::Which("setpriv"), "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                   "--init-groups", "--"};
        }
        all.insert(all.end(), {desktop::Which("env"), "-u", "XSCREENSAVER_WINDOW", "HOME=" + home_,
                               "XDG_CONFIG_HOME=" + home_ + "/.config", "USER=" + name, "LOGNAME=" + name});
        all.insert(all.end(), argv.begin(), argv.end());
        return all;
    }

    ProgramRun Command(const std::string& command, int timeoutMs = 30'000)
    {
        const std::vector<std::string> argv = AsUser({desktop::Which("xscreensaver-command"), command});
        RunOptions options;
        options.timeoutMs = timeoutMs;
        return RunProgram(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), place_.Path(), options);
    }

    // Starts the daemon, with a log of what it does, and waits until it answers.
    void StartDaemon()
    {
        daemon_.Start(AsUser({desktop::Which("xscreensaver"), "-no-splash", "-verbose"}), place_.Path(), {},
                      place_ / "daemon.out", place_ / "daemon.log");
        const Clock::time_point start = Clock::now();
        while (MsSince(start) < 20'000 && daemon_.Running()) {
            if (Command("-version", 5'000).exitCode == 0) return;
            SleepMs(100);
        }
        FAIL() << "the daemon does not answer: " << Log();
    }

    // The program's process under the daemon, once it runs (0 when none came).
    pid_t WaitForProgram(int timeoutMs)
    {
        const std::string wanted = fs::canonical(program_).string();
        const Clock::time_point start = Clock::now();
        while (MsSince(start) < timeoutMs && daemon_.Running()) {
            for (const pid_t pid : Descendants(daemon_.Pid())) {
                if (Alive(pid) && ExecutableOf(pid) == wanted) return pid;
            }
            SleepMs(20);
        }
        return 0;
    }

    // How the program ended, once it has (it comes to this process when the daemon's helper
    // has gone first); nothing when it still runs after timeoutMs or was reaped elsewhere.
    // killed: when the daemon's log first said that it kills the program, if it has.
    std::optional<int> WaitForEnd(pid_t pid, int timeoutMs, bool& reapedElsewhere,
                                  std::optional<Clock::time_point>& killed)
    {
        reapedElsewhere = false;
        const std::string killing = "killing pid " + std::to_string(pid) + " ";
        const Clock::time_point start = Clock::now();
        while (MsSince(start) < timeoutMs) {
            if (!killed && Log().find(killing) != std::string::npos) killed = Clock::now();
            int status = 0;
            const pid_t ended = waitpid(pid, &status, WNOHANG);
            if (ended == pid) return status;
            if (ended < 0 && errno == ECHILD && !StatOf(pid)) {
                reapedElsewhere = true;
                return std::nullopt;
            }
            SleepMs(2);
        }
        return std::nullopt;
    }

    // Ends the daemon and everything it started that still runs, also after a failure.
    void EndDaemon()
    {
        if (daemon_.Pid() <= 0) return;
        std::set<pid_t> started = Descendants(daemon_.Pid());
        daemon_.Stop();
        // Orphans of the daemon's tree are this process's children now, beside the X server.
        std::error_code ec;
        const std::string xServer = fs::canonical(desktop::Which("Xvfb"), ec).string();
        for (const pid_t pid : AllProcesses()) {
            const std::optional<ProcessStat> stat = StatOf(pid);
            if (stat && stat->parent == getpid() && ExecutableOf(pid) != xServer) started.insert(pid);
        }
        const Clock::time_point start = Clock::now();
        for (const pid_t pid : started) {
            while (Alive(pid) && MsSince(start) < 2'000) SleepMs(20);
            if (Alive(pid)) kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);  // this process's own: reaped; any other: ECHILD at once
        }
    }

    std::string Log() const { return place_.Read("daemon.log"); }

    Session session_;
    ScratchDir place_;
    std::string program_;
    std::string home_;
    bool switchUser_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool subreaper_ = false;
    Child daemon_;
};

// The show's grey ramp (the INI file turns colour cycling off): DAC entries 56..62 as the
// screen shows them, each 6-bit value v as (v << 2) | (v >> 4).
bool RampGrey(const uint8_t* p)
{
    for (const int v : {12, 18, 22, 33, 40, 52, 63}) {
        const int shown = (v << 2) | (v >> 4);
        if (p[0] == shown && p[1] == shown && p[2] == shown) return true;
    }
    return false;
}

TEST_F(ScreenSaverDaemon, RunsTheShowInItsWindowAndEndsItThroughTheExitChain)
{
    StartDaemon();
    if (HasFatalFailure()) return;
    const ProgramRun activate = Command("-activate");
    ASSERT_EQ(activate.exitCode, 0) << activate.out << activate.err;
    const pid_t program = WaitForProgram(20'000);
    ASSERT_NE(program, 0) << "the daemon did not start the program: " << Log();

    // The show is up once points are lit; a loaded machine (or a sanitizer build) may take
    // a while to its first frames, so the screen is looked at until then.
    std::optional<PngImage> screen;
    int64_t lit = 0;
    int64_t ramp = 0;
    int64_t barsLit = 0;
    int64_t notGrey = 0;
    for (int look = 0; look < 10 && lit <= 1280 * 960 / 2000; ++look) {
        SleepMs(look == 0 ? 2'000 : 1'000);
        ASSERT_TRUE(Alive(program)) << "the program ended by itself: " << Log();
        screen = session_.Screenshot();
        ASSERT_TRUE(screen.has_value());
        ASSERT_EQ(screen->width, 1280);
        ASSERT_EQ(screen->height, 1024);
        // The 4:3 picture fills the width of the 1280x1024 screen, between black bars.
        lit = ramp = barsLit = notGrey = 0;
        for (int y = 0; y < screen->height; ++y) {
            for (int x = 0; x < screen->width; ++x) {
                const uint8_t* p = screen->At(x, y);
                if (p[0] + p[1] + p[2] == 0) continue;
                if (y < 32 || y >= 32 + 960) ++barsLit;
                ++lit;
                ramp += RampGrey(p);
                notGrey += std::abs(p[0] - p[1]) > 2 || std::abs(p[1] - p[2]) > 2;
            }
        }
    }
    EXPECT_GT(lit, 1280 * 960 / 2000) << "hardly anything on screen";
    EXPECT_LT(lit, 1280 * 960 / 4) << "the screen is filled, not points";
    EXPECT_EQ(barsLit, 0) << "pixels lit outside the 4:3 picture";
    EXPECT_EQ(notGrey, 0) << "colours that the show's grey ramp does not have";
    EXPECT_GT(ramp, lit / 5) << "few pixels in the ramp's own greys";

    // The daemon's own way from -deactivate to its SIGTERM can take seconds on a loaded
    // machine; the program's part is from that SIGTERM, as the daemon's log tells it, to its end.
    const Clock::time_point sent = Clock::now();
    std::future<ProgramRun> deactivate = std::async(std::launch::async, [this] { return Command("-deactivate"); });
    bool reapedElsewhere = false;
    std::optional<Clock::time_point> killed;
    const std::optional<int> status = WaitForEnd(program, 10'000, reapedElsewhere, killed);
    const Clock::time_point ended = Clock::now();
    const ProgramRun command = deactivate.get();
    EXPECT_EQ(command.exitCode, 0) << command.out << command.err;
    const auto ms = [ended](Clock::time_point from) {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(ended - from).count());
    };
    RecordProperty("end_ms", ms(sent));
    if (killed) RecordProperty("end_after_kill_ms", ms(*killed));
    ASSERT_FALSE(reapedElsewhere) << "the daemon reaped the program itself: its end is not known here";
    ASSERT_TRUE(status.has_value()) << "the program still runs 10 s after the daemon was told to unblank: " << Log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(*status) << "; " << Log();
    if (killed) {
        EXPECT_LT(ms(*killed), 1'000) << "from the daemon's SIGTERM to the program's end; " << ms(sent)
                                      << " ms from -deactivate";
    } else {  // a daemon that does not log its kills: the whole way counts
        EXPECT_LT(ms(sent), 1'000) << "from -deactivate to the program's end";
    }
}

}  // namespace
