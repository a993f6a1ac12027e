/*
 * Fills the two colour grids by running the exact conversions once per node, a slice to each
 * parallel step, and gives the conversion suite pointers to their planes. Each state lives in a
 * function's static variable, and its store must keep its place while the suite points into it. A
 * grid already marked as built, such as one kept from a file, is handed over without being
 * computed.
 */
#include "color/model/ColorGrids.h"

#include "color/model/Separation.h"
#include "engine/ForkJoin.h"
#include "engine/suites/ConversionSuite.h"
#include "framework/core/Progress.h"
#include "platform/base/Resources.h"
#include "resources/color.h"

namespace kv {
namespace {

CMYKBytes SeparateNode(int node) {
    return SeparateClippedColor(LabToModel(BytesToLab(GridNodeLevels(node)))).inks;
}

ColorBytes LabOfInks(const CMYKBytes& inks) {
    return LabToBytes(ModelToLab(CMYKBytesToModel(inks)));
}

// Ink bytes run backwards, 255 being no ink, so this grid covers the three colours without black.
ColorBytes LabOfInkNode(int node) {
    const auto [cyan, magenta, yellow] = GridNodeLevels(node);
    return LabOfInks({cyan, magenta, yellow, 255});
}

// One plane for each level that the conversion answers.
template <class Convert>
void FillGrid(Bytes& store, IndexedString title, Convert convert) {
    // A slice is 1089 nodes that share their first level; slice 2 has nodes 2178 to 3266. Each
    // slice writes only its own nodes in every plane, so slices can run at once without a lock.
    // The store must have its full size beforehand.
    constexpr int kSliceNodes = kGridSide * kGridSide;
    const ProgressScope progress(GetIndexedString(title));
    ForEachIndex(kGridSide, [&](int slice) {
        for (int node = slice * kSliceNodes; node < (slice + 1) * kSliceNodes; ++node) {
            const auto levels = convert(node);
            for (size_t plane = 0; plane < levels.size(); ++plane)
                store[plane * kGrid33Nodes + node] = levels[plane];
        }
    });
}

const uint8_t* PlaneOf(const ColorGridState& state, int plane) {
    return &state.store[plane * kGrid33Nodes];
}

}  // namespace

ColorGridState& SeparationState() {
    static ColorGridState state;
    return state;
}

ColorGridState& InkTableState() {
    static ColorGridState state;
    return state;
}

void EnsureSeparationGrid() {
    ColorGridState& state = SeparationState();
    if (!state.built) {
        const ProgressPart part(0.1);
        state.store.resize(kSeparationGridBytes);
        FillGrid(state.store, kStrBuildingSeparationTables, SeparateNode);
        // Set only after the filling, so that a build left through an exception is done again at
        // the next call.
        state.built = true;
    }
    // Done on every call, even when nothing was built, so the suite gets the planes of the present
    // store.
    ConversionSuite::SetGrid33Tables(
        {PlaneOf(state, 0), PlaneOf(state, 1), PlaneOf(state, 2), PlaneOf(state, 3)});
}

void EnsureCMYKToLabGrid() {
    ColorGridState& state = InkTableState();
    if (!state.built) {
        const ProgressPart part(0.1);
        state.store.resize(kCMYKToLabGridBytes);
        FillGrid(state.store, kStrBuildingInkTable, LabOfInkNode);
        // The 256 bytes after the three planes hold the lightness of black ink alone, for every
        // black level; a and b are dropped.
        for (int black = 0; black < 256; ++black)
            state.store[3 * kGrid33Nodes + black] = LabOfInks({255, 255, 255, uint8_t(black)})[0];
        state.built = true;
    }
    ConversionSuite::SetInkLabGrids({PlaneOf(state, 0), PlaneOf(state, 1), PlaneOf(state, 2)},
                                    PlaneOf(state, 3));
}

bool SeparationGridIsCurrent(ByteSpan store) {
    constexpr int kStride = 101;  // shares no factor with the side, so it visits every kind of colour
    // Recomputes about one node in a hundred, 356 in all, and stops at the first ink that differs.
    // Node 101, for instance, is step 0, 3, 2 and stands for the levels 0, 24, 16.
    for (int node = 0; node < kGrid33Nodes; node += kStride) {
        const CMYKBytes inks = SeparateNode(node);
        for (int ink = 0; ink < 4; ++ink)
            if (store[ink * kGrid33Nodes + node] != inks[ink]) return false;
    }
    return true;
}

}  // namespace kv
