// A fixed set of whole runs, each judged by a digest of everything it leaves: every
// recorded frame and snapshot (colour numbers and palette), the settings file, the exit
// code and both output streams. The digests in recordings.golden were taken from the
// program as it stood; a run that no longer gives them changed what a user sees.
//
// After a deliberate change of the show, rewrite the file with
//   TESSERIUM_WRITE_RECORDINGS=1 BUILD/tests/e2e/e2e_tests --gtest_filter='Recordings*'
// and say in the commit why each changed line changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string GoldenFile = std::string(TESSERIUM_SOURCE_DIR) + "/tests/e2e/recordings.golden";

// 64-bit FNV-1a, chained: each part is added to the digest of the parts before it.
class Digest {
public:
    void Add(const void* bytes, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < count; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001B3ull;
        }
    }
    void Add(const std::string& text)
    {
        const uint64_t size = text.size();
        Add(&size, sizeof size);
        Add(text.data(), text.size());
    }
    std::string Hex() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
        return text;
    }

private:
    uint64_t value_ = 0xCBF29CE484222325ull;
};

// A tiny model for the library tool: a square pyramid.
constexpr const char* PyramidObj =
    "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nv 0 1.5 0\n"
    "f 1 2 3\nf 1 3 4\nf 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n";

enum class Library : uint8_t {
    Default,    // the build's default library beside the program
    Built,      // one made here with the library tool, beside the program
    Appended,   // the one made here, appended to the program; no library file
    Malformed,  // a library file whose header promises more than it holds
};

struct RunCase {
    const char* name;
    Library library;
    const char* settings;  // the settings file's [SETUP] lines; nullptr: no file
    const char* input;     // the input script; nullptr: none
    std::vector<std::string> args;
};

// A case prints as its name in the test's description.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

const std::vector<RunCase>& Cases()
{
    static const std::vector<RunCase> cases = {
        {"defaults-with-intro", Library::Default, nullptr, nullptr, {"--time", "21:00:00.00", "--frames", "700"}},
        {"info-big-pixels-random-morphs",
         Library::Default,
         "WaitAtStartup=0\r\nIntroMessage=OFF\r\nDisplayInfo=ON\r\nBigPixels=ON\r\nChangePalette=OFF\r\n"
         "ObjectDuration=100\r\nRandomMorphDuration=ON\r\nMorphDuration=10\r\n",
         nullptr,
         {"--time", "03:14:15.92", "--frames", "1200"}},
        {"plain-morphs-on-an-ega",
         Library::Default,
         "WaitAtStartup=10\r\nIntroMessage=OFF\r\nChaoticMorph=OFF\r\nExplosions=OFF\r\nObjectDuration=100\r\n",
         nullptr,
         {"--time", "08:00:00.00", "--frames", "800", "--adapter", "ega"}},
        {"monochrome-across-midnight",
         Library::Default,
         "DisplayInfo=ON\r\n",
         nullptr,
         {"--time", "23:59:59.50", "--frames", "400", "--adapter", "mono"}},
        {"setup-dialog-answers",
         Library::Default,
         "IntroMessage=OFF\r\n",
         "f40 printscreen\n2000 snapshot\n2100 key n\n2150 key y\n2200 key Enter\n2250 key Enter\n"
         "2300 key Enter\n2350 key n\n2400 key 8\n2450 key 0\n2500 key 0\n2550 key Enter\n2600 snapshot\n"
         "2600 key n\n2650 key 4\n2700 key Enter\n2800 snapshot\n4000 key x\n",
         {"--time", "14:30:00.00"}},
        {"printscreen-and-keys-in-the-intro",
         Library::Default,
         "ObjectDuration=150\r\n",
         "f20 printscreen\n1500 snapshot\n1600 key y\n1700 key Backspace\n1750 key 9\n1800 key Enter\n"
         "1900 key Esc\nf300 key q\n",
         {"--time", "00:00:00.00"}},
        {"a-built-library",
         Library::Built,
         "WaitAtStartup=0\r\nIntroMessage=OFF\r\nObjectDuration=100\r\n",
         nullptr,
         {"--time", "10:10:10.10", "--frames", "900"}},
        {"an-appended-library-from-the-file",
         Library::Appended,
         "DisplayInfo=ON\r\nObjectDuration=100\r\n",
         nullptr,
         {"--time", "17:45:00.00", "--frames", "500", "--no-xms"}},
        {"the-mouse-ends-it",
         Library::Default,
         "IntroMessage=OFF\r\n",
         "900 mouse-move 1 0\n1500 mouse-move 40 25\n",
         {"--time", "06:30:00.00"}},
        {"a-mouse-button-ends-it-without-a-mouse-move",
         Library::Default,
         "IntroMessage=OFF\r\n",
         "1200 mouse-down 2\n",
         {"--time", "06:30:00.00", "--xms-kb", "64"}},
        {"too-little-memory", Library::Default, nullptr, nullptr, {"--heap-kb", "128", "--frames", "5"}},
        {"an-8086", Library::Default, nullptr, nullptr, {"--cpu", "8086", "--frames", "5"}},
        {"a-malformed-library", Library::Malformed, nullptr, nullptr, {"--frames", "5"}},
    };
    return cases;
}

// The digest line of one run: its name, exit code, how many frames and snapshots it
// recorded and the digests of the pictures, the settings file and the output.
std::string RunAndDigest(const RunCase& c)
{
    const ProgramFolder dir(c.library == Library::Default ? ProgramLibrary::Default : ProgramLibrary::None);
    std::string binary = dir.Program();
    if (c.library == Library::Built || c.library == Library::Appended) {
        dir.Write("pyramid.obj", PyramidObj);
        const std::string made = c.library == Library::Built ? "tesserium.lib" : "mine.lib";
        const ProgramRun build =
            RunProgram(LibraryTool(),
                       {"build", made,           "shape:torus", "--points",    "3000",        "shape:cube", "--name",
                        "",      "--points",     "500",         "pyramid.obj", "--name",      "Pyramid",    "--points",
                        "800",   "shape:sphere", "--points",    "10921",       "shape:helix", "--points",   "1200"},
                       dir.Path());
        EXPECT_EQ(build.exitCode, 0) << build.err;
        if (c.library == Library::Appended) {
            const ProgramRun append = RunProgram(LibraryTool(), {"append", binary, made, "tesserium-mine"}, dir.Path());
            EXPECT_EQ(append.exitCode, 0) << append.err;
            binary = dir / "tesserium-mine";
        }
    }
    if (c.library == Library::Malformed) {
        // Three objects promised, the table runs past the end of the file.
        dir.Write("tesserium.lib", std::string("\x03\x00\x10\x00\x0C\x00\x00\x00", 8));
    }
    if (c.settings) dir.Settings(c.settings);
    std::vector<std::string> args = {"--headless", "--record", "rec"};
    if (c.input) {
        dir.Write("input.txt", c.input);
        args.insert(args.end(), {"--input", "input.txt"});
    }
    args.insert(args.end(), c.args.begin(), c.args.end());
    fs::create_directory(dir / "rec");
    const ProgramRun run = RunProgram(binary, args, dir.Path(), RunOptions{.timeoutMs = 300'000});
    EXPECT_FALSE(run.timedOut);

    Digest pictures;
    int counts[2] = {0, 0};
    const char* const kinds[2] = {"frame", "snapshot"};
    for (int k = 0; k < 2; ++k) {
        counts[k] = CountRecorded(dir / "rec", kinds[k]);
        for (int n = 1; n <= counts[k]; ++n) {
            const std::string path = Recorded(dir / "rec", kinds[k], n);
            const Picture picture = ReadPicture(path);
            EXPECT_FALSE(picture.Empty()) << path;
            pictures.Add(picture.pixels.data(), picture.pixels.size());
            static_assert(sizeof(PaletteEntry) == 3, "the digests take each entry as its three bytes");
            for (const PaletteEntry& entry : picture.palette) pictures.Add(&entry, sizeof entry);
        }
    }
    // Messages name the run's own folder; the digest must not.
    const auto placeless = [&](std::string text) {
        for (size_t at = text.find(dir.Path()); at != std::string::npos; at = text.find(dir.Path()))
            text.replace(at, dir.Path().size(), "DIR");
        return text;
    };
    Digest settings, out, err;
    settings.Add(dir.Exists("tesserium.ini") ? dir.Read("tesserium.ini") : std::string("(none)"));
    out.Add(placeless(run.out));
    err.Add(placeless(run.err));
    std::ostringstream line;
    line << c.name << " exit=" << run.exitCode << " frames=" << counts[0] << " snapshots=" << counts[1]
         << " pictures=" << pictures.Hex() << " settings=" << settings.Hex() << " out=" << out.Hex()
         << " err=" << err.Hex();
    return line.str();
}

std::vector<std::string> GoldenLines()
{
    std::vector<std::string> lines;
    std::ifstream in(GoldenFile);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

std::string NameOf(const std::string& line) { return line.substr(0, line.find(' ')); }

// Puts the line in place of the one of the same run, or at the end.
void WriteGolden(const std::string& line)
{
    std::vector<std::string> lines = GoldenLines();
    const auto same =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return NameOf(l) == NameOf(line); });
    if (same == lines.end()) {
        lines.push_back(line);
    } else {
        *same = line;
    }
    std::ofstream out(GoldenFile, std::ios::trunc);
    out << "# Digests of whole runs (tests/e2e/recordings_test.cpp): name, exit code, recorded\n"
           "# frames and snapshots, and FNV-1a digests of the pictures, the settings file and\n"
           "# the two output streams.\n";
    for (const std::string& l : lines) out << l << "\n";
}

class Recordings : public testing::TestWithParam<RunCase> {};

TEST_P(Recordings, GiveTheSameFramesSettingsAndOutputAsBefore)
{
    const RunCase& c = GetParam();
    const std::string line = RunAndDigest(c);
    if (std::getenv("TESSERIUM_WRITE_RECORDINGS")) {
        WriteGolden(line);
        return;
    }
    const std::vector<std::string> lines = GoldenLines();
    const auto golden =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return NameOf(l) == c.name; });
    ASSERT_NE(golden, lines.end()) << "no digest for " << c.name << " in " << GoldenFile;
    EXPECT_EQ(line, *golden);
}

INSTANTIATE_TEST_SUITE_P(Runs, Recordings, testing::ValuesIn(Cases()), [](const testing::TestParamInfo<RunCase>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
