/*
 * Runs the tool's commands in-process through tool::RunTool, with string streams in place of the
 * terminal, and compares exit codes, messages and the files written. Most tests first build a
 * small library in a scratch folder, then hand it to later commands such as check, list, append or
 * extract, so the steps within a test depend on their order. Failure cases also look at the folder
 * afterwards: an existing output must keep its bytes and no temporary file may remain. Where a
 * whole message is compared with EXPECT_EQ, its wording is part of what is tested.
 */
#include "tools/commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// GoogleTest makes a new fixture object for each test, so the folder and both streams are fresh
// and no test can lean on files another one wrote.
class ToolTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_ / name; }
    // Empties both streams first, so Out() and Err() hold the text of the latest run alone. Read
    // them before the next Run; the exact comparisons below would fail if output piled up.
    int Run(const std::vector<std::string>& args)
    {
        out_.str("");
        err_.str("");
        return tool::RunTool(args, out_, err_);
    }
    std::string Out() const { return out_.str(); }
    std::string Err() const { return err_.str(); }
    // Recognises temporary files by ".tmp-" anywhere in the name. If the tool named them
    // differently, the checks for an empty result would pass without testing anything, so the two
    // must change together.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const std::string& name : dir_.Entries()) {
            if (name.find(".tmp-") != std::string::npos) names.push_back(name);
        }
        return names;
    }

    ScratchDir dir_;
    std::ostringstream out_, err_;
};

TEST_F(ToolTest, BuildListCheck)
{
    dir_.Write("cloud.xyz", "0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n");
    dir_.Write("tri.obj", "v 0 0 0\nv 4 0 0\nv 0 3 0\nf 1 2 3\n");
    // Options belong to the item before them: 500 points for the cube, an empty name for the
    // cloud, a name and 64 points for the triangle. Both spellings are used, "--points 500" and
    // "--points=64". MaxPoints becomes the largest count, here 500.
    ASSERT_EQ(Run({"build", Path("my.lib"), "shape:cube", "--points", "500", Path("cloud.xyz"), "--name", "",
                   Path("tri.obj"), "--name=Triangle", "--points=64"}),
              tool::Done)
        << Err();
    EXPECT_EQ(Out(), Path("my.lib") + ": 3 objects, MaxPoints 500, " + std::to_string(fs::file_size(Path("my.lib"))) +
                         " bytes\n");
    ASSERT_EQ(Run({"list", Path("my.lib")}), tool::Done) << Err();
    EXPECT_NE(Out().find("ObjectCount 3, MaxPoints 500"), std::string::npos) << Out();
    EXPECT_NE(Out().find("Cube"), std::string::npos);
    EXPECT_NE(Out().find("(unnamed)"), std::string::npos);
    EXPECT_NE(Out().find("Triangle"), std::string::npos);
    // The cube's corners are its farthest points: 30,000 / sqrt(3) on each axis.
    EXPECT_NE(Out().find("x -17321..17321"), std::string::npos) << Out();
    // Three objects, but a MaxPoints of 500 is fine; all names drawable.
    EXPECT_EQ(Run({"check", Path("my.lib")}), tool::Done) << Out();
    // The whole output is compared, so this also shows that a sound library with drawable, narrow
    // names gets no warning lines before the verdict.
    EXPECT_EQ(Out(), Path("my.lib") + ": sound: 3 objects, MaxPoints 500\n");
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ToolTest, CheckNamesEveryFindingAndEndsWithOne)
{
    ASSERT_EQ(Run({"build", Path("two.lib"), "shape:tetrahedron", "--points", "30", "shape:helix", "--points", "20"}),
              0)
        << Err();
    // Both findings must appear in one run: check goes on after the first one. The header's 30 is
    // the larger of the two counts, 30 and 20, and is below the 40 that explosions need.
    EXPECT_EQ(Run({"check", Path("two.lib")}), tool::BadInput);
    EXPECT_EQ(Out(), Path("two.lib") + ": the library holds 2 objects; the show needs at least 3\n" + Path("two.lib") +
                         ": the header allows 30 points per object; explosions need at least 40\n");

    std::string bytes = dir_.Read("two.lib");
    // MaxPoints sits at offset 2 as two bytes, low byte first, so 10 and 0 read as 10. The records
    // themselves stay untouched and now exceed their own header.
    bytes[2] = 10;  // MaxPoints 10: both records too large
    bytes[3] = 0;
    dir_.Write("bad.lib", bytes);
    EXPECT_EQ(Run({"check", Path("bad.lib")}), tool::BadInput);
    // Searched for rather than compared whole, because this library still has just two objects and
    // so other findings may stand beside these.
    EXPECT_NE(Out().find("object 0 has 30 points, more than the 10 the header allows"), std::string::npos) << Out();
    EXPECT_NE(Out().find("object 1 has 20 points, more than the 10 the header allows"), std::string::npos) << Out();
}

// A name wider than the information line's name field is a warning: the library stays
// sound. The field is 100 pixels: "Enneper Surface" fits exactly, one more letter does not.
TEST_F(ToolTest, CheckWarnsOfNamesWiderThanTheInformationLineShows)
{
    ASSERT_EQ(Run({"build", Path("wide.lib"), "shape:cube", "--name", "Enneper Surface", "shape:helix", "--name",
                   "Enneper Surfaces", "shape:star", "--name", "Figure-Eight Knot"}),
              tool::Done)
        << Err();
    EXPECT_EQ(Run({"check", Path("wide.lib")}), tool::Done);
    // Object 0 is exactly 100 pixels wide and must draw no warning; the extra "s" of object 1 adds
    // 6. Width is measured, not letters counted: the 17 characters of object 2 take 105 pixels,
    // the 16 of object 1 take 106.
    EXPECT_EQ(Out(), Path("wide.lib") +
                         ": warning: object 1's name \"Enneper Surfaces\" is 106 pixels wide; the information line "
                         "shows 100 of it and cuts the rest\n" +
                         Path("wide.lib") +
                         ": warning: object 2's name \"Figure-Eight Knot\" is 105 pixels wide; the information line "
                         "shows 100 of it and cuts the rest\n" +
                         Path("wide.lib") + ": sound: 3 objects, MaxPoints 1500\n");
}

TEST_F(ToolTest, BuildSaysWhichPlyHeaderLinesItSkipped)
{
    dir_.Write("tri.ply",
               "ply\nformat ascii 1.0\nCreated by Blender3D 2.47\nelement vertex 3\nproperty float x\n"
               "property float y\nproperty float z\nelement face 1\nproperty list uchar int vertex_indices\n"
               "end_header\n0 0 0\n4 0 0\n0 3 0\n3 0 1 2\n");
    // A build of one object succeeds although check asks for at least three; the minimum is a
    // matter for check, not for build.
    ASSERT_EQ(Run({"build", Path("tri.lib"), Path("tri.ply"), "--points", "50"}), tool::Done) << Err();
    // The line number counts from the "ply" line as 1. The warning goes to the error stream and
    // leaves the exit code at Done.
    EXPECT_EQ(Err(), "tesserium-lib: warning: " + Path("tri.ply") +
                         ": line 3: skipped the header line 'Created by Blender3D 2.47', which is not one of PLY's\n");
}

TEST_F(ToolTest, RefusesBadItemsAndWritesNothing)
{
    dir_.Write("old.lib", "keep me");
    dir_.Write("nan.csv", "1,2,3\n4,nan,6\n");
    dir_.Write("flat.stl",
               "solid f\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 1 1\nvertex 2 2 2\nendloop\n"
               "endfacet\nendsolid f\n");
    dir_.Write("few.xyz", "1 2 3\n4 5 6\n");
    dir_.Write("same.xyz", "1 2 3\n1 2 3\n");
    struct Case {
        std::vector<std::string> items;
        std::string message;
    };
    // The literals with \xb6 are split because a hex escape takes in all hex digits that follow,
    // and the "b" of "bius" is one. Code 195 is 0xC3, the first UTF-8 byte of the accented letter,
    // at position 2 counted from 1. The last case fits 6 bytes a point plus 3 and the name: 6 *
    // 10921 + 3 + 6 = 65535 fills a record, while 10922 points would need 65541.
    const std::vector<Case> cases = {
        {{Path("nan.csv")}, Path("nan.csv") + ": line 2: coordinate 'nan' is not a finite number"},
        {{Path("flat.stl")}, Path("flat.stl") + ": the mesh has no area"},
        {{Path("missing.ply")}, Path("missing.ply") + ": cannot be opened: No such file or directory"},
        {{Path("few.xyz"), "--points", "3"}, Path("few.xyz") + ": holds 2 points; --points 3 asks for more"},
        {{Path("same.xyz")}, Path("same.xyz") + ": all its points lie at one place"},
        {{"shape:nothing"}, "shape:nothing: no such built-in shape (tesserium-lib shapes lists them)"},
        {{"shape:sphere", "--name",
          "M\xc3\xb6"
          "bius"},
         "shape:sphere: the name \"M\xc3\xb6"
         "bius\" has character code 195 at position 2, which the program's font does "
         "not draw (use plain ASCII, e.g. \"Moebius\" for an accented letter)"},
        {{"shape:sphere", "--name", std::string(256, 'n')},
         "shape:sphere: the name \"" + std::string(256, 'n') + "\" is 256 characters long; a name holds at most 255"},
        {{"shape:sphere", "--points", "10922"},
         "shape:sphere: 10922 points do not fit one record with a name of 6 characters; at most 10921"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A good item comes first, so the build has already accepted something when it meets the
        // bad one. The output file must survive even then.
        std::vector<std::string> args = {"build", Path("old.lib"), "shape:cube"};
        args.insert(args.end(), c.items.begin(), c.items.end());
        EXPECT_EQ(Run(args), tool::BadInput);
        EXPECT_EQ(Err(), "tesserium-lib: " + c.message + "\n");
        EXPECT_EQ(dir_.Read("old.lib"), "keep me");
        EXPECT_TRUE(Leftovers().empty());
    }
}

// What is not a regular file is refused unread: a FIFO nobody writes cannot hold the tool
// up, nor /dev/zero fill its memory; a library too large for the show is not read at all.
TEST_F(ToolTest, RefusesWhatIsNoRegularFileAndALibraryTooLargeForTheShow)
{
    dir_.Write("old.lib", "keep me");
    fs::create_directory(dir_ / "d.ply");
    // Opening a FIFO for reading normally blocks until a writer appears, so a tool that opened it
    // plainly would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.xyz").c_str(), 0600), 0);
    // The link has a model file's extension and leads to a device that never ends, so the refusal
    // has to come from the kind of file it leads to, not from its name or from reading it.
    fs::create_symlink("/dev/zero", dir_ / "zero.xyz");
    struct Case {
        std::string item;
        std::string message;
    };
    for (const Case& c : {
             Case{Path("d.ply"), Path("d.ply") + ": is a folder, not a model file"},
             Case{Path("pipe.xyz"), Path("pipe.xyz") + ": is not a regular file, so it cannot be a model file"},
             Case{Path("zero.xyz"), Path("zero.xyz") + ": is not a regular file, so it cannot be a model file"},
         }) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(Run({"build", Path("old.lib"), "shape:cube", c.item}), tool::BadInput);
        EXPECT_EQ(Err(), "tesserium-lib: " + c.message + "\n");
        EXPECT_EQ(dir_.Read("old.lib"), "keep me");
        EXPECT_TRUE(Leftovers().empty());
    }

    ASSERT_EQ(Run({"build", Path("big.lib"), "shape:cube", "shape:torus", "shape:helix"}), 0) << Err();
    // 1 << 31 is 2147483648, one byte more than the limit. The shift is done in uintmax_t because
    // the value does not fit a 32-bit int. The front of the file is still a proper library, so
    // size alone is the reason to refuse it.
    fs::resize_file(Path("big.lib"), uintmax_t{1} << 31);  // sparse: nothing of it is ever stored
    for (const char* command : {"check", "list"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Run({command, Path("big.lib")}), tool::BadInput);
        EXPECT_EQ(Err(), "tesserium-lib: " + Path("big.lib") +
                             ": holds 2147483648 bytes, more than a library may (at most 2147483647)\n");
    }
    // The same FIFO given as a library: the file-type check applies to this reader too, with its
    // own wording.
    EXPECT_EQ(Run({"check", Path("pipe.xyz")}), tool::BadInput);
    EXPECT_EQ(Err(), "tesserium-lib: " + Path("pipe.xyz") + ": is not a regular file, so it cannot be a library\n");
}

TEST_F(ToolTest, TheLargestRecords)
{
    ASSERT_EQ(Run({"build", Path("big.lib"), "shape:sunflower", "shape:spiral-galaxy", "--name", "G", "shape:sphere"}),
              0)
        << Err();
    ASSERT_EQ(Run({"list", Path("big.lib")}), 0);
    EXPECT_NE(Out().find("MaxPoints 10922"), std::string::npos);
    // The sunflower is the unnamed object here; the other two carry names. The spaces are part of
    // the match, so a change to the column widths of list breaks this line.
    EXPECT_NE(Out().find("(unnamed)                 10922"), std::string::npos) << Out();
    EXPECT_NE(Out().find("65535"), std::string::npos) << "the unnamed 10,922 points fill a record";
    // One letter of name is enough to overflow: 6 * 10922 + 3 + 1 = 65536, one byte past the 65535
    // a record holds.
    EXPECT_EQ(Run({"build", Path("big.lib"), "shape:sunflower", "--name", "S", "--points", "10922"}), tool::BadInput);
}

TEST_F(ToolTest, AppendAndExtractByTheLoadImage)
{
    // An MZ program of 40,320 bytes: 79 pages, 384 bytes in the last one.
    std::string exe = "MZ";
    // Bytes 2 and 3 give 0x0180 = 384 bytes in the last page, bytes 4 and 5 give 0x004F = 79 pages
    // of 512: 78 * 512 + 384 = 40320. They are added one at a time because a zero byte inside a
    // string literal would end it early.
    exe += '\x80';
    exe += '\x01';
    exe += '\x4f';
    exe += '\x00';
    // The file ends exactly where its header says the load image ends. Bytes beyond that point
    // would be taken for something appended.
    exe.resize(40320, '\x90');
    dir_.Write("DEMO.EXE", exe);
    ::chmod(Path("DEMO.EXE").c_str(), 0755);
    ASSERT_EQ(Run({"build", Path("a.lib"), "shape:cube", "shape:torus", "shape:star"}), 0) << Err();
    ASSERT_EQ(Run({"append", Path("DEMO.EXE"), Path("a.lib"), Path("OUT.EXE")}), tool::Done) << Err();
    // The library follows the image directly, with no padding, and the program's own bytes, header
    // included, stay as they were.
    EXPECT_EQ(dir_.Read("OUT.EXE"), exe + dir_.Read("a.lib"));
    // The input was made executable above; the output has to take that over, or the joined program
    // could not be started.
    EXPECT_EQ(fs::status(Path("OUT.EXE")).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    ASSERT_EQ(Run({"extract", Path("OUT.EXE"), Path("back.lib")}), tool::Done) << Err();
    EXPECT_EQ(dir_.Read("back.lib"), dir_.Read("a.lib"));
    ASSERT_EQ(Run({"list", Path("OUT.EXE")}), tool::Done);
    EXPECT_NE(Out().find("appended to an MZ executable at offset 40320"), std::string::npos) << Out();

    // A second library goes in only with --replace, and then in the first one's place.
    ASSERT_EQ(Run({"build", Path("b.lib"), "shape:sphere", "shape:cone", "shape:heart", "shape:atom"}), 0);
    EXPECT_EQ(Run({"append", Path("OUT.EXE"), Path("b.lib"), Path("OUT2.EXE")}), tool::BadInput);
    EXPECT_NE(Err().find("already carries"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("OUT2.EXE")));
    ASSERT_EQ(Run({"append", "--replace", Path("OUT.EXE"), Path("b.lib"), Path("OUT2.EXE")}), tool::Done) << Err();
    // Compared with the bare program plus the new library, which proves that the first library is
    // gone and not merely followed by the second.
    EXPECT_EQ(dir_.Read("OUT2.EXE"), exe + dir_.Read("b.lib"));

    EXPECT_EQ(Run({"extract", Path("DEMO.EXE"), Path("none.lib")}), tool::BadInput);
    EXPECT_NE(Err().find("carries no library"), std::string::npos);
    // A program without a library cannot serve as the LIB argument, even though LIB may be an
    // executable.
    EXPECT_EQ(Run({"append", Path("DEMO.EXE"), Path("DEMO.EXE"), Path("X.EXE")}), tool::BadInput) << "not a library";
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ToolTest, HelpAndVersion)
{
    struct Case {
        std::vector<std::string> args;
        std::string out;  // the start of what it prints
    };
    for (const Case& c : {
             Case{{"help"}, "usage: tesserium-lib COMMAND ...\n"},
             Case{{"--help"}, "usage: tesserium-lib COMMAND ...\n"},
             Case{{"--version"}, "tesserium-lib 2.1.0\n"},
             Case{{"help", "list"}, "usage: tesserium-lib list LIB\n  the header and one line per object\n"},
             Case{{"list", "--help"}, "usage: tesserium-lib list LIB\n  the header and one line per object\n"},
             Case{{"render", "--help"}, "usage: tesserium-lib render LIB INDEX|all OUT.png [--angles X Y Z]\n"},
             Case{{"help", "build"}, "usage: tesserium-lib build OUT ITEM [--name TEXT] [--points N]"},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(Run(c.args), tool::Done);
        // Only the start is compared, so the rest of a help text can be reworded freely. Help that
        // was asked for goes to the output stream, and the error stream must stay empty.
        EXPECT_EQ(Out().substr(0, c.out.size()), c.out);
        EXPECT_EQ(Err(), "");
    }
    // Every command has its own help.
    for (const std::string command : {"build", "list", "check", "append", "extract", "render", "shapes"}) {
        EXPECT_EQ(Run({"help", command}), tool::Done);
        // Position 0 means the text starts with the usage line, not just that it contains it.
        EXPECT_EQ(Out().find("usage: tesserium-lib " + command), 0u) << Out();
    }
}

TEST_F(ToolTest, ABadCommandLineGivesTheUsage)
{
    // These are refused by their form, with code 2 and the usage on the error stream. An option
    // before any item and a count of 0 belong here, whereas a count too large for its record is
    // bad input, code 1. The files "a" and "b" do not exist, yet the missing third argument
    // decides.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"frobnicate"},
                                               {"build", Path("x.lib")},
                                               {"build", Path("x.lib"), "--name", "x"},
                                               {"build", Path("x.lib"), "shape:cube", "--points", "0"},
                                               {"list"},
                                               {"append", "a", "b"},
                                               {"help", "frobnicate"},
                                               {"help", "list", "check"},
                                               {"--version", "x"}}) {
        EXPECT_EQ(Run(args), tool::BadCommandLine);
        EXPECT_NE(Err().find("usage: tesserium-lib"), std::string::npos);
    }
}

}  // namespace
