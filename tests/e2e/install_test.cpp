// make install's tree, staged with DESTDIR under the prefix /usr as a package build stages
// it: the program carries its library, the screen saver daemon's hack is a link that
// reaches the program inside the staged tree too, the daemon's settings form names the
// program; the program and the hack run from any folder with nothing beside them, and
// after strip, from the library installed in share/tesserium.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "e2e/run_program.h"

namespace {

namespace fs = std::filesystem;

TEST(Install, TheStagedTreeRunsFromAnyFolder)
{
    const std::string cmake = desktop::Which("cmake");
    if (cmake.empty()) GTEST_SKIP() << "not installed: cmake";
    const ScratchDir stage;
    const ScratchDir elsewhere;
    const std::string build = fs::path(TESSERIUM_BIN).parent_path().parent_path().string();
    RunOptions options;
    options.timeoutMs = 120'000;
    const ProgramRun install =
        RunProgram(desktop::Which("env"), {"DESTDIR=" + stage.Path(), cmake, "--install", build, "--prefix", "/usr"},
                   elsewhere.Path(), options);
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

    const std::string usr = stage / "usr";
    for (const char* file : {"bin/tesserium", "bin/tesserium-lib", "share/tesserium/tesserium.lib",
                             "share/man/man6/tesserium.6", "share/man/man1/tesserium-lib.1",
                             "share/applications/tesserium.desktop", "share/xscreensaver/config/tesserium.xml"}) {
        EXPECT_TRUE(fs::is_regular_file(usr + "/" + file)) << file;
    }
    EXPECT_FALSE(fs::exists(usr + "/bin/tesserium.lib")) << "the library belongs inside the program";

    const std::string hack = usr + "/libexec/xscreensaver/tesserium";
    ASSERT_TRUE(fs::is_symlink(hack));
    EXPECT_TRUE(fs::read_symlink(hack).is_relative()) << fs::read_symlink(hack);
    std::error_code ec;
    EXPECT_EQ(fs::canonical(hack, ec), fs::canonical(usr + "/bin/tesserium"));

    for (const std::string& program : {usr + "/bin/tesserium", hack}) {
        SCOPED_TRACE(program);
        const ProgramRun run = RunProgram(program, {"--headless", "--frames", "5"}, elsewhere.Path(), options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }

    // The program carries its library and reads that one, not the installed copy.
    const std::string installed = usr + "/share/tesserium/tesserium.lib";
    const std::string library = ReadFile(installed);
    std::ofstream(installed, std::ios::binary | std::ios::trunc) << "not a library";
    ProgramRun run = RunProgram(usr + "/bin/tesserium", {"--headless", "--frames", "5"}, elsewhere.Path(), options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::ofstream(installed, std::ios::binary | std::ios::trunc) << library;

    // A packager's strip takes the appended library away: the stripped program, in a tree
    // moved elsewhere, reads the installed copy from ../share/tesserium.
    const std::string strip = desktop::Which("strip");
    if (strip.empty()) {
        std::cout << "[  SKIPPED ] the stripped program: strip is not installed\n";
    } else {
        const ProgramRun stripped = RunProgram(strip, {usr + "/bin/tesserium"}, elsewhere.Path());
        ASSERT_EQ(stripped.exitCode, 0) << stripped.err;
        const std::string moved = stage / "opt/tesserium";
        fs::create_directories(stage / "opt");
        fs::rename(usr, moved);
        for (const std::string& program : {moved + "/bin/tesserium", moved + "/libexec/xscreensaver/tesserium"}) {
            SCOPED_TRACE(program);
            run = RunProgram(program, {"--headless", "--frames", "5"}, elsewhere.Path(), options);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
        }
        std::ofstream(moved + "/share/tesserium/tesserium.lib", std::ios::binary | std::ios::trunc) << "not a library";
        run = RunProgram(moved + "/bin/tesserium", {"--headless", "--frames", "5"}, elsewhere.Path(), options);
        EXPECT_EQ(run.exitCode, 2) << "the stripped program did not read the installed copy";
        fs::rename(moved, usr);
    }

    // xscreensaver-settings pairs the form with the programs: line by the program's name,
    // and a form it cannot parse it leaves out.
    if (desktop::Which("xmllint").empty()) {
        std::cout << "[  SKIPPED ] the settings form: xmllint is not installed (make test installs it)\n";
        return;
    }
    const std::string form = usr + "/share/xscreensaver/config/tesserium.xml";
    struct Case {
        const char* path;
        const char* value;
    };
    for (const Case c :
         {Case{"string(/screensaver/@name)", "tesserium"}, Case{"string(/screensaver/command/@arg)", "--root"},
          Case{"count(/screensaver/*[not(self::command or self::_description)])", "0"}}) {
        ProgramRun query = RunProgram(desktop::Which("xmllint"), {"--xpath", c.path, form}, elsewhere.Path());
        EXPECT_EQ(query.exitCode, 0) << query.err;
        if (!query.out.empty() && query.out.back() == '\n') query.out.pop_back();
        EXPECT_EQ(query.out, c.value) << c.path;
    }
}

}  // namespace
