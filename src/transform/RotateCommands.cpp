#include "transform/RotateCommands.h"

#include <numbers>

#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Masks.h"
#include "document/Upcalls.h"
#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/geometry/Transform.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "select/PathCommands.h"
#include "transform/NewBoundsCommand.h"

namespace kv {
namespace {

RealPoint CentreOf(const VRect& r) {
    return {(r.top + r.bottom) / 2.0, (r.left + r.right) / 2.0};
}

// Moves the centre of one rectangle to the origin, does the change there, and moves it to the other's.
AffineTransform AboutCentres(const VRect& from, const VRect& to, const AffineTransform& change) {
    return ConcatTransforms(ConcatTransforms(MakeTranslation(-CentreOf(from)), change),
                            MakeTranslation(CentreOf(to)));
}

bool HoldsIndexes(const TImageDocument& document, int channel) {
    return channel == 0 && document.Mode() == kModeIndexed;
}

class TFlipImage : public TImageCommand {
public:
    explicit TFlipImage(Flips flips) : flips(flips) {}

private:
    void Prepare() override {
        const VRect bounds = Document().GetImageBounds();
        const AffineTransform mirror = MakeScaling(flips.horizontal ? -1 : 1, flips.vertical ? -1 : 1);
        ChainImageCommand(NewTransformPathListCommand(CommandNumber(), View(),
                                                      AboutCentres(bounds, bounds, mirror), bounds));
        otherPlanes =
            MakeChannelPlanes(ChannelSetUpTo(Document().ChannelCount()), bounds, Document().Depth());
    }

    void DoChange() override {
        const ProgressScope progress(CommandNumber());
        const int count = Document().ChannelCount();
        for (int channel = 0; channel < count; ++channel) {
            const ProgressPart part(channel, count);
            FlipOrTurnArray(*Document().GetDocumentPlane(channel), *otherPlanes[channel], flips);
        }
        Exchange();
    }

    void Exchange() override {
        Document().SwapPlanes(ChannelSetUpTo(Document().ChannelCount()), otherPlanes);
    }

    void Destroy() override {
        otherPlanes = {};
        TImageCommand::Destroy();
    }

    const Flips flips;
    ChannelPlanes otherPlanes;  // those that the document does not hold now
};

class TRotateImage : public TNewBoundsCommand {
public:
    TRotateImage(Angle angle, Point size) : TNewBoundsCommand(size), angle(angle) {}

private:
    void Prepare() override {
        const AffineTransform turn = MakeRotation(angle * std::numbers::pi / 18000);
        PrepareNewBounds(AboutCentres(Document().GetImageBounds(), newBounds, turn));
    }

    void MakeChannel(int channel, const TVMArray& old, TVMArray& plane) override {
        RotateArray(old, plane, angle, HoldsIndexes(Document(), channel), BackgroundLevel(channel));
    }

    const Angle angle;
};

// Changes the float's pixels and mask, after lifting the selection of the target channels when it does not
// float yet. Where nothing of the changed selection would lie on the image, it clears the selection instead.
class TChangeFloat : public TImageCommand {
public:
    void InitChangeFloat(int number, TImageView& view) {
        InitImageCommand(number, view);
        channels = view.TargetChannels();
    }

protected:
    // Fills otherBounds, otherMask and otherFaint, and answers whether any of it lies on the image.
    virtual bool MakeMask(const TFloatLayer& floating) = 0;
    virtual void MakePlane(int channel, const TVMArray& old, TVMArray& plane) = 0;

    VRect otherBounds;
    Owned<TVMArray> otherMask;
    bool otherFaint = false;

private:
    void Prepare() override {
        lifts = !Document().FloatMatchesChannels(channels);
        if (lifts) ChainImageCommand(MakeFloatCommand(View(), false));
    }

    void DoChange() override {
        const ProgressScope progress(CommandNumber());
        const TFloatLayer& floating = *Document().GetFloat();
        otherFaint = Document().faintMask;
        const ChannelSet planes = ChannelSetOfPlanes(floating.planes);
        const int count = CountChannelsInSet(planes);
        {
            const ProgressPart part(0, count + 1);
            nothingLeft = !MakeMask(floating);
        }
        if (nothingLeft) {
            // A float lifted for this command lies outside the image, which shows the selection cleared
            // already: it only has to go. Clearing it would lay it back on the image when undone, where the
            // lifting's undo does not expect it, and a redo would then leave its pixels in place.
            Owned<TImageCommand> clear = lifts ? NewDeselectCommand(View(), true) : MakeClearCommand(View());
            clear->DoFirstTime();
            return ChainImageCommand(std::move(clear));
        }
        otherPlanes = MakeChannelPlanes(planes, otherBounds, Document().Depth());
        for (int step = 0; step < count; ++step) {
            const ProgressPart part(step, count);
            const int channel = NthChannelInSet(step + 1, planes);
            MakePlane(channel, *floating.planes[channel], *otherPlanes[channel]);
        }
        ExchangeFloat(true);
    }

    void UndoChange() override { ExchangeFloat(false); }
    void RedoChange() override { ExchangeFloat(true); }

    // The float keeps its other properties. Undoing leaves a float that was lifted for this command out of
    // the image, as the lifting expects when it is undone next.
    void ExchangeFloat(bool forward) {
        if (nothingLeft) return;
        TImageDocument& document = Document();
        TLayer& layer = *document.layer;
        const VRect oldBounds = document.GetFloat()->bounds;
        layer.RestoreLayerArea(oldBounds);

        Owned<TFloatLayer> floating = document.RemoveFloat();
        std::swap(floating->bounds, otherBounds);
        std::swap(floating->planes, otherPlanes);
        const bool changesMask = otherMask || floating->mask;
        if (changesMask) std::swap(floating->mask, otherMask);
        const bool faint = changesMask ? std::exchange(otherFaint, document.faintMask) : document.faintMask;
        document.SetFloat(std::move(floating), faint, false);

        const VRect newBounds = document.GetFloat()->bounds;
        if (forward || !lifts) {
            layer.BackUpLayerArea(newBounds);
            layer.RecompositeLayerArea(newBounds, false);
        }
        const VRect changed = CombineAreas(oldBounds, newBounds);
        if (TImageView* view = document.CurrentView()) view->InvalidateImageArea(changed);
        document.InvalidateDocumentArea(channels, changed);
    }

    void Destroy() override {
        otherPlanes = {};
        otherMask.reset();
        TImageCommand::Destroy();
    }

    ChannelSet channels = 0;
    bool lifts = false;  // the selection did not float in the target channels
    bool nothingLeft = false;
    ChannelPlanes otherPlanes;
};

// A flip never moves the selection's bounds.
class TFlipFloat : public TChangeFloat {
public:
    explicit TFlipFloat(Flips flips) : flips(flips) {}

private:
    bool MakeMask(const TFloatLayer& floating) override {
        otherBounds = floating.bounds;
        if (!floating.mask) return true;
        otherMask = NewVMArray(floating.mask->Bounds(), 8);
        FlipOrTurnArray(*floating.mask, *otherMask, flips);
        if (Document().GetImageBounds().Contains(otherBounds)) return true;
        const ProgressSuspension quiet;
        const MaskContents contents =
            ClassifyMaskArea(otherMask.get(), Document().ClipToImageBounds(otherBounds));
        otherFaint = contents.faint;
        return !contents.nothingSelected;
    }

    void MakePlane(int, const TVMArray& old, TVMArray& plane) override { FlipOrTurnArray(old, plane, flips); }

    const Flips flips;
};

// The turned selection is centred on the old one, and cut to what its mask selects.
class TRotateFloat : public TChangeFloat {
public:
    explicit TRotateFloat(Angle angle) : angle(angle) {}

private:
    bool MakeMask(const TFloatLayer& floating) override {
        const VRect& s = floating.bounds;
        const Point size = RotatedSize(s.Width(), s.Height(), angle);
        const VPoint corner{s.top + (s.Height() - size.v) / 2, s.left + (s.Width() - size.h) / 2};
        turnedBounds = VRect::At(corner, size);

        const Owned<TVMArray> solid = floating.mask ? nullptr : NewConstantVMArray(s, 8, 255);
        Owned<TVMArray> mask = NewVMArray(turnedBounds, 8);
        RotateArray(floating.mask ? *floating.mask : *solid, *mask, angle, false, 0);

        const ProgressSuspension quiet;
        const MaskContents contents =
            ClassifyMaskArea(mask.get(), Document().ClipToImageBounds(turnedBounds));
        otherFaint = contents.faint;
        if (contents.nothingSelected) return false;
        otherBounds = ArrayBoundsOfNonBackground(*mask);
        otherMask = otherBounds == turnedBounds ? std::move(mask) : NewArrayFromRect(*mask, otherBounds);
        return true;
    }

    void MakePlane(int channel, const TVMArray& old, TVMArray& plane) override {
        const bool nearest = HoldsIndexes(Document(), channel);
        if (otherBounds == turnedBounds) return RotateArray(old, plane, angle, nearest, kRepeatEdges);
        const Owned<TVMArray> whole = NewVMArray(turnedBounds, Document().Depth());
        {
            const ProgressPart part(0.9);
            RotateArray(old, *whole, angle, nearest, kRepeatEdges);
        }
        CopyArrayRect(plane, otherBounds, false, *whole);
    }

    const Angle angle;
    VRect turnedBounds;
};

}  // namespace

Owned<TImageCommand> MakeFlipCommand(TImageView& view, bool horizontal, bool vertical) {
    const Flips flips{horizontal, vertical};
    const int number = horizontal && vertical ? kCmdRotateMenu : kCmdFlipMenu;
    if (view.Document().HasSelection()) {
        Owned<TFlipFloat> command = New<TFlipFloat>(flips);
        command->InitChangeFloat(number, view);
        return command;
    }
    Owned<TImageCommand> command = New<TFlipImage>(flips);
    command->InitImageCommand(number, view);
    return command;
}

Owned<TImageCommand> MakeRotateCommand(TImageView& view, Angle angle) {
    while (angle <= -18000) angle += 36000;
    while (angle > 18000) angle -= 36000;
    if (angle == 18000) return MakeFlipCommand(view, true, true);
    if (view.Document().HasSelection()) {
        Owned<TRotateFloat> command = New<TRotateFloat>(angle);
        command->InitChangeFloat(kCmdRotateMenu, view);
        return command;
    }
    const VRect bounds = view.Document().GetImageBounds();
    Owned<TImageCommand> command =
        New<TRotateImage>(angle, RotatedSize(bounds.Width(), bounds.Height(), angle));
    command->InitImageCommand(kCmdRotateMenu, view);
    return command;
}

}  // namespace kv
