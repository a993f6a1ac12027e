/*
 * Runs Levels and Curves as commands on documents and checks the pixels that they preview, apply
 * and restore. OpenWithScope prepares an image for each kind of target, and MakeLevels makes a
 * command that is either performed at once or first previewed through EnsurePreviewBuffer,
 * RefreshPreview and UpdatePreviewArea, in that order. A preview shows in the document itself, so
 * ImageState snapshots tell whether it has been withdrawn. Subclasses that override
 * TransformPixels break the work off midway.
 */
#include "adjust/curves/Curves.h"
#include "adjust/levels/Levels.h"
#include "document/FloatCommands.h"
#include "engine/Workers.h"
#include "framework/core/Progress.h"
#include "host/Automation.h"
#include "platform/base/Commands.h"
#include "support/Failures.h"
#include "support/ProgressWatch.h"
#include "support/TestImages.h"

namespace kv {
namespace {

constexpr Point kSize{610, 700};
// Top, left, bottom and right, the last two exclusive: 533 rows of 604 pixels, clear of each edge
// of the image.
constexpr VRect kSelected{37, 51, 570, 655};
constexpr LevelsRecord kLevels{20, 220, 10, 250, 150};

// The order counts, for the code compares with >=: from mask on the selection is a noise mask, and
// from floating on it is also floated.
enum class Scope { image, rectangle, mask, floating, droppedFloat };

template <class Command = TLevelsCommand>
Owned<Command> MakeLevels(TImageView& view, const LevelsRecord& master = kLevels) {
    Owned<Command> command = MakeAdjustCommand<Command>(kCmdLevels, view);
    command->SetLevels({master});
    return command;
}

TImageView& OpenWithScope(Scope scope) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, kSize, 1));
    if (scope == Scope::rectangle) SelectRectangle(view.Document(), kSelected);
    if (scope >= Scope::mask) SelectNoise(view.Document(), kSelected);
    // The float is taken from channel 3 alone and the target then turned to RGB. The tests expect
    // such a float to be gone after the command and back after undo.
    if (scope == Scope::droppedFloat) view.SetTargetChannels(ChannelSetOf(3), false);
    if (scope >= Scope::floating) Perform(MakeFloatCommand(view, true));
    view.SetTargetChannels(ChannelSetOf(kChannelRGB), false);
    return view;
}

class ScopeTest : public ImageTest, public testing::WithParamInterface<Scope> {};

// Works out every pixel of channel 2 from the state before, the table and the weight of the
// selection, and compares it with the result. Channels 1 and 3 are not targets and must keep their
// bytes.
TEST_P(ScopeTest, ChangesWhatIsSelectedOfTheTargetAndUndoes) {
    TImageView& view = OpenWithScope(GetParam());
    TImageDocument& document = view.Document();
    const ImageState before(document);
    const Selection selection = document.GetSelection();
    const Bytes mask = GetParam() >= Scope::mask ? BytesOfArray(*selection.mask) : Bytes{};
    view.SetTargetChannels(ChannelSetOf(0) | ChannelSetOf(2), false);
    ExpectUndoable(document, MakeLevels(view));

    const ImageState after(document);
    EXPECT_EQ(after.floating, GetParam() == Scope::floating);
    EXPECT_TRUE(after.channels[1] == before.channels[1] && after.channels[3] == before.channels[3]);
    const LookUpTable table = MakeLevelsTable(kLevels);
    for (int index = 0; index < kSize.v * kSize.h; ++index) {
        const Point at = Point{index / kSize.h, index % kSize.h};
        // The mask's bytes begin at the corner of the selection, not of the image: pixel (40, 60)
        // is (3, 9) in the mask, byte 3 * 604 + 9 = 1821.
        const Point inMask = at - kSelected.TopLeft();
        const int weight = GetParam() == Scope::image ? 255
                           : !kSelected.Contains(at)  ? 0
                           : mask.empty()             ? 255
                                                      : mask[inMask.v * kSelected.Width() + inMask.h];
        const int old = before.channels[2][index];
        // A weight of 51 is a fifth of 255, so a level of 100 that the table maps to 150 should
        // come to 110, and rounding may make it 109 or 111. At weights 0 and 255 nothing is
        // blended and the match must be exact.
        ASSERT_NEAR(after.channels[2][index], old + (table[old] - old) * weight / 255.0, weight % 255 ? 1 : 0)
            << index;
    }
}

// The expected state comes from a command performed on one worker with no preview. The second
// command previews other levels first, then the final ones in a small area, and shares the
// document with a reduced copy; none of this may show in its result.
TEST_P(ScopeTest, WhatWasPreviewedMakesNoDifferenceToTheResult) {
    TImageView& direct = OpenWithScope(GetParam());
    SetWorkerCount(1);
    Perform(MakeLevels(direct));
    SetWorkerCount(0);
    const ImageState expected(direct.Document());

    TImageView& view = OpenWithScope(GetParam());
    const ImageState before(view.Document());
    Owned<TLevelsCommand> command = MakeLevels(view, {0, 255, 255, 0});
    command->EnsurePreviewBuffer();
    command->RefreshPreview(true);
    command->UpdatePreviewArea({0, 0, 400, 700});
    command->SetLevels({kLevels});
    // Only this area is asked for after the levels change, so the pixel compared must lie in it;
    // (110, 200) does.
    command->UpdatePreviewArea({100, 100, 120, 300});
    EXPECT_EQ(PixelAt(view.Document(), {110, 200}), PixelAt(direct.Document(), {110, 200}));

    // The copy samples the unchanged image, whatever the real command has been showing.
    Owned<TPreviewCommand> copy = command->MakeReducedCopy(-3);
    command->RefreshPreview(true);
    command->UpdatePreviewArea({200, 200, 500, 300});
    static_cast<TLevelsCommand&>(*copy).SetLevels({kLevels});
    copy->RefreshPreview(true);
    copy->UpdatePreviewArea({0, 0, 1000, 1000});
    const TVMArray& reduced = *view.Document().previewCopy->planes[1];
    // Place (v, h) of the copy stands for (3v, 3h) of the image: (2, 5) is index 3 * (2 * 700 + 5)
    // = 4215, which is row 6, column 15.
    for (int v = reduced.Bounds().top; v < reduced.Bounds().bottom; ++v)
        for (int h = reduced.Bounds().left; h < reduced.Bounds().right; h += 5)
            ASSERT_EQ(reduced.GetArrayPixel({v, h}), expected.channels[1][3 * (v * kSize.h + h)])
                << v << ", " << h;
    copy.reset();

    Perform(std::move(command));
    EXPECT_EQ(ImageState(view.Document()), expected);
    UndoOrRedo();
    EXPECT_EQ(ImageState(view.Document()), before);
}

TEST_F(ImageTest, AnAdjustmentMovesTheProgressBarAsItGoes) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {1500, 2000}, 1));
    SelectNoise(view.Document(), {100, 100, 1400, 1900});
    const std::vector<int> percents = WatchProgress([&] { Perform(MakeLevels(view)); });
    EXPECT_TRUE(ShowsSteadyProgress(percents)) << testing::PrintToString(percents);
    EXPECT_FALSE(IsProgressActive());
}

// Is cancelled when it comes to the bottom of the image.
class TCancelledLevels : public TLevelsCommand {
    void TransformPixels(const VRect& rect) override {
        TLevelsCommand::TransformPixels(rect);
        // Fails after the inherited work, so pixels have already changed when the command has to
        // put them back. The preview below ends at row 70 and does not come this far.
        if (rect.bottom >= kSelected.bottom) RaiseSilentFailure();
    }
};

TEST_P(ScopeTest, ACommandThatIsCancelledOrDroppedWithdrawsItsPreview) {
    TImageView& view = OpenWithScope(GetParam());
    const ImageState before(view.Document());
    for (const bool performed : {true, false}) {
        Owned<TCancelledLevels> command = MakeLevels<TCancelledLevels>(view);
        command->EnsurePreviewBuffer();
        command->RefreshPreview(true);
        command->UpdatePreviewArea({60, 60, 70, 600});
        // Makes sure that the preview did change the document; otherwise finding it as it was
        // would prove nothing.
        ASSERT_FALSE(ImageState(view.Document()) == before);
        if (performed) {
            EXPECT_THROW(view.ExecuteCommand(std::move(command)), Failure);
        }
        // In the second pass the command was never executed, and destroying it has to withdraw the
        // preview.
        command.reset();
        EXPECT_EQ(ImageState(view.Document()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Scopes, ScopeTest,
                         testing::Values(Scope::image, Scope::rectangle, Scope::mask, Scope::floating,
                                         Scope::droppedFloat));

// The user presses Escape while it works.
class TInterruptedLevels : public TLevelsCommand {
    void TransformPixels(const VRect& rect) override {
        // The first poll of a busy period that may cancel looks at the key; later ones wait their turn.
        FinishBusyPeriod();
        PollAbort(false);
        // Set before the inherited work, so the interruption is met while the pixels are being
        // changed.
        host::automation::Interrupt();
        TLevelsCommand::TransformPixels(rect);
    }
};

TEST_F(ImageTest, EscapeStopsAnAdjustmentWithTheImageAsItWas) {
    TImageView& view = OpenWithScope(Scope::droppedFloat);
    const ImageState before(view.Document());
    EXPECT_EQ(FailureOf([&] { Perform(MakeLevels<TInterruptedLevels>(view)); }), kErrSilent);
    EXPECT_EQ(ImageState(view.Document()), before);
}

TEST_F(ImageTest, AnIndexedImageIsAdjustedThroughItsColorTable) {
    TImageView& view = OpenImage(NewNoiseImage(kModeIndexed, {40, 40}));
    TImageDocument& document = view.Document();
    document.colorTable = {kIdentityLevels, kIdentityLevels, kIdentityLevels};
    const ImageState before(document);
    CurveSettings settings;
    settings.SetCurve(kMasterTone, {{{255, 0}, {0, 255}}});
    // The pairs are output first, then input: input 255 gives 100 here, and the inverting master,
    // applied afterwards, makes it 155. Red has no curve of its own and goes from 255 to 0.
    settings.SetCurve(2, {{{0, 0}, {100, 255}}});
    Owned<TCurvesCommand> command = MakeAdjustCommand<TCurvesCommand>(kCmdCurves, view);
    command->SetTables(settings.Tables());
    Perform(std::move(command));
    // The pixels are indices and stay as they are. ImageState does not notice the changed color
    // table, so its entries are checked separately.
    EXPECT_EQ(ImageState(document), before);
    EXPECT_EQ((std::array<int, 2>{document.colorTable.red[255], document.colorTable.green[255]}),
              (std::array{0, 155}));
    UndoOrRedo();
    EXPECT_EQ(document.colorTable.green, kIdentityLevels);
}

TEST_F(ImageTest, MasterLevelsJoinTheChannelsOwnOrFollowThem) {
    TImageView& view = OpenImage(NewFlatImage(kModeCMYK, {1, 1}, {21, 21, 21, 21}));
    const LevelsRecord cyan{20, 255, 0, 255, 50};
    Owned<TLevelsCommand> command = MakeAdjustCommand<TLevelsCommand>(kCmdLevels, view);
    // Reads the whole map out by sending the levels 0 to 255 through it. BuildMaps has to follow
    // SetLevels, or MapChannel would not work with the new records.
    const auto mapOfCyan = [&](const LevelsRecord& master) {
        command->SetLevels({master, cyan});
        command->BuildMaps(false);
        LookUpTable map{};
        command->MapChannel(0, PackedBlock(kIdentityLevels.data(), {1, 256}),
                            PackedBlock(map.data(), {1, 256}));
        return map;
    };
    // A master with the full input range joins cyan's record in one table: input from 20 as in
    // cyan, output up to 200 as in the master, and the last values multiplied as hundredths, 2.00
    // * 0.50 = 1.00. The master of the next line has a narrower input range, so its table is
    // applied to the result of cyan's.
    EXPECT_EQ(mapOfCyan({0, 255, 0, 200, 200}), MakeLevelsTable({20, 255, 0, 200, 100}));
    EXPECT_EQ(mapOfCyan(kLevels), ComposeTables(MakeLevelsTable(cyan), MakeLevelsTable(kLevels)));
}

}  // namespace
}  // namespace kv
