/*
 * Tests which folder is chosen for the library, and that the file system built on that choice
 * opens the right file. The first test answers from made-up folder lists, so none of its folders
 * need exist. The second lays out a small installed tree in a scratch folder and reads it through
 * the real POSIX files.
 */
#include "hosts/posix/installed_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

using host::PlaceProbe;

// The lambda keeps its own copy of the map, so the probe may outlive the argument. A folder is
// found only when spelt exactly as its key, trailing slash included; any other lists as empty.
PlaceProbe ProbeOf(const std::map<std::string, std::vector<std::string>>& folders)
{
    PlaceProbe probe;
    probe.entries = [folders](const std::string& directory) {
        const auto found = folders.find(directory);
        return found == folders.end() ? std::vector<std::string>() : found->second;
    };
    return probe;
}

TEST(LibraryDirectory, TheInstalledCopyOnlyWhenTheProgramHasNoLibraryOfItsOwn)
{
    const std::string bin = "/opt/t/usr/bin/";
    const std::string share = "/opt/t/usr/share/tesserium/";
    struct Case {
        const char* what;
        std::string program;
        bool appended;
        std::map<std::string, std::vector<std::string>> folders;
        std::string expected;
    };
    for (const Case& c : {
             // Finding no library is no error: the answer falls back to bin. The program show.x
             // looks for show.lib, so its extension is dropped, and SHOW.lib matches because case
             // is ignored. A bare program name has an empty folder, so the installed folder stays
             // relative.
             Case{"a stripped program", bin + "tesserium", false, {{share, {"tesserium.lib"}}}, share},
             Case{"a library beside it",
                  bin + "tesserium",
                  false,
                  {{bin, {"TESSERIUM.LIB"}}, {share, {"tesserium.lib"}}},
                  bin},
             Case{"a library appended", bin + "tesserium", true, {{share, {"tesserium.lib"}}}, bin},
             Case{"no installed copy", bin + "tesserium", false, {{share, {"other.lib"}}}, bin},
             Case{"named after the program", bin + "show.x", false, {{share, {"SHOW.lib", "tesserium.lib"}}}, share},
             Case{"another program's copy", bin + "show", false, {{share, {"tesserium.lib"}}}, bin},
             Case{"a bare name",
                  "tesserium",
                  false,
                  {{"../share/tesserium/", {"tesserium.lib"}}},
                  "../share/tesserium/"},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host::LibraryDirectory(c.program, c.appended, ProbeOf(c.folders)), c.expected);
    }
}

TEST(LibraryFilesFor, OpensTheInstalledCopyUnderTheProgramsName)
{
    const ScratchDir root;
    std::filesystem::create_directories(root / "usr/share/tesserium");
    std::filesystem::create_directories(root / "usr/bin");
    // The library lies only in share and the settings only in bin, so the content read tells which
    // folder served each name.
    root.Write("usr/share/tesserium/tesserium.lib", "installed");
    root.Write("usr/bin/tesserium.ini", "settings");
    const std::string bin = root.Path() + "/usr/bin/";
    host::RedirectedFiles files = host::LibraryFilesFor(bin + "tesserium", false, host::PosixFiles());
    // The library is asked for in bin and in capitals, though it lies in share in lower case, so
    // both the redirection and the search for the real spelling must work. The settings must pass
    // through unmoved.
    for (const auto& [name, content] : {std::pair<std::string, std::string>{"TESSERIUM.LIB", "installed"},
                                        std::pair<std::string, std::string>{"tesserium.ini", "settings"}}) {
        SCOPED_TRACE(name);
        host::FileError error = host::FileError::None;
        const int fd = files.Open(bin + name, host::HostFiles::Mode::Read, error);
        ASSERT_GE(fd, 0);
        std::string read(64, '\0');
        // Cut to the count that Read returned, or the zero bytes left in the buffer would spoil
        // the comparison.
        read.resize(static_cast<size_t>(files.Read(fd, read.data(), 64, error)));
        EXPECT_EQ(read, content);
        files.Close(fd);
    }
}

}  // namespace
