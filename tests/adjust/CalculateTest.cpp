// Image > Calculate as a user works it.
#include <filesystem>

#include "support/Scenario.h"
#include "support/TileStore.h"

namespace kv {
namespace {

// The image is opened by each script and not by the fixture, since the order of opening decides
// the numbers in the image menus of the dialog.
class Calculate : public testing::Test {
protected:
    Calculate() {
        const Bytes noise = RandomBytes(3 * 320 * 200, 4);
        WriteWholeFile(scenario.Path("color.ppm"),
                       "P6 320 200 255\n" + std::string(noise.begin(), noise.end()));
        EXPECT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("color.ppm")) + " " +
                               ShellWord(scenario.Path("color.tif")))
                                  .c_str()),
                  0);
    }

    Scenario scenario;
};

// A product of two levels with 255 standing for one, rounded to the nearest: 100 times 100 gives
// (10000 + 127) / 255 = 39, and 255 times any level gives that level. Both factors must not be
// negative, as the division drops towards zero.
int Product(int a, int b) {
    return (a * b + 127) / 255;
}

// In the channel menus of an RGB image 1 is the composite, 2 to 4 are red, green and blue, and 5
// is a new channel. The script thus takes green from red and adds a fourth channel.
TEST_F(Calculate, SubtractsTheSecondSourceAtEveryScaleIntoANewChannelAndUndoesIt) {
    // The scale is given as text for the dialog and in thousandths, so the expected levels are
    // worked out in integers.
    for (const auto& [scale, thousandths] : {std::pair("1.000", 1000), std::pair("1.500", 1500)}) {
        const std::string script = std::string(R"(
            open color.tif
            dump before
            menu 1911
            set pop2 2
            set pop4 3
            set pop5 1
            set pop6 5
            set scal )") + scale + R"(
            set offs 128
            press ok
            dump after
            menu 101
            dump undone
            menu 101
            dump redone)";
        // One worker and eight must give the same pixels, so the way the work is divided may not
        // show in the result.
        for (const char* workers : {"WORKERS=1", "WORKERS=8"}) {
            ASSERT_TRUE(scenario.Run(script, {"--set", workers})) << scale;
            const PamImage before = scenario.Dump("before"), after = scenario.Dump("after");
            ASSERT_EQ(after.depth, 4);
            // Mismatches are counted and tested once, as 64000 pixels tested one by one could
            // flood the output.
            int wrong = 0;
            for (int y = 0; y < after.height; ++y) {
                for (int x = 0; x < after.width; ++x) {
                    const int difference = before.At(x, y, 0) - before.At(x, y, 1);
                    // The quotient drops towards zero before the offset is added: a difference of
                    // -100 at 1.500 gives -66, then 62. Rounding downwards would give 61 and fail
                    // here.
                    wrong += after.At(x, y, 3) != std::clamp(difference * 1000 / thousandths + 128, 0, 255);
                    // The source itself must not change.
                    wrong += after.At(x, y, 0) != before.At(x, y, 0);
                }
            }
            EXPECT_EQ(wrong, 0) << scale;
            EXPECT_EQ(scenario.Dump("undone"), before);
            EXPECT_EQ(scenario.Dump("redone"), after);
        }
    }
}

// A new channel of an image behind the one the command is chosen in goes to that image, which then has a
// change to save, and the front one none.
TEST_F(Calculate, ANewChannelOfAnotherImageIsAddedToThatImage) {
    // The two files have the same pixels, so one dump taken before the command serves for both.
    std::filesystem::copy_file(scenario.Path("color.tif"), scenario.Path("other.tif"));
    // Images are numbered in the order of opening, so 1 is other.tif although color.tif is in
    // front. The first Close passes without a question, which shows that the front image has
    // nothing to save; the second asks about other.tif.
    ASSERT_TRUE(scenario.Run(R"(
        open other.tif
        open color.tif
        dump before
        menu 1911
        set pop2 2
        set pop4 3
        set pop5 1
        expect item pop5 other.tif
        set pop6 5
        expect item pop6 New
        set scal 1.000
        set offs 0
        press ok
        dump front
        menu Close
        dump other
        menu Close
        expect alert other.tif
        answer no)"));
    const PamImage before = scenario.Dump("before"), other = scenario.Dump("other");
    EXPECT_EQ(scenario.Dump("front"), before);
    ASSERT_EQ(other.depth, 4);
    // The first pixel, one in the middle and the last. With an offset of 0 a negative difference
    // is held at 0.
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(200, 150), std::pair(319, 199)}) {
        EXPECT_EQ(other.At(x, y, 3), std::clamp(before.At(x, y, 0) - before.At(x, y, 1), 0, 255)) << x;
        EXPECT_EQ(other.At(x, y, 0), before.At(x, y, 0));
    }
}

// The selection of an image behind the one the command is chosen in is that image's, not the front one's.
TEST_F(Calculate, TheSelectionOfAnotherImageIsMadeInThatImage) {
    std::filesystem::copy_file(scenario.Path("color.tif"), scenario.Path("other.tif"));
    // The selection cannot be dumped directly, so it is saved as a channel once the front image is
    // closed and the other one has come forward. The listing of commands is made before that,
    // while color.tif is still in front.
    ASSERT_TRUE(scenario.Run(R"(
        open other.tif
        open color.tif
        dump before
        menu 1906
        set pop2 2
        set pop4 3
        set pop5 1
        expect item pop5 other.tif
        set pop6 6
        expect item pop6 Selection
        press ok
        commands
        menu Close
        menu Save Selection
        dump other)"));
    // Command 1300 is listed only when there is a selection, so its absence shows that none was
    // made in the front image.
    EXPECT_EQ(scenario.output.find("command 1300 "), std::string::npos) << "the front image has a selection";
    const PamImage before = scenario.Dump("before"), other = scenario.Dump("other");
    ASSERT_EQ(other.depth, 4);
    // The levels of the saved channel are the exact differences, so the selection holds partial
    // strengths and not just in or out.
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(200, 150), std::pair(319, 199)})
        EXPECT_EQ(other.At(x, y, 3), std::abs(before.At(x, y, 0) - before.At(x, y, 1))) << x;
}

TEST_F(Calculate, TheCompositesOfOneImageMakeANewImageAndMismatchedOnesAreRefused) {
    // Accepted as it opens, the dialog multiplies the composite of the image by itself and makes a
    // new image.
    ASSERT_TRUE(scenario.Run("open color.tif \n dump before \n menu 1909 \n press ok \n dump product"));
    const PamImage before = scenario.Dump("before"), product = scenario.Dump("product");
    ASSERT_EQ(product.depth, 3);
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(200, 150), std::pair(319, 199)})
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(product.At(x, y, channel), Product(before.At(x, y, channel), before.At(x, y, channel)));

    // The RGB composite into one channel, then one channel into the RGB composite.
    EXPECT_TRUE(
        scenario.Run("open color.tif \n menu 1905 \n set pop5 1 \n set pop6 2 \n press ok \n "
                     "expect alert 'must go to an RGB' \n answer ok \n set pop2 3 \n set pop4 3 \n "
                     "set pop6 1 \n press ok \n expect alert 'Only an RGB' \n answer ok \n press cncl"));

    // The RGB and the Lab composite into a new image, refused; then one channel of each is accepted.
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 320
        set rows 200
        set mode 5
        press ok
        open color.tif
        menu 1909
        set pop1 2
        set pop2 1
        expect item pop2 RGB
        set pop3 1
        set pop4 1
        expect item pop4 Lab
        press ok
        expect alert 'Lab composite'
        answer ok
        set pop2 2
        set pop4 2
        press ok
        dump product)"));
    // The new Lab image is blank, with a lightness of 255. Multiplying by that returns the other
    // factor, so the result is the red channel unchanged, in an image of one channel.
    const PamImage red = scenario.Dump("product");
    ASSERT_EQ(red.depth, 1);
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(200, 150), std::pair(319, 199)})
        EXPECT_EQ(red.At(x, y), before.At(x, y, 0));
}

// Every operation of two sources, and the composite through a mask, on small images of levels picked by hand.
TEST_F(Calculate, EachOperationGivesItsLevelsInANewImage) {
    // Sixteen levels for each image of 4 by 4, with both ends of the scale and pairs in which
    // either source is the larger, so that clamping and both signs of a difference occur.
    const std::vector<std::vector<int>> images = {
        {0, 10, 50, 100, 128, 200, 250, 255, 1, 2, 3, 4, 60, 70, 80, 90},
        {255, 20, 50, 30, 127, 100, 255, 0, 0, 0, 0, 0, 255, 128, 64, 32},
        {200, 40, 0, 255, 128, 64, 10, 90, 255, 250, 100, 5, 30, 200, 180, 1},
    };
    std::string script;
    for (size_t image = 0; image < images.size(); ++image) {
        const std::string name = "level" + std::to_string(image);
        WriteWholeFile(scenario.Path(name + ".pgm"),
                       "P5 4 4 255\n" + std::string(images[image].begin(), images[image].end()));
        // Each file must have been converted before the script that opens it is run.
        ASSERT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path(name + ".pgm")) + " " +
                               ShellWord(scenario.Path(name + ".tif")))
                                  .c_str()),
                  0);
        script += "open " + name + ".tif \n";
    }
    // The images are offered in the order they were opened: source 1 is the first, source 2 the second.
    const std::string sources = "set pop1 1 \n expect item pop1 level0.tif \n set pop3 2 \n";
    // Each entry pairs the lines that fill in a dialog with the level they must give; the third
    // argument matters to the masked composite alone. At pixel 3 the sources are 100 and 30:
    // adding at a scale of 2.000 with an offset of 10 gives 65 + 10 = 75. A blend of 30 percent
    // weighs the second source by 77 and the first by 178, which add up to 255, for 9 + 70 = 79.
    const struct {
        std::string lines;
        int (*result)(int s1, int s2, int s3);
    } operations[] = {
        {"menu 1901 \n" + sources + "set scal 1.000 \n set offs 0",
         [](int a, int b, int) { return std::min(a + b, 255); }},
        {"menu 1901 \n" + sources + "set scal 2.000 \n set offs 10",
         [](int a, int b, int) { return std::min((a + b) / 2 + 10, 255); }},
        {"menu 1911 \n" + sources + "set scal 1.000 \n set offs 128",
         [](int a, int b, int) { return std::clamp(a - b + 128, 0, 255); }},
        {"menu 1902 \n" + sources + "set pct 30",
         [](int a, int b, int) { return Product(77, b) + Product(178, a); }},
        {"menu 1905 \n" + sources, [](int a, int b, int) { return std::min(a, b); }},
        {"menu 1906 \n" + sources, [](int a, int b, int) { return std::abs(a - b); }},
        {"menu 1908 \n" + sources, [](int a, int b, int) { return std::max(a, b); }},
        {"menu 1909 \n" + sources, [](int a, int b, int) { return Product(a, b); }},
        {"menu 1910 \n" + sources, [](int a, int b, int) { return 255 - Product(255 - a, 255 - b); }},
        // The first image over the third through the second.
        {"menu 1903 \n set pop1 1 \n set pop7 2 \n set pop3 3 \n expect item pop3 level2.tif",
         [](int a, int mask, int under) {
             // Under a full mask the upper image shows as it is.
             if (mask == 255) return a;
             // The difference is taken from the larger level so that Product gets no negative
             // factor, and rounding is the same in both directions. At pixel 3, with 100 over 255
             // through a mask of 30, it is 255 - Product(30, 155) = 255 - 18 = 237; a signed
             // product would give 238.
             return a >= under ? under + Product(mask, a - under) : under - Product(mask, under - a);
         }},
    };
    for (const auto& operation : operations) {
        // Each operation runs on freshly opened images, so no result can become a source of the
        // next.
        ASSERT_TRUE(scenario.Run(script + operation.lines + "\n press ok \n dump result")) << operation.lines;
        const PamImage result = scenario.Dump("result");
        ASSERT_EQ(result.depth, 1);
        for (int pixel = 0; pixel < 16; ++pixel)
            EXPECT_EQ(result.At(pixel % 4, pixel / 4),
                      operation.result(images[0][pixel], images[1][pixel], images[2][pixel]))
                << operation.lines << ", pixel " << pixel;
    }
}

// A result of nothing but 0 takes the selection away, with no warning, and Undo gives it back.
TEST_F(Calculate, AnEmptyResultIntoTheSelectionDeselects) {
    // The commands are listed twice, after the selection is gone and after the undo, with a mark
    // written between the two listings.
    ASSERT_TRUE(scenario.Run(R"(
        open color.tif
        menu All
        menu 1904
        set pop1 1
        set pop2 6
        expect item pop2 Selection
        set cons 0
        press ok
        commands
        mark deselected
        menu 101
        commands)"));
    const size_t deselected = scenario.output.find("deselected");
    ASSERT_NE(deselected, std::string::npos);
    // The first 1300 in the whole output is also the first after the mark, so the listing before
    // it had none.
    EXPECT_EQ(scenario.output.find("command 1300 "), scenario.output.find("command 1300 ", deselected));
    // Needed as well, because the comparison above would also hold if the command were missing
    // from both listings.
    EXPECT_NE(scenario.output.find("command 1300 ", deselected), std::string::npos);
}

TEST_F(Calculate, ConstantAndDuplicateWriteTheSelectionAndTheNextDialogStartsFromTheLastValues) {
    // The constant of 200 makes a selection of partial strength. The duplicate then writes the
    // inverted red into green, and the levels have to be the full 255 - red, so that selection
    // must not weaken it.
    ASSERT_TRUE(scenario.Run(R"(
        open color.tif
        menu 1904
        set pop1 1
        set pop2 6
        set cons 200
        press ok
        menu 1904
        expect item cons 200
        press cncl
        menu 1907
        set pop2 2
        set invr 1
        set pop3 1
        set pop4 3
        press ok
        dump duplicated)"));
    // Read before the second run, which makes the dump of the original.
    const PamImage duplicated = scenario.Dump("duplicated");
    ASSERT_TRUE(scenario.Run("open color.tif \n dump before"));
    const PamImage before = scenario.Dump("before");
    for (const auto& [x, y] : {std::pair(3, 7), std::pair(300, 190)})
        EXPECT_EQ(duplicated.At(x, y, 1), 255 - before.At(x, y, 0));
}

// A CMYK TIFF of one pixel, whose dot range of 10 to 240 says which levels are no ink and which full ink.
std::string InkRangeTIFF() {
    // The length is given because the header contains zeros. It says that numbers are stored high
    // byte first and that the directory starts at byte 12, right behind the four ink levels 100,
    // 50, 20 and 10 at byte 8.
    std::string file = std::string("MM\0*\0\0\0\x0c", 8) + "\x64\x32\x14\x0a";
    // Tag, count and value, in the ascending order TIFF asks for. The last one has two values,
    // packed here as 10 in the high half and 240 in the low one.
    const std::array<std::array<int, 3>, 9> tags{{{256, 1, 1},
                                                  {257, 1, 1},
                                                  {258, 1, 8},
                                                  {259, 1, 1},
                                                  {262, 1, 5},
                                                  {273, 1, 8},
                                                  {277, 1, 4},
                                                  {279, 1, 4},
                                                  {336, 2, 10 << 16 | 240}}};
    // High byte first, to agree with the header.
    const auto word = [&](int value) { file.append({char(value >> 8), char(value)}); };
    word(int(tags.size()));
    // An entry is twelve bytes: the tag, type 3 for 16-bit numbers, a count of 32 bits, of which
    // the upper half is 0, and four bytes of value. A single value fills the first two of those
    // and leaves the rest zero; a pair fills them all.
    for (const auto& [tag, count, value] : tags) {
        word(tag);
        word(3);
        word(0);
        word(count);
        word(count == 2 ? value >> 16 : value);
        word(count == 2 ? value & 0xFFFF : 0);
    }
    // A zero offset says that no further directory follows.
    return file + std::string(4, '\0');
}

// The new image takes the levels as they are, and with them the range in which they are inks.
TEST_F(Calculate, ADuplicatedCMYKImageHasTheInksOfItsSource) {
    WriteWholeFile(scenario.Path("inks.tif"), InkRangeTIFF());
    // Within the range of 10 to 240 the level 100 is 90 / 230, or 39 percent; 50 gives 17, 20
    // gives 4 and 10 gives 0. Read against 0 to 255, 100 would come out differently, so the same
    // line from the duplicate shows that the range went along.
    const std::string inks = "hover 0 0 \n expect info \"C:39% M:17% Y:4% K:0% \" \n";
    EXPECT_TRUE(scenario.Run("open inks.tif \n menu 1055 \n" + inks + "menu 1907 \n press ok \n" + inks))
        << scenario.errors;
}

// An image of many tiles, and a selection inside the first, plain or feathered: the selection as a source
// is there and nowhere else.
TEST_F(Calculate, TheSelectionAsASourceIsWhereItIsAndNowhereElse) {
    // The empty string runs the script without feathering, so both a hard and a soft edge are
    // tried.
    for (const std::string feather : {"", "menu Feather \n set rad 2 \n press ok"}) {
        ASSERT_TRUE(scenario.Run(R"(
            menu New
            set colU 1
            set rowU 1
            set cols 1000
            set rows 800
            set mode 2
            press ok
            drag 10 10 30 30
            )" + feather + R"(
            menu 1907
            set pop2 2
            expect item pop2 Selection
            set pop4 1
            press ok
            dump duplicated)"));
        const PamImage duplicated = scenario.Dump("duplicated");
        // The result has the size of the image and not of the selection.
        ASSERT_EQ(std::pair(duplicated.width, duplicated.height), std::pair(1000, 800));
        // The bounds of 5 to 35 leave a margin of 5 around the dragged 10 to 30 for the feathered
        // edge. Anything but 0 beyond them counts as outside, and the count inside guards against
        // a result that is empty altogether.
        int inside = 0, outside = 0;
        for (int y = 0; y < duplicated.height; ++y)
            for (int x = 0; x < duplicated.width; ++x)
                if (duplicated.At(x, y, 0) != 0)
                    ++(x >= 5 && x <= 35 && y >= 5 && y <= 35 ? inside : outside);
        EXPECT_GT(inside, 0) << feather;
        EXPECT_EQ(outside, 0) << feather;
    }
}

}  // namespace
}  // namespace kv
