#include <map>
#include <sstream>
#include <string>

#include "framework/core/Streams.h"
#include "print/Ghostscript.h"
#include "print/Screens.h"
#include "support/TestImages.h"

namespace kv {
namespace {

// The scenarios run in another process. This one only reads the rendered pages.
using PrintDialogsTest = ImageTest;

const std::vector<std::string> kPostScriptFile{"--set", "PRINTERKIND=1", "--set", "PAPER=Letter"};
const std::string kNewImage = "menu New \n press ok \n";

TEST_F(PrintDialogsTest, PageSetupIsCancelledUndoneAndSavedAsAWhole) {
    const std::string change = R"(menu "Page Setup"
        set crop 1
        set orie 2
        press capt
        set text Words
        press ok
        press bord
        set widT 10.01
        press ok
        answer ok
        set widT 10
        press ok
        press tran
        set perG 12.5
        press ok
        press scrn
        set freq 85
        press ok
    )";
    const auto expect = [](bool changed) {
        return std::string("\n menu \"Page Setup\" \n expect item crop ") + (changed ? "1" : "0") +
               "\n press capt \n expect item text " + (changed ? "Words" : "''") +
               "\n press cncl \n press tran \n expect item perG " + (changed ? "12.5" : "''") +
               "\n press cncl \n press cncl \n";
    };
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + change + "press cncl" + expect(false) + change + "press ok" +
                                 expect(true) + "menu 'Undo Page Setup'" + expect(false) +
                                 R"(menu "Redo Page Setup"
        menu "Save As"
        file a.kvd
        menu "Save As"
        file a.tif
        press ok)",
                             kPostScriptFile));
    for (const std::string name : {"a.kvd", "a.tif"})
        EXPECT_TRUE(scenario.Run("open " + name + expect(true)));
}

// A copy in another format, a page set-up left as it was and a print change nothing that closing must save;
// a page set-up that changes does.
TEST_F(PrintDialogsTest, OnlyARealChangeToThePageSetUpAsksToSaveAtClosing) {
    const std::string copyAndPrint = R"(
        menu "Save As"
        file copy.eps
        press ok
        menu "Page Setup"
        press ok
        menu Print
        press ok
        file out.ps
    )";
    EXPECT_TRUE(Scenario().Run(kNewImage + "menu 'Save As' \n file a.tif \n press ok" + copyAndPrint +
                                   "menu Close \n menu New \n press ok",
                               kPostScriptFile));
    EXPECT_TRUE(Scenario().Run(kNewImage + "menu 'Save As' \n file a.tif \n press ok" + copyAndPrint +
                                   "menu 'Page Setup' \n set crop 1 \n press ok \n menu Close \n"
                                   "expect alert copy.eps \n answer cancel",
                               kPostScriptFile));
}

// A bitmap cannot be interpolated: it shows the choice cleared, and keeps it for when it is gray again.
TEST_F(PrintDialogsTest, InterpolationIsOffForABitmapAndComesBackWithTheGrays) {
    EXPECT_TRUE(Scenario().Run(R"(menu New
        set mode 2
        press ok
        menu "Page Setup"
        set intp 1
        press ok
        menu Bitmap
        press ok
        menu "Page Setup"
        expect item intp 0
        press ok
        menu Grayscale
        press ok
        menu "Page Setup"
        expect item intp 1
        press cncl)",
                               kPostScriptFile));
}

TEST_F(PrintDialogsTest, PrintChecksAsksAndWritesTheChosenPages) {
    Scenario scenario;
    WriteWholeFile(scenario.Path("a.eps"),
                   "%%BoundingBox: 0 0 600 600\n%ImageData: 1 1 8 4 0 1 2 \"go\"\ngo\n10 20 30 40");
    ASSERT_TRUE(scenario.Run(R"(open a.eps
        menu Print
        expect alert "larger than the printable area"
        expect alert "make its width and height smaller in Image Size, or choose a larger paper or Landscape in Page Setup"
        answer ok
        set seps 1
        press ok
        answer cancel
        menu Print
        answer ok
        expect item seps 0
        press setp
        set papr 3
        press ok
        set seps 1
        set from 3
        set to 2
        press ok
        file out.ps
        menu Print
        expect item seps 1
        set from 5
        press ok
        file none.ps
        expect alert "nothing was printed"
        answer ok)",
                             kPostScriptFile));
    const std::vector<PamImage> pages = RenderPages(scenario.Path("out.ps"), kGrayDevice);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].At(396, 612), 255 - 0x20);
    EXPECT_EQ(pages[1].At(396, 612), 255 - 0x30);
}

// The print dialog of an image comes up over the palettes, which stay where the user left them.
TEST_F(PrintDialogsTest, ThePalettesStayShownWhileAnImageIsPrinted) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(mark before
        choices
        menu Print
        mark during
        choices
        press cncl
        mark after
        choices)"));
    // The items of the palettes' menus that each of the three lists offers.
    std::map<std::string, int> paletteItems;
    std::istringstream lines(scenario.output);
    std::string when;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("menu ")) when = line.substr(0, line.find(' '));
        if (line.starts_with("menu ") && !line.starts_with("menu bar ")) ++paletteItems[when];
    }
    EXPECT_GT(paletteItems["before"], 0);
    EXPECT_EQ(paletteItems["during"], paletteItems["before"]);
    EXPECT_EQ(paletteItems["after"], paletteItems["before"]);
}

// A caption of one line is centred under the image, also when Enter was pressed after it.
TEST_F(PrintDialogsTest, ACaptionEndedWithEnterStaysCentred) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(menu "Page Setup"
        press capt
        type "A caption"
        key enter
        press ok
        press ok
        menu Print
        press ok
        file out.ps
        menu "Page Setup"
        press capt
        expect item text "A caption"
        press cncl
        press cncl)",
                             kPostScriptFile));
    // The image is white: what is black is the caption.
    const PamImage page = RenderPages(scenario.Path("out.ps"), kGrayDevice).at(0);
    int left = page.width, right = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.At(x, y) < 128) left = std::min(left, x), right = std::max(right, x);
    EXPECT_NEAR(left + right, page.width, 2) << left << " " << right;
}

// Pixels beyond two and a half to a line of the black screen are questioned; a screen under 50 lines counts
// as 50.
TEST_F(PrintDialogsTest, AResolutionFarAboveTheScreenIsQuestioned) {
    struct Case {
        int pixelsPerInch;
        int linesPerInch;
        bool questioned;
        bool printerDefault = false;
    };
    std::string script;
    for (const Case& job :
         {Case{200, 75, true}, {200, 80, false}, {126, 40, true}, {125, 40, false}, {400, 75, false, true}}) {
        script += "menu New \n set res " + std::to_string(job.pixelsPerInch) +
                  "\n set mode 4 \n press ok \n menu 'Page Setup' \n press scrn \n set ink 4 \n set freq " +
                  std::to_string(job.linesPerInch) + "\n set pdef " + (job.printerDefault ? "1" : "0") +
                  "\n press ok \n press ok \n menu Print \n" +
                  (job.questioned
                       ? "expect alert '2.5 times' \n expect alert 'lower the resolution in Image Size' \n"
                         "expect alert 'raise the frequency of the screen' \n answer cancel \n"
                       : "press cncl \n");
    }
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(script, kPostScriptFile));
}

TEST_F(PrintDialogsTest, EachInkKeepsItsOwnTransferFunction) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(menu "Page Setup"
        press tran
        set perG 40
        set same 0
        set ink 2
        expect item perG 40
        press plot 82 3
        expect item perG 99.4
        press plot 82 80 82 300
        expect item perG ""
        press plot 162 80 162 300
        expect item perM 0
        set perA ""
        set ink 1
        answer ok
        set perA 0
        set ink 1
        expect item perG 40
        press save
        file inks.ktf
        set same 1
        press save alt
        set perG 70
        press load alt
        expect item perG 40
        expect item same 1
        press load
        file inks.ktf
        expect item same 0
        set ink 2
        expect item perM 0)"));
}

// The functions part as the box is unchecked, which first tells the range of a bad entry and keeps the box,
// where the bad entry became a point at 0 in the other inks, out of sight, and printed so.
TEST_F(PrintDialogsTest, InksPartOnlyOverAcceptableEntries) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(menu "Page Setup"
        press tran
        set perG abc
        set same 0
        expect alert "from 0 to 100"
        answer ok
        expect item same 1
        set perG 55
        set same 0
        set ink 2
        expect item perG 55)"))
        << scenario.errors;
}

TEST_F(PrintDialogsTest, ScreensAreEditedInkByInk) {
    Scenario scenario;
    WriteWholeFile(scenario.Path("bad.khs"), "nonsense");
    EXPECT_TRUE(scenario.Run(kNewImage + R"(menu "Page Setup"
        press scrn
        expect item angl 108.4
        press auto
        press ok
        expect item freq 126.5
        set shap 1
        press cncl
        expect item shap Elliptical
        set shap 1
        set text {pop}
        press ok
        set angl 15
        key 4 ctrl
        expect item freq 141.4
        expect item shap Custom...
        set pdef 1
        expect item freq ""
        set pdef 0
        press save
        file inks.khs
        press load
        file bad.khs
        expect alert "load the halftone screens"
        answer ok
        press load alt
        expect item angl 108.4
        press load
        file inks.khs
        expect item angl 15)"));
}

// Auto Screens for a printer at either end of its field can fit a screen finer or coarser than the frequency
// field takes. Each ink then gets the nearest frequency that the field shows, and keeps it.
TEST_F(PrintDialogsTest, AutoScreensGiveEveryInkAFrequencyThatItsFieldShows) {
    const struct {
        const char* printer;
        const char* screen;
        Fixed black;
        const char* shown;
    } kCases[] = {{"9999", "999", 65'535'934, "999.999"}, {"1", "1", kFixedOne, "1"}};
    for (const auto& [printer, screen, black, shown] : kCases) {
        SCOPED_TRACE(printer);
        Scenario scenario;
        const std::string fit = "press auto \n set pres " + std::string(printer) + "\n set sfrq " + screen +
                                "\n press ok \n press save \n file inks.khs \n";
        ASSERT_TRUE(scenario.Run("menu New \n set mode 4 \n press ok \n menu 'Page Setup' \n press scrn \n" +
                                 fit + "key 4 ctrl \n expect item freq " + shown))
            << scenario.errors;
        const std::string file = ReadWholeFile(scenario.Path("inks.khs"));
        const InkScreenSet set = ReadScreensFile(*MakeHandleReadStream(Bytes(file.begin(), file.end())));
        EXPECT_EQ(set.screens[3].frequency, black);
        for (const ScreenRecord& record : set.screens) {
            EXPECT_GE(record.frequency, kFixedOne);
            EXPECT_LE(record.frequency, 65'535'934);  // 999.999 lines per inch
        }
    }
}

// What was typed for an ink stays with it when another ink is chosen while the printer's screens are used.
TEST_F(PrintDialogsTest, AnInkKeepsItsEditsWhileThePrintersScreensAreUsed) {
    EXPECT_TRUE(Scenario().Run(kNewImage + R"(menu "Page Setup"
        press scrn
        set freq 100
        set angl 30
        set pdef 1
        key 2 ctrl
        set pdef 0
        key 1 ctrl
        expect item freq 100
        expect item angl 30)"));
}

// A spot function is kept only when it computes, whether it is typed or loaded.
TEST_F(PrintDialogsTest, ASpotFunctionMayOnlyCompute) {
    Scenario scenario;
    InkScreenSet received;
    received.screens[0] = {.shape = SpotShape::custom, .customText = "{pop pop currentdevice pop 0}"};
    const Bytes file = WriteToBlock([&](TWriteStream& stream) { WriteScreensFile(stream, received); });
    WriteWholeFile(scenario.Path("received.khs"), std::string(file.begin(), file.end()));
    // One that only breaks off is left out for that, not for reaching what a printer keeps.
    received.screens[0].customText = "{pop pop 0";
    const Bytes cut = WriteToBlock([&](TWriteStream& stream) { WriteScreensFile(stream, received); });
    WriteWholeFile(scenario.Path("cut.khs"), std::string(cut.begin(), cut.end()));
    EXPECT_TRUE(scenario.Run(kNewImage + R"(menu "Page Setup"
        press scrn
        set shap 1
        set text "   "
        press ok
        expect item shap Elliptical
        set shap 1
        set text "{pop pop (%pipe%lpr) (w) file}"
        press ok
        expect alert "“(%pipe%lpr)” cannot be used"
        answer ok
        expect item text "{pop pop (%pipe%lpr) (w) file}"
        set text "{pop pop 0}"
        press ok
        expect item shap Custom...
        press load
        file received.khs
        expect alert "“currentdevice” cannot be used in it"
        answer ok
        expect item shap Elliptical
        press load
        file cut.khs
        expect alert "was left out, and the elliptical shape is used in its place"
        expect alert "“{” cannot be used in it"
        answer ok
        expect item shap Elliptical)"));
}

// F1 in each dialog that Page Setup and saving as EPS open leads to the page about it.
TEST_F(PrintDialogsTest, F1InEachDialogShowsItsPage) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(menu New
        set mode 4
        press ok
        menu "Page Setup"
        press scrn
        key f1
        help screens
        press auto
        key f1
        help auto
        press cncl
        set shap 1
        key f1
        help spot
        press cncl
        press cncl
        press tran
        key f1
        help transfer
        press cncl
        press bord
        key f1
        help border
        press cncl
        press capt
        key f1
        help caption
        press cncl
        press cncl
        menu "Save As"
        file a.eps
        key f1
        help eps
        press cncl)",
                             kPostScriptFile));
    const std::vector<std::pair<std::string, std::string>> expected{{"screens", "Halftone Screens"},
                                                                    {"auto", "Halftone Screens"},
                                                                    {"spot", "Halftone Screens"},
                                                                    {"transfer", "Transfer Functions"},
                                                                    {"border", "Border"},
                                                                    {"caption", "Caption"},
                                                                    {"eps", "EPS Options"}};
    for (const auto& [name, title] : expected) {
        const size_t at = scenario.output.find(name + " ");
        ASSERT_NE(at, std::string::npos) << name;
        const std::string line = scenario.output.substr(at, scenario.output.find('\n', at) - at);
        EXPECT_TRUE(line.ends_with(" " + title)) << line;
    }
}

}  // namespace
}  // namespace kv
