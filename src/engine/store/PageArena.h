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

    // While this is set, a new chunk is not faulted in at once: its huge pages are kept for a walk's workers,
    // which fault each in once beside the jobs that read and fill the others. Answers what was set before.
    bool DeferFaults(bool defer) { return std::exchange(faultsDeferred, defer); }
    // The huge pages of the chunks added while faults were deferred, which are then forgotten here.
    std::vector<uint8_t*> TakeDeferredHugePages() { return std::exchange(deferredHugePages, {}); }

    // Buffers that hold memory and no page.
    int64_t SpareCount() const { return std::ssize(spare); }
    // Gives their memory back to the system, but for `keep` of them.
    void Trim(int64_t keep);

private:
    void AddChunk(int64_t room);
    void UnmapHollowChunks();

    int pageSize = 65536;
    int64_t mappedBytes = 0;
    bool faultsDeferred = false;
    std::vector<uint8_t*> deferredHugePages;
    std::vector<std::span<uint8_t>> chunks;
    std::vector<Buffer> spare;     // always has room for every buffer
    std::vector<uint8_t*> hollow;  // addresses whose memory was given back
};

}  // namespace kv
