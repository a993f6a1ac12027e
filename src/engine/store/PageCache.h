// Decides which pages are in memory.
//
// A page takes a buffer at its first lock and keeps it until it is found uniform or is the least recently
// used when room is needed. As soon as there are more pages than buffers, every page is given room in the
// scratch files. So a full disk shows when an array is made or memory is reserved, and never halfway
// through a change. Locked pages cannot give way; if they alone exceed the budget, it is overdrawn until
// they are released. The records of all pages, in memory or not, are paid for from the budget too.
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <memory>

#include "engine/TileLock.h"
#include "engine/store/Page.h"
#include "engine/store/PageArena.h"
#include "engine/store/ScratchSpace.h"

namespace kv {

class PageCache {
public:
    static constexpr int kMinimumPages = 8;
    static constexpr int kLoweredMinimumPages = 4;

    void Start(int64_t budget, int pageSize, const ScratchFolders& folders);
    void Stop();

    int PageSize() const { return arena.PageSize(); }
    // The most pages that one step of a walk should lock.
    int64_t BatchLimit() const;
    VMFigures Figures() const;
    int64_t ScratchFreeBytes() const { return scratch.FreeBytes(); }

    // The budget
    void ReserveBytes(int64_t count);
    int64_t FreeBytes() const;
    bool IsStarted() const { return limit != kUnlimited; }
    void SetMinimumPages(int count) { minimumPages = count; }
    // While one is granted, a page that finds no room because the scratch disk takes no more is given memory
    // beyond the budget, so that the work in hand is not left halfway.
    void GrantOverdraft(int change) {
        overdrafts += change;
        if (overdrafts == 0) diskRefused = false;
    }
    // Makes sure that `count` more pages would find room.
    void ReservePages(int64_t count);
    void Reset(bool compact);

    // Pages
    void AddPage() { ++pageCount; }
    void RemovePage(Page& page) noexcept;
    void MakeUniform(Page& page, PageKind kind, int value) noexcept;
    // Settles whether a modified page has become constant, and answers its byte or kNotUniform.
    int Classify(Page& page);

    // Locks. Address loads all the pages that were pinned since it was last called.
    void Pin(Page& page, Access access);
    uint8_t* Address(Page& page, Access access);
    void Unpin(Page& page, bool written) noexcept;

    // See PageArena::DeferFaults.
    bool DeferFaults(bool defer) { return arena.DeferFaults(defer); }
    std::vector<uint8_t*> TakeDeferredHugePages() { return arena.TakeDeferredHugePages(); }

    bool IdleStep();
    void SetObserver(std::function<void()> newObserver) { observer = std::move(newObserver); }

private:
    static constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();

    class Unlisted;

    // In buffers, for what is reserved and the records of that many pages
    int64_t Capacity() const { return CapacityWith(reservation, pageCount); }
    int64_t CapacityWith(int64_t reserved, int64_t pages) const;
    void List(Page& page) noexcept;
    void Unlist(Page& page) noexcept;
    void ReleaseMemory(Page& page) noexcept;
    void EvictDownTo(int64_t count);
    void MakeRoomForPin(int64_t capacity);
    // Gives up buffers until no more than `capacity` of them hold memory.
    void ShrinkTo(int64_t capacity);
    void WriteOut(std::vector<Page*> pages);
    void LoadAwaitedPages();
    uint8_t* UniformPage(int value);
    bool TidyOnce();
    void WakeIdleWork() noexcept;

    PageArena arena;
    ScratchSpace scratch;

    int64_t limit = kUnlimited;  // bytes
    int64_t minimumReserve = 0;  // always left to others
    int64_t reservation = 0;
    int minimumPages = kMinimumPages;
    int overdrafts = 0;
    bool diskRefused = false;  // by a write in these overdrafts, so they try no more
    int64_t pageCount = 0;
    int64_t residentCount = 0;

    // These hold the pages that are in memory and not pinned.
    PageQueue<&Page::usage> byUsage;
    PageQueue<&Page::change> modified;
    PageQueue<&Page::change> mixed;

    std::vector<Page*> awaited;
    std::array<Bytes, 256> uniformPages;  // shared by all who read a uniform page
    int64_t pinCount = 0;                 // of all pages, so that nobody reads those copies while it is 0

    std::function<void()> observer;
    bool idleWorkAsleep = true;
};

PageCache& ThePageCache();

}  // namespace kv
