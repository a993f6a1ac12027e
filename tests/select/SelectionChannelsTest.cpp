// Keeping the selection in channels, and editing it as one.
#include <sys/resource.h>

#include "document/Channels.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/MessageLoop.h"
#include "select/MaskEditing.h"
#include "select/SelectionCommands.h"
#include "select/refine/SelectionChannels.h"
#include "support/TestImages.h"

namespace kv {
namespace {

// Over the whole image.
Bytes SelectionOf(const TImageDocument& document) {
    const Owned<TVMArray> all = NewVMArray(document.GetImageBounds(), 8);
    all->FillPagesWithValue(0);
    if (const Selection selection = document.GetSelection(); selection.mask)
        CopyArrayRect(*all, selection.bounds, false, *selection.mask);
    else if (!selection.bounds.IsEmpty())
        FillArrayRect(*all, selection.bounds, 255);
    return BytesOfArray(*all);
}

Bytes Inverted(Bytes bytes) {
    for (uint8_t& byte : bytes) byte = 255 - byte;
    return bytes;
}

TEST_F(ImageTest, ASavedSelectionLoadsBackAsItWas) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {300, 200}, 1));
    TImageDocument& document = view.Document();
    SelectNoise(document, {20, 30, 150, 260});
    const Bytes selected = SelectionOf(document);

    ExpectUndoable(document, MakeSaveSelection(view, kNewChannelCode));
    ASSERT_EQ(document.ChannelCount(), 5);
    EXPECT_EQ(BytesOfArray(*document.GetDocumentPlane(4)), selected);

    // A channel whose colour marks what is selected holds the selection inverted, and replaces what it had.
    document.channelRecords[3].kind = kColorMarksSelected;
    ExpectUndoable(document, MakeSaveSelection(view, 3));
    EXPECT_EQ(BytesOfArray(*document.GetDocumentPlane(3)), Inverted(selected));

    for (const int channel : {3, 4}) {
        Perform(MakeDeselectCommand(kCmdSelectNone, view));
        ExpectUndoable(document, MakeLoadSelection(view, channel, true, false));
        EXPECT_EQ(SelectionOf(document), selected) << channel;
    }
}

TEST_F(ImageTest, AChannelThatSelectsEverythingLoadsAsAPlainRectangleOrAsNoMask) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {40, 30}, {128, 255, 255}));
    TImageDocument& document = view.Document();
    document.channelRecords[2].kind = kColorMarksSelected;  // white there selects nothing

    Perform(MakeLoadSelection(view, 1, true, false));
    ASSERT_TRUE(document.selectionMask);
    EXPECT_EQ(document.selectionMask->Bounds(), document.GetImageBounds());
    Perform(MakeLoadSelection(view, 1, false, false));
    EXPECT_FALSE(document.HasSelection());
    Perform(MakeLoadSelection(view, 2, true, false));
    EXPECT_FALSE(document.HasSelection());
}

TEST_F(ImageTest, EditingTheSelectionAsAChannelGivesItBack) {
    for (const bool withSelection : {true, false}) {
        TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {100, 200}));
        TImageDocument& document = view.Document();
        if (withSelection) SelectNoise(document, {10, 10, 90, 150});
        const ImageState before(document);

        StartEditingSelection(view);
        ProcessQueuedEvents();
        ASSERT_TRUE(document.editingSelection);
        EXPECT_EQ(document.ChannelCount(), 4);
        EXPECT_FALSE(document.HasSelection());
        EXPECT_EQ(view.TargetChannels(), ChannelSetOf(3));

        StopEditingSelection(view);
        ProcessQueuedEvents();
        EXPECT_FALSE(document.editingSelection);
        EXPECT_EQ(ImageState(document), before) << withSelection;
        EXPECT_EQ(view.TargetChannels(), ChannelSetOf(kChannelRGB));

        UndoOrRedo();
        EXPECT_TRUE(document.editingSelection);
        EXPECT_EQ(document.ChannelCount(), 4);
        UndoOrRedo();  // redoes it
        EXPECT_EQ(ImageState(document), before);
    }
}

TEST_F(ImageTest, UndoingTheEndOfMaskEditingBringsTheMaskBackWithItsOwnOptions) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {100, 200}));
    TImageDocument& document = view.Document();
    SelectNoise(document, {10, 10, 90, 150});
    StartEditingSelection(view);
    ProcessQueuedEvents();
    ASSERT_TRUE(document.editingSelection);
    // As an undone Channel Options leaves it: the mask's kind is not the one new masks get.
    ChannelRecord& mask = document.channelRecords[3];
    mask.kind = mask.kind == kColorMarksMasked ? kColorMarksSelected : kColorMarksMasked;
    mask.name = "Mine";
    const ChannelRecord own = mask;

    StopEditingSelection(view);
    ProcessQueuedEvents();
    UndoOrRedo();
    ASSERT_TRUE(document.editingSelection);
    EXPECT_EQ(document.channelRecords[3].kind, own.kind);
    EXPECT_EQ(document.channelRecords[3].name, own.name);
}

// Turning what the colour of the edited mask marks inverts the mask in place, with no undo. On a scratch disk
// that takes no more pages the mask is never left with half of it turned. New masks take the turned kind from
// then on, which the tests after this one do not expect.
TEST_F(ImageTest, TurningTheEditedMaskOnAFullScratchDiskLeavesNoHalfOfItTurned) {
    const OnExit restoreKind(
        [kind = SelectionChannelOptionsRecord().kind] { SelectionChannelOptionsRecord().kind = kind; });
    const TestTileStore store(1 << 20, 2);
    TImageView& view = OpenImage(NewNoiseImage(kModeGrayscale, {1000, 1500}));
    TImageDocument& document = view.Document();
    SelectNoise(document, document.GetImageBounds());
    StartEditingSelection(view);
    ProcessQueuedEvents();
    ASSERT_TRUE(document.editingSelection);
    const int mask = document.ChannelCount() - 1;
    const ChannelKind kind = document.channelRecords[mask].kind;
    const Bytes before = BytesOfArray(*document.GetDocumentPlane(mask));

    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    const rlimit full{0, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    CatchFailure([&] { ToggleSelectionChannelKind(&view); });
    setrlimit(RLIMIT_FSIZE, &old);
    const Bytes after = BytesOfArray(*document.GetDocumentPlane(mask));
    if (document.channelRecords[mask].kind == kind)
        EXPECT_TRUE(after == before);
    else
        EXPECT_TRUE(after == Inverted(before));
}

}  // namespace
}  // namespace kv
