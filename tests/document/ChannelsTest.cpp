/*
 * Opens small images in windows, clicks in their channel palette or performs channel commands, and
 * compares the view's channel sets, the pixels and the window titles with what is expected. A
 * view's channels are written as two bit masks, first the edited and then the shown ones, with bit
 * 0 for channel 0, and optionally the number of a channel laid over the image. Several tests then
 * undo the command, since the channel sets have to follow channels that come, go and change their
 * numbers. States to compare with are taken before the command runs.
 */
#include "document/Channels.h"

#include "color/convert/Conversions.h"

#include "platform/base/Commands.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using ChannelsTest = ImageTest;

TEST_F(ChannelsTest, ClicksInThePaletteChooseWhatIsShownAndEdited) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {8, 8}, {0, 0, 0, 0, 0}));
    // The image has channels 0 to 2 for the colours and two more. The last channel shown or edited
    // cannot be turned off, so those clicks change nothing. Channel 4 is edited alone when
    // clicked, but the colours stay in view if it was already shown beside them. Alt lays channel
    // 3 over the image and takes it off again, and has no effect on a colour.
    const struct {
        ViewChannels before;
        int code;
        ChannelClick click;
        ViewChannels after;
    } cases[] = {
        {{0b111, 0b111}, 1, {}, {0b10, 0b10}},
        {{0b10, 0b10}, kChannelRGB, {}, {0b111, 0b111}},
        {{0b111, 0b10111}, 4, {}, {0b10000, 0b10111}},
        {{0b111, 0b111}, 4, {}, {0b10000, 0b10000}},
        {{0b1, 0b1}, 0, {.eye = true}, {0b1, 0b1}},
        {{0b1, 0b1}, 0, {.pencil = true}, {0b1, 0b1}},
        {{0b111, 0b111}, 3, {.shift = true}, {0b1111, 0b1111}},
        {{0b111, 0b111}, 0, {.shift = true}, {0b110, 0b110}},
        {{0b111, 0b1111}, 3, {.alt = true}, {0b111, 0b111, 3}},
        {{0b111, 0b111, 3}, 3, {.alt = true}, {0b111, 0b111}},
        {{0b111, 0b111, 3}, 3, {.eye = true}, {0b111, 0b1111}},
        {{0b111, 0b111}, 0, {.alt = true}, {0b111, 0b111}},
    };
    for (const auto& test : cases) {
        // All cases share one view, so each sets its own starting point.
        view.SetViewChannels(test.before, false);
        ClickChannel(view, test.code, test.click);
        EXPECT_EQ(view.Channels(), test.after) << "case " << &test - cases;
    }
}

TEST_F(ChannelsTest, ANewChannelGoesBeforeASelectionThatIsBeingEdited) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {8, 8}, {10, 20}));
    TImageDocument& document = view.Document();
    document.SetSelectionEditing(true, false);
    view.TargetSelectionEditChannel(true);
    const ViewChannels before = view.Channels();

    ExpectUndoable(document, MakeNewChannelCommand(view, {.name = "Sky"}, true));
    // The new channel comes in at 1, filled with 255, and moves the selection's 20 up to 2, where
    // its name "#3" counts from one.
    EXPECT_EQ(PixelAt(document, {0, 0}), (std::vector{10, 255, 20}));
    EXPECT_EQ(document.GetChannelName(1), "Sky");
    EXPECT_EQ(document.GetChannelName(2), "#3");
    EXPECT_EQ(view.Channels(), (ViewChannels{0b10, 0b10}));
    UndoOrRedo();
    EXPECT_EQ(view.Channels(), before);
}

TEST_F(ChannelsTest, TheOtherKindOfMaskInvertsItUnlessItIsStillBlank) {
    // 20 becomes 255 - 20 = 235, while a mask of 255 throughout is blank and stays 255 where
    // inverting would give 0.
    for (const auto& [level, expected] : {std::pair{20, 235}, {255, 255}}) {
        TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {8, 8}, {10, level}));
        view.Document().SetSelectionEditing(true, true);
        ToggleSelectionChannelKind(&view);
        EXPECT_EQ(view.Document().GetChannelColorKind(1), kColorMarksSelected);
        EXPECT_EQ(PixelAt(view.Document(), {0, 0})[1], expected);
    }
}

// Undoing a deletion that made the image multichannel turns a channel that another window laid over it back
// into a colour, which that window then shows with the others.
TEST_F(ChannelsTest, AChannelLaidOverAMultichannelImageIsAColourAgainAfterUndo) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {8, 8}));
    TImageDocument& document = view.Document();
    document.MakeViews(false);
    TImageView& other = *document.imageViews.back();
    Perform(MakeDeleteChannelCommand(1, view));
    ClickChannel(other, 0, {.alt = true});
    ASSERT_EQ(other.Channels(), (ViewChannels{0b11, 0b10, 0}));

    UndoOrRedo();
    // With channel 1 restored, the former channels 0 and 1 are 0 and 2 again, so 0b11 becomes
    // 0b101. The restored channel is not added to this window's sets.
    EXPECT_EQ(other.Channels(), (ViewChannels{0b101, 0b101}));
}

std::vector<std::string> TitlesOfWindows() {
    std::vector<std::string> titles;
    for (const TImageDocument* document : OpenImageDocuments())
        if (!document->Windows().empty()) titles.push_back(document->GetTitle());
    return titles;
}

TEST_F(ChannelsTest, SplittingNamesThePartsAndHandsThemThePixels) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {40, 50}, 1));
    view.Document().SetTitle("/photos/Harbour at dusk v1.2.tif");
    const ImageState whole(view.Document());
    PerformMenuCommand(view, kCmdSplitChannels);

    // The folder is dropped and the suffix goes before the last dot, so the one in "v1.2" stays.
    // The channel beyond the colours gets its number, 4, for a letter.
    EXPECT_EQ(TitlesOfWindows(),
              (std::vector<std::string>{"Harbour at dusk v1.2_R.tif", "Harbour at dusk v1.2_G.tif",
                                        "Harbour at dusk v1.2_B.tif", "Harbour at dusk v1.2_4.tif"}));
    const TImageDocument& last = *OpenImageDocuments().back();
    EXPECT_TRUE(ImageState(last).channels == std::vector(1, whole.channels[3]));
    EXPECT_NE(last.ChangeCount(), 0);
}

TEST_F(ChannelsTest, ASplitThatRunsOutOfWindowsLeavesTheImageWhole) {
    // These 15 windows and the image's own make 16. The same count after the failure shows that no
    // part was left open and the image was not closed.
    for (int count = 0; count < 15; ++count) OpenImage(NewFlatImage(kModeGrayscale, {8, 8}, {0}));
    TImageView& view = OpenImage(NewNoiseImage(kModeMultichannel, {8, 8}, 16));
    const ImageState whole(view.Document());
    const std::optional<Failure> failure = CatchFailure([&] { PerformMenuCommand(view, kCmdSplitChannels); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, kErrTooManyOpen);
    EXPECT_EQ(ImageState(view.Document()), whole);
    EXPECT_EQ(TitlesOfWindows().size(), 16u);
}

}  // namespace
}  // namespace kv
