/*
 * Checks Image Size and Canvas Size at two levels. The SizeCommands tests build commands directly
 * and look at planes, selection, resolution, undo, interruption and progress. The SizeDialogs
 * tests run scripts through a Scenario, which fill in the dialog fields, answer alerts and dump
 * images, so they also cover how the fields depend on each other and which range a refusal names.
 * The resize module's settings and the active colours are shared between tests, so a test that
 * changes them puts them back on exit.
 */
#include "transform/SizeCommands.h"

#include "color/model/ActiveColors.h"
#include "document/FloatCommands.h"
#include "framework/application/Application.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "host/Automation.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Menus.h"
#include "support/Failures.h"
#include "support/PlainImage.h"
#include "support/ProgressWatch.h"
#include "support/Scenario.h"
#include "support/TestImages.h"
#include "support/TileStore.h"
#include "transform/Resample.h"
#include "transform/RotateCommands.h"
#include "transform/UResize.h"

namespace kv {
namespace {

using SizeCommands = ImageTest;

// Gives the expected plane by calling the resampler itself on the whole plane. A comparison with
// it therefore shows that a command chose the right method and size, not that the resampling is
// right.
PlainImage Resampled(const TVMArray& plane, Point size, bool nearest) {
    const Owned<TVMArray> result = NewVMArray(Rect::At({}, size), plane.Depth());
    ResampleArrayRect(plane, *result, plane.Bounds(), result->Bounds(), nearest);
    return PlainImage::Of(*result);
}

TEST_F(SizeCommands, ImageSizeNeverMixesIndexesAndDropsTheFloat) {
    TImageView& view = OpenImage(NewNoiseImage(kModeIndexed, {300, 400}, 1));
    TImageDocument& document = view.Document();
    SelectNoise(document, {20, 30, 200, 300});
    // Leaves floating pixels over a soft selection, which the size command has to get rid of.
    Perform(MakeFloatCommand(view, true));
    // The rows shrink from 300 to 170 while the columns grow from 400 to 510, so one command goes
    // both ways.
    const ImageSizeRecord before = CurrentImageSize(document),
                          wanted{{170, 510}, 300 * kFixedOne, kPerCentimetre};
    // The colour plane holds indexes into a table, and a mean of two indexes would be an unrelated
    // colour, so its pixels are picked. The alpha plane holds levels and is interpolated. Both are
    // worked out before the command replaces the planes.
    const PlainImage indexes = Resampled(*document.GetDocumentPlane(0), wanted.size, true);
    const PlainImage alpha = Resampled(*document.GetDocumentPlane(1), wanted.size, false);

    ExpectUndoable(document, MakeImageSizeCommand(view, wanted));
    EXPECT_EQ(CurrentImageSize(document), wanted);
    EXPECT_EQ(PlainImage::Of(*document.GetDocumentPlane(0)), indexes);
    EXPECT_EQ(PlainImage::Of(*document.GetDocumentPlane(1)), alpha);
    EXPECT_FALSE(document.HasSelection());
    UndoOrRedo();
    EXPECT_EQ(CurrentImageSize(document), before);
}

TEST_F(SizeCommands, AResolutionAloneKeepsPixelsAndSelection) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {30, 40}));
    SelectRectangle(view.Document(), {5, 5, 20, 20});
    const ImageState before(view.Document());
    // The size is the one the image already has, so only the resolution is left to change.
    Perform(MakeImageSizeCommand(view, {{30, 40}, 150 * kFixedOne}));
    EXPECT_EQ(view.Document().pageSetup.resolution, 150 * kFixedOne);
    EXPECT_EQ(ImageState(view.Document()), before);
}

TEST_F(SizeCommands, CanvasSizePlacesTheOldPixelsOnTheBackground) {
    // The offset is where the old top left corner lands. Centred, (305 - 300) / 2 and (395 - 400)
    // / 2 are cut towards zero to 2 and -2. An end anchor takes up the whole difference: 600 - 300
    // = 300 rows, or 13 - 400 = -387 columns.
    const std::pair<CanvasSizeRecord, Point> cases[] = {
        {{{305, 395}}, {2, -2}},
        {{{600, 401}, {kAnchorEnd, kAnchorStart}}, {300, 0}},
        {{{9, 13}, {kAnchorStart, kAnchorEnd}}, {0, -387}},
    };
    for (const ImageMode mode : {kModeBitmap, kModeRGB}) {
        for (const auto& [record, offset] : cases) {
            TImageView& view = OpenImage(NewNoiseImage(mode, {300, 400}));
            const PlainImage old = PlainImage::Of(*view.Document().GetDocumentPlane(0));
            // A negative offset cuts pixels away and a positive one uncovers background, which
            // reads as 255 in both modes.
            const PlainImage expected(Rect::At({}, record.size), [&](Point p) {
                return old.bounds.Contains(p - offset) ? old(p - offset) : 255;
            });
            ExpectUndoable(view.Document(), MakeCanvasSizeCommand(view, record));
            EXPECT_EQ(PlainImage::Of(*view.Document().GetDocumentPlane(0)), expected);
        }
    }
}

// What a new canvas or a turn uncovers has the background colour, whichever channel the view targets: with
// one channel targeted, the colour's gray went into every channel, and so white became orange in Lab.
TEST_F(SizeCommands, UncoveredPixelsHaveTheBackgroundColourWhateverChannelIsTargeted) {
    // Runs even when a check fails, so later tests find the default colours.
    const OnExit restore([] { ResetDefaultColors(); });
    const std::function<Owned<TImageCommand>(TImageView&)> commands[] = {
        [](TImageView& view) {
            return MakeCanvasSizeCommand(view, CanvasSizeRecord{{40, 50}});
        },
        [](TImageView& view) { return MakeRotateCommand(view, 3000); },
    };
    for (const ColorValue background : {RGBColorValue(255, 255, 255), RGBColorValue(200, 30, 10)}) {
        SetForeAndBackColors(RGBColorValue(0, 0, 0), background);
        for (const ImageMode mode : {kModeRGB, kModeCMYK, kModeLab}) {
            for (const auto& make : commands) {
                TImageView& view = OpenImage(NewNoiseImage(mode, {30, 40}));
                // The expected levels are read before the target is narrowed to one channel,
                // because afterwards the view may answer with the gray of the colour.
                std::vector<int> composite;
                for (int channel = 0; channel < ColorChannelCount(mode); ++channel)
                    composite.push_back(view.GetBackgroundLevel(channel));
                view.SetTargetChannels(ChannelSetOf(0), false);
                Perform(make(view));
                // Both commands uncover the top left corner: the centred canvas adds 5 pixels on
                // each side, and the rotation leaves an empty triangle there.
                EXPECT_EQ(PixelAt(view.Document(), {0, 0}), composite) << "mode " << mode;
            }
        }
    }
}

Bytes StoredResizeSettings() {
    return WriteToBlock([](TWriteStream& stream) {
        // The byte order has to match the one in RestoreResizeSettings, or the multi-byte fields
        // would come back swapped.
        stream.SetByteOrder(ByteOrder::littleEndian);
        ResizeModule().WriteSettings(stream);
    });
}

void RestoreResizeSettings(const Bytes& record) {
    const Owned<TReadStream> stream = MakeHandleReadStream(record);
    stream->SetByteOrder(ByteOrder::littleEndian);
    ResizeModule().ReadSettings(stream.get());
}

// The fixed file size, then the screen frequency (16.16 lines per inch), its unit and the quality.
TEST_F(SizeCommands, TheUnitStoresItsSettingsInNineBytes) {
    CResizeModule& module = ResizeModule();
    // The module is one shared object, and reading from no stream gives it its defaults.
    const OnExit restore([] { ResizeModule().ReadSettings(nullptr); });
    module.ReadSettings(nullptr);
    // The bytes are the flag, then 133 in 16.16 with the low byte first (0, 0, 133, 0), then the
    // unit and the quality in two bytes each.
    EXPECT_EQ(StoredResizeSettings(), (Bytes{1, 0, 0, 133, 0, 1, 0, 1, 0}));

    // The frequency bytes 0, 0x80, 150, 0 make 0x00968000, which is 150.5.
    const Bytes chosen{0, 0, 0x80, 150, 0, 2, 0, 2, 0};
    RestoreResizeSettings(chosen);
    EXPECT_FALSE(module.fixedFileSize);
    EXPECT_EQ(module.autoResolution.frequency, 150 * kFixedOne + kFixedOne / 2);
    EXPECT_EQ(module.autoResolution.unit, kPerCentimetre);
    EXPECT_EQ(module.autoResolution.quality, AutoResolutionRecord::kBest);
    EXPECT_EQ(StoredResizeSettings(), chosen);

    // Any byte but 0 is true; what lies outside the ranges is put right.
    RestoreResizeSettings({7, 0, 0, 0, 0x80, 9, 0, 0xFF, 0xFF});
    // The flag 7 is written back as 1. The frequency 0x80000000 is negative as a signed number and
    // becomes 1, the unit 9 becomes 1, and the quality 0xFFFF, which is -1, becomes 0.
    EXPECT_EQ(StoredResizeSettings(), (Bytes{1, 0, 0, 1, 0, 1, 0, 0, 0}));
}

// The Auto Resolution settings are kept even when Image Size is then cancelled; the file size box only by OK.
TEST(SizeDialogs, KeepTheirSettingsFromOneRunToTheNext) {
    Scenario scenario;
    // All three runs name the same configuration, so each one starts with what the run before it
    // saved.
    const std::vector<std::string> options{"--config", "config"};
    const std::string open = "menu New \n press ok \n menu Image Size \n";
    // The inner dialog is confirmed and the outer one cancelled, so the next run should see the
    // new frequency and quality but the old file size box. The list counts from 1, so item 3 is
    // the quality stored as 2.
    ASSERT_TRUE(scenario.Run(open + R"(
        expect item fsiz 1
        press auto
        expect item sfrq 133
        expect item qual Good (1.5 times the screen)
        set sfrq 150
        set qual 3
        press ok
        set fsiz 0
        press cncl
        menu 36)",
                             options));
    // Now the other way round: the inner dialog is cancelled and the outer one confirmed, which
    // saves the cleared box.
    ASSERT_TRUE(scenario.Run(open + R"(
        expect item fsiz 1
        press auto
        expect item sfrq 150
        expect item qual Best (twice the screen)
        press cncl
        set fsiz 0
        press ok
        menu 36)",
                             options));
    EXPECT_TRUE(scenario.Run(open + "expect item fsiz 0", options));
}

TEST_F(SizeCommands, ImagesOfSixteenBitsCannotChangeSize) {
    // The depths 1 and 8 show that it is the sixteen bits, not the mode, that turn the commands
    // off.
    for (const auto& [mode, depth] : {std::pair(kModeBitmap, 1), std::pair(kModeRGB, 8),
                                      std::pair(kModeRGB, 16), std::pair(kModeGrayscale, 16)}) {
        Owned<TImageDocument> image = MakeImageDocument();
        image->InitNewImage(
            {.size = {10, 10}, .mode = mode, .depth = depth, .channelCount = mode == kModeRGB ? 3 : 1});
        OpenImage(std::move(image));
        Application().SetUpMenus();
        EXPECT_EQ(IsCommandEnabled(kCmdImageSize), depth != 16) << mode << " " << depth;
        EXPECT_EQ(IsCommandEnabled(kCmdCanvasSize), depth != 16) << mode << " " << depth;
    }
}

TEST_F(SizeCommands, EscapeLeavesTheImageAndItsSelection) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {300, 400}));
    SelectNoise(view.Document(), {20, 30, 200, 300});
    const ImageState before(view.Document());
    const ImageSizeRecord size = CurrentImageSize(view.Document());
    for (const bool canvas : {false, true}) {
        FinishBusyPeriod();
        // The interrupt is raised before the command is even made. Making it happens outside
        // FailureOf, so the interrupt has to take effect in Perform.
        host::automation::Interrupt();
        Owned<TImageCommand> command = canvas ? MakeCanvasSizeCommand(view, {{500, 500}})
                                              : MakeImageSizeCommand(view, {{50, 50}, kFixedOne});
        EXPECT_EQ(FailureOf([&] { Perform(std::move(command)); }), kErrSilent);
        EXPECT_EQ(ImageState(view.Document()), before);
        // Compared on its own because this record also carries the resolution and its unit.
        EXPECT_EQ(CurrentImageSize(view.Document()), size);
    }
}

TEST_F(SizeCommands, ImageAndCanvasSizeMoveTheProgressBar) {
    // Large enough for the work to pass through many steps of the bar.
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {1500, 2000}));
    for (const bool canvas : {false, true}) {
        Owned<TImageCommand> command = canvas ? MakeCanvasSizeCommand(view, {{1800, 2400}})
                                              : MakeImageSizeCommand(view, {{1000, 3000}, 72 * kFixedOne});
        const std::vector<int> percents = WatchProgress([&] { Perform(std::move(command)); });
        EXPECT_TRUE(ShowsSteadyProgress(percents))
            << (canvas ? "canvas " : "image ") << testing::PrintToString(percents);
    }
}

// A new image has 504 x 360 pixels, at 72 to the inch.
const std::string kNewImage = "menu New \n press ok \n";

TEST(SizeDialogs, LinksCarryAChangeToTheOtherFields) {
    // The new image measures 7 x 5 inches. With the file size kept, a width of 2 inches means 504
    // / 2 = 252 pixels per inch, and so a height of 360 / 252 = 1.429. With it released, 144
    // pixels per inch doubles the pixels if the width is in inches, but leaves them alone if the
    // width is in pixels.
    const struct {
        // Automatic resolution multiplies the screen frequency by the quality: 133 x 1.5 is 199.5,
        // shown as 200, and 7 x 5 inches then give 1400 x 1000 pixels. In the last script 999
        // inches are far too many, and the size shown is that of the largest image: 30000 x 30000
        // x 3 bytes are 2574.9M.
        const char* script;
        // The height comes first, as in every Point.
        Point size;
    } cases[] = {
        {"set cols 2 \n expect item res 252 \n expect item rows 1.429", {360, 504}},
        {"set res 144 \n expect item cols 3.5", {360, 504}},
        {"set colU 1 \n expect item cols 100 \n set cols 50 \n expect item fsiz 0 \n expect item rows 2.5",
         {180, 252}},
        {"set cols 252 \n set colU 2 \n expect item fsiz 0 \n expect item cwid '504 pixels'", {180, 252}},
        {"set fsiz 0 \n set res 144 \n expect item cols 7", {720, 1008}},
        {"set fsiz 0 \n set colU 2 \n set res 144 \n expect item rows 2.5", {360, 504}},
        {"set prop 0 \n expect item fsiz 0 \n set rows 1", {72, 504}},
        {"set prop 0 \n set rows 1 \n set prop 1 \n expect item fsiz 1 \n expect item rows 5", {360, 504}},
        {"press auto \n set scrn 1 \n set sfrq 133 \n press ok \n expect item res 200", {1000, 1400}},
        {"press auto \n set qual 1 \n press cncl \n expect item fsiz 1", {360, 504}},
        {"set prop 0 \n set cols 999 \n set rows 999 \n expect item size 2574.9M \n set prop 1", {360, 504}},
    };
    Scenario scenario;
    for (const auto& [script, size] : cases) {
        // Each run makes its own new image, so no case depends on the one before it.
        ASSERT_TRUE(scenario.Run(kNewImage + "menu Image Size \n" + script + "\n press ok \n dump out.pam"))
            << script;
        const PamImage image = scenario.Dump("out.pam");
        EXPECT_EQ((Point{image.height, image.width}), size) << script;
    }
}

// With the file size kept, a print size stands for a resolution, and one out of that field's range is
// refused. An empty width or one of 0 is told the same range: it was told the width field's own, 0.001 to
// 10000 inches, and 0.05 then met another refusal.
TEST(SizeDialogs, AKeptFileSizeRefusesAPrintSizeThatNeedsAResolutionOutOfRange) {
    Scenario scenario;
    // The image is 600 pixels wide. Spread over 600 inches that is 1 pixel per inch, and over
    // 0.061 inches about 9836, while 0.05 inches would need 12000 and is refused. The refused
    // number stays in the field. A width of 0.5 inches is accepted as 1200 pixels per inch, which
    // the dialog shows when it is opened again.
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 600
        set rows 300
        set res 300
        press ok
        menu Image Size
        set colU 3
        set cols ""
        press ok
        expect alert "Enter a number from 0.061 to 600."
        answer ok
        set cols 0
        press ok
        expect alert "Enter a number from 0.061 to 600."
        answer ok
        set cols 0.05
        press ok
        expect alert "Enter a number from 0.061 to 600"
        answer ok
        expect item cols 0.05
        set cols 0.5
        press ok
        menu Image Size
        expect item cwid "0.5 inches"
        expect item cres "1200 pixels/inch"
        press cncl
    )"));
}

TEST(SizeDialogs, EveryMethodGivesTheSameBytesWhateverTheMemoryOrWorkersAndUndoes) {
    Scenario scenario;
    // Three bytes a pixel for 700 x 500 pixels, from a fixed seed, so that each run of the test
    // uses the same image.
    Bytes noise = RandomBytes(3 * 700 * 500, 3);
    WriteWholeFile(scenario.Path("noise.ppm"), "P6 700 500 255\n" + std::string(noise.begin(), noise.end()));
    // The conversion needs the ppm2tiff tool on the search path. Without it the test stops here.
    ASSERT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("noise.ppm")) + " " +
                           ShellWord(scenario.Path("noise.tif")))
                              .c_str()),
              0);
    // The proportions are released so that width and height can change independently, and both are
    // given in pixels.
    const std::string resize = "menu Image Size \n set prop 0 \n set colU 2 \n set rowU 2 \n";
    // The cases mix shrinking and stretching, and the first and third differ only in the
    // interpolation setting. The canvas gets wider but drops from 500 rows to 400, which brings up
    // the question about cutting, hence the last answer.
    const std::string cases[] = {
        "menu General \n set intp 1 \n press ok \n" + resize + "set cols 333 \n set rows 917 \n press ok",
        "menu General \n set intp 2 \n press ok \n" + resize + "set cols 1290 \n set rows 211 \n press ok",
        "menu General \n set intp 3 \n press ok \n" + resize + "set cols 333 \n set rows 917 \n press ok",
        "menu General \n set intp 3 \n press ok \n" + resize + "set cols 97 \n set rows 3001 \n press ok",
        "menu Canvas Size \n set colU 2 \n set rowU 2 \n set cols 900 \n set rows 400 \n press plac 60 10 \n "
        "press "
        "ok "
        "\n answer ok",
    };
    std::vector<PamImage> results;
    for (const std::string& settings : cases) {
        // A selection is dragged first, so that undo has more than a bare image to bring back.
        // Menu command 101 undoes and, given again, redoes.
        const std::string script = "open noise.tif \n tool 1 \n drag 50 50 300 200 \n dump before \n" +
                                   settings +
                                   "\n dump applied \n menu 101 \n dump undone \n menu 101 \n dump redone";
        // The result of the first run, with eight workers, which the second run with little memory
        // and one worker has to match exactly.
        std::optional<PamImage> roomy;
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{"--set", "WORKERS=8"},
              std::vector<std::string>{"--set", "APPLICATIONMEMORY=6000", "--set", "WORKERS=1"}}) {
            ASSERT_TRUE(scenario.Run(script, options)) << settings;
            const PamImage applied = scenario.Dump("applied");
            // Without this, a command that did nothing would pass all the other comparisons.
            EXPECT_NE(applied, scenario.Dump("before")) << settings;
            EXPECT_EQ(scenario.Dump("undone"), scenario.Dump("before")) << settings;
            EXPECT_EQ(scenario.Dump("redone"), applied) << settings;
            if (!roomy) {
                roomy = applied;
            } else {
                EXPECT_EQ(applied, *roomy) << settings << ": the budget or the workers make a difference";
            }
        }
        results.push_back(*roomy);
    }
    EXPECT_NE(results[0], results[2]);  // picked and interpolated
}

TEST(SizeDialogs, CanvasSizeAsksBeforeItCuts) {
    Scenario scenario;
    // The rows are still in inches, so 6 means 432 rows and only the width is cut. Cancelling the
    // question returns to the dialog with its numbers kept. Invert has made the image black, so
    // with the old pixels placed at the top, row 359 is the last black one and row 360 the first
    // of the white background.
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        menu Invert
        menu Canvas Size
        set colU 2
        set cols 100
        set rows 6
        press plac 5 5
        press ok
        expect alert 'cut off'
        answer cancel
        expect item cols 100
        press ok
        answer ok
        expect pixel 99 359 0 0 0
        expect pixel 99 360 255 255 255
        dump out.pam)"));
    EXPECT_EQ(scenario.Dump("out.pam").width, 100);
}

// A side of the largest image at one pixel an inch shows as its 30000 inches in New, Image Size and Canvas
// Size, where the fields stopped at 10000 beside a current size of 30000.
TEST(SizeDialogs, TheLongestSideAtTheLowestResolutionShowsWhole) {
    // The unit lists differ: pixels and inches are items 1 and 2 in New, but 2 and 3 in the other
    // two dialogs. The 30000 inches are 30000 x 2.54 = 76200 centimetres and 30000 x 72 = 2160000
    // points.
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 30000
        set rows 10
        set res 1
        set mode 2
        press ok
        menu New
        set colU 2
        expect item cols 30000
        press cncl
        menu Image Size
        set colU 3
        expect item cwid "30000 inches"
        expect item cols 30000
        set colU 4
        expect item cols 76200
        press cncl
        menu Canvas Size
        set colU 3
        expect item cols 30000
        set colU 5
        expect item cols 2160000
        press cncl)"));
}

// Image Size in pixels on the largest image at one pixel an inch goes through with that resolution, where
// the field took no less than 3 pixels/inch for 30000 pixels and refused an OK that changed nothing.
TEST(SizeDialogs, TheLargestImageKeepsTheLowestResolution) {
    Scenario scenario;
    // The first Image Size changes only the unit shown, and its OK has to go through. The second
    // doubles the height alone, which is possible because the proportions are released.
    EXPECT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 30000
        set rows 10
        set res 1
        set mode 2
        press ok
        menu Image Size
        set colU 2
        press ok
        menu Image Size
        set prop 0
        set colU 2
        set rowU 2
        set rows 20
        press ok
        dump out.pam)"));
    const PamImage image = scenario.Dump("out.pam");
    EXPECT_EQ((Point{image.height, image.width}), (Point{20, 30000}));
}

// A size larger than an image can have, typed or reached through the proportions, is refused with the range
// that the field takes: it was cut to 30000 pixels, and a 1 x 3000 image given a width of 20 became 20 x
// 30000. A number past the field's own limit is told the same range, where it was told that limit, 10000
// inches. Less than a pixel is still one: such an image halved is 1 x 1500.
TEST(SizeDialogs, ASideBeyondTheLargestImageIsRefusedNotCut) {
    Scenario scenario;
    // At 3000 rows to 1 column, a width of 20 would need 60000 rows, so the width may be at most
    // 30000 / 3000 = 10. At 100 pixels per inch the limit of 30000 pixels is 300 inches. The file
    // size box stays cleared in the second dialog, since the first one was closed with OK.
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 1
        set rows 3000
        set res 100
        press ok
        menu Image Size
        set fsiz 0
        set rowU 1
        set rows 50
        press ok
        dump half.pam
        key z ctrl
        menu Image Size
        set colU 2
        set cols 20
        press ok
        expect alert "Enter a whole number from 1 to 10."
        answer ok
        set prop 0
        set rowU 3
        set rows 400
        press ok
        expect alert "Enter a number from 0.001 to 300."
        answer ok
        set rows 100
        press ok
        menu Canvas Size
        set colU 3
        set cols 500
        press ok
        expect alert "Enter a number from 0.001 to 300."
        answer ok
        set cols 100000
        press ok
        expect alert "Enter a number from 0.001 to 300."
        answer ok
        set cols 2
        press ok
        dump out.pam)"));
    const PamImage image = scenario.Dump("out.pam");
    // The 100 inches of height became 10000 rows, and the canvas width of 2 inches became 200
    // columns.
    EXPECT_EQ((Point{image.height, image.width}), (Point{10000, 200}));
    const PamImage half = scenario.Dump("half.pam");
    // Half of one column would be less than a pixel, so the width stays at 1.
    EXPECT_EQ((Point{half.height, half.width}), (Point{1500, 1}));
}

// A resolution that takes a print size past the largest image refuses that size, as typing it would: the
// image of 100 x 50 inches became 30000 x 20000 pixels, another shape. A size refused at one resolution is
// taken at a lower one: it was refused still, with a range that held it.
TEST(SizeDialogs, AResolutionJudgesThePrintSizesAgain) {
    Scenario scenario;
    // The image is 100 x 50 inches. At 400 pixels per inch its width would be 40000 pixels, so the
    // limit is 30000 / 400 = 75 inches, but at 20 it fits. Then 2000 inches at 20 pixels per inch
    // are too many, with a limit of 1500, and fit at 12.
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 2
        set rowU 2
        set cols 100
        set rows 50
        set res 10
        press ok
        menu Image Size
        set fsiz 0
        set res 400
        press ok
        expect alert "Enter a number from 0.001 to 75."
        answer ok
        set res 20
        press ok
        dump proportional.pam
        menu Image Size
        set fsiz 0
        set prop 0
        set cols 2000
        press ok
        expect alert "Enter a number from 0.001 to 1500."
        answer ok
        set res 12
        press ok
        dump wide.pam)"));
    const PamImage proportional = scenario.Dump("proportional.pam");
    // 100 x 50 inches at 20 pixels per inch, still two to one.
    EXPECT_EQ((Point{proportional.height, proportional.width}), (Point{1000, 2000}));
    const PamImage wide = scenario.Dump("wide.pam");
    // 2000 x 12 = 24000 columns, and the untouched height of 50 inches gives 50 x 12 = 600 rows.
    EXPECT_EQ((Point{wide.height, wide.width}), (Point{600, 24000}));
}

}  // namespace
}  // namespace kv
