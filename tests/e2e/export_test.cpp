// The exports of a headless run, judged by readers of their own: the GIF by Pillow, frame
// by frame against the recorder's PNGs; the video by ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_folder.h"

namespace {

// Absolute paths, so the readers do not depend on the caller's search path.
const std::string Python = "/usr/bin/python3";
const std::string Ffprobe = "/usr/bin/ffprobe";
const std::string GifFrames = std::string(TESSERIUM_SOURCE_DIR) + "/tests/e2e/gif_frames.py";

// An environment variable set for the runs of a scope, and unset after it.
class ScopedEnv {
public:
    // The name is kept as a pointer, not copied, so it must outlive the object; the tests pass
    // string literals. The value is copied by setenv. Children started after this point inherit
    // the variable, so the object needs a name of its own: an unnamed temporary would unset the
    // variable at the end of its statement.
    ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

// The key=value words of a line, and of every line.
std::map<std::string, std::string> Fields(const std::string& text)
{
    // Words are split at white space and then at their first '=': "frames=90" gives frames -> 90,
    // and "a=b=c" gives a -> b=c. A word without '=' is dropped, a value is cut at its first
    // space, and a key that comes again overwrites the earlier value.
    std::map<std::string, std::string> fields;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const size_t equals = word.find('=');
        if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return fields;
}

class Export : public testing::Test {
protected:
    // Runs before each test. GTEST_SKIP returns from here and the test's body is then not run. In
    // a build with the libraries the probes may leave their own files in the folder, which is why
    // the tests that compare listings take the first one in their body, after this.
    void SetUp() override
    {
        dir_.Settings("IntroMessage=OFF\r\n");
        // A build without the libraries says so for its export options.
        for (const char* option : {"--gif", "--video"}) {
            // The third character tells the options apart: 'g' in --gif, 'v' in --video. The
            // ending has to suit the option, since --video refuses endings it does not know.
            const std::string name = std::string("probe") + (option[2] == 'g' ? ".gif" : ".mp4");
            const ProgramRun run = dir_.Run({"--headless", "--frames", "1", option, name});
            if (run.err.find("built without") != std::string::npos) GTEST_SKIP() << run.err;
        }
    }

    // A run of 90 frames with the arguments.
    ProgramRun Run90(std::vector<std::string> args) const
    {
        // The common arguments go in front and the test's own follow them. At 30 frames a second,
        // 90 frames make the three seconds the tests expect.
        args.insert(args.begin(), {"--headless", "--frames", "90", "--time", "21:00:00.00"});
        return dir_.Run(args);
    }

    // What ffprobe says of a video: each stream's and the container's fields.
    std::map<std::string, std::string> Probe(const std::string& video, const char* streams = "v:0") const
    {
        // The output is plain key=value lines without section marks, which Fields can take as they
        // are. Streams and container share one map, so the selector should match a single stream,
        // or later ones overwrite earlier ones. With no matching stream only the container's
        // duration is left.
        const ProgramRun probe = RunProgram(Ffprobe,
                                            {"-v", "error", "-select_streams", streams, "-show_entries",
                                             "stream=codec_name,width,height,r_frame_rate,avg_frame_rate,"
                                             "display_aspect_ratio,sample_aspect_ratio,nb_frames:format=duration",
                                             "-of", "default=noprint_wrappers=1", video},
                                            dir_.Path());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a map.
        EXPECT_EQ(probe.exitCode, 0) << "ffprobe (Debian's ffmpeg) " << probe.err;
        return Fields(probe.out);
    }

    // GoogleTest builds a new fixture for each test, so no test sees the files of another.
    ProgramFolder dir_;
};

TEST_F(Export, TheGifHoldsTheRecordedFramesOnAMonitorsRowsForThreeSecondsAndLoops)
{
    const ProgramRun run = Run90({"--gif", "show.gif", "--record", "rec"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");  // standard error is no terminal: no progress line
    EXPECT_EQ(dir_.Frames("rec"), 90);
    EXPECT_FALSE(dir_.Exists("show.gif.part"));
    const ProgramRun read = RunProgram(Python, {GifFrames, dir_ / "show.gif", dir_ / "rec"}, dir_.Path());
    ASSERT_EQ(read.exitCode, 0) << "Pillow (python3-pil) reads the GIF: " << read.err;
    // at() throws on a key the script did not print, which fails the test instead of comparing an
    // empty string.
    const auto gif = Fields(read.out);
    EXPECT_EQ(gif.at("frames"), "90");
    EXPECT_EQ(gif.at("recorded"), "90");
    EXPECT_EQ(gif.at("size"), "640x480");
    // A GIF counts delays in whole hundredths of a second, and a thirtieth is 3.33 of them. Each
    // group of three frames takes 3 + 3 + 4 = 10 hundredths, so 30 groups take 300, which is 3000
    // ms.
    EXPECT_EQ(gif.at("duration_ms"), "3000");  // 3, 3, 4 hundredths: 30 frames a second
    EXPECT_EQ(gif.at("loop"), "0");            // for ever
    // The streamed message is evaluated only when the check fails, so first_mismatch may be absent
    // from a good result.
    EXPECT_EQ(gif.at("mismatched"), "0") << "first frame that differs: " << gif.at("first_mismatch");
}

TEST_F(Export, TheVideoRunsAtThirtyFramesASecondForThreeSecondsIn4To3)
{
    struct Case {
        const char* file;
        const char* codec;
        std::vector<std::string> size;
        const char* width;
        const char* height;
    };
    for (const Case& c : {Case{"show.mp4", "h264", {}, "1280", "960"}, Case{"show.webm", "vp9", {}, "1280", "960"},
                          Case{"small.mp4", "h264", {"--video-size", "640x480"}, "640", "480"}}) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args{"--video", c.file};
        args.insert(args.end(), c.size.begin(), c.size.end());
        const ProgramRun run = Run90(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Not const, because operator[] is used below: a missing field becomes an empty string and
        // fails its comparison. An empty duration would make std::stod throw.
        auto video = Probe(c.file);
        EXPECT_EQ(video["codec_name"], c.codec);
        EXPECT_EQ(video["width"], c.width);
        EXPECT_EQ(video["height"], c.height);
        EXPECT_EQ(video["r_frame_rate"], "30/1");
        EXPECT_EQ(video["avg_frame_rate"], "30/1");
        // Accepts 2.9989 to 3.0011 seconds, which leaves room for a container that rounds its
        // times to milliseconds.
        EXPECT_NEAR(std::stod(video["duration"]), 3.0, 0.0011);
        // ffprobe may leave the ratio out or print N/A. The sizes checked above are 4:3 in
        // themselves: 1280x960 and 640x480.
        if (video.count("display_aspect_ratio") && video["display_aspect_ratio"] != "N/A") {
            EXPECT_EQ(video["display_aspect_ratio"], "4:3");
        }
        // With only audio streams selected, a silent video yields no stream fields, so codec_name
        // is absent.
        EXPECT_EQ(Probe(c.file, "a").count("codec_name"), 0u) << "a run without a click has no sound";
        EXPECT_FALSE(dir_.Exists(std::string(c.file) + ".part"));
    }
}

TEST_F(Export, AClickInTheSetupDialogIsTheVideosSound)
{
    // The six yes/no answers kept, then 999 for the object duration: refused with a click.
    dir_.Write("click.txt",
               "f10 printscreen\n1000 key Enter\n1050 key Enter\n1100 key Enter\n1150 key Enter\n1200 key Enter\n"
               "1250 key Enter\n1300 key 9\n1350 key 9\n1400 key 9\n1450 key Enter\n1600 key Esc\n");
    for (const char* file : {"click.mp4", "click.webm"}) {
        SCOPED_TRACE(file);
        // 60 frames are two seconds, so the last key, Esc at 1600 ms, still falls within the run.
        const ProgramRun run = dir_.Run({"--headless", "--frames", "60", "--input", "click.txt", "--video", file});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto sound = Probe(file, "a:0");
        EXPECT_EQ(sound.at("codec_name"), std::string(file).ends_with(".mp4") ? "aac" : "opus");
        EXPECT_EQ(Probe(file).at("r_frame_rate"), "30/1");
        const std::vector<std::string> left = dir_.Entries();
        for (const std::string& name : left) EXPECT_FALSE(name.ends_with(".part") || name.ends_with(".sound")) << name;
    }
}

TEST_F(Export, AProgressLineOnlyWhenStandardErrorIsATerminal)
{
    // The program on a pseudo-terminal; what it writes there comes back on standard output.
    const char* onTerminal =
        "import os, pty, sys\n"
        "pid, fd = pty.fork()\n"
        "if pid == 0:\n"
        "    os.execv(sys.argv[1], sys.argv[1:])\n"
        "out = b''\n"
        "while True:\n"
        "    try:\n"
        "        chunk = os.read(fd, 4096)\n"
        "    except OSError:\n"
        "        break\n"
        "    if not chunk:\n"
        "        break\n"
        "    out += chunk\n"
        "_, status = os.waitpid(pid, 0)\n"
        "sys.stdout.write(out.decode(errors='replace'))\n"
        "sys.exit(os.waitstatus_to_exitcode(status))\n";
    // With -c, Python's sys.argv[0] is "-c" and the program is sys.argv[1], as the script expects.
    // The script passes the exit code on, so the check below is of the program's own. On Linux,
    // reading the terminal after the child has gone raises an OSError, which ends the loop like an
    // end of file.
    const ProgramRun run = RunProgram(
        Python, {"-c", onTerminal, dir_.Program(), "--headless", "--frames", "90", "--gif", "show.gif"}, dir_.Path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\rtesserium: frame 90 of 90, "), std::string::npos) << run.out;
    // The first newline must also be the last character: progress is redrawn with carriage returns
    // on one line.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line, ended once: " << run.out;
    EXPECT_TRUE(dir_.Exists("show.gif"));
}

TEST_F(Export, AFileThatCannotBeWrittenEndsWith74AndLeavesNothing)
{
    dir_.Write("plain", "a file, not a folder");
    // Taken once for all the cases, so whatever one case leaves behind also fails the ones after
    // it.
    const std::vector<std::string> before = dir_.Entries();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // "plain" is a file, so no path can go through it, and "missing" is never created. /dev/full
    // opens normally but refuses every write for lack of space. In the last case the video's own
    // path is good, yet ok.mp4 must not remain once the GIF has failed.
    for (const Case& c : {
             Case{{"--gif", "plain/show.gif"}, "cannot write plain/show.gif"},
             Case{{"--video", "plain/show.mp4"}, "cannot write plain/show.mp4"},
             Case{{"--gif", "missing/show.gif", "--record", "rec"}, "cannot write missing/show.gif"},
             Case{{"--gif", "/dev/full"}, "cannot write /dev/full"},  // fails as the frames come
             Case{{"--video", "ok.mp4", "--gif", "/dev/full"}, "cannot write /dev/full"},
         }) {
        SCOPED_TRACE(c.args[1]);
        const ProgramRun run = Run90(c.args);
        EXPECT_EQ(run.exitCode, 74) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        std::vector<std::string> after = dir_.Entries();
        // Does nothing in the cases that have no recording.
        std::erase(after, "rec");  // the recording of the frames before the failure
        EXPECT_EQ(after, before);
    }
}

TEST_F(Export, BadExportOptionsAreABadCommandLine)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // These go through Run and not Run90, which would add the --headless that one case must lack.
    for (const Case& c : {
             Case{{"--headless", "--video", "show.avi"}, "must end in .mp4"},
             Case{{"--headless", "--video", "show.mp4", "--video-size", "641x480"}, "each side must be even"},
             Case{{"--headless", "--video", "show.mp4", "--video-size", "wide"}, "expected WxH"},
             Case{{"--headless", "--video-size", "640x480"}, "--video-size needs --video"},
             Case{{"--headless", "--video", "show.mp4", "--gif", "show.mp4"}, "name the same file"},
             Case{{"--gif", "show.gif"}, "--gif needs --headless"},
             Case{{"--headless", "--gif="}, "--gif: the value is empty"},
         }) {
        SCOPED_TRACE(c.says);
        const ProgramRun run = dir_.Run(c.args);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(dir_.Exists("show.gif") || dir_.Exists("show.mp4") || dir_.Exists("show.avi"));
    }
}

// FFmpeg's libraries, and the many they need, are loaded only by a run that makes a video:
// the dynamic loader's own log of the files it loads tells.
TEST_F(Export, FfmpegsLibrariesAreLoadedOnlyForAVideo)
{
    // glibc's loader writes this log to standard error, so it arrives in run.err; that is why
    // run.err is not expected to be empty here.
    const ScopedEnv log("LD_DEBUG", "files");
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "--video" : "--gif");
        const ProgramRun run = video ? Run90({"--video", "show.mp4"}) : Run90({"--gif", "show.gif"});
        EXPECT_EQ(run.exitCode, 0);
        for (const char* library : {"libavcodec.so", "libavformat.so", "libavutil.so"}) {
            // Checks both directions: each name must appear in the video run and must be absent
            // from the GIF run.
            EXPECT_EQ(run.err.find(library) != std::string::npos, video) << library;
        }
    }
}

// A machine without FFmpeg's libraries: the run says which one it cannot load, before any
// frame, and ends with 69; nothing is written. (An empty file of the library's name stands
// first on the loader's path.)
TEST_F(Export, AVideoWithoutFfmpegsLibrariesNamesTheMissingOneAndEndsWith69)
{
    std::filesystem::create_directories(dir_ / "lib");
    // AVUTIL_SONAME has to be a string literal, as it is joined to its neighbours at compile time.
    dir_.Write("lib/" AVUTIL_SONAME, "");
    const ScopedEnv path("LD_LIBRARY_PATH", dir_ / "lib");
    // Taken after lib was made, so that the folder itself does not count as a change.
    const std::vector<std::string> before = dir_.Entries();
    // Recording into the program's own folder makes even a single recorded frame show up in the
    // listing compared below.
    const ProgramRun run = Run90({"--video", "show.mp4", "--record", "."});
    EXPECT_EQ(run.exitCode, 69);
    // rfind from position 0 finds only a match at the very start, so nothing may come before the
    // message. The reason inside the parentheses is left open.
    EXPECT_EQ(run.err.rfind("tesserium: --video: cannot load FFmpeg's " AVUTIL_SONAME " (", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(dir_.Entries(), before);
}

}  // namespace
