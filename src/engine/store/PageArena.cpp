#include "engine/store/PageArena.h"

#include <algorithm>

#include "engine/Workers.h"
#include "host/Memory.h"
#include "platform/base/Failure.h"

namespace kv {

using host::kHugePageSize;

void PageArena::SetPageSize(int size) {
    Trim(0);
    pageSize = size;
}

PageArena::Buffer PageArena::Take(int64_t room) {
    if (spare.empty() && !hollow.empty()) {
        spare.push_back({hollow.back(), true});
        hollow.pop_back();
    }
    if (spare.empty()) AddChunk(room);
    const Buffer buffer = spare.back();
    spare.pop_back();
    return buffer;
}

void PageArena::AddChunk(int64_t room) {
    // Chunks double, so that a small picture does not pay for a large one.
    constexpr int64_t kMostHugePages = 8;
    const int hugePages =
        int(std::clamp<int64_t>(std::min(mappedBytes, room * pageSize) / kHugePageSize, 1, kMostHugePages));
    const int64_t size = hugePages * kHugePageSize;
    spare.reserve((mappedBytes + size) / pageSize);
    chunks.reserve(chunks.size() + 1);

    uint8_t* const chunk = FailIfNull(host::MapMemory(size));
    chunks.emplace_back(chunk, size);
    mappedBytes += size;
    for (int64_t offset = size - pageSize; offset >= 0; offset -= pageSize)
        spare.push_back({chunk + offset, true});
    if (faultsDeferred) {
        for (int index = 0; index < hugePages; ++index)
            deferredHugePages.push_back(chunk + index * kHugePageSize);
        return;
    }
    RunOnWorkers(hugePages,
                 [&](int index) { host::PopulateMemory(chunk + index * kHugePageSize, kHugePageSize); });
}

void PageArena::Trim(int64_t keep) {
    if (SpareCount() <= keep) return;
    hollow.reserve(mappedBytes / pageSize);
    std::ranges::sort(spare, {}, &Buffer::memory);
    while (SpareCount() > keep) {
        // Neighbours go back in one call.
        uint8_t* const end = spare.back().memory + pageSize;
        do {
            hollow.push_back(spare.back().memory);
            spare.pop_back();
        } while (SpareCount() > keep && spare.back().memory + pageSize == hollow.back());
        host::DepopulateMemory(hollow.back(), end - hollow.back());
    }
    UnmapHollowChunks();
}

void PageArena::UnmapHollowChunks() {
    std::ranges::sort(hollow);
    std::erase_if(chunks, [&](std::span<uint8_t> chunk) {
        const auto first = std::ranges::lower_bound(hollow, chunk.data());
        const auto last = std::ranges::lower_bound(hollow, chunk.data() + chunk.size());
        if ((last - first) * pageSize < std::ssize(chunk)) return false;
        hollow.erase(first, last);
        host::UnmapMemory(chunk.data(), std::ssize(chunk));
        mappedBytes -= std::ssize(chunk);
        return true;
    });
}

}  // namespace kv
