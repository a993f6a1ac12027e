// Commands that reshape the selection: a softer edge, a band along the edge, and floating pixels whose edge
// takes the colours of their inside.
#include "select/refine/Refine.h"

#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/MaskSpreading.h"
#include "engine/ArrayOperations.h"
#include "engine/GaussianBlur.h"
#include "engine/RankFilters.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "resources/select.h"
#include "select/SelectionCommands.h"

namespace kv {
namespace {

// Two of the commands build a replacement mask in Prepare and leave it in newMask with its faint
// flag: one blurs the old mask, the other traces its edge and spreads the traced line. The third
// recolours floating pixels near the selection's edge and swaps planes with the float, so it holds
// the old colours itself. The Post functions run a dialog that writes the setting, then build and
// post a command from it; the Make functions only build.
constexpr bool kCoarseBlur = true;

// The mask of the selection over its bounds, or a plain one where it has none.
const TVMArray& MaskOf(const Selection& selection, Owned<TVMArray>& plain) {
    // The result may refer to the array that plain owns, so the caller must keep plain alive while
    // it uses the mask.
    if (selection.mask) return *selection.mask;
    plain = NewConstantVMArray(selection.bounds, 8, 255);
    return *plain;
}

class TFeatherSelection : public TNewSelection {
public:
    explicit TFeatherSelection(int radius) : radius(radius) {}

private:
    void Prepare() override {
        const ProgressScope progress(CommandNumber());
        const TImageDocument& image = Document();
        const Fixed spread = radius * kFixedOne;
        const Selection selection = image.GetSelection();
        // The blur carries the edge outwards, so the new mask needs room for its reach on each
        // side, as far as the image allows.
        const VRect area =
            image.ClipToImageBounds(selection.bounds.Inset(-GaussianBlurReach(spread, kCoarseBlur)));
        if (area.IsEmpty()) return;

        // What lies beyond the image is not selected, and neither is what lies beyond the mask.
        Owned<TVMArray> plain, inside;
        const TVMArray* sharp = &MaskOf(selection, plain);
        const VRect kept = image.ClipToImageBounds(selection.bounds);
        if (kept != selection.bounds) {
            if (kept.IsEmpty()) return;
            // The crop is owned by a variable outside this block, because sharp still points at it
            // when the blur runs.
            inside = NewArrayFromRect(*sharp, kept);
            sharp = inside.get();
        }
        newMask = NewVMArray(area, 8);
        GaussianBlur(*sharp, *newMask, area, spread, kCoarseBlur, 0);
        faint = CompactMask(newMask);
    }

    int radius;
};

class TSelectBorder : public TNewSelection {
public:
    explicit TSelectBorder(int width) : width(width) {}

private:
    void Prepare() override {
        const ProgressScope progress(CommandNumber());
        const TImageDocument& image = Document();
        // Each pixel away from the line costs falloff, chosen so that a straight band keeps width
        // pixels at 128 or more. Width 3 gives 127 / 2 + 1 = 64: the line is 255, its neighbours
        // 191, the next ones 127. The width must be at least 1, or the divisor is zero.
        const int falloff = 127 / ((width + 1) / 2) + 1;
        // The farthest step at which the value is not yet below zero: 3 for a falloff of 64, where
        // 63 is left.
        const int reach = 255 / falloff;
        const Selection selection = image.GetSelectionArea();
        const VRect edge = image.ClipToImageBounds(selection.bounds.Inset(-1));
        const VRect area = image.ClipToImageBounds(edge.Inset(-reach));
        if (area.IsEmpty()) return;

        Owned<TVMArray> plain;
        const TVMArray& mask = MaskOf(selection, plain);
        const int threshold = image.faintMask ? 1 : 128;
        newMask = NewVMArray(area, 8);
        // The trace is given only edge, while the spread works on all of area, so the rest must
        // start at zero.
        newMask->FillPagesWithValue(0);
        {
            // A line of one pixel inside the edge; for an even width, of one more outside it.
            const ProgressPart part(0.5);
            RunTraceContour(mask, *newMask, edge,
                            {.risingLevel = threshold,
                             .fallingLevel = width % 2 ? -1 : threshold - 1,
                             .background = 0,
                             .line = 255},
                            0);
        }
        {
            const ProgressPart part(0.9);
            SpreadMask(*newMask, falloff);
        }
        faint = CompactMask(newMask);
    }

    int width;
};

class TDefringeCommand : public TImageCommand {
public:
    explicit TDefringeCommand(int width) : width(width) {}

    void InitDefringe(TImageView& view) {
        InitImageCommand(kCmdDefringe, view);
        channels = view.TargetChannels();
    }

private:
    void Prepare() override {
        const TImageDocument& image = Document();
        TFloatLayer* const floating = image.GetFloat();
        // Exchange uses the float without a check, so the command has to stop here when there is
        // none.
        if (!floating || !image.FloatHasChannels(channels)) RaiseSilentFailure();
        const ProgressScope progress(CommandNumber());
        planes = MakeChannelPlanes(channels, floating->bounds, 8);
        const Selection selection = image.GetSelection();

        // The extra pixel on each side stays zero, so even a plain rectangle has unselected pixels
        // next to its edge.
        const Owned<TVMArray> core = NewVMArray(selection.bounds.Inset(-1), 8);
        core->FillPagesWithValue(0);
        if (selection.plain)
            FillArrayRect(*core, selection.bounds, 255);
        else
            CopyArrayRect(*core, selection.bounds, false, *selection.mask);
        PollAbort();

        // The unselected pixels, with a margin of them all around, are where the distance is counted from.
        const int threshold = image.faintMask ? 1 : 128;
        LookUpTable unselected{};
        for (int level = 0; level < threshold; ++level) unselected[level] = 255;
        MapArrayRect(*core, core->Bounds(), unselected);
        {
            const ProgressPart part(0.1);
            SpreadMask(*core, 1);
        }
        LookUpTable deep{};
        // After the spread a pixel holds 255 less its distance from the unselected ones. For width
        // 2, distances 1 and 2 give 254 and 253 and become 0; distance 3 gives 252, which is below
        // 253, and becomes 255. Those deep pixels are the core whose colours are spread.
        for (int level = 0; level < 255 - width; ++level) deep[level] = 255;
        MapArrayRect(*core, core->Bounds(), deep);
        PollAbort();

        SpreadColours(*core, BorrowPlanes(floating->planes, channels), BorrowPlanes(planes));
    }

    void Exchange() override {
        TImageDocument& image = Document();
        // A swap undoes itself when repeated, so no other code is needed to restore the old
        // colours. The layer is recomposited with the float's new planes before the area is
        // invalidated.
        ExchangeChannelPlanes(image.GetFloat()->planes, planes, channels);
        const VRect area = image.GetSelectionArea().bounds;
        image.layer->RecompositeLayerArea(area, true);
        image.InvalidateDocumentArea(channels, area);
    }

    void Destroy() override {
        planes = {};
        TImageCommand::Destroy();
    }

    int width;
    ChannelSet channels = 0;
    ChannelPlanes planes;  // the new colours until the command is done, and then the float's old ones
};

// Asks for the setting in the dialog's one field.
void AskWidth(int viewId, FourCC key, RefineSetting setting) {
    const ScopedDialog<> dialog(viewId);
    auto& field = dialog.Item<TFixedPoint>(key);
    field.SetValue(setting.value);
    PoseDialogOrFail(*dialog, setting.poser);
    // The value is a reference, so this changes the caller's setting, which the Post functions
    // read next. If PoseDialogOrFail does not return, the setting keeps its old value.
    setting.value = field.GetValue();
}

template <class Command>
Owned<TImageCommand> MakeNewSelection(int number, TImageView& view, int value) {
    Owned<Command> command = New<Command>(value);
    command->InitNewSelection(number, view, true);
    return command;
}

}  // namespace

Owned<TImageCommand> MakeFeatherCommand(TImageView& view, int radius) {
    return MakeNewSelection<TFeatherSelection>(kCmdFeather, view, radius);
}

Owned<TImageCommand> MakeBorderCommand(TImageView& view, int width) {
    return MakeNewSelection<TSelectBorder>(kCmdBorder, view, width);
}

Owned<TImageCommand> MakeDefringeCommand(TImageView& view, int width) {
    Owned<TDefringeCommand> command = New<TDefringeCommand>(width);
    command->InitDefringe(view);
    return command;
}

void PostFeather(TImageView& view, RefineSetting radius) {
    AskWidth(kViewFeather, "rad "_cc, radius);
    PostImageCommand(MakeFeatherCommand(view, radius.value));
}

void PostBorder(TImageView& view, RefineSetting width) {
    AskWidth(kViewSelectBorder, "wide"_cc, width);
    PostImageCommand(MakeBorderCommand(view, width.value));
}

void PostDefringe(TImageView& view, RefineSetting width) {
    AskWidth(kViewDefringe, "wide"_cc, width);
    PostImageCommand(MakeDefringeCommand(view, width.value));
}

}  // namespace kv
