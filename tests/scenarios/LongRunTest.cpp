// A user who keeps the program open all day: whatever a round of work takes, closing its documents gives
// back.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "NoiseTIFF.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// The figures of a "resources NAME" line of the output.
std::map<std::string, long long> Figures(const std::string& output, const std::string& name) {
    std::map<std::string, long long> figures;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != name) continue;
        while (words >> word)
            if (const size_t equals = word.find('='); equals != word.npos)
                figures[word.substr(0, equals)] = std::stoll(word.substr(equals + 1));
    }
    return figures;
}

// Every format and a set of plates; a filter undone and redone, a copy pasted into a new image, a print to a
// file, dialogs cancelled and a save. The first round sets up what is made once, such as the helper threads;
// after it, a round must leave all as it found it: the tile store's pages and budget, the scratch files, the
// open files, the windows, menus and widgets.
TEST(LongRun, ARoundOfWorkOnEveryFormatGivesBackWhatItTook) {
    Scenario s;
    std::ofstream(s.Path("noise.tif"), std::ios::binary) << NoiseTIFF(300, 200, 3);
    ASSERT_TRUE(s.Run(R"(open noise.tif
        menu 'RGB Color'
        menu 'Save As'
        file rgb.kvd
        menu 'Save As'
        file rgb.eps
        press ok
        menu 'CMYK Color'
        menu 'Save As'
        file cmyk.tif
        press ok
        menu 'Save As'
        file dcs.eps
        set dcs 4
        press ok
        menu Close)"));

    std::string round;
    for (const char* name : {"noise.tif", "rgb.kvd", "rgb.eps", "cmyk.tif", "dcs.eps"}) {
        round += "open " + std::string(name) + R"(
            menu -25603
            press ok
            menu 101
            menu 101
            menu 101
            menu Invert
            menu All
            menu 104
            menu New
            press ok
            menu 105
            menu Close
            answer no
            menu Levels
            press cncl
            menu 'Unsharp Mask'
            press cncl
            menu Open
            answer cancel
            menu Print
            press ok
            file out.ps
            menu 'Save As'
            file again.kvd
            menu Close
        )";
    }
    const std::vector<std::string> options{"--set",        "PRINTERKIND=1", "--set",
                                           "PAPER=Letter", "--set",         "APPLICATIONMEMORY=6000"};
    // A replaced file's old version is let go by a thread of its own, a moment later.
    ASSERT_TRUE(s.Run(
        round + "wait 1000 \n resources first \n" + round + round + round + "wait 1000 \n resources last",
        options));
    const std::map<std::string, long long> first = Figures(s.output, "first"),
                                           last = Figures(s.output, "last");
    ASSERT_FALSE(first.empty()) << s.output;
    for (const char* figure : {"pages", "memory", "free", "scratch", "windows", "menus", "widgets"})
        EXPECT_EQ(last.at(figure), first.at(figure)) << figure;
    EXPECT_LE(last.at("files"), first.at("files"));
}

// Closing an image gives back the scratch space beyond the pages of the images that stay open, so that a
// large image closed early in the day does not keep its room on the disk until the last one closes.
TEST(LongRun, ClosingAnImageGivesBackItsScratchSpace) {
    Scenario s;
    ASSERT_TRUE(s.Run(R"(menu New
        set colU 1
        set rowU 1
        set cols 1500
        set rows 1000
        set mode 3
        press ok
        menu -25857
        press ok
        menu New
        press ok
        menu -25857
        press ok
        resources both
        menu Close
        answer no
        resources one
        menu Close
        answer no
        resources none)",
                      {"--set", "APPLICATIONMEMORY=6000"}));
    const std::map<std::string, long long> both = Figures(s.output, "both"), one = Figures(s.output, "one");
    ASSERT_GT(both.at("scratch"), 0) << s.output;
    EXPECT_LE(one.at("scratch"), both.at("scratch") / 2);
    EXPECT_EQ(Figures(s.output, "none").at("scratch"), 0);
}

// Also when the image that stays was opened after the large one, and so lies beyond it in the scratch files:
// its few pages move down into the room that the large one leaves.
TEST(LongRun, ClosingALargeImageGivesBackItsScratchSpaceBeforeASmallerOneOpenedLater) {
    Scenario s;
    const std::string newImage = "menu New \n set colU 1 \n set rowU 1 \n set mode 3 \n";
    ASSERT_TRUE(s.Run(newImage + "set cols 3000 \n set rows 2000 \n press ok \n menu -25857 \n press ok \n" +
                          newImage +
                          "set cols 300 \n set rows 200 \n press ok \n menu -25857 \n press ok \n" +
                          R"(dump small.pam
                          resources both
                          key tab ctrl
                          expect title Untitled-1
                          menu Close
                          answer no
                          resources small
                          dump kept.pam)",
                      {"--set", "APPLICATIONMEMORY=6000"}));
    const std::map<std::string, long long> both = Figures(s.output, "both"),
                                           small = Figures(s.output, "small");
    ASSERT_GT(both.at("scratch"), 0) << s.output;
    EXPECT_LE(small.at("scratch"), both.at("scratch") / 20);
    EXPECT_TRUE(s.Dump("kept.pam") == s.Dump("small.pam"));
}

}  // namespace
}  // namespace kv
