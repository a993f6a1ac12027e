/*
 * Holds a brush tip together with copies of it shifted by fractions of a pixel, and keeps a
 * brush's id, spacing and preview pictures. The tip must be drawn into TipSlice before
 * BuildPhaseSlices derives the other slices from it. Install passes the slices to the painting
 * suite, and the destructor releases the suite's hook.
 */
#include "paint/brushes/Brush.h"

#include "engine/suites/MemorySuite.h"
#include "engine/suites/PaintingSuite.h"
#include "framework/core/Streams.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {
namespace {

constexpr int kPhasesPerAxis = 4;
constexpr int kDrawnPhase = 1;  // on each axis: the one that is not shifted

// A phase is a mix of each pixel and the next, which for the later phases lands on the next.
struct PhaseShift {
    int phase;
    int quartersOfNext;
    int landing;
};
// In effect phases 0 to 3 place the tip at -1/4, 0, +1/4 and +1/2 pixel. Phase 2 puts 1/4 of a
// pixel plus 3/4 of the next at the next one's place, a move of 1/4.
constexpr PhaseShift kPhaseShifts[] = {{0, 1, 0}, {2, 3, 1}, {3, 2, 1}};

constinit int nextBrushId = 0;

}  // namespace

// With phases the bounds grow by one pixel on each side, which gives the shifted copies room.
Dab::Dab(const Rect& tipRect, const DabRequest& request)
    : bounds(tipRect.Inset(request.phases ? -1 : 0) + request.margin),
      phases(request.phases),
      memory(bounds.Area() * request.sliceCount) {}

Dab::~Dab() {
    if (memory.data()) PaintingSuite::ReleaseBrushHook();
}

Block Dab::Slice(int index) {
    return PackedBlock(memory.data() + index * bounds.Area(), bounds.Size());
}

Block Dab::TipSlice() {
    return Slice(phases ? kDrawnPhase * kPhasesPerAxis + kDrawnPhase : 0);
}

void Dab::BuildPhaseSlices() {
    if (!phases) return;
    const auto slice = [&](int v, int h) { return Slice(v * kPhasesPerAxis + h); };

    const Rect across{1, 0, bounds.Height() - 1, bounds.Width() - 1};
    for (const PhaseShift& shift : kPhaseShifts)
        PaintingSuite::ShiftBrushAlongRows(
            TipSlice().Part(across), slice(kDrawnPhase, shift.phase).Part(across + Point{0, shift.landing}),
            shift.quartersOfNext);

    const int rows = bounds.Height() - 1;
    // Reads the four slices of the drawn row, so it must follow the pass above. Together that
    // makes 1 + 3 + 4 * 3 = 16 slices.
    for (int h = 0; h < kPhasesPerAxis; ++h)
        for (const PhaseShift& shift : kPhaseShifts)
            PaintingSuite::ShiftBrushAlongColumns(slice(kDrawnPhase, h).Rows(0, rows),
                                                  slice(shift.phase, h).Rows(shift.landing, rows),
                                                  shift.quartersOfNext);
}

void Dab::Install() {
    PaintingSuite::SetBrushArray(memory.data(), bounds.Size());
}

void TBrush::SetDefaults() {
    id = nextBrushId++;
}

void TBrush::DrawBrush(const Rect& cell, bool soft) {
    TipPicture picture = soft ? preview : icon;
    if (picture.levels.empty()) return;
    MemorySuite::InvertBlock(picture.Pixels());

    const Point center{(cell.top + cell.bottom) / 2, (cell.left + cell.right) / 2};
    const Rect place = Rect::At(center - Point{picture.size.v / 2, picture.size.h / 2}, picture.size);
    const Rect shown = Overlap(place, cell);
    TransferBitmap({picture.levels.data(), picture.size.h, place, 8}, GetCurrentDrawPort().pixelMap, shown,
                   shown);
}

void TBrush::RebuildPreviews() {
    preview = icon = {};
    // A failure part way may leave one picture built, so both are cleared again and DrawBrush then
    // draws nothing.
    if (CatchFailure([&] { BuildPreviews(); })) preview = icon = {};
}

void TBrush::ReadFrom(TReadStream& stream) {
    spacing = stream.ReadShort();
    if (spacing < 0 || spacing > kMaxBrushSpacing) RaiseFailure(kErrValueOutOfRange);
}

void TBrush::WriteTo(TWriteStream& stream) const {
    stream.WriteShort(spacing);
}

void ReserveBrushId(int id) {
    // The counter is never lowered: reserving 7 makes the next id at least 8.
    nextBrushId = std::max(nextBrushId, id + 1);
}

void ResetBrushIds() {
    nextBrushId = 0;
}

}  // namespace kv
