#include "paint/edge/StrokeCommand.h"

#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Masks.h"
#include "engine/ForkJoin.h"
#include "engine/RankFilters.h"
#include "engine/suites/BlendSuite.h"
#include "engine/suites/MemorySuite.h"
#include "paint/fill/FillCommand.h"
#include "platform/base/Commands.h"

namespace kv {
namespace {

// Where the selection grown by `out` is on and the selection shrunk by `in` is off: a band across its edge,
// soft where the selection is. It is computed from the selection that there is when the fill is done, after
// the float has been dropped.
class TStrokeBand : public TMaskCalculator {
public:
    TStrokeBand(const TImageDocument& image, int in, int out) : image(image), in(in), out(out) {}

    VRect GetBounds() override { return image.ClipToImageBounds(image.GetSelection().bounds.Inset(-out)); }

    void ComputeMask(TVMArray& band) override {
        const Selection selection = image.GetSelection();
        Owned<TVMArray> plain;
        const TVMArray* mask = selection.mask;
        if (!mask) mask = (plain = NewConstantVMArray(selection.bounds, 8, 255)).get();

        // What lies outside the mask is not selected, so that a selection shrinks from the image's edge too.
        RunMaximum(*mask, band, band.Bounds(), out, 0, true);
        const VRect inner = image.ClipToImageBounds(selection.bounds);
        if (inner.IsEmpty()) return;
        const Owned<TVMArray> shrunk = NewVMArray(inner, 8);
        RunMinimum(*mask, *shrunk, inner, in, 0, true);
        ForEachTile(Overlap(inner, band.Bounds()), {Writing(*shrunk), Writing(band)}, [](const TileJob& job) {
            MemorySuite::InvertBlock(job[0]);
            BlendSuite::MinBlock(job[0], job[1]);
        });
    }

private:
    const TImageDocument& image;
    int in, out;
};

class TStrokeCommand : public TFillCommand {
public:
    void InitStrokeCommand(TImageView& view, const StrokeRequest& request) {
        int in = 0, out = 0;
        switch (request.location) {
            case StrokeLocation::inside: in = request.width; break;
            case StrokeLocation::center:
                in = (request.width + 1) / 2;  // the odd pixel goes inside
                out = request.width / 2;
                break;
            case StrokeLocation::outside: out = request.width; break;
            default: RaiseSilentFailure();
        }
        // A band that the image cannot show would make a command that fails, which would still take the one
        // before it from Undo.
        const TImageDocument& image = view.Document();
        const Selection selection = image.GetSelection();
        const VRect reach = image.ClipToImageBounds(selection.bounds.Inset(-out));
        if (reach.IsEmpty() || (in == 0 && selection.plain && selection.bounds.Contains(reach)))
            RaiseSilentFailure();
        InitFillCommand(kCmdStroke, view,
                        {request.opacity, request.mode, New<TStrokeBand>(view.Document(), in, out)});
        // The band may reach beyond a float, which is dropped first in any case.
        if (Document().FloatHasChannels(channels)) ChainImageCommand(MakeDefloatCommand(view));
    }

private:
    bool StaysInSelection() const override { return false; }
};

}  // namespace

Owned<TImageCommand> MakeStrokeCommand(TImageView& view, const StrokeRequest& request) {
    Owned<TStrokeCommand> command = New<TStrokeCommand>();
    command->InitStrokeCommand(view, request);
    return command;
}

}  // namespace kv
