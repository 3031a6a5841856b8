// make install's tree, staged with DESTDIR under the prefix /usr as a package build stages
// it: the program carries its library, the screen saver daemon's hack is a link that
// reaches the program inside the staged tree too, the daemon's settings form names the
// program; the program and the hack run from any folder with nothing beside them.
#include <gtest/gtest.h>

#include <filesystem>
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
    for (const char* file :
         {"bin/tesserium", "bin/tesserium-lib", "share/man/man6/tesserium.6", "share/man/man1/tesserium-lib.1",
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
