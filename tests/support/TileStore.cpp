/*
 * Runs the tile store on scratch folders for a test, and moves pixels between arrays and plain
 * rows of bytes, among them repeatable noise.
 */
#include "support/TileStore.h"

#include "engine/AreaBuffer.h"
#include "engine/VMemory.h"
#include "engine/Workers.h"

namespace kv {

TestTileStore::TestTileStore(int64_t budget, int workers, bool secondScratchFile) {
    StartVM(budget, {folders[0].Path(), secondScratchFile ? folders[1].Path() : ""});
    SetWorkerCount(workers);
}

TestTileStore::~TestTileStore() {
    // The workers go before the store that they may use. The folders are members, so they are
    // removed after this body, when the store has stopped using its files.
    SetWorkerCount(0);
    StopVM();
}

Bytes RandomBytes(int64_t count, unsigned seed) {
    Bytes bytes(count);
    uint64_t state = seed;
    for (uint8_t& byte : bytes) {
        state = state * 6364136223846793005 + 1442695040888963407;
        // The state wraps at 64 bits, and its top byte is taken because the low bits of such a
        // generator repeat soon. Seed 0 gives 20 as its first byte.
        byte = uint8_t(state >> 56);
    }
    return bytes;
}

Owned<TVMArray> NewNoiseArray(const Rect& bounds, int depth, unsigned seed) {
    return NewArrayOfBytes(
        bounds, depth, RandomBytes(int64_t{bounds.Height()} * BytesForPixels(bounds.Width(), depth), seed));
}

Owned<TVMArray> NewArrayOfBytes(const Rect& bounds, int depth, ByteSpan rows) {
    // StoreBlock gets a bare pointer and no length, so a size that doesn't match must fail before
    // it reads past the rows.
    if (std::ssize(rows) != int64_t{bounds.Height()} * BytesForPixels(bounds.Width(), depth))
        RaiseFailure(kErrGeneral);
    Owned<TVMArray> array = NewVMArray(bounds, depth);
    StoreBlock(*array, bounds, PackedBlock(rows.data(), bounds.Size(), depth));
    return array;
}

Bytes BytesOfArray(const TVMArray& array) {
    const Rect& bounds = array.Bounds();
    Bytes rows(int64_t{bounds.Height()} * BytesForPixels(bounds.Width(), array.Depth()));
    LoadBlock(array, bounds, PackedBlock(rows.data(), bounds.Size(), array.Depth()));
    return rows;
}

}  // namespace kv
