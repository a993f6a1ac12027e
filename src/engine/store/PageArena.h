// Page buffers, cut from large chunks. Having the system supply memory costs more than most work on the
// pixels, so chunks are made of huge pages and all workers fault a new one in together.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kv {

class PageArena {
public:
    struct Buffer {
        uint8_t* memory = nullptr;
        bool zeroed = false;
    };

    int PageSize() const { return pageSize; }
    // Only while no buffer is out.
    void SetPageSize(int size);

    // If a chunk is needed, it is not much larger than `room` buffers.
    Buffer Take(int64_t room);
    void Give(uint8_t* memory) noexcept { spare.push_back({memory, false}); }

    // While this is set, a new chunk is left for the first writers of its buffers to fault in. The workers of
    // a walk do that as they fill their pages, side by side and while others read, where faulting the chunk
    // in first would hold them all up. Answers what was set before.
    bool LeaveFaultsToWriters(bool leave) { return std::exchange(faultsLeftToWriters, leave); }

    // Buffers that hold memory and no page.
    int64_t SpareCount() const { return std::ssize(spare); }
    // Gives their memory back to the system, but for `keep` of them.
    void Trim(int64_t keep);

private:
    void AddChunk(int64_t room);
    void UnmapHollowChunks();

    int pageSize = 65536;
    int64_t mappedBytes = 0;
    bool faultsLeftToWriters = false;
    std::vector<std::span<uint8_t>> chunks;
    std::vector<Buffer> spare;     // always has room for every buffer
    std::vector<uint8_t*> hollow;  // addresses whose memory was given back
};

}  // namespace kv
