#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "document/ImageDocument.h"
#include "framework/core/Progress.h"
#include "host/Automation.h"
#include "host/Rasterizer.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/Strings.h"
#include "print/Ghostscript.h"
#include "print/eps/EPSFormat.h"
#include "support/Failures.h"
#include "support/Locales.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using RasterizeTest = ImageTest;

// Art of another program: its box does not start at the origin, and it leaves showing the page to whoever
// places it.
constexpr char kArt[] = R"(%!PS-Adobe-3.0 EPSF-3.0
%%BoundingBox: 10 20 154 92
%%EndComments
1 0 0 setrgbcolor 10 20 moveto 154 92 lineto 10 92 lineto closepath fill
0 0.5 0.2 0.1 setcmykcolor 82 56 30 0 360 arc fill
)";

constexpr char kEndless[] = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n{ 1 pop } loop\n";

bool HasChildren() {
    return !(waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD);
}

TEST_F(RasterizeTest, ArtIsRenderedAsGhostscriptRendersIt) {
    Scenario s;
    WriteWholeFile(s.Path("art.eps"), kArt);
    for (const auto& [item, device] : {std::pair{1, kGrayDevice}, {2, kRGBDevice}, {3, kCMYKDevice}}) {
        ASSERT_TRUE(s.Run("open art.eps \n set anti 0 \n set mode " + std::to_string(item) +
                          "\n press ok \n dump art.pam"));
        const PamImage ours = s.Dump("art.pam"), theirs = RenderPages(s.Path("art.eps"), device).at(0);
        ASSERT_EQ(ours.samples.size(), theirs.samples.size()) << device;
        // Its gray device turns colours into gray a level apart from its TIFF device.
        const int tolerance = device == kGrayDevice ? 1 : 0;
        for (size_t i = 0; i < ours.samples.size(); ++i)
            ASSERT_NEAR(ours.samples[i], theirs.samples[i], tolerance) << device << " sample " << i;
    }

    // Lab is rendered as RGB and converted; anti-aliasing blends the edges.
    ASSERT_TRUE(s.Run(R"(open art.eps
        set mode 4
        press ok
        expect pixel 143 71 255 128 128
        dump lab.pam)"));
    std::set<int> greens;
    const PamImage lab = s.Dump("lab.pam");
    for (int x = 0; x < lab.width; ++x) greens.insert(lab.At(x, 10, 1));
    EXPECT_GT(greens.size(), 3u) << "red, white and the blends of the edge";
}

// A gray picture placed in the art comes in with each of its levels, in gray as in colour.
TEST_F(RasterizeTest, TheLevelsOfAGrayPictureInTheArtAreKept) {
    Scenario s;
    std::string samples;
    for (int level = 0; level < 256; ++level)
        samples += {"0123456789abcdef"[level / 16], "0123456789abcdef"[level % 16]};
    WriteWholeFile(s.Path("ramp.eps"),
                   "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 256 1\n"
                   "256 1 scale 256 1 8 [256 0 0 -1 0 1] <" +
                       samples + "> image\n");
    for (const int item : {1, 2}) {
        ASSERT_TRUE(s.Run("open ramp.eps \n set anti 0 \n set mode " + std::to_string(item) +
                          "\n press ok \n dump ramp.pam"));
        const PamImage ramp = s.Dump("ramp.pam");
        ASSERT_EQ(ramp.width, 256);
        for (int level = 0; level < 256; ++level)
            for (int channel = 0; channel < ramp.depth; ++channel)
                EXPECT_EQ(ramp.At(level, 0, channel), level) << "mode " << item << ", channel " << channel;
    }
}

// Art made for a printer of its own may ask for more levels of gray, or fewer, or of each colour, which a
// gray page takes for its own; each row of the raster is still its own pixels, one byte each.
TEST_F(RasterizeTest, ArtThatAsksForOtherLevelsOfGrayComesInWithItsRows) {
    Scenario s;
    for (const char* levels : {"/GrayValues 65536", "/GrayValues 16", "/RedValues 16", "/GreenValues 4",
                               "/BlueValues 65536", "/RedValues 16 /GreenValues 16 /BlueValues 16"}) {
        WriteWholeFile(s.Path("half.eps"),
                       std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 8 2\n<< ") + levels +
                           " >> setpagedevice\n0 setgray 0 0 4 2 rectfill\n"
                           "showpage showpage showpage showpage showpage\n");
        ASSERT_TRUE(s.Run("open half.eps \n set anti 0 \n set mode 1 \n press ok \n dump half.pam"))
            << levels;
        const PamImage half = s.Dump("half.pam");
        ASSERT_EQ(half.width, 8);
        ASSERT_EQ(half.height, 2);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 8; ++column)
                EXPECT_EQ(half.At(column, row, 0), column < 4 ? 0 : 255)
                    << levels << " at " << column << ", " << row;
    }

    // Art that asks the device itself, past the name that it would look up, is not rendered, where the
    // rows of its pages were taken as one picture whole; nor, where its first page was passed over, a later
    // page of 256 levels in its place; nor where the art has made the names that end the job do nothing.
    const char* const later = "<< /GrayValues 256 >> systemdict /setpagedevice get exec\nshowpage\n";
    for (const char* levels : {"/GrayValues 65536", "/RedValues 16"})
        for (const auto& [before, after] :
             {std::pair{"", ""},
              {"", later},
              {"/quit {} def /currentpagedevice { << /GrayValues 256 >> } def\n", ""}}) {
            WriteWholeFile(s.Path("past.eps"),
                           std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 8 2\n") + before + "<< " +
                               levels +
                               " >> systemdict /setpagedevice get exec\n0 setgray 0 0 4 2 rectfill\n"
                               "showpage showpage showpage showpage showpage\n" +
                               after);
            EXPECT_TRUE(
                s.Run("open past.eps \n set anti 0 \n set mode 1 \n press ok \n expect alert \"could not "
                      "render the PostScript\" \n answer ok"))
                << levels << before << after;
        }
}

// The colour devices take other levels too, and pack their pixels in other widths, the RGB one under a
// header that still tells of 256, so that the rows ran across each other, and the CMYK one gives no pixels at
// all; art that asks the device itself is not rendered.
TEST_F(RasterizeTest, ArtThatAsksForOtherLevelsOfRedComesInWithItsRows) {
    Scenario s;
    const auto art = [](const std::string& asking) {
        return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 8 2\n" + asking +
               "\n1 0 0 setrgbcolor 0 0 4 2 rectfill showpage\n";
    };
    for (const int mode : {2, 3}) {
        const std::string open =
            "open red.eps \n set anti 0 \n set mode " + std::to_string(mode) + " \n press ok \n";
        WriteWholeFile(s.Path("red.eps"), art(""));
        ASSERT_TRUE(s.Run(open + "dump plain.pam"));
        const PamImage plain = s.Dump("plain.pam");
        ASSERT_EQ(plain.width, 8);
        if (mode == 2)
            for (int column = 0; column < 8; ++column)
                for (int channel = 0; channel < 3; ++channel)
                    ASSERT_EQ(plain.At(column, 1, channel), channel == 0 || column >= 4 ? 255 : 0);
        for (const char* levels : {"/RedValues 16", "/GrayValues 16", "/BlueValues 4"})
            for (const char* asked : {"setpagedevice", "systemdict /setpagedevice get exec"}) {
                WriteWholeFile(s.Path("red.eps"), art(std::string("<< ") + levels + " >> " + asked));
                if (std::string_view(asked) != "setpagedevice") {
                    EXPECT_TRUE(s.Run(open + "expect alert \"could not render the PostScript\" \n answer ok"))
                        << levels << " in mode " << mode;
                    continue;
                }
                ASSERT_TRUE(s.Run(open + "dump red.pam")) << levels << " in mode " << mode;
                EXPECT_EQ(s.Dump("red.pam"), plain) << levels << " in mode " << mode;
            }
    }
}

// Ghostscript renders nothing below a few pixels an inch, where a small picture of large art lies, nor
// at hundreds of thousands, where a large picture of tiny art does.
TEST_F(RasterizeTest, ArtIsRenderedAtFewPixelsAnInchAndAtVeryMany) {
    Scenario s;
    WriteWholeFile(s.Path("art.eps"), kArt);
    WriteWholeFile(
        s.Path("speck.eps"),
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n0 0 moveto 1 0 lineto 0 1 lineto fill\n");
    ASSERT_TRUE(s.Run(R"(open art.eps
        set anti 0
        set mode 1
        set colU 2
        set rowU 2
        set cols 6
        expect item rows 3
        press ok
        dump small.pam
        menu Close
        open art.eps
        set colU 2
        set cols 1
        press ok
        dump dot.pam
        open speck.eps
        set mode 1
        set anti 0
        set colU 2
        set cols 7000
        press ok
        expect pixel 10 6990 0
        expect pixel 6990 10 255
        expect pixel 3490 3510 0
        expect pixel 3510 3490 255)"));
    const PamImage ours = s.Dump("small.pam"),
                   theirs = RenderPages(s.Path("art.eps"), kGrayDevice, "-r3").at(0);
    ASSERT_EQ(ours.samples.size(), theirs.samples.size());
    for (size_t i = 0; i < ours.samples.size(); ++i) EXPECT_NEAR(ours.samples[i], theirs.samples[i], 1) << i;
    EXPECT_EQ(s.Dump("dot.pam").width, 1);
}

// Nor, here and there, where it would have more pixels an inch one way than the other: 29986 x 10 pixels of
// art of 100 points are 21590 across and 7.2 down, and 361 x 1200 of art of one point are 25992 and 86400,
// which it took for damaged art. The left half of the art is black.
TEST_F(RasterizeTest, ArtIsRenderedAtMorePixelsAnInchOneWayThanTheOther) {
    struct Case {
        int points, columns, rows;
    };
    Scenario s;
    for (const auto& [points, columns, rows] :
         {Case{100, 29986, 10}, Case{100, 30000, 1}, Case{100, 10, 29986}, Case{1, 361, 1200}}) {
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
        const std::string side = std::to_string(points);
        WriteWholeFile(s.Path("half.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + side + " " +
                                               side + "\n0 0 " + std::to_string(points / 2.0) + " " + side +
                                               " rectfill\n");
        ASSERT_TRUE(
            s.Run("open half.eps \n set mode 1 \n set anti 0 \n set prop 0 \n set colU 2 \n "
                  "set rowU 2 \n set cols " +
                  std::to_string(columns) + " \n set rows " + std::to_string(rows) +
                  " \n press ok \n dump art.pam"));
        const PamImage art = s.Dump("art.pam");
        ASSERT_EQ(art.width, columns);
        ASSERT_EQ(art.height, rows);
        for (int y = 0; y < rows; y += std::max(1, rows / 7))
            for (int x = 0; x < columns; x += std::max(1, columns / 7))
                ASSERT_EQ(art.At(x, y, 0), x < columns / 2 ? 0 : 255) << x << ", " << y;
    }
}

TEST_F(RasterizeTest, TheDialogProposesTheArtsSizeAndRevertAsksNoMore) {
    Scenario s;
    WriteWholeFile(s.Path("art.eps"), kArt);
    WriteWholeFile(s.Path("copy.eps"), kArt);
    ASSERT_TRUE(s.Run(R"(open art.eps
        expect item cols 2
        expect item rows 1
        expect item res 72
        expect item size 41K
        set colU 1
        expect item cols 100
        set cols 50
        expect item rows 0.5
        set colU 2
        expect item cols 72
        set res 144
        expect item cols 72
        expect item rows 0.25
        set prop 0
        set prop 1
        expect item cols 288
        expect item rows 1
        set anti 0
        set mode 2
        press ok
        expect title art.eps
        dump first.pam
        menu Invert
        menu Revert
        answer ok
        expect title art.eps
        dump again.pam
        open copy.eps
        expect item res 144
        expect item mode "RGB Color"
        expect item anti 0
        press cncl
        menu Save
        answer cancel)"));
    EXPECT_EQ(ReadWholeFile(s.Path("art.eps")), kArt) << "a plain save asks for a new name";
    const PamImage first = s.Dump("first.pam");
    EXPECT_EQ(first.width, 288);
    EXPECT_EQ(first.height, 144);
    EXPECT_EQ(s.Dump("again.pam"), first);
}

// Fill from the saved image renders the art again as it was opened, without asking how, as Revert does.
TEST_F(RasterizeTest, FillFromTheSavedImageRendersTheArtAgainWithoutAsking) {
    Scenario s;
    WriteWholeFile(s.Path("art.eps"), kArt);
    ASSERT_TRUE(s.Run(R"(open art.eps
        set res 144
        press ok
        dump first.pam
        menu Invert
        menu All
        menu Fill
        set src 3
        press ok
        dump filled.pam)"));
    EXPECT_EQ(s.Dump("filled.pam"), s.Dump("first.pam"));
}

// A size of more pixels than an image may have is refused, in the side's own unit, where it was cut to the
// most and so lost the art's proportions; one beyond what the field itself takes is told the same most. The
// art is 2 x 1 inches.
TEST_F(RasterizeTest, ASizeOfMorePixelsThanAnImageMayHaveIsRefused) {
    struct Case {
        std::string side, unit, typed, alert;
    };
    const std::vector<Case> cases{
        {"col", "1", "30000", "from 0.69 to 20833.33."},
        {"col", "1", "40000", "from 0.69 to 20833.33."},
        {"col", "2", "40000", "whole number from 1 to 30000."},
        {"col", "3", "500", "from 0.001 to 416.666."},
        {"col", "3", "40000", "from 0.001 to 416.666."},
        {"col", "4", "1500", "from 0.01 to 1058.33."},
        {"row", "2", "30001", "whole number from 1 to 30000."},
    };
    Scenario s;
    WriteWholeFile(s.Path("art.eps"), kArt);
    for (const auto& [side, unit, typed, alert] : cases) {
        SCOPED_TRACE(side + " in unit " + unit);
        EXPECT_TRUE(s.Run("open art.eps \n set prop 0 \n set " + side + "U " + unit + "\n set " + side +
                          "s " + typed + "\n press ok \n expect alert \"" + alert + "\"" + R"(
            answer ok
            set colU 2
            set cols 300
            set rowU 2
            set rows 100
            press ok
            dump art.pam)"));
        const PamImage art = s.Dump("art.pam");
        EXPECT_EQ(art.width, 300);
        EXPECT_EQ(art.height, 100);
    }
}

// A percentage of the art is refused only for the pixels that it gives at the resolution: 40000 percent of
// art two inches wide at one pixel an inch, and half a percent of it at 7200, make images that may be.
TEST_F(RasterizeTest, APercentageIsLimitedByThePixelsThatItGives) {
    struct Case {
        std::string resolution, typed;
        int width;
    };
    const std::vector<Case> cases{{"1", "40000", 800}, {"7200", "0.5", 72}};
    Scenario s;
    WriteWholeFile(s.Path("art.eps"), kArt);
    for (const auto& [resolution, typed, width] : cases) {
        SCOPED_TRACE(typed + " percent at " + resolution);
        ASSERT_TRUE(s.Run("open art.eps \n set mode 1 \n set res " + resolution +
                          "\n set colU 1 \n set cols " + typed + "\n press ok \n dump art.pam"));
        EXPECT_EQ(s.Dump("art.pam").width, width);
    }
    ASSERT_TRUE(s.Run(R"(open art.eps
        set res 7200
        set colU 1
        set cols 210
        press ok
        expect alert "from 0.01 to 208.33.")"));

    // Art of 100 points is 138.89 pixels at 100 an inch, so that 21590 percent of it makes 29986 pixels.
    WriteWholeFile(s.Path("hundred.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n");
    ASSERT_TRUE(s.Run(R"(open hundred.eps
        set mode 1
        set prop 0
        set res 100
        set rowU 2
        set rows 100
        set colU 1
        set cols 21590
        press ok
        dump hundred.pam)"));
    EXPECT_EQ(s.Dump("hundred.pam").width, 29986);

    // Art of half a point is half a pixel at 72 an inch, so that 6000000 percent of it make 30000 pixels;
    // its own size still makes one.
    WriteWholeFile(s.Path("speck.eps"),
                   "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n%%HiResBoundingBox: 0 0 0.5 0.5\n");
    for (const auto& [typed, width] : {std::pair{"6000000", 30000}, {"100", 1}}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(
            s.Run("open speck.eps \n set mode 1 \n set prop 0 \n set res 72 \n set rowU 2 \n"
                  "set rows 1 \n set colU 1 \n set cols " +
                  std::string(typed) + "\n press ok \n dump speck.pam"));
        EXPECT_EQ(s.Dump("speck.pam").width, width);
    }
    ASSERT_TRUE(s.Run(R"(open speck.eps
        set colU 1
        set cols 99
        press ok
        expect alert "from 100 to 6000000.")"));

    // A percentage that only the resolution typed after it lets through is followed by the other side, as
    // any percentage typed is.
    ASSERT_TRUE(s.Run(R"(open art.eps
        set mode 1
        set colU 1
        set cols 40000
        set res 1
        press ok
        dump followed.pam)"));
    const PamImage followed = s.Dump("followed.pam");
    EXPECT_EQ(followed.width, 800);
    EXPECT_EQ(followed.height, 400);

    // Art larger at the resolution than an image may be is still shown at its own size in percent, and
    // that size is refused at OK as too large, not cut to the most by the field.
    WriteWholeFile(s.Path("large.eps"),
                   "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 720 720\n"
                   "0 0 moveto 720 0 lineto 0 720 lineto fill\n");
    ASSERT_TRUE(s.Run(R"(open large.eps
        set mode 1
        set res 3600
        set colU 1
        set rowU 1
        expect item cols 100
        expect item rows 100
        press ok
        expect alert "from 0.01 to 83.33."
        answer ok
        set res 72
        press ok
        dump large.pam)"));
    const PamImage large = s.Dump("large.pam");
    EXPECT_EQ(large.width, 720);
    EXPECT_EQ(large.height, 720);
}

// Under a locale that writes a decimal comma, the numbers that go to the rasterizer, and the box that it
// measures, keep their full stops: art is rendered, and measured to the fraction, as under the C locale.
TEST_F(RasterizeTest, ArtIsRenderedAndMeasuredAlikeUnderADecimalComma) {
    const std::optional<std::string> comma = DecimalCommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    Scenario s;
    WriteWholeFile(s.Path("art.eps"), kArt);
    // Its box is 39.75 by 30.25 points, which the box in whole points rounds out to 41 by 31.
    WriteWholeFile(s.Path("loose.eps"),
                   "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n0 setgray 10.5 10.5 moveto "
                   "50.25 10.5 lineto 50.25 40.75 lineto closepath fill\n");
    constexpr char kScript[] = R"(open art.eps
        set anti 0
        set mode 2
        press ok
        dump art-LOCALE.pam
        open loose.eps
        set anti 0
        set mode 1
        set colU 2
        set rowU 2
        expect item cols 40
        expect item rows 30
        press ok
        dump loose-LOCALE.pam)";
    for (const std::string& locale : {std::string("C.UTF-8"), *comma}) {
        const ChildLocale under(locale);
        ASSERT_TRUE(s.Run(ReplaceAll(kScript, "LOCALE", locale))) << locale;
    }
    for (const char* art : {"art", "loose"})
        EXPECT_EQ(s.Dump(std::string(art) + "-" + *comma + ".pam"), s.Dump(std::string(art) + "-C.UTF-8.pam"))
            << art;
}

// PostScript that gives no box is measured by the rasterizer, also when it prints much, or prints a box. Of
// a document of several pages the first is read, and measured.
TEST_F(RasterizeTest, ArtWithoutABoxIsMeasured) {
    Scenario s;
    const std::pair<const char*, const char*> variants[] = {
        {"", ""},
        {"(%%BoundingBox: 0 0 1 1\\n) print 1 1 3000 { pop (chatter ) print } for\n", ""},
        {"", "400 500 moveto 500 500 lineto 500 600 lineto fill showpage\n"}};
    for (const auto& [printed, nextPage] : variants) {
        WriteWholeFile(s.Path("page.eps"), std::string("%!PS\n") + printed +
                                               "0 setgray 100 200 moveto 244 200 lineto 244 272 lineto fill "
                                               "showpage\n" +
                                               nextPage);
        ASSERT_TRUE(s.Run(R"(open page.eps
            expect item cols 2
            expect item rows 1
            set mode 1
            set anti 0
            press ok
            expect pixel 143 0 0
            expect pixel 0 0 255
            menu Close)"));
    }
}

// So is art whose box has no size, is turned over or is not in numbers; art that draws nothing is refused.
TEST_F(RasterizeTest, ArtWithAnEmptyBoxIsMeasured) {
    Scenario s;
    for (const char* box : {"0 0 0 0", "244 272 100 200", "(atend)x", "none"}) {
        SCOPED_TRACE(box);
        WriteWholeFile(s.Path("art.eps"), std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: ") + box +
                                              "\n%%EndComments\n100 200 moveto 244 200 lineto 244 272 "
                                              "lineto fill\n");
        ASSERT_TRUE(s.Run(R"(open art.eps
            expect item cols 2
            expect item rows 1
            set mode 1
            set anti 0
            press ok
            expect pixel 143 0 0
            expect pixel 0 0 255)"));
    }
    WriteWholeFile(s.Path("blank.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 0\n1 setgray\n");
    ASSERT_TRUE(s.Run(R"(open blank.eps
        expect alert "open “blank.eps”, because Ghostscript finds nothing that it draws"
        answer ok
        commands grayed)"));
    EXPECT_NE(s.output.find("grayed 31 "), std::string::npos) << "no image is open";

    // A box whose sides pass any number gives no proportions to keep, and Ghostscript refuses it.
    WriteWholeFile(s.Path("endless.eps"),
                   std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: -1e308 0 1e308 1\n"));
    ASSERT_TRUE(s.Run(R"(open endless.eps
        expect alert "open “endless.eps” because Ghostscript could not render the PostScript"
        answer ok)"));
}

// Other programs write a box in fractions or with exponents, which Ghostscript reads as any numbers, margins
// and all, where the conventions ask for whole points.
TEST_F(RasterizeTest, ArtWhoseBoxIsNotInWholePointsHasThatBox) {
    Scenario s;
    for (const char* box : {"%%BoundingBox: 28.0 128.0 244.0 272.0", "%%BoundingBox: 2.8e1 1.28E2 244 272.",
                            "%%BoundingBox: 0 0 1 1\n%%HiResBoundingBox: 2.8e+01 128 2.44e2 272.0",
                            "%%BoundingBox:\t28\t128  244 272 ", "%%BoundingBox: +28 +.128e3 244 +272"}) {
        SCOPED_TRACE(box);
        WriteWholeFile(s.Path("art.eps"), std::string("%!PS-Adobe-3.0 EPSF-3.0\n") + box +
                                              "\n%%EndComments\n100 200 moveto 244 200 lineto 244 272 "
                                              "lineto 100 272 lineto fill\n");
        ASSERT_TRUE(s.Run(R"(open art.eps
            expect item cols 3
            expect item rows 2
            set mode 1
            set anti 0
            press ok
            dump art.pam
            menu Close)"));
        const PamImage ours = s.Dump("art.pam"), theirs = RenderPages(s.Path("art.eps"), kGrayDevice).at(0);
        ASSERT_EQ(ours.width, theirs.width);
        ASSERT_EQ(ours.height, theirs.height);
        EXPECT_TRUE(ours.samples == theirs.samples) << "as Ghostscript renders it";
        EXPECT_EQ(ours.At(72, 0, 0), 0);
        EXPECT_EQ(ours.At(71, 0, 0), 255);
    }
}

// The box is the first that the header gives, as Ghostscript takes it; one after the end of the comments, or
// after the prolog or the setup begins where no line ends them, is that of art placed inside. A precise box
// that gives no four numbers leaves the whole box that follows it.
TEST_F(RasterizeTest, ArtHasTheFirstBoxOfItsHeader) {
    Scenario s;
    for (const char* comments :
         {"%%BoundingBox: 28 128 244 272\n%%BoundingBox: 0 0 400 400\n%%EndComments",
          "%%HiResBoundingBox: none\n%%BoundingBox: 28 128 244 272\n%%EndComments",
          "%%HiResBoundingBox: 28 128 244\n%%BoundingBox: 28 128 244 272",
          "%%BoundingBox: 28 128 244 272\n%%EndComments\n%%BeginDocument: placed.eps\n"
          "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%HiResBoundingBox: 0 0 "
          "10 10\n%%EndDocument",
          "%%BoundingBox: 28 128 244 272\n%%BeginProlog\n%%BeginDocument: placed.eps\n"
          "%!PS-Adobe-3.0 EPSF-3.0\n%%HiResBoundingBox: 0 0 10 10\n%%EndDocument",
          "%%BoundingBox: 28 128 244 272\n%%BeginSetup\n%%HiResBoundingBox: 0 0 10 10"}) {
        SCOPED_TRACE(comments);
        WriteWholeFile(s.Path("art.eps"), std::string("%!PS-Adobe-3.0 EPSF-3.0\n") + comments +
                                              "\n100 200 moveto 244 200 lineto 244 272 lineto 100 272 "
                                              "lineto fill\n");
        ASSERT_TRUE(s.Run(R"(open art.eps
            expect item cols 3
            expect item rows 2
            set mode 1
            set anti 0
            press ok
            dump art.pam
            menu Close)"));
        const PamImage ours = s.Dump("art.pam"), theirs = RenderPages(s.Path("art.eps"), kGrayDevice).at(0);
        ASSERT_EQ(ours.width, theirs.width);
        ASSERT_EQ(ours.height, theirs.height);
        EXPECT_TRUE(ours.samples == theirs.samples) << "as Ghostscript renders it";
    }
}

// A box deferred to the trailer is the art's, margins and all, and a precise one there wins as it does in the
// header. Only the last trailer counts, as an earlier one is that of art placed inside; one that gives no
// box, or only a kind that the header gave, leaves the header's.
TEST_F(RasterizeTest, ArtWhoseBoxComesAtTheEndHasThatBox) {
    Scenario s;
    const std::pair<const char*, const char*> variants[] = {
        {"%%BoundingBox: (atend)", "%%BoundingBox: 100 200 388 344"},
        {"%%BoundingBox: (atend)\n%%HiResBoundingBox: (atend)",
         "%%HiResBoundingBox: 100 200 388 344\n%%BoundingBox: 99 199 390 346"},
        {"%%BoundingBox: 100 200 388 344\n%%HiResBoundingBox: (atend)", "%%Pages: 1"},
        {"%%BoundingBox: (atend)\n%%HiResBoundingBox: 100 200 388 344", "%%BoundingBox: 0 0 400 400"},
        {"%%BoundingBox: 100 200 388 344\n%%HiResBoundingBox: (atend)", "%%BoundingBox: 0 0 400 400"},
        {"%%BoundingBox: (atend)\n%%HiResBoundingBox: 100 200 388 344", "%%HiResBoundingBox: 0 0 400 400"},
    };
    for (const auto& [header, trailer] : variants) {
        SCOPED_TRACE(header);
        WriteWholeFile(s.Path("art.eps"),
                       std::string("%!PS-Adobe-3.0 EPSF-3.0\n") + header +
                           "\n%%EndComments\n"
                           "100 200 moveto 244 200 lineto 244 272 lineto fill\n"
                           "%%BeginDocument: placed.eps\n%%Trailer\n%%BoundingBox: 0 0 10 10\n"
                           "%%EndDocument\n%%Trailer\n" +
                           trailer + "\n%%EOF\n");
        ASSERT_TRUE(s.Run(R"(open art.eps
            expect item cols 4
            expect item rows 2
            set mode 1
            set anti 0
            press ok
            expect pixel 143 143 0
            expect pixel 143 71 255
            expect pixel 287 143 255
            menu Close)"));
    }

    // The last of them behind a binary header that claims more PostScript than the file holds.
    std::string header(30, '\0');
    header.replace(0, 12, "\xC5\xD0\xD3\xC6\x1E\0\0\0\xFF\xFF\xFF\x7F", 12);
    WriteWholeFile(s.Path("art.eps"), header + ReadWholeFile(s.Path("art.eps")));
    EXPECT_TRUE(s.Run("open art.eps \n expect item cols 4 \n expect item rows 2"));
}

// Files are known by their names, so PostScript that is not called EPS is refused where it is dropped, with
// the way that does open it.
TEST_F(RasterizeTest, PostScriptOfAnotherNameOpensThroughOpenAs) {
    Scenario s;
    WriteWholeFile(s.Path("art.ps"), kArt);
    ASSERT_TRUE(s.Run(R"(open art.ps
        expect alert "Open As opens one under another name"
        answer ok
        menu Open As
        filter EPS
        file art.ps
        expect item cols 2
        set anti 0
        press ok
        expect title art.ps)"));
}

TEST_F(RasterizeTest, BadPostScriptIsReportedAndAMissingRasterizerNamed) {
    Scenario s;
    WriteWholeFile(s.Path("bad.eps"),
                   "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n0 0 moveto nonsense\n");
    WriteWholeFile(s.Path("art.eps"), kArt);
    ASSERT_TRUE(s.Run(R"(open bad.eps
        press ok
        expect alert Ghostscript
        answer ok)"));
    EXPECT_FALSE(HasChildren());

    const WithoutRasterizer without;
    ASSERT_TRUE(s.Run(R"(open art.eps
        expect alert "not write “art.eps”, and needs Ghostscript"
        answer ok)"));
}

// The program looks for Ghostscript only as it starts, so the alert asks for a new start after installing it:
// art opened again in the same run is still refused.
TEST_F(RasterizeTest, TheAlertOfAMissingRasterizerAsksForANewStartOnceItIsInstalled) {
    Scenario s;
    WriteWholeFile(s.Path("art.eps"), kArt);
    std::string ghostscript = RunCommand("command -v gs");
    while (ghostscript.ends_with('\n')) ghostscript.pop_back();
    const TemporaryFolder folder;
    const std::string path = SearchPath();
    const OnExit restore([&] { setenv("PATH", path.c_str(), 1); });
    setenv("PATH", folder.Path().c_str(), 1);
    const std::string refused =
        "expect alert \"Install the package “ghostscript”, then start Kelvandor again and open the file.\"\n"
        "answer ok\n";
    ASSERT_TRUE(s.Run("open art.eps\n" + refused + "shell /bin/ln -s '" + ghostscript + "' '" +
                      folder.Path("gs") + "'\nopen art.eps\n" + refused));
}

// A rasterizer that was found at start-up but cannot be started, as one taken away since or a script whose
// interpreter is not there, is told as a missing one, where the alert said that the art might be damaged.
TEST_F(RasterizeTest, ARasterizerThatCannotBeStartedIsNamed) {
    Scenario s;
    WriteWholeFile(s.Path("art.eps"), kArt);
    const TemporaryFolder folder;
    WriteWholeFile(folder.Path("gs"), "#!/nonexistent/interpreter\n");
    std::filesystem::permissions(folder.Path("gs"), std::filesystem::perms::owner_all);
    const std::string path = SearchPath();
    const OnExit restore([&] { setenv("PATH", path.c_str(), 1); });
    setenv("PATH", folder.Path().c_str(), 1);
    ASSERT_TRUE(s.Run(R"(open art.eps
        press ok
        expect alert "not write “art.eps”, and needs Ghostscript"
        answer ok)"));
    WriteWholeFile(s.Path("nobox.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n0 0 moveto 10 10 lineto stroke\n");
    ASSERT_TRUE(s.Run(R"(open nobox.eps
        expect alert "not write “nobox.eps”, and needs Ghostscript"
        answer ok)"));
}

// Where the system lets no more programs start, as under a small limit on processes, which counts the
// threads of each, opening art says so, where it said that the file might be damaged. The limit does not
// hold for the superuser, and so the program then runs as another user. Under a limit of two the program has
// the one thread beside its own that it needs to draw its windows and no more, however many processors the
// machine has: it makes a worker for each, so that a larger limit let the rasterizer start on a smaller
// machine.
TEST(Rasterizing, ARasterizerThatTheSystemLetsNoMoreProgramsStartIsNotCalledBroken) {
    // The limit counts every process of the user, and other tests run theirs as nobody: this one runs as a
    // user of its own, so that theirs do not use up its count.
    const bool superuser = geteuid() == 0;
#ifdef __SANITIZE_THREAD__
    const std::string limit = "3";  // the thread sanitizer's runtime has a thread of its own
#else
    const std::string limit = "2";
#endif
    const std::string asNobody = superuser ? "setpriv --reuid=64991 --regid=64991 --clear-groups " : "";
    if (std::system(("prlimit --nproc=" + limit + " " + asNobody + "test -x '" +
                     BuiltProgram("kelvandor-drive") + "'")
                        .c_str()))
        GTEST_SKIP() << "the program cannot be run as another user under a limit on processes";
    const TemporaryFolder folder;
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    WriteWholeFile(folder.Path("art.eps"), kArt);
    WriteWholeFile(folder.Path("script"), R"(open art.eps
        press ok
        expect alert "because too many programs are running"
        answer ok)");
    const std::string place = "'" + folder.Path() + "'";
    const std::string command = "cd " + place + " && HOME=" + place + " XDG_CONFIG_HOME=" + place +
                                "/config XDG_CACHE_HOME=" + place +
                                "/cache exec env -u XDG_RUNTIME_DIR prlimit --nproc=" + limit + " " +
                                asNobody + "'" + BuiltProgram("kelvandor-drive") + "' script >errors 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWholeFile(folder.Path("errors"));
}

// An image of another kind under a PostScript name is not PostScript: Ghostscript would only fail on it, and
// installing it would not help.
TEST_F(RasterizeTest, AnImageOfAnotherKindIsNotTakenForPostScript) {
    Scenario s;
    WriteWholeFile(s.Path("tiff.eps"), std::string("II*\0\x08\0\0\0\x01\0\0\x01\x03\0", 14));
    WriteWholeFile(s.Path("png.ps"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const char* const kScript = R"(menu "Open As"
        filter EPS
        file tiff.eps
        expect alert "“tiff.eps” because the file is damaged or of another kind"
        answer ok
        menu "Open As"
        filter EPS
        file png.ps
        expect alert "“png.ps” because the file is damaged or of another kind"
        answer ok
        commands grayed)";
    ASSERT_TRUE(s.Run(kScript));
    EXPECT_NE(s.output.find("grayed 31 "), std::string::npos) << "no image is open to close";
    EXPECT_FALSE(HasChildren());
    const WithoutRasterizer without;
    ASSERT_TRUE(s.Run(kScript));
}

TEST_F(RasterizeTest, EscapeStopsEndlessPostScriptAndNoProcessOutlivesItsJob) {
    const TemporaryFolder folder;
    WriteWholeFile(folder.Path("endless.eps"), kEndless);
    {
        host::RasterizeJob job;
        std::string reason;
        ASSERT_TRUE(job.Start({folder.Path("endless.eps"), {0, 0, 100, 100}, 50, 50}, reason)) << reason;
        uint8_t pixels[2500];
        for (int wait = 0; wait < 5; ++wait) EXPECT_EQ(job.Read(pixels, std::ssize(pixels), 40), 0);
        EXPECT_TRUE(HasChildren());
    }
    EXPECT_FALSE(HasChildren()) << "the job ended it";

    const Owned<TEPSFormat> format = New<TEPSFormat>();
    format->filePath = folder.Path("endless.eps");
    format->rasterize.mode = kModeGrayscale;
    format->rasterizedSize = {50, 50};
    format->artBox = ArtBox{0, 0, 100, 100};
    const Owned<TImageDocument> image = MakeImageDocument();
    FinishBusyPeriod();
    host::automation::Interrupt();
    EXPECT_EQ(FailureOf([&] { RasterizeEPS(*format, *image, false, std::nullopt); }), kErrSilent);
    EXPECT_FALSE(HasChildren());
}

// A raster too large for Ghostscript to hold whole is kept in files for a while, which a missing or
// unwritable TMPDIR would refuse: the rasterizer then writes them to the scratch folder.
TEST_F(RasterizeTest, ALargeRasterIsRenderedWhenTheTemporaryFolderCannotBeWritten) {
    const TemporaryFolder folder;
    WriteWholeFile(folder.Path("art.eps"), kArt);
    const char* const before = std::getenv("TMPDIR");
    const std::string kept = before ? before : "";
    const OnExit restore([&] { before ? setenv("TMPDIR", kept.c_str(), 1) : unsetenv("TMPDIR"); });
    setenv("TMPDIR", folder.Path("missing").c_str(), 1);
    host::RasterizeJob job;
    std::string reason;
    constexpr int kColumns = 4000, kRows = 2000;
    ASSERT_TRUE(job.Start({folder.Path("art.eps"), {10, 20, 154, 92}, kColumns, kRows, host::RasterKind::rgb},
                          reason))
        << reason;
    std::vector<uint8_t> pixels(size_t(kColumns) * kRows * 3);
    int64_t filled = 0;
    for (int64_t got = 0; (got = job.Read(pixels.data() + filled, std::ssize(pixels) - filled, 1000)) >= 0;)
        filled += got;
    EXPECT_TRUE(job.Succeeded()) << job.Messages();
    EXPECT_EQ(filled, std::ssize(pixels));
    EXPECT_EQ(pixels[0], 255) << "red at the top left";
    EXPECT_EQ(pixels[1], 0);
}

// Ghostscript names each band file a moment before it unlinks it, so a job stopped in that moment left the
// file in TMPDIR. A job's files now go to a folder of its own, which goes with the job; the folder of a job
// that another copy of the program runs stays.
TEST_F(RasterizeTest, AStoppedJobLeavesNothingInTheTemporaryFolder) {
    const TemporaryFolder folder;
    WriteWholeFile(folder.Path("endless.eps"), kEndless);
    std::filesystem::create_directory(folder.Path("tmp"));
    const std::string others = folder.Path("tmp/kelvandor-gs-other");
    std::filesystem::create_directory(others);
    WriteWholeFile(others + "/gs_band", "");
    const int othersLock = open(others.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(othersLock, LOCK_EX | LOCK_NB), 0);
    const OnExit unlock([&] { close(othersLock); });

    const char* const before = std::getenv("TMPDIR");
    const std::string kept = before ? before : "";
    const OnExit restore([&] { before ? setenv("TMPDIR", kept.c_str(), 1) : unsetenv("TMPDIR"); });
    setenv("TMPDIR", folder.Path("tmp").c_str(), 1);
    const auto listed = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("tmp")))
            names.insert(entry.path().filename());
        return names;
    };
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "ended");
        host::RasterizeJob job;
        std::string reason;
        ASSERT_TRUE(job.Start({folder.Path(stopped ? "endless.eps" : "missing.eps"),
                               {0, 0, 100, 100},
                               100,
                               100,
                               host::RasterKind::gray},
                              reason))
            << reason;
        std::set<std::string> during = listed();
        ASSERT_EQ(during.size(), 2u);
        during.erase("kelvandor-gs-other");
        // As Ghostscript would leave a band file that it had no time to unlink.
        WriteWholeFile(folder.Path("tmp/" + *during.begin() + "/gs_band"), "");
        if (stopped) {
            job.Stop();
        } else {
            uint8_t pixels[100];
            while (job.Read(pixels, sizeof pixels, 1000) >= 0) continue;
            EXPECT_FALSE(job.Succeeded());
        }
        EXPECT_EQ(listed(), std::set<std::string>{"kelvandor-gs-other"});
        EXPECT_TRUE(std::filesystem::exists(others + "/gs_band"));
    }
}

// Whether a process of this machine names the path on its command line.
bool AProcessNames(const std::string& path) {
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc"))
        if (ReadWholeFile(entry.path() / "cmdline").find(path) != std::string::npos) return true;
    return false;
}

TEST(Rasterizing, EscapeStopsEndlessPostScriptAsAPersonPressesIt) {
    Scenario scenario;
    WriteWholeFile(scenario.Path("endless.eps"), kEndless);
    ASSERT_TRUE(scenario.Run("open endless.eps \n interrupt 300 \n press ok \n commands grayed"));
    EXPECT_NE(scenario.output.find("grayed 31 "), std::string::npos) << "no image is open to close";
    EXPECT_FALSE(AProcessNames(scenario.Path("endless.eps")));
}

}  // namespace
}  // namespace kv
