/*
 * Keeps a tip as an 8-bit array of weights and makes dabs, previews and stream records from it. A
 * sample arrives through ReadFrom or NewSampledBrush, and both rebuild the previews once it is in
 * place. The other methods dereference the sample without a check, so it must be set before they
 * run, and Destroy gives it up.
 */
#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/suites/PixelLoop.h"
#include "framework/core/Streams.h"
#include "paint/brushes/Brush.h"

namespace kv {
namespace {

void Harden(Block weights) {
    // A weight of 127 becomes 0 and one of 128 becomes 255.
    ForEachPixel([](uint8_t& weight) { weight = weight < 128 ? 0 : 255; }, weights);
}

}  // namespace

bool TSampledBrush::IsSampleSmall() const {
    return std::max(sample->Bounds().Height(), sample->Bounds().Width()) <= kMaxPhasedSide;
}

Dab TSampledBrush::PrepareDab(const DabRequest& request) const {
    const Point size = sample->Bounds().Size();
    // Puts the tip's middle at the origin: a sample 5 high and 4 wide starts at {-2, -2}.
    const Rect centered = Rect::At({-size.v / 2, -size.h / 2}, size);
    Dab dab(centered, request);
    const Block tip = dab.TipSlice().Part(centered - dab.Bounds().TopLeft());
    LoadBlock(*sample, sample->Bounds(), tip);
    if (!antiAliased) Harden(tip);
    dab.BuildPhaseSlices();
    return dab;
}

void TSampledBrush::BuildPreviews() {
    const Rect& whole = sample->Bounds();
    // A tip larger than the cell shows its top left corner at full size, not a reduced picture.
    const Rect corner = Overlap(whole, Rect::At(whole.TopLeft(), {kCellPreviewSide, kCellPreviewSide}));
    preview = {corner.Size(), Bytes(size_t(corner.Area()))};
    LoadBlock(*sample, corner, preview.Pixels());
    icon = preview;
    Harden(icon.Pixels());
}

void TSampledBrush::ReadFrom(TReadStream& stream) {
    TBrush::ReadFrom(stream);
    antiAliased = stream.ReadBoolean();
    const Rect bounds = stream.ReadRect();
    // Checked before the array is made, so that a damaged record cannot ask for an enormous one.
    if (bounds.IsEmpty() || std::max(bounds.Height(), bounds.Width()) > kMaxSampleSide)
        RaiseFailure(kErrValueOutOfRange);
    sample = NewVMArray(bounds, 8);
    ReadVMArray(*sample, stream);
    RebuildPreviews();
}

void TSampledBrush::WriteTo(TWriteStream& stream) const {
    TBrush::WriteTo(stream);
    stream.WriteBoolean(antiAliased);
    stream.WriteRect(sample->Bounds());
    WriteVMArray(*sample, stream);
}

void TSampledBrush::Destroy() {
    sample.reset();
    TBrush::Destroy();
}

Owned<TSampledBrush> NewSampledBrush(Owned<TVMArray> sample) {
    Owned<TSampledBrush> brush = New<TSampledBrush>();
    brush->sample = std::move(sample);
    brush->RebuildPreviews();
    return brush;
}

}  // namespace kv
