/*
 * Paints strokes with pixels from a clone source, a pattern, the snapshot or the saved version.
 * AimClone or AimPatternStamp checks its source and leaves the channel map and position in one
 * shared aim, which the methods read during the stroke, so aiming has to come first. The clone
 * loads its source into the work slices at each dab. Pattern, snapshot and saved version are
 * instead fetched by tile and uncovered by the dabs, while the impressing method lays one colour
 * that it mixes anew for each dab.
 */
#include "paint/methods/StampMethods.h"

#include "color/model/ByteRange.h"
#include "document/ChannelLists.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Tool.h"
#include "engine/ArrayOperations.h"
#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PaintingSuite.h"
#include "paint/Painting.h"
#include "paint/Pattern.h"
#include "paint/methods/BrushMethod.h"
#include "paint/stroke/PaintCommand.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

constexpr int kMarkerArm = 7;

// Where the stamp takes its pixels from. It outlasts the strokes and their methods.
struct StampAim {
    Ref<TImageView> sourceView;
    VPoint sourcePoint;
    Ref<TImageView> paintedView;  // of the last clone stroke since the source was picked
    VPoint offset;                // from a source pixel to the one that it is painted on
    VPoint patternOrigin;
    // Clone and pattern stamp both write this map, so a stroke of either needs its own aiming call
    // before it.
    ChannelCodes channelMap{};
    ByteRange patternInkRange;  // of the image that the pattern is laid into
};

StampAim& Aim() {
    static StampAim aim;
    return aim;
}

class TCloneMethod : public TComplexMethod {
public:
    using TComplexMethod::TComplexMethod;

    void SetUpChannels() override {
        TComplexMethod::SetUpChannels();
        ForEachChannelOf(channels, [&](int channel, int place) {
            // The slice of a channel whose code gives a constant level is filled here, ahead of
            // the dabs.
            if (const std::optional<int> level = ConstantLevelOfCode(aim.channelMap[channel]))
                PaintingSuite::FillSlice(firstWorkSlice + place, *level);
            inkMaps[channel] = InkMapOf(channel, aim.channelMap[channel]);
        });
    }

    // The offset leads from source to painted pixel, so adding it moves the source's bounds to
    // where they can be painted. With a source 100 pixels wide and a horizontal offset of 30,
    // columns 30 to 129 can take paint.
    VRect ClipToSource(const VRect& area) const override {
        return Overlap(area, Source().GetImageBounds() + aim.offset);
    }

    void DrawFeedback() override {
        const std::optional<VPoint> wanted = SourceMarkerPoint();
        // Inverting twice restores the screen, so the old marker is inverted away before the new
        // one is drawn, and one that has not moved is left alone to avoid flicker.
        if (wanted == marker) return;
        InvertMarker();
        marker = wanted;
        InvertMarker();
    }

    // An empty rectangle hides the marker wherever it is. Any other hides it only if the source is
    // in this view and the marker's 15 by 15 square touches the rectangle. The result tells
    // whether a marker was taken off.
    bool HideFeedback(const VRect& viewRect) override {
        if (!marker) return false;
        const VRect bounds = VRect::At(*marker, {1, 1}).Inset(-kMarkerArm);
        if (!viewRect.IsEmpty() && (aim.sourceView != &view || Overlap(bounds, viewRect).IsEmpty()))
            return false;
        InvertMarker();
        marker.reset();
        return true;
    }

private:
    const TImageDocument& Source() const { return aim.sourceView->Document(); }

    void PlaceDab(VPoint place, int pressure) override {
        SetUpDab(place, pressure);
        // The dab is moved into the source's coordinates for clipping and reading, and back by the
        // same offset for painting. What falls outside the source is not painted.
        const VRect area = Source().ClipToImageBounds(dabRect - aim.offset);
        if (maskValue == 0 || area.IsEmpty()) return;
        // When the image is its own source, the command is flushed over the area before any of it
        // is read.
        if (&Source() == &document) command->FlushOverlap(area);
        // Each piece lies within one tile, since LoadChannel locks a single tile of a plane for
        // it.
        for (const VRect& piece : TilePieces(*Source().GetDocumentPlane(0), area))
            ForEachChannelOf(channels, [&](int channel, int slot) {
                LoadChannel(firstWorkSlice + slot, aim.channelMap[channel], inkMaps[channel], piece);
            });
        PaintDabWithin(area + aim.offset);
    }

    // The levels of a source's inks are of its own dot range. Where they go into the inks of an image of
    // another range they are mapped into that one, and their gray is worked out from them in the standard
    // range.
    std::optional<LookUpTable> InkMapOf(int channel, int code) const {
        // Only inks need a map: ink to ink goes to the painted document's range, ink to gray to
        // the standard range. When both ranges are equal there is no map, and the source's pixels
        // are used as they are.
        if (Source().Mode() != kModeCMYK) return std::nullopt;
        const bool toInk = code >= 0 && code < 4 && channel < 4 && document.Mode() == kModeCMYK;
        if (!toInk && code != kChannelCMYK) return std::nullopt;
        const ByteRange to = toInk ? document.byteRange : kDefaultByteRange;
        if (to == Source().byteRange) return std::nullopt;
        return BuildByteRangeMap(Source().byteRange, to);
    }

    void LoadChannel(int workSlice, int code, const std::optional<LookUpTable>& inkMap, const VRect& piece) {
        const Point at = PlaceInSlice(piece + aim.offset);
        // The blocks that the lambda returns point into these two arrays, which must therefore
        // last until the slice has been written. Each channel has its own entry because a gray
        // needs three or four of them at once.
        std::array<ReadLock, kMaxChannels> locks;
        std::array<Bytes, kMaxChannels> mapped;
        const auto pixels = [&](int channel) -> ConstBlock {
            locks[channel] = LockTileForRead(*Source().GetDocumentPlane(channel), piece);
            if (!inkMap) return locks[channel].Pixels();
            mapped[channel].resize(size_t(piece.Height()) * piece.Width());
            const Block levels = PackedBlock(mapped[channel].data(), piece.Size());
            MemorySuite::MapBlock(locks[channel].Pixels(), levels, *inkMap);
            return levels;
        };
        // The two composite codes are tested before the plain channel numbers. Any other negative
        // code leaves the slice as it is, which keeps the constant levels that SetUpChannels put
        // there.
        if (code == kChannelRGB)
            PaintingSuite::GrayIntoSlice(workSlice, at, {pixels(0), pixels(1), pixels(2)});
        else if (code == kChannelCMYK)
            PaintingSuite::MaskedGrayIntoSlice(workSlice, at, {pixels(0), pixels(1), pixels(2), pixels(3)});
        else if (code >= 0 && Source().Depth() == 1)
            PaintingSuite::BitsIntoSlice(workSlice, at, pixels(code));
        else if (code >= 0)
            PaintingSuite::CopyIntoSlice(workSlice, at, pixels(code));
    }

    // In the source view.
    std::optional<VPoint> SourceMarkerPoint() const {
        // The mouse is read in the painted view's coordinates, so that view needs the focus first.
        // Without it, or with the source pixel outside its image, there is no marker.
        if (!view.Focus()) return std::nullopt;
        const VPoint pixel = view.MapViewPointToImage(GetMouseInPort()) - aim.offset;
        if (!Source().GetImageBounds().Contains(pixel)) return std::nullopt;
        // An enlarged pixel covers a square of the screen, and the marker goes to its middle: at
        // magnification 8 it is moved by 7 / 2 = 3. At 1 or less it is not moved.
        const int toMiddle = std::max(aim.sourceView->Magnification() - 1, 0) / 2;
        return aim.sourceView->MapImagePointToView(pixel) + VPoint{toMiddle, toMiddle};
    }

    void InvertMarker() const {
        // The source view may be another than the painted one, so the focus is put back
        // afterwards.
        const SavedViewFocus savedFocus;
        if (!marker || !aim.sourceView->Focus()) return;
        const VRect center = VRect::At(*marker, {1, 1});
        // Two bars of 15 by 1 cross here. Their common pixel is inverted twice and so stays as it
        // was.
        InvertRectArea(center.Inset({0, -kMarkerArm}));
        InvertRectArea(center.Inset({-kMarkerArm, 0}));
    }

    const StampAim& aim = Aim();
    std::array<std::optional<LookUpTable>, kMaxChannels> inkMaps;  // by channel, where its levels need one
    std::optional<VPoint> marker;                                  // where it is on the screen now
};

// The source lies ready in the command's planes, and the dabs only uncover it.
class TUncoveringMethod : public TBrushMethod {
public:
    using TBrushMethod::TBrushMethod;

    bool PaintsSolid() const override { return false; }
    bool NeedsCoverage() const override { return true; }
    bool StartsFromImage() const override { return true; }
    void ApplyDab(const PlaneRefs&, const VRect&) override {}
};

class TPatternMethod : public TUncoveringMethod {
public:
    using TUncoveringMethod::TUncoveringMethod;

    void FetchSource(const PlaneRefs&, const PlaneRefs& destination, const VRect& tile) override {
        // The map, origin and ink range were worked out by AimPatternStamp for the pattern current
        // at that time, so the pattern must not change between the aiming and the fetching.
        CurrentPattern()->LayInto(destination, tile, Aim().channelMap, Aim().patternOrigin,
                                  Aim().patternInkRange);
    }
};

class TBufferMethod : public TUncoveringMethod {
public:
    using TUncoveringMethod::TUncoveringMethod;

    VRect ClipToSource(const VRect& area) const override { return Overlap(area, document.snapshotBounds); }

    void FetchSource(const PlaneRefs& image, const PlaneRefs& destination, const VRect& tile) override {
        PlaneRefs source = BorrowPlanes(document.snapshotPlanes);
        // A painted channel that the snapshot lacks takes the image's own plane as its source. If
        // the snapshot holds channels 0 to 2 and channel 3 is painted too, channel 3 is read from
        // the image.
        ForEachChannelOf(channels & ~ChannelSetOfPlanes(source),
                         [&](int channel, int) { source[channel] = image[channel]; });
        TUncoveringMethod::FetchSource(source, destination, tile);
    }
};

class TRevertMethod : public TUncoveringMethod {
public:
    using TUncoveringMethod::TUncoveringMethod;

    void FetchSource(const PlaneRefs&, const PlaneRefs& destination, const VRect& tile) override {
        TUncoveringMethod::FetchSource(BorrowPlanes(document.revertPlanes), destination, tile);
    }
};

// Each dab is of one colour: halfway from the last dab's to that of the saved version under it.
class TImpressMethod : public TBrushMethod {
public:
    using TBrushMethod::TBrushMethod;

    bool PaintsSolid() const override { return false; }
    void SetUpChannels() override {
        TBrushMethod::SetUpChannels();
        firstDab = true;
    }

private:
    void PlaceDab(VPoint place, int pressure) override {
        SetUpDab(place, pressure);
        const VRect image = document.GetImageBounds();
        // A dab can overlap the image while its centre lies outside, so the nearest pixel inside
        // is sampled. In an image 100 pixels wide, column -3 becomes 0 and column 104 becomes 99.
        const VPoint pixel{std::clamp(PixelOf(place).v, image.top, image.bottom - 1),
                           std::clamp(PixelOf(place).h, image.left, image.right - 1)};
        Levels sampled{};
        ForEachChannelOf(channels, [&](int channel, int) {
            sampled[channel] = document.revertPlanes[channel]->GetArrayPixel(pixel);
        });
        // The exchange stands first so that it runs at each dab, whatever the other conditions
        // are. The first dab has no earlier colour to mix with, and a mixture of two indexes would
        // be an unrelated colour.
        const bool unmixed =
            std::exchange(firstDab, false) || spacing == 0 || document.Mode() == kModeIndexed;
        // The mixture stays in the levels for the next dab. From 0, with 200 under each dab, they
        // go to about 100 and then 150.
        MixLevels(sampled, levels, unmixed ? 255 : 128);
        PaintDabWithin(dabRect);
    }

    bool firstDab = true;
};

}  // namespace

void SetCloneSource(TImageView& view, VPoint imagePoint) {
    // The whole aim is replaced, which also clears the painted view. The next clone stroke thus
    // takes a new offset even when it is aligned.
    Aim() = {.sourceView = &view, .sourcePoint = imagePoint};
    EndPaintContinuation();
}

void AimClone(TImageView& view, VPoint pixel, bool aligned) {
    StampAim& aim = Aim();
    if (!aim.sourceView) RaiseFailure(kErrNoCloneSource);
    RejectSixteenBitImage(*aim.sourceView);
    const TImageDocument& from = aim.sourceView->Document();
    ChannelSource source = ListTargetChannelCodes(from.Mode(), aim.sourceView->TargetChannels());
    source.palette = ChannelTargetOf(from, 0).palette;
    aim.channelMap =
        MapSourceChannels(source, ChannelTargetOf(view.Document(), view.TargetChannels()),
                          {.paletteMismatch = kErrCloneColorTable, .incompatibleMode = kErrCloneMode});
    // This comes after all that can raise, so a refused stroke leaves the old offset. The exchange
    // stands first to record the view for unaligned strokes too. With the source at {10, 10}, a
    // press at {50, 70} gives {40, 60}; an aligned stroke from {80, 80} then reads from {40, 20}.
    if (std::exchange(aim.paintedView, &view) != &view || !aligned) aim.offset = pixel - aim.sourcePoint;
}

void AimPatternStamp(TImageView& view, VPoint pixel, bool aligned) {
    const TKVPattern* const pattern = CurrentPattern();
    if (!pattern) RaiseFailure(kErrNoPattern);
    Aim().channelMap = pattern->MapOnto(view.Document(), view.TargetChannels());
    Aim().patternInkRange = pattern->InkRangeIn(view.Document());
    // Unaligned, the pressed pixel plus the origin gives the pattern's middle: for a pattern of 20
    // by 20 pressed at {50, 70} the origin is {-40, -60}, and the sum {10, 10}.
    Aim().patternOrigin = aligned ? VPoint{} : VPoint{pattern->size.v / 2, pattern->size.h / 2} - pixel;
}

Owned<TPaintMethod> NewCloneMethod(const MethodSetup& setup) {
    return New<TCloneMethod>(setup);
}

Owned<TPaintMethod> NewPatternMethod(const MethodSetup& setup) {
    return New<TPatternMethod>(setup);
}

Owned<TPaintMethod> NewBufferMethod(const MethodSetup& setup) {
    return New<TBufferMethod>(setup);
}

Owned<TPaintMethod> NewRevertMethod(const MethodSetup& setup) {
    return New<TRevertMethod>(setup);
}

Owned<TPaintMethod> NewImpressMethod(const MethodSetup& setup) {
    return New<TImpressMethod>(setup);
}

}  // namespace kv
