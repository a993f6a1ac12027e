/*
 * Computes channels of one open image, or of several, into planes of its own and then delivers
 * them: into the destination's channels, into its selection, or into a new image.
 * MakeCalculateCommand sets up a command that settles where the result goes and chains what must
 * happen first. DoChange then fills one plane for each channel of the destination and passes the
 * planes on. For an existing image they go in by a swap, so the same Exchange serves to do and to
 * undo. The operands of the last finished calculation stay in a static record, from which
 * RecallCalculation supplies the next one.
 */
#include "adjust/calculate/Calculation.h"

#include "document/ChannelRecord.h"
#include "document/Channels.h"
#include "document/FloatCommands.h"
#include "document/ImageView.h"
#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/suites/BlendSuite.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"
#include "framework/utilities/Texts.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "select/CalculatedSelection.h"

namespace kv {
namespace {

// Any code that is not one of the three composites counts as one plane: a single channel, a new
// channel and the selection alike. Loops over the planes so run at least once.
int PlaneCountOf(int code) {
    if (code == kChannelCMYK) return 4;
    return code == kChannelRGB || code == kChannelLab ? 3 : 1;
}

bool IsComposite(int code) {
    return code == kChannelRGB || code == kChannelCMYK || code == kChannelLab;
}

// Takes a channel code, as PlaneCountOf does, and not a number of planes. A new image gets its
// mode from here and its channel count from there, so the two must agree for every code.
ImageMode ModeOfPlaneCount(int code) {
    switch (code) {
        case kChannelRGB: return kModeRGB;
        case kChannelCMYK: return kModeCMYK;
        case kChannelLab: return kModeLab;
        default: return kModeGrayscale;
    }
}

// The selection as a channel: 0 where nothing is selected, also without a selection.
Owned<TVMArray> SelectionAsChannel(const TImageDocument& document) {
    const Rect bounds = document.GetImageBounds();
    if (!document.HasSelection()) return NewConstantVMArray(bounds, 8, 0);
    const Selection selection = document.GetSelectionArea();
    // An empty area is treated like no selection at all. The constant array will do for both,
    // because callers only read the result.
    if (selection.bounds.IsEmpty()) return NewConstantVMArray(bounds, 8, 0);
    // Not a constant array, whose one page stands for every tile: what is written into it would show in all.
    Owned<TVMArray> plane = NewVMArray(bounds, 8);
    // What follows writes only inside the selection's bounds, so the zeros must be in place first.
    plane->FillPagesWithValue(0);
    // Without a mask the whole rectangle is fully selected, at 255. With one, its values are
    // copied, so partly selected pixels keep their levels in between.
    if (selection.plain || !selection.mask) {
        FillArrayRect(*plane, selection.bounds, 255);
    } else {
        CopyArrayRect(*plane, selection.bounds, false, *selection.mask);
    }
    return plane;
}

// One record serves all calculations, and a command of 0 means that none has been done yet.
struct LastCalculation {
    int command = 0;
    CalculationOperands operands;
    // Tells an operand that never had a document from one whose document has closed since. Both
    // have a null document by the time they are recalled.
    std::array<bool, 4> named{};  // its document was open then
};

LastCalculation& Last() {
    static LastCalculation last;
    return last;
}

bool KeepsOwnOperands(int command) {
    return command == kCmdCalculateComposite || command == kCmdCalculateConstant ||
           command == kCmdCalculateDuplicate;
}

void RememberLastCalculation(int command, const CalculationOperands& operands) {
    LastCalculation& last = Last();
    last.command = command;
    last.operands = operands;
    for (int role = 0; role < 4; ++role) last.named[role] = operands[role].document != nullptr;
}

// Sets up its operands once, computes in DoChange, and from then on only swaps. After the first
// Exchange `planes` holds what the destination had before, which is what the next Exchange puts
// back.
class TCalculateCommand : public TImageCommand {
public:
    void InitCalculateCommand(int number, TImageView& view, TImageView& resultView,
                              const CalculationOperands& given, const CalculationParameters& given2) {
        operands = given;
        parameters = given2;
        TImageDocument* destination = operands[CalculationOperands::kDestination].document.get();
        const int code = operands[CalculationOperands::kDestination].code;
        // A new image and the selection get their result without a swap of channels in an open
        // image. The command then counts as no change, and the rest of the setup, which prepares
        // for that swap, is left out.
        const bool installs = destination && code != kChannelSelection;
        InitImageCommand(number, view, installs ? CommandEffect::undoableChange : CommandEffect::none);
        // Stays null for a new image. It is set for the selection as well, since DoChange posts
        // the calculated selection to this view.
        if (destination) result = &resultView;
        if (!installs) return;
        objectToNotify = destination;  // the image that changes, which need not be the view's
        if (destination->GetFloat()) ChainImageCommand(MakeDefloatCommand(resultView));
        // A code at or past the channel count asks for a new channel. The chained command makes
        // it, and the destination's code becomes its real index, so that Exchange finds a channel
        // to swap with.
        if (code >= destination->ChannelCount()) {
            const int added = NewChannelIndex(*destination);
            ChainImageCommand(MakeNewChannelCommand(resultView, DefaultChannelRecord(), false));
            operands[CalculationOperands::kDestination].code = added;
            for (int role = 0; role < 3; ++role) {
                CalculationOperand& source = operands[role];
                // The added channel pushes up those at and after its index, so sources in the same
                // image must follow. With `added` 3, a source code of 3 becomes 4 while 2 stays as
                // it is.
                if (source.document.get() == destination && source.code >= added) ++source.code;
            }
        }
        // Both halves start as the destination's channels, so the first Exchange makes the result
        // view target and show them. This must come after the code of a new channel has been
        // settled above.
        saved = {ChannelSetOf(operands[CalculationOperands::kDestination].code),
                 ChannelSetOf(operands[CalculationOperands::kDestination].code)};
    }

private:
    const CalculationOperand& Destination() const { return operands[CalculationOperands::kDestination]; }

    // All planes are computed before any is delivered, so the destination's channels stay as they
    // were if the work stops halfway.
    void DoChange() override {
        PollAbort();
        const int count = PlaneCountOf(Destination().code);
        {
            const ProgressScope progress(StripTrailingEllipsis(PlainMenuText(GetCommandItemText(Number()))));
            for (int plane = 0; plane < count; ++plane) {
                const ProgressPart part(plane, count);
                // The result has the size of the view's image and 8 bits per sample. The sources
                // are read over the same bounds, so they must be of that size too.
                planes[plane] = NewVMArray(Document().GetImageBounds(), 8);
                CalculatePlane(plane);
            }
        }
        selections = {};
        // Done only once every plane is computed. If a channel was added, the codes remembered are
        // the adjusted ones, so the destination recalled is that channel and not another new one.
        RememberLastCalculation(Number(), operands);
        if (!Destination().document) return OpenResultImage(count);
        // The selection of the destination, which need not be the view's image.
        if (Destination().code == kChannelSelection)
            return PostCalculatedSelection(result ? *result : View(), std::move(planes[0]));
        Exchange();
    }

    // Swapping is its own inverse: the first call puts the result in, the second brings the old
    // planes and the old view channels back, and so on.
    void Exchange() override {
        if (!Destination().document) return;  // it has closed
        TImageDocument& destination = *Destination().document;
        const int code = Destination().code;
        if (IsComposite(code)) {
            for (int plane = 0; plane < PlaneCountOf(code); ++plane)
                destination.SwapPlane(plane, planes[plane]);
        } else {
            destination.SwapPlane(code, planes[0]);
        }
        if (!result) return;
        ViewChannels wanted = result->Channels();
        // After these swaps `saved` holds what the view had until now, ready for the next
        // Exchange. If both pairs are equal, the view needs no change.
        std::swap(wanted.target, saved.target);
        std::swap(wanted.visible, saved.visible);
        if (wanted.target == saved.target && wanted.visible == saved.visible) return;
        // The current channel went with the pair that was just replaced, so it is cleared before
        // the view's channels are normalized.
        wanted.current = kChannelNone;
        result->SetViewChannels(result->NormalizeViewChannels(wanted), true);
    }

    // Plane i of a composite reads channel i; a single channel serves every plane.
    const TVMArray& SourcePlane(int role, int plane) {
        const CalculationOperand& source = operands[role];
        if (source.code == kChannelSelection) {
            // Built on first use and kept for that role, so a composite of three planes converts
            // the selection once and reads it three times. There is room for the three source
            // roles only, not for the destination.
            if (!selections[role]) selections[role] = SelectionAsChannel(*source.document);
            return *selections[role];
        }
        return *source.document->GetDocumentPlane(IsComposite(source.code) ? plane : source.code);
    }

    void CopySourceInto(int role, int plane) {
        PollAbort();
        CopyArrayRect(*planes[plane], planes[plane]->Bounds(), false, SourcePlane(role, plane));
    }

    // Duplicate, constant and composite finish inside the switch. The two-source operations share
    // the tile job after it.
    void CalculatePlane(int plane) {
        TVMArray& into = *planes[plane];
        const Rect bounds = into.Bounds();
        switch (Number()) {
            case kCmdCalculateDuplicate:
                // The source is copied first because the inversion works in place, and must not
                // touch the source's own channel.
                CopySourceInto(CalculationOperands::kSource1, plane);
                if (parameters.invert) MapArrayRect(into, bounds, InvertingByteTable);
                return;
            case kCmdCalculateConstant: return FillArrayRect(into, bounds, parameters.level);
            case kCmdCalculateComposite: {
                // The plane starts as source 3, and source 1 is then blended over it through
                // source 2. The job's blocks follow the order of the list: 0 is the color, 1 the
                // mask and 2 the plane, so the mask is passed last.
                CopySourceInto(CalculationOperands::kSource3, plane);
                const TVMArray& color = SourcePlane(CalculationOperands::kSource1, plane);
                const TVMArray& mask = SourcePlane(CalculationOperands::kSource2, plane);
                ForEachTile(bounds, {Reading(color), Reading(mask), Writing(into)},
                            [](const TileJob& job) { BlendSuite::BlendThroughMask(job[0], job[2], job[1]); });
                return;
            }
            default: break;
        }
        // The first source goes into the plane, and the second combines with it there.
        PollAbort();
        const TVMArray& first = SourcePlane(CalculationOperands::kSource1, plane);
        const TVMArray& second = SourcePlane(CalculationOperands::kSource2, plane);
        const int command = Number();
        // Local copies let the job capture plain values instead of reading the command's members
        // from within each tile.
        const CalculationParameters p = parameters;
        // Turns percent into a weight from 0 to 255, rounded: 0 gives 0, 50 gives (12750 + 50) /
        // 100 = 128, and 100 gives 255.
        const int weight = (p.percent * 255 + 50) / 100;
        ForEachTile(bounds, {Reading(first), Reading(second), Overwriting(into)}, [=](const TileJob& job) {
            const ConstBlock s2 = job[1];
            const Block s1 = job[2];
            // The block operations take `s1` as their first operand and leave the result there, so
            // it has to hold the first source before any of them runs.
            MemorySuite::CopyBlock(job[0], s1);
            switch (command) {
                case kCmdCalculateAdd: return BlendSuite::AddBlock(s2, s1, p.scale, p.offset);
                case kCmdCalculateSubtract: return BlendSuite::SubtractBlock(s2, s1, p.scale, p.offset);
                case kCmdCalculateBlend: return BlendSuite::CrossFadeBlock(s2, s1, weight);
                case kCmdCalculateDarker: return BlendSuite::MinBlock(s2, s1);
                case kCmdCalculateLighter: return BlendSuite::MaxBlock(s2, s1);
                case kCmdCalculateDifference: return BlendSuite::DifferenceBlock(s2, s1);
                case kCmdCalculateMultiply: return BlendSuite::MultiplyBlock(s2, s1);
                case kCmdCalculateScreen: return BlendSuite::ScreenBlock(s2, s1);
                default: return;
            }
        });
    }

    // The planes are swapped into a new image, not copied. Its size and page setup come from the
    // view's image, its mode and channel count from the destination's code.
    void OpenResultImage(int count) {
        const TImageDocument& source = Document();
        Owned<TImageDocument> image = MakeImageDocument();
        image->DescribeImage(
            {.mode = ModeOfPlaneCount(Destination().code), .depth = 8, .channelCount = count},
            source.GetImageBounds());
        for (int plane = 0; plane < count; ++plane) image->SwapPlane(plane, planes[plane]);
        image->pageSetup = source.pageSetup;
        // Inks keep the levels of the first source, and so the range in which those levels are inks.
        const TImageDocument* first = operands[CalculationOperands::kSource1].document.get();
        if (image->Mode() == kModeCMYK && first && first->Mode() == kModeCMYK)
            image->byteRange = first->byteRange;
        // The new image starts out as changed, since it has not been saved anywhere.
        image->SetChangeCount(1);
        image->SetTitle(TDocument::MakeDefaultTitle());
        image->MakeViews(false);
        // The command gives up ownership here and does not free the image afterwards.
        image.release()->ShowWindows();
    }

    void Destroy() override {
        planes = {};
        selections = {};
        TImageCommand::Destroy();
    }

    CalculationOperands operands;
    CalculationParameters parameters;
    std::array<Owned<TVMArray>, 4> planes;      // the result; once it is in, what it replaced
    std::array<Owned<TVMArray>, 3> selections;  // of the sources that read a selection, made once
    Ref<TImageView> result;
    ViewChannels saved;  // the result view's target and visible channels, while the other pair is in effect
};

}  // namespace

Owned<TImageCommand> MakeCalculateCommand(int command, TImageView& view, TImageView& resultView,
                                          const CalculationOperands& operands,
                                          const CalculationParameters& parameters) {
    Owned<TCalculateCommand> calculation = New<TCalculateCommand>();
    calculation->InitCalculateCommand(command, view, resultView, operands, parameters);
    return calculation;
}

// Tries in turn a current view of the destination, a view that targets exactly the result's
// channels, the given view if it shows the destination, the view the destination calls current,
// and then its first view.
TImageView& FindResultView(TImageDocument& destination, int code, TImageView& view) {
    TImageView* found = nullptr;
    ForEachElement(destination.imageViews, [&](TImageView& candidate) {
        if (candidate.IsCurrent()) found = &candidate;
    });
    if (found) return *found;
    ForEachElement(destination.imageViews, [&](TImageView& candidate) {
        if (!found && candidate.TargetChannels() == ChannelSetOf(code)) found = &candidate;
    });
    if (found) return *found;
    if (&destination == &view.Document()) return view;
    if (TImageView* current = destination.CurrentView()) return *current;
    // Only the front image has a current view. The result view must show the destination, since what the
    // command chains (a new channel, a defloat) goes to the result view's image.
    ForEachElement(destination.imageViews, [&](TImageView& candidate) {
        if (!found) found = &candidate;
    });
    // Only a destination without any view falls back to the view that gave the command.
    return found ? *found : view;
}

CalculationOperands RecallCalculation(int command) {
    const LastCalculation& last = Last();
    if (last.command == 0) return {};
    // If either calculation keeps its own operands, the two must be the same command. After Add,
    // Multiply gets Add's operands; after Duplicate, Add gets none, and only another Duplicate
    // gets them back.
    if (KeepsOwnOperands(command) || KeepsOwnOperands(last.command)) {
        if (command != last.command) return {};
    }
    // One closed image empties the whole set, since the remaining operands no longer describe a
    // complete calculation. An operand that had no document to begin with does not count as
    // closed.
    for (int role = 0; role < 4; ++role)
        if (last.named[role] && !last.operands[role].document) return {};
    return last.operands;
}

}  // namespace kv
