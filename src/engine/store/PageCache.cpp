#include "engine/store/PageCache.h"

#include <algorithm>

#include "engine/Workers.h"
#include "engine/suites/CoreSuite.h"
#include "engine/suites/MemorySuite.h"
#include "host/System.h"

namespace kv {
namespace {

constexpr int64_t kFixedOverhead = 196608;  // bytes of the budget, for the work buffers
constexpr int kOverheadOfPage = 64;
// What the record of a page costs besides its buffer, whether it is in memory or not: the record and its
// shared count in one block, the list's pointer to it and its entries in the slot tables, which grow by
// doubling. It is taken from the budget, so that a picture many times larger than memory does not take
// memory beyond the budget in records alone.
constexpr int64_t kBytesOfRecord = sizeof(Page) + 72;
constexpr int64_t kLargestEviction = 128;  // pages
constexpr int64_t kLargestBatch = 2048;
constexpr int64_t kIdleBatch = 16;
constexpr int64_t kIdleMilliseconds = 8;
constexpr int64_t kSpareBytesKept = 256 << 20;  // so that the next command need not wait for the system

void SortBySlot(std::vector<Page*>& pages) {
    std::ranges::sort(pages, {}, &Page::slot);
}

}  // namespace

Page::Page(PageShape shape) : shape(shape) {
    ThePageCache().AddPage();
}

Page::~Page() {
    ThePageCache().RemovePage(*this);
}

PageCache& ThePageCache() {
    // Never destroyed, because objects with pages may go later than any static.
    static PageCache& cache = *new PageCache;
    return cache;
}

// Keeps a page off the queues while its state changes, and then puts it on those where it belongs.
class PageCache::Unlisted {
public:
    Unlisted(PageCache& cache, Page& page) : cache(cache), page(page) { cache.Unlist(page); }
    Unlisted(const Unlisted&) = delete;
    ~Unlisted() { cache.List(page); }

private:
    PageCache& cache;
    Page& page;
};

void PageCache::Unlist(Page& page) noexcept {
    if (!page.memory || page.pins > 0) return;
    byUsage.Remove(page);
    if (page.kind == PageKind::kModified) modified.Remove(page);
    if (page.kind == PageKind::kMixed) mixed.Remove(page);
}

void PageCache::List(Page& page) noexcept {
    if (!page.memory || page.pins > 0) return;
    if (page.IsUniform() || !page.loaded) return ReleaseMemory(page);
    byUsage.Append(page);
    if (page.kind == PageKind::kModified) modified.Append(page);
    if (page.kind == PageKind::kMixed) mixed.Append(page);
}

void PageCache::ReleaseMemory(Page& page) noexcept {
    if (std::exchange(page.awaitsLoad, false)) std::erase(awaited, &page);
    arena.Give(std::exchange(page.memory, nullptr));
    page.loaded = false;
    --residentCount;
}

void PageCache::Start(int64_t budget, int pageSize, const ScratchFolders& folders) {
    // Arrays that exist already have settled the size.
    if (pageCount == 0) arena.SetPageSize(pageSize);
    int64_t pages = (budget - kFixedOverhead) / (PageSize() + kOverheadOfPage);
    pages -= pages / 40;
    const int64_t reservePages = std::clamp<int64_t>(pages - kMinimumPages, 2, 8);
    if (pages - reservePages < kMinimumPages) RaiseFailure(kErrMemoryFull);
    scratch.SetUpScratch(PageSize(), folders);
    limit = pages * PageSize();
    minimumReserve = reservePages * PageSize();
    minimumPages = kMinimumPages;
}

void PageCache::Stop() {
    scratch.ShrinkScratch(0);
    scratch.ShutDownScratch();
    limit = kUnlimited;
    observer = nullptr;
    if (pageCount == 0 && PageSize() != kLargestPageSize) arena.SetPageSize(kLargestPageSize);
}

int64_t PageCache::CapacityWith(int64_t reserved, int64_t pages) const {
    const int64_t room = limit - std::max(reserved, minimumReserve) - pages * kBytesOfRecord;
    // Records that outgrow the budget overdraw it rather than leave no room to work in.
    return std::max<int64_t>(room / PageSize(), minimumPages);
}

int64_t PageCache::BatchLimit() const {
    return std::clamp<int64_t>(Capacity() / 2, 1, kLargestBatch);
}

VMFigures PageCache::Figures() const {
    int64_t uniformBytes = 0;
    for (const Bytes& page : uniformPages) uniformBytes += std::ssize(page);
    return {pageCount,
            residentCount * PageSize(),
            pageCount * kBytesOfRecord,
            uniformBytes,
            {scratch.FileBytes(0), scratch.FileBytes(1)}};
}

int64_t PageCache::FreeBytes() const {
    // Pages never take the minimum reserve, so it is there for others even when records have outgrown the
    // budget and the pages overdraw it.
    const int64_t beside = limit - int64_t{minimumPages} * PageSize() - pageCount * kBytesOfRecord;
    return std::max<int64_t>(std::max(beside, minimumReserve) - reservation, 0);
}

void PageCache::ReserveBytes(int64_t count) {
    if (count > 0) {
        if (count > FreeBytes()) RaiseFailure(kErrMemoryFull);
        const int64_t capacity = CapacityWith(reservation + count, pageCount);
        if (pageCount > capacity) scratch.GrowScratch(pageCount);
        ShrinkTo(capacity);
    }
    reservation = std::max<int64_t>(reservation + count, 0);
}

void PageCache::ReservePages(int64_t count) {
    const int64_t capacity = CapacityWith(reservation, pageCount + count);
    if (pageCount + count > capacity) scratch.GrowScratch(pageCount + count);
    if (residentCount + arena.SpareCount() > capacity) ShrinkTo(capacity);
}

void PageCache::ShrinkTo(int64_t capacity) {
    EvictDownTo(capacity);
    arena.Trim(std::max<int64_t>(capacity - residentCount, 0));
}

void PageCache::Reset(bool compact) {
    // Pages that lie beyond the room of all pages, as those of an image opened after a larger one that has
    // closed, keep that room on the disk. Moving them down reads and writes each of them, which is worth it
    // when they are few beside the room that it gives back.
    if (compact || scratch.TidyingPaysOff(pageCount)) scratch.TidySlots(pageCount);
    scratch.ShrinkScratch(pageCount > Capacity() ? pageCount : 0);
    // A copy for each value that was ever read would hold 16 MB beyond the budget by the end of a day of
    // work in many colours, also once the images have closed.
    if (pinCount == 0) std::ranges::fill(uniformPages, Bytes());
}

void PageCache::RemovePage(Page& page) noexcept {
    MakeUniform(page, PageKind::kUndefined, 0);
    --pageCount;
    WakeIdleWork();
}

void PageCache::MakeUniform(Page& page, PageKind kind, int value) noexcept {
    const Unlisted unlisted(*this, page);
    scratch.FreeSlot(page);
    page.kind = kind;
    page.value = uint8_t(value);
    if (page.pins > 0 && page.memory) {
        MemorySuite::FillBlock(page.Bytes(), value);
        page.loaded = true;
    }
}

int PageCache::Classify(Page& page) {
    if (page.kind == PageKind::kConstant) return page.value;
    if (page.kind != PageKind::kModified) return kNotUniform;
    const int value = MemorySuite::UniformBlockValue(page.Bytes());
    if (page.pins > 0) return value;  // it may change again
    if (value != kNotUniform) {
        MakeUniform(page, PageKind::kConstant, value);
    } else {
        modified.Remove(page);
        page.kind = PageKind::kMixed;
        mixed.Append(page);
    }
    return value;
}

void PageCache::EvictDownTo(int64_t count) {
    while (residentCount > count && byUsage.Oldest()) {
        const std::vector<Page*> victims = byUsage.Front(std::min(residentCount - count, kLargestEviction));
        WriteOut(victims);
        for (Page* page : victims) {
            if (!page->memory) continue;  // found constant
            Unlist(*page);
            ReleaseMemory(*page);
        }
    }
}

void PageCache::MakeRoomForPin(int64_t capacity) {
    const int64_t count = capacity - std::clamp<int64_t>(capacity / 6, 1, kLargestEviction);
    if (overdrafts == 0) return EvictDownTo(count);
    if (diskRefused) return;
    try {
        EvictDownTo(count);
    } catch (const Failure& failure) {
        // A page whose writing failed is still in memory, and stays there.
        if (failure.code != kErrScratchFull && failure.code != kErrSecondScratchFull) throw;
        diskRefused = true;
    }
}

// Leaves each page constant or stored, in its place in the order of use.
void PageCache::WriteOut(std::vector<Page*> pages) {
    std::erase_if(pages, [&](Page* page) { return !page->IsDirty() || Classify(*page) != kNotUniform; });
    for (Page* page : pages) scratch.AssignSlot(*page);
    SortBySlot(pages);
    std::vector<ErrorCode> errors(pages.size());
    RunOnWorkers(int(pages.size()), [&](int i) { errors[i] = scratch.Write(*pages[i]); });
    for (size_t i = 0; i < pages.size(); ++i) {
        // Some file systems cannot promise space. The page is still in memory, so nothing is lost.
        if (errors[i] == kErrDiskFull) RaiseFailure(kErrScratchFull);
        if (errors[i] != kNoError) CoreSuite::ReportError(errors[i], 1);
        mixed.Remove(*pages[i]);
        pages[i]->kind = PageKind::kStored;
    }
}

void PageCache::Pin(Page& page, Access access) {
    const bool needsMemory = access != Access::kRead || !page.IsUniform();
    // Another lock may be about to read what this one would overwrite.
    const bool needsContents = access != Access::kOverwrite || page.pins > 0;
    if (awaited.size() == awaited.capacity()) awaited.reserve(2 * awaited.size() + 64);

    if (page.memory) {
        Unlist(page);
    } else if (needsMemory) {
        const int64_t capacity = Capacity();
        if (residentCount >= capacity) MakeRoomForPin(capacity);
        const PageArena::Buffer buffer = arena.Take(std::min(capacity - residentCount, kLargestBatch));
        ++residentCount;
        page.memory = buffer.memory;
        page.loaded = buffer.zeroed && page.IsUniform() && page.value == 0;
    }
    ++page.pins;
    ++pinCount;
    if (page.memory && !page.loaded && needsContents && !std::exchange(page.awaitsLoad, true))
        awaited.push_back(&page);
}

uint8_t* PageCache::Address(Page& page, Access access) {
    if (!awaited.empty()) LoadAwaitedPages();
    if (!page.memory) return UniformPage(page.value);
    if (access != Access::kRead) {
        page.loaded = true;
        page.kind = PageKind::kModified;
    }
    return page.memory;
}

void PageCache::LoadAwaitedPages() {
    SortBySlot(awaited);
    std::vector<ErrorCode> errors(awaited.size());
    const auto load = [&](int i) {
        const Page& page = *awaited[i];
        if (page.IsUniform())
            MemorySuite::FillBytes(page.memory, page.shape.rows * page.shape.rowBytes, page.value);
        else
            errors[i] = scratch.Read(page);
    };
    RunOnWorkers(int(awaited.size()), load);
    for (const ErrorCode error : errors)
        if (error != kNoError) CoreSuite::ReportError(error, 1);
    for (Page* page : awaited) {
        page->awaitsLoad = false;
        page->loaded = true;
    }
    awaited.clear();
}

uint8_t* PageCache::UniformPage(int value) {
    Bytes& page = uniformPages[value];
    if (page.empty()) page.assign(kLargestPageSize, uint8_t(value));
    return page.data();
}

void PageCache::Unpin(Page& page, bool written) noexcept {
    if (written) {
        page.kind = PageKind::kModified;
        WakeIdleWork();
    }
    --page.pins;
    --pinCount;
    List(page);
}

void PageCache::WakeIdleWork() noexcept {
    if (std::exchange(idleWorkAsleep, false) && observer) observer();
}

bool PageCache::IdleStep() {
    const int64_t deadline = host::GetTickCount() + kIdleMilliseconds;
    idleWorkAsleep = true;  // also after a failure
    try {
        if (!TidyOnce()) return false;
        while (host::GetTickCount() < deadline && TidyOnce()) continue;
    } catch (const Failure& failure) {
        // Nobody asked for the pages to be written ahead: on a full scratch disk they stay in memory, and
        // only work that needs the room tells the user that there is none.
        if (failure.code != kErrScratchFull && failure.code != kErrSecondScratchFull) throw;
        return false;
    }
    idleWorkAsleep = false;
    return true;
}

bool PageCache::TidyOnce() {
    if (Page* const page = modified.Oldest()) {
        Classify(*page);
        return true;
    }
    if (mixed.Oldest() && pageCount > Capacity()) {
        WriteOut(mixed.Front(kIdleBatch));
        return true;
    }
    const int64_t keep = std::clamp<int64_t>(Capacity() - residentCount, 0, kSpareBytesKept / PageSize());
    if (arena.SpareCount() <= keep) return false;
    arena.Trim(std::max(keep, arena.SpareCount() - kLargestBatch));
    return true;
}

}  // namespace kv
