// Sets of separations: a main file and four plate files beside it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/geometry/SubPixel.h"
#include "formats/FormatFixture.h"
#include "formats/FormatList.h"
#include "formats/ImageResources.h"
#include "framework/core/Streams.h"
#include "platform/base/Alerts.h"
#include "platform/base/Strings.h"
#include "print/Ghostscript.h"
#include "print/eps/EPSFormat.h"
#include "select/paths/PathList.h"
#include "support/Failures.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using DCSTest = ImageTest;

constexpr Point kSize{37, 301};
constexpr const char* kLetters[] = {"C", "M", "Y", "K"};

void SaveSet(TImageDocument& image, const std::string& path, int choice, bool binary = false) {
    const Owned<TEPSFormat> format = New<TEPSFormat>();
    format->options = {.previewKind = EPSPreview::none, .binaryEncoding = binary, .dcsChoice = choice};
    format->filePath = path;
    format->resources = CollectImageResources(image);
    format->MeasureWrite(image);
    const Bytes bytes = WriteToBlock([&](TWriteStream& stream) { format->WriteImage(image, stream); });
    WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
    format->FinishWrite(image);
}

Owned<TImageDocument> OpenSet(const std::string& path, EPSOptions* options = nullptr) {
    const Owned<TEPSFormat> format = New<TEPSFormat>();
    format->filePath = path;
    Owned<TImageDocument> image = MakeImageDocument();
    ReadStreamFile(path, [&](TReadStream& stream) { ReadDocumentFromStream(*format, *image, stream); });
    if (options) *options = format->options;
    return image;
}

PamImage ChannelOf(const TImageDocument& image, int channel) {
    const PamImage all = PictureOf(image);
    PamImage one{all.width, all.height, 1, 255, {}};
    for (size_t i = size_t(channel); i < all.samples.size(); i += size_t(all.depth))
        one.samples.push_back(all.samples[i]);
    return one;
}

TEST_F(DCSTest, EachPlateRendersAsItsChannelAndTheSetReopensAsCMYK) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, kSize);
    for (const auto& [choice, binary] : {std::pair{1, false}, {2, true}, {3, false}}) {
        SCOPED_TRACE(testing::Message() << "choice " << choice);
        const std::string name = "picture" + std::to_string(choice);
        SaveSet(*image, folder.Path(name + ".eps"), choice, binary);
        const std::string main = ReadWholeFile(folder.Path(name + ".eps"));
        EXPECT_NE(main.find("%%CyanPlate: " + name + "_C.eps\r\n"), main.npos);
        EXPECT_EQ(main.find("%ImageData"), main.npos);
        for (int plate = 0; plate < 4; ++plate)
            EXPECT_EQ(RenderPages(folder.Path(name + "_" + kLetters[plate] + ".eps"), kGrayDevice).at(0),
                      ChannelOf(*image, plate))
                << kLetters[plate];
        // The composite fills the box of the image: in gray or in color, or nothing at all.
        const std::vector<PamImage> pages = RenderPages(folder.Path(name + ".eps"), kCMYKDevice);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].width, kSize.h);
        const bool blank = std::ranges::all_of(pages[0].samples, [](uint16_t s) { return s == 255; });
        EXPECT_EQ(blank, choice == 1);

        EPSOptions options;
        const Owned<TImageDocument> again = OpenSet(folder.Path(name + ".eps"), &options);
        EXPECT_EQ(again->Mode(), kModeCMYK);
        EXPECT_EQ(PictureOf(*again), PictureOf(*image));
        EXPECT_EQ(options.dcsChoice, choice);
        EXPECT_EQ(options.binaryEncoding, binary);
    }
}

// A page that places the set shows its composite: that must be cut out as the plates are.
TEST_F(DCSTest, TheCompositeIsClippedAsThePlatesAre) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewFlatImage(kModeCMYK, {40, 60}, {100, 100, 100, 100});
    Owned<TSubPath> corners = New<TSubPath>(true);
    for (const VPoint corner : {VPoint{10, 20}, VPoint{10, 40}, VPoint{30, 40}, VPoint{30, 20}})
        corners->AppendKnot(
            MakeKnot(PixelToSubPixel(corner), PixelToSubPixel(corner), PixelToSubPixel(corner)));
    Owned<TPath> frame = NewPath("frame");
    frame->InsertSubPath(std::move(corners));
    TPathList& list = PathListOf(*image);
    list.Add(std::move(frame));
    list.SetClippingPath(&list.At(0), 0, kClipEvenOdd);
    for (const int choice : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "choice " << choice);
        const std::string set = "clipped" + std::to_string(choice);
        SaveSet(*image, folder.Path(set + ".eps"), choice);
        for (const std::string& name : {set + ".eps", set + "_K.eps"}) {
            const PamImage page = RenderPages(folder.Path(name), kGrayDevice).at(0);
            ASSERT_EQ(page.width, 60) << name;
            EXPECT_LT(page.At(30, 20), 255) << name;
            EXPECT_EQ(page.At(10, 5), 255) << name;
            EXPECT_EQ(page.At(50, 35), 255) << name;
        }
    }
}

TEST_F(DCSTest, PlatesKeepTheWholeNameOfTheMainFile) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> first = NewNoiseImage(kModeCMYK, kSize, 0, 1);
    const Owned<TImageDocument> second = NewNoiseImage(kModeCMYK, kSize, 0, 2);
    SaveSet(*first, folder.Path("PICTURE1.EPS"), 1);
    SaveSet(*second, folder.Path("PICTURE2.EPS"), 1);
    SaveSet(*second, folder.Path("PICTUR_C.EPS"), 1);
    EXPECT_EQ(PictureOf(*OpenSet(folder.Path("PICTURE1.EPS"))), PictureOf(*first));
    EXPECT_EQ(PictureOf(*OpenSet(folder.Path("PICTUR_C.EPS"))), PictureOf(*second));
    EXPECT_NE(ReadWholeFile(folder.Path("PICTURE1_C.eps")), "");
    EXPECT_NE(ReadWholeFile(folder.Path("PICTUR_C_C.eps")), "");

    // A plate comment of a name as long as the file system takes is longer than most lines.
    const std::string longName = std::string(240, 'a') + ".eps";
    SaveSet(*first, folder.Path(longName), 1);
    EXPECT_EQ(PictureOf(*OpenSet(folder.Path(longName))), PictureOf(*first));

    // A line end in the name would end the comment and run the rest as PostScript.
    SaveSet(*first, folder.Path("two\nlines.eps"), 1);
    EXPECT_NE(ReadWholeFile(folder.Path("two\nlines.eps")).find("%%BlackPlate: two lines_K.eps\r\n"),
              std::string::npos);
    EXPECT_EQ(PictureOf(*OpenSet(folder.Path("two\nlines.eps"))), PictureOf(*first));
}

// A name may start with a blank, or hold what other systems take for folders, and the set still opens; a
// plate of such a name that is missing is named as it was written.
TEST_F(DCSTest, PlatesOfANameThatLooksLikeFoldersOrStartsWithABlankAreFound) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, kSize);
    for (const char* name : {" set", "  two blanks", "disk:set", "back\\slash", "a:b\\c d"}) {
        SCOPED_TRACE(name);
        const std::string main = folder.Path(std::string(name) + ".eps");
        SaveSet(*image, main, 1);
        EXPECT_NE(ReadWholeFile(folder.Path(std::string(name) + "_Y.eps")), "");
        EXPECT_EQ(PictureOf(*OpenSet(main)), PictureOf(*image));
    }
    std::filesystem::remove(folder.Path(" set_M.eps"));
    EXPECT_EQ(FailureOf([&] { OpenSet(folder.Path(" set.eps")); }), kErrFileNotFound);
    EXPECT_EQ(SubstituteAlertParams("^2"), " set_M.eps");
}

TEST_F(DCSTest, PlatesAreLookedUpOnlyBesideTheMainFile) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, kSize);
    SaveSet(*image, folder.Path("set.eps"), 1);
    const std::string main = ReadWholeFile(folder.Path("set.eps"));
    std::filesystem::create_directory(folder.Path("inner"));

    // A name with folders is taken from the main file's folder, whatever the case on the disk.
    std::string moved = ReplaceAll(main, "%%CyanPlate: set_C.eps", "%%CyanPlate: ../elsewhere/SET_C.EPS");
    WriteWholeFile(folder.Path("moved.eps"), moved);
    EXPECT_EQ(PictureOf(*OpenSet(folder.Path("moved.eps"))), PictureOf(*image));

    // So it never reaches out of it.
    WriteWholeFile(folder.Path("inner/up.eps"),
                   ReplaceAll(main, "%%CyanPlate: set_C.eps", "%%CyanPlate: ../set_C.eps"));
    EXPECT_NE(FailureOf([&] { OpenSet(folder.Path("inner/up.eps")); }), kDidNotFail);

    // Missing plates have no ink; the black one alone is a gray image.
    std::string blackOnly = main;
    for (const char* letter : {"Cyan", "Magenta", "Yellow"})
        blackOnly = ReplaceAll(blackOnly, std::string("%%") + letter + "Plate: ", "%%Not: ");
    WriteWholeFile(folder.Path("black.eps"), blackOnly);
    const Owned<TImageDocument> gray = OpenSet(folder.Path("black.eps"));
    EXPECT_EQ(gray->Mode(), kModeGrayscale);
    EXPECT_EQ(PictureOf(*gray), ChannelOf(*image, 3));
    WriteWholeFile(folder.Path("nomagenta.eps"), ReplaceAll(main, "%%MagentaPlate: ", "%%Not: "));
    const PamImage withoutMagenta = ChannelOf(*OpenSet(folder.Path("nomagenta.eps")), 1);
    EXPECT_TRUE(std::ranges::all_of(withoutMagenta.samples, [](uint16_t s) { return s == 255; }));
}

// A main file cut short among its plate comments would open with the inks of the later plates left out, and
// saving it would write blank plates over them. One of nothing but comments is whole once they say they end.
TEST_F(DCSTest, AMainFileCutShortInItsCommentsIsRefused) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, kSize);
    SaveSet(*image, folder.Path("set.eps"), 1);
    const std::string main = ReadWholeFile(folder.Path("set.eps"));
    for (const char* cut :
         {"%%MagentaPlate:", "%%YellowPlate:", "%%BlackPlate:", "_K.eps", "%%EndComments"}) {
        SCOPED_TRACE(cut);
        WriteWholeFile(folder.Path("cut.eps"), main.substr(0, main.find(cut)));
        EXPECT_EQ(FailureOf([&] { OpenSet(folder.Path("cut.eps")); }), kErrEndOfFile);
    }
    const size_t endOfComments = main.find("%%EndComments\r\n") + 15;
    WriteWholeFile(folder.Path("comments.eps"), main.substr(0, endOfComments));
    EXPECT_EQ(PictureOf(*OpenSet(folder.Path("comments.eps"))), PictureOf(*image));
    EXPECT_EQ(PictureOf(*OpenSet(folder.Path("set.eps"))), PictureOf(*image));
}

// The user opened the main file, so an alert about a plate names the plate.
TEST_F(DCSTest, AnUnreadablePlateIsNamed) {
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, {200, 300});
    Scenario s;
    SaveSet(*image, s.Path("set.eps"), 1);
    const std::string cyan = ReadWholeFile(s.Path("set_C.eps"));
    WriteWholeFile(s.Path("set_C.eps"), cyan.substr(0, cyan.size() / 2));
    std::filesystem::remove(s.Path("set_M.eps"));
    ASSERT_TRUE(s.Run(R"(open set.eps
        expect alert "Could not read “set_C.eps”, a plate of this set of separations, because the file ends too soon"
        answer ok)"));
    WriteWholeFile(s.Path("set_C.eps"), cyan);
    ASSERT_TRUE(s.Run(R"(open set.eps
        expect alert "“set_M.eps”, a plate of this set of separations, because the file does not exist"
        answer ok)"));
    EXPECT_EQ(s.errors, "");
}

// Saving checks the disk for the room that the set needs at the least: the plates hold the image's pixels,
// and the main file at most a composite of 72 pixels an inch.
TEST_F(DCSTest, TheRoomThatASetNeedsIsForeseen) {
    const Owned<TImageDocument> image = NewFlatImage(kModeCMYK, {300, 400}, {10, 20, 30, 40});
    image->pageSetup.resolution = 144 * kFixedOne;
    for (const int choice : {1, 2, 3}) {
        for (const bool binary : {false, true}) {
            const TemporaryFolder folder;
            const Owned<TEPSFormat> format = New<TEPSFormat>();
            format->options = {
                .previewKind = EPSPreview::none, .binaryEncoding = binary, .dcsChoice = choice};
            format->resources = CollectImageResources(*image);
            format->MeasureWrite(*image);
            SaveSet(*image, folder.Path("set.eps"), choice, binary);
            int64_t written = 0;
            for (const std::string& name : folder.Names())
                written += std::ssize(ReadWholeFile(folder.Path(name)));
            EXPECT_LE(format->writeSize.least, written) << choice << binary;
        }
    }
}

// Each plate and the composite clip to the clipping path in PostScript of their own, and the most that the
// set can take counts it in each: a long path would otherwise outgrow the room a save in place leaves.
TEST_F(DCSTest, TheMostThatASetWithALongClippingPathTakesIsForeseen) {
    const Owned<TImageDocument> image = NewFlatImage(kModeCMYK, {300, 400}, {10, 20, 30, 40});
    Owned<TSubPath> zigzag = New<TSubPath>(true);
    for (int knot = 0; knot < 3000; ++knot) {
        const VPoint p{(knot % 2 == 0 ? 10 : 290) * 32 + knot % 32, (knot * 400 / 3000) * 32 + knot % 31};
        zigzag->AppendKnot(MakeKnot(p, p, p));
    }
    Owned<TPath> edge = NewPath("edge");
    edge->InsertSubPath(std::move(zigzag));
    TPathList& list = PathListOf(*image);
    list.Add(std::move(edge));
    list.SetClippingPath(&list.At(0), 0, kClipEvenOdd);
    for (const int choice : {1, 3}) {
        const TemporaryFolder folder;
        const Owned<TEPSFormat> format = New<TEPSFormat>();
        format->options = {.previewKind = EPSPreview::none, .binaryEncoding = true, .dcsChoice = choice};
        format->resources = CollectImageResources(*image);
        format->MeasureWrite(*image);
        SaveSet(*image, folder.Path("set.eps"), choice, true);
        int64_t written = 0;
        for (const std::string& name : folder.Names())
            written += std::ssize(ReadWholeFile(folder.Path(name)));
        EXPECT_LE(written, format->writeSize.most) << choice;
    }
    SetClipDefaults(0, kClipEvenOdd);
}

// The old set stays whole until the new one is: a save that fails or is refused changes no file.
TEST_F(DCSTest, AFailedOrRefusedSaveLeavesTheOldSetWhole) {
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, {200, 300});
    Scenario s;
    SaveSet(*image, s.Path("set.eps"), 1);
    std::vector<std::string> before;
    for (const char* name : {"set.eps", "set_C.eps", "set_M.eps", "set_Y.eps", "set_K.eps"})
        before.push_back(ReadWholeFile(s.Path(name)));
    ASSERT_TRUE(s.Run(R"(open set.eps
        menu Invert
        disk 100000
        menu Save
        expect alert "plate"
        answer ok
        expect alert
        answer ok
        disk -1
        menu Save
        expect alert "plate"
        answer cancel)"));
    for (int file = 0; const char* name : {"set.eps", "set_C.eps", "set_M.eps", "set_Y.eps", "set_K.eps"})
        EXPECT_EQ(ReadWholeFile(s.Path(name)), before[file++]) << name;
    EXPECT_EQ(s.errors, "");
}

// The plates take names that the user did not type, beside the main file. In a folder that everyone may add
// to, another user could have put a link there under such a name, to a file of the user's elsewhere: the set
// is then refused, and that file stays as it was, where the plate was written over it.
TEST_F(DCSTest, APlateNameThatAnotherUserLinkedToAFileOfTheUsersIsNotWrittenThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "only the system can give a link to another user";
    Scenario s;
    ASSERT_EQ(mkdir(s.Path("shared").c_str(), 0777), 0);
    ASSERT_EQ(chmod(s.Path("shared").c_str(), 01777), 0);
    WriteWholeFile(s.Path("notes.txt"), "mine");
    ASSERT_EQ(symlink(s.Path("notes.txt").c_str(), s.Path("shared/set_C.eps").c_str()), 0);
    ASSERT_EQ(lchown(s.Path("shared/set_C.eps").c_str(), 65534, 65534), 0);
    EXPECT_TRUE(s.Run(R"(menu New
        set mode 4
        press ok
        menu "Save As"
        file shared/set.eps
        set dcs 2
        press ok
        expect alert "set_C.eps"
        answer ok
        expect alert "permission"
        answer ok)"));
    EXPECT_EQ(ReadWholeFile(s.Path("notes.txt")), "mine");
    EXPECT_TRUE(std::filesystem::is_symlink(s.Path("shared/set_C.eps")));
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(s.Path("shared"))), 1);
}

// A main file that cannot take its name leaves the old set as it was, and the plates written for it go as
// soon as the save has failed, not once the user has read why: a process ended then leaves nothing behind.
TEST_F(DCSTest, AMainFileThatCannotTakeItsNameLeavesOnlyTheOldSet) {
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, {20, 30});
    Scenario s;
    SaveSet(*image, s.Path("set.eps"), 1);
    const std::vector<std::string> names = s.Names();
    std::vector<std::string> before;
    for (const std::string& name : names) before.push_back(ReadWholeFile(s.Path(name)));
    ASSERT_TRUE(s.Run(R"(open set.eps
        menu Invert
        fail rename set.eps
        menu Save
        expect alert "plate"
        answer ok
        expect alert "could not be read or written")"));
    EXPECT_EQ(s.Names(), names);
    for (size_t file = 0; file < names.size(); ++file)
        EXPECT_EQ(ReadWholeFile(s.Path(names[file])), before[file]) << names[file];
}

// A plate that cannot take its name once the main file has its own leaves the set on the disk a mix of new
// and old files: the user is told, and the image counts as unsaved, so that closing it offers to save it.
TEST_F(DCSTest, APlateThatCannotTakeItsNameLeavesTheImageUnsaved) {
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, {20, 30});
    Scenario s;
    SaveSet(*image, s.Path("set.eps"), 1);
    ASSERT_TRUE(s.Run(R"(open set.eps
        menu Invert
        fail rename set_M.eps
        menu Save
        expect alert "plate"
        answer ok
        expect alert "Could not write the plate files because the disk could not be read or written"
        answer ok
        fail rename -
        menu Close
        expect alert "Save the changes to “set.eps”"
        answer yes
        expect alert "plate"
        answer ok
        open set.eps
        dump saved.pam)"));
    EXPECT_EQ(s.errors, "");
    const PamImage saved = s.Dump("saved.pam");
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NE(ChannelOf(*image, channel).samples[0], saved.At(0, 0, channel)) << kLetters[channel];
}

// A set saved in place of a file of another format that fails at a plate still has its main file on the
// disk: the image goes on in the format of that file, and the next save makes the set again.
TEST_F(DCSTest, APlateThatCannotTakeItsNameLeavesTheImageInTheFormatOfItsNewFile) {
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, {20, 30});
    Scenario s;
    const Bytes old = WriteAs(kNativeFormat, *image);
    WriteWholeFile(s.Path("old.kvd"), std::string(old.begin(), old.end()));
    ASSERT_TRUE(s.Run(R"(open old.kvd
        menu Invert
        fail rename set_M.eps
        menu "Save As"
        file set.eps
        set prev 1
        set dcs 2
        press ok
        expect alert "Could not write the plate files"
        answer ok
        fail rename -
        menu Save
        expect alert "plate"
        answer ok
        menu Close)"));
    EXPECT_EQ(s.errors, "");
    const Owned<TImageDocument> saved = OpenSet(s.Path("set.eps"));
    EXPECT_EQ(saved->Mode(), kModeCMYK);
    EXPECT_NE(ChannelOf(*saved, 1).samples, ChannelOf(*image, 1).samples);
}

// Through a link the main file is written where the link points, and the plates belong beside it there: a set
// split between two folders would pair a new main file with old plates.
TEST_F(DCSTest, ASetReachedThroughALinkStaysTogether) {
    namespace fs = std::filesystem;
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, {20, 30});
    Scenario s;
    fs::create_directory(s.Path("real"));
    SaveSet(*image, s.Path("real/set.eps"), 1);
    fs::create_symlink("real/set.eps", s.Path("link.eps"));
    fs::create_symlink("real/set.eps", s.Path("other.eps"));
    ASSERT_TRUE(s.Run(R"(open link.eps
        menu Invert
        menu Save
        expect alert "set_C.eps"
        answer ok
        menu Close
        open real/set.eps
        dump saved.pam
        menu Close
        open other.eps
        menu Invert
        menu "Save As"
        file other.eps
        set dcs 2
        press ok
        answer ok
        dump again.pam)"));
    EXPECT_EQ(s.errors, "");
    EXPECT_TRUE(fs::is_symlink(s.Path("link.eps")));
    EXPECT_TRUE(fs::is_symlink(s.Path("other.eps")));
    for (const char* letter : kLetters) {
        EXPECT_FALSE(fs::exists(s.Path(std::string("link_") + letter + ".eps"))) << letter;
        EXPECT_FALSE(fs::exists(s.Path(std::string("other_") + letter + ".eps"))) << letter;
    }
    EXPECT_NE(s.Dump("saved.pam").samples, s.Dump("again.pam").samples);
    EXPECT_EQ(PictureOf(*OpenSet(s.Path("real/set.eps"))), PictureOf(*image));
    EXPECT_EQ(PictureOf(*OpenSet(s.Path("link.eps"))), PictureOf(*image));
}

}  // namespace
}  // namespace kv
