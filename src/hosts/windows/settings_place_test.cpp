/*
 * Tests the choice of folder with a fake probe in place of the real system, and then the mapping
 * of single paths for a saver whose settings have moved. No file or folder is touched, so the
 * Windows paths are plain text here.
 */
#include "hosts/windows/settings_place.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Both answers are fixed and ignore the path they are asked about, so a case sets each condition
// by one flag.
SaverPlaceProbe Probe(std::string appData, bool writable, bool iniBeside)
{
    return SaverPlaceProbe{std::move(appData), [writable](const std::string&) { return writable; },
                           [iniBeside](const std::string&) { return iniBeside; }};
}

TEST(SaverSettingsPlace, BesideTheSaverWhenWritableOrAlreadyThereElseInTheRoamingData)
{
    struct Case {
        std::string appData;
        bool writable;
        bool iniBeside;
        std::string directory;
    };
    for (const Case& c : {
             // The cases follow the order of the choice: a writable folder, a file already there,
             // the roaming data without and with its trailing slash, and no roaming data at all.
             Case{"C:\\Users\\me\\AppData\\Roaming", true, false, "C:/Windows/System32/"},
             Case{"C:\\Users\\me\\AppData\\Roaming", false, true, "C:/Windows/System32/"},
             Case{"C:\\Users\\me\\AppData\\Roaming", false, false, "C:/Users/me/AppData/Roaming/Tesserium/"},
             Case{"C:/Users/me/AppData/Roaming/", false, false, "C:/Users/me/AppData/Roaming/Tesserium/"},
             Case{"", false, false, "C:/Windows/System32/"},
         }) {
        SCOPED_TRACE(c.appData + (c.writable ? " writable" : "") + (c.iniBeside ? " ini beside" : ""));
        const SaverSettingsPlace place =
            ChooseSaverSettingsPlace("C:/Windows/System32/Tesserium.scr", Probe(c.appData, c.writable, c.iniBeside));
        EXPECT_EQ(place.programDirectory, "C:/Windows/System32/");
        EXPECT_EQ(place.fileName, "Tesserium.ini");
        EXPECT_EQ(place.directory, c.directory);
    }
}

TEST(SaverSettingsPlace, MovesOnlyTheSettingsFileAndItsCompanionInAnyCase)
{
    // The backslashes check that the program's folder is stored with '/', without which none of
    // the paths below would match it.
    const SaverSettingsPlace place = ChooseSaverSettingsPlace("C:\\Windows\\System32\\tesserium.scr",
                                                              Probe("C:\\Users\\me\\AppData\\Roaming", false, false));
    const std::string moved = "C:/Users/me/AppData/Roaming/Tesserium/";
    struct Case {
        std::string path;
        std::string to;
    };
    for (const Case& c : {
             // The name comes back in lower case because the program's path above spells it so.
             Case{"C:/Windows/System32/TESSERIUM.INI", moved + "tesserium.ini"},
             Case{"c:\\windows\\system32\\tesserium.ini", moved + "tesserium.ini"},
             Case{"C:/Windows/System32/tesserium.ini.tmp", moved + "tesserium.ini.tmp"},
             Case{"C:/Windows/System32/TESSERIUM.LIB", "C:/Windows/System32/TESSERIUM.LIB"},
             Case{"C:/Windows/tesserium.ini", "C:/Windows/tesserium.ini"},
             Case{"tesserium.ini", "tesserium.ini"},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(place.Map(c.path), c.to);
    }
    const SaverSettingsPlace beside = ChooseSaverSettingsPlace("D:/saver/tesserium.scr", Probe("C:/x", true, false));
    // With the settings beside the program the path returns untouched, its upper case included.
    EXPECT_EQ(beside.Map("D:/saver/TESSERIUM.INI"), "D:/saver/TESSERIUM.INI");
}

}  // namespace
}  // namespace host
