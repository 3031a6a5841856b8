/*
 * Checks that a path splits into directory, name and extension globals, and that joining the three
 * gives the path back unchanged. Each case overwrites the results of the one before, and the reset
 * at the end empties them.
 */
#include "runtime/program_path.h"

#include <gtest/gtest.h>

#include <string>

TEST(SplitProgramPath, SplitsAtTheLastSlashAndTheFirstDotOfTheName)
{
    struct Case {
        std::string path, dir, name, ext;
    };
    const std::string longDir = "/" + std::string(300, 'd') + "/";
    for (const Case& c : {
             Case{"/opt/show/tesserium", "/opt/show/", "tesserium", ""},
             Case{"/opt/show/demo.exe", "/opt/show/", "demo", ".exe"},
             Case{"/opt/show/demo.tar.gz", "/opt/show/", "demo", ".tar.gz"},
             Case{"/home/a.b/tesserium", "/home/a.b/", "tesserium", ""},
             Case{"/.hidden", "/", "", ".hidden"},
             Case{"tesserium", "", "tesserium", ""},
             Case{"/opt/", "/opt/", "", ""},
             Case{"", "", "", ""},
             // Never cut: a directory and a name far past the DOS limits stay whole.
             Case{longDir + std::string(40, 'n') + ".extension", longDir, std::string(40, 'n'), ".extension"},
         }) {
        SCOPED_TRACE(c.path);
        SplitProgramPath(c.path);
        EXPECT_EQ(ProgramDir, c.dir);
        EXPECT_EQ(ProgramName, c.name);
        EXPECT_EQ(ProgramExt, c.ext);
        EXPECT_EQ(ProgramDir + ProgramName + ProgramExt, c.path);
    }
    // The long case ran last, so all three strings hold text here and the reset has something to
    // clear.
    ResetProgramPathState();
    EXPECT_EQ(ProgramDir + ProgramName + ProgramExt, "");
}
