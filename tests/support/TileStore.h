// Arrays work in a test without any of this; they then all stay in memory.
#pragma once

#include <cstdint>
#include <string>

#include "engine/VMArray.h"
#include "support/TemporaryFolder.h"

namespace kv {

// Runs the tile store while it lives, with scratch files of its own. Make it before the arrays.
//     const TestTileStore store(4 << 20, 8);
// A budget under 3 MB gives pages of 16 KB, and so tiles of about 128 x 128; the least is about 400 KB.
class [[nodiscard]] TestTileStore {
public:
    explicit TestTileStore(int64_t budget, int workers = 0, bool secondScratchFile = false);
    ~TestTileStore();

private:
    TemporaryFolder folders[2];
};

// The same noise for the same seed.
Bytes RandomBytes(int64_t count, unsigned seed);
Owned<TVMArray> NewNoiseArray(const Rect& bounds, int depth, unsigned seed);

// Rows without gaps, at the array's depth.
Owned<TVMArray> NewArrayOfBytes(const Rect& bounds, int depth, ByteSpan rows);
Bytes BytesOfArray(const TVMArray& array);

}  // namespace kv
