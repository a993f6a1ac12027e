// The two grids of 33 x 33 x 33 nodes through which the conversion suite takes whole images to and from
// CMYK. Each is built when it is first needed, unless a table from a file has taken its place.
#pragma once

#include <string>

#include "platform/base/Bytes.h"

namespace kv {

struct ColorGridState {
    bool built = false;
    bool fromFile = false;
    bool saveBarred = false;  // the table from the file may not be saved again
    std::string tableName;
    Bytes store;  // plane after plane; once it is built, the conversion suite points into it

    // The set-up that it came from has changed.
    void Invalidate() { built = built && fromFile; }
};

constexpr int kSeparationGridBytes = 143748;  // C, M, Y and K by L, a and b
constexpr int kCMYKToLabGridBytes = 108067;   // L, a and b by C, M and Y, then L by K

ColorGridState& SeparationState();
ColorGridState& InkTableState();

inline bool SeparationTablesFromFile() {
    return SeparationState().fromFile;
}

// These build the grid if need be, which the user may cancel, and hand it to the conversion suite.
void EnsureSeparationGrid();
void EnsureCMYKToLabGrid();

// Whether a sample of the grid's nodes is what the present set-ups give.
bool SeparationGridIsCurrent(ByteSpan store);

constexpr int kGridSide = 33;

// The three levels that a node stands for: 0, 8 ... 248 and 255, the first changing slowest.
constexpr std::array<uint8_t, 3> GridNodeLevels(int node) {
    const auto level = [](int step) { return uint8_t(step == kGridSide - 1 ? 255 : 8 * step); };
    return {level(node / (kGridSide * kGridSide)), level(node / kGridSide % kGridSide),
            level(node % kGridSide)};
}

}  // namespace kv
