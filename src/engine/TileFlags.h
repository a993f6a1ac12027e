#pragma once

#include <optional>
#include <vector>

#include "engine/VMArray.h"

namespace kv {

// One flag for each tile of an array, all clear at first. The array must outlive it.
class TTileFlags : public TObject {
public:
    void InitTileFlags(const TVMArray& tiled);

    void SetAllTileFlags();
    void ClearAllTileFlags();
    void SetTileFlagsInRect(const Rect& area);
    // A point outside the array is ignored.
    void FlagTileAtPoint(Point p);

    bool AllTileFlagsSet() const;
    bool AllTileFlagsClear() const;

    // Clears the next flag, going round from the one it cleared last, and answers that tile.
    std::optional<Rect> NextFlaggedTile();

private:
    const TVMArray* array = nullptr;
    Bytes flags;
    int cursor = 0;
};

Owned<TTileFlags> NewTileFlags(const TVMArray& array);

}  // namespace kv
