#include "engine/store/ScratchSpace.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/suites/CoreSuite.h"
#include "platform/base/Files.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

bool OnOneDisk(const std::string& a, const std::string& b) {
    const auto first = host::GetFileStatus(a);
    const auto second = host::GetFileStatus(b);
    return first && second && first->device == second->device;
}

// Gives scratch space back to the disk on a thread of its own. A file system that tells the disk of each
// block it frees takes seconds over the scratch of a large picture, which the user would otherwise wait for
// when closing it. The jobs run in order, and a file is grown or made again only once they are done.
class Trimmer {
public:
    static Trimmer& The() {
        static Trimmer& trimmer = *new Trimmer;  // its thread may outlive every static
        return trimmer;
    }

    // The file closes once no job needs it. Its shortenings still to come are of no use now.
    void Close(std::shared_ptr<host::File>&& file) {
        if (!file) return;
        std::unique_lock lock(guard);
        std::erase_if(jobs, [&](const Job& job) { return job.file == file; });
        Queue(lock, {std::move(file), -1});
    }

    // The file stays in use, and workers may go on with the slots before that length meanwhile.
    void Shorten(const std::shared_ptr<host::File>& file, int64_t length) {
        std::unique_lock lock(guard);
        Queue(lock, {file, length});
    }

    void Wait() {
        AwaitUntil([&] { return jobs.empty() && !running; });
    }

    // Until the file is as short as it was last made.
    void WaitFor(const std::shared_ptr<host::File>& file) {
        AwaitUntil([&] {
            return running != file.get() &&
                   std::ranges::none_of(jobs, [&](const Job& job) { return job.file == file; });
        });
    }

    // While held, jobs wait for someone to wait for them.
    void Hold(int change) {
        {
            const std::lock_guard lock(guard);
            holds += change;
        }
        wake.notify_one();
    }

private:
    struct Job {
        std::shared_ptr<host::File> file;
        int64_t length;  // negative: the file is only let go
    };

    template <class Condition>
    void AwaitUntil(Condition condition) {
        std::unique_lock lock(guard);
        ++waiting;
        wake.notify_one();
        done.wait(lock, condition);
        --waiting;
    }

    void Queue(std::unique_lock<std::mutex>& lock, Job job) {
        if (!started) {
            try {
                std::thread([this] { Run(); }).detach();
                started = true;
            } catch (const std::system_error&) {
                // Where the system allows no more threads, the caller waits for the disk itself.
                lock.unlock();
                Do(std::move(job));
                return;
            }
        }
        jobs.push_back(std::move(job));
        lock.unlock();
        wake.notify_one();
    }

    static void Do(Job job) {
        // A file that refuses to be cut just keeps space that is not used.
        if (job.length >= 0) job.file->SetLength(job.length);
    }

    [[noreturn]] void Run() {
        std::unique_lock lock(guard);
        for (;;) {
            wake.wait(lock, [&] { return !jobs.empty() && (holds == 0 || waiting > 0); });
            Job job = std::move(jobs.front());
            jobs.pop_front();
            running = job.file.get();
            lock.unlock();
            Do(std::move(job));
            lock.lock();
            running = nullptr;
            done.notify_all();
        }
    }

    std::mutex guard;
    std::condition_variable wake, done;
    std::deque<Job> jobs;
    const host::File* running = nullptr;
    int waiting = 0;
    int holds = 0;
    bool started = false;
};

}  // namespace

void ScratchSpace::FinishTrimming() {
    Trimmer::The().Wait();
}

void ScratchSpace::HoldTrimming(bool hold) {
    Trimmer::The().Hold(hold ? 1 : -1);
}

void ScratchSpace::SetUpScratch(int size, const ScratchFolders& folders) {
    const auto usable = [](const std::string& folder) {
        return !folder.empty() && host::IsWritableFolder(folder);
    };
    slotSize = size;
    mayPack = QueryProgramSetting(kKeyScratchCompression) == 1;
    primaryIsDefault = !usable(folders.primary);
    files[0].folder = primaryIsDefault ? host::DefaultScratchFolder() : folders.primary;
    const bool hasSecondary = usable(folders.secondary) && !IsSamePath(folders.secondary, files[0].folder);
    files[1].folder = hasSecondary ? folders.secondary : "";
}

void ScratchSpace::ShutDownScratch() {
    for (ScratchFile& scratch : files) Cut(scratch, 0);
}

int64_t ScratchSpace::FreeBytes() const {
    const std::string primary = files[0].folder.empty() ? host::DefaultScratchFolder() : files[0].folder;
    int64_t first = 0;
    int64_t second = 0;
    FailOnError(MapFileError(host::GetFreeBytes(primary, first)));
    if (!files[1].folder.empty() && !OnOneDisk(primary, files[1].folder))
        FailOnError(MapFileError(host::GetFreeBytes(files[1].folder, second)));
    return first + second;
}

void ScratchSpace::GrowScratch(int64_t slots) {
    const int64_t before = SlotCount();
    if (slots <= before) return;
    const OnFailure giveBack([&] { ShrinkScratch(before); });
    auto& [primary, secondary] = files;
    // The secondary's slots are numbered after the primary's, which therefore stops growing.
    if (secondary.slots == 0) {
        // A primary disk too full to make the file on, as one without a free inode, has room for none.
        const bool opened = Open(primary, kStrOpenPrimaryScratch);
        if (opened && TryToGrow(primary, slots)) return;
        if (secondary.folder.empty()) RaiseFailure(kErrScratchFull);
        if (opened) GrowAsFarAsPossible(primary, slots);
    }
    if (!Open(secondary, kStrOpenSecondaryScratch) || !TryToGrow(secondary, slots - primary.slots))
        RaiseFailure(kErrSecondScratchFull);
}

bool ScratchSpace::Open(ScratchFile& scratch, IndexedString operation) {
    if (scratch.stripes[0]) return true;
    // The default folder lies among the user's caches, which may be emptied while the program runs.
    if (&scratch == &files[0] && primaryIsDefault) scratch.folder = host::DefaultScratchFolder();
    const auto make = [&] {
        for (std::shared_ptr<host::File>& stripe : scratch.stripes) {
            stripe = std::make_shared<host::File>();
            const ErrorCode error = MapFileError(stripe->CreateScratch(scratch.folder));
            if (error == kNoError) continue;
            for (std::shared_ptr<host::File>& made : scratch.stripes) made.reset();
            return error;
        }
        return kNoError;
    };
    ErrorCode error = make();
    // The files given up that are still going back to the disk may hold the inodes that are missing.
    if (error == kErrDiskFull) {
        FinishTrimming();
        error = make();
    }
    if (error == kErrDiskFull) return false;
    if (error != kNoError) RaiseFailure(error, operation);
    return true;
}

int64_t ScratchSpace::StripeLength(int64_t slots, int stripe) const {
    return (slots + kStripes - 1 - stripe) / kStripes * slotSize;
}

// False when the disk is too full.
bool ScratchSpace::TryToGrow(ScratchFile& scratch, int64_t slots) {
    for (const std::shared_ptr<host::File>& stripe : scratch.stripes) Trimmer::The().WaitFor(stripe);
    const int64_t more = (slots - scratch.slots) * slotSize;
    // An attempt that must fail would fill the disk for a moment, to the harm of other programs.
    const auto tooFull = [&] {
        int64_t free = 0;
        return host::GetFreeBytes(scratch.folder, free) == host::FileError::none && free < more;
    };
    // The space that is going back to the disk may be what is missing.
    if (tooFull() && (FinishTrimming(), tooFull())) return false;
    for (int stripe = 0; stripe < kStripes; ++stripe) {
        const int64_t length = StripeLength(scratch.slots, stripe);
        const ErrorCode error =
            MapFileError(scratch.stripes[stripe]->Allocate(length, StripeLength(slots, stripe) - length));
        if (error == kNoError) continue;
        for (int grown = 0; grown <= stripe; ++grown)
            scratch.stripes[grown]->SetLength(StripeLength(scratch.slots, grown));
        if (error == kErrDiskFull) return false;
        RaiseFailure(error);
    }
    scratch.slots = slots;
    return true;
}

void ScratchSpace::GrowAsFarAsPossible(ScratchFile& scratch, int64_t tooMany) {
    while (tooMany - scratch.slots > 1) {
        const int64_t attempt = (scratch.slots + tooMany) / 2;
        if (!TryToGrow(scratch, attempt)) tooMany = attempt;
    }
}

void ScratchSpace::ShrinkScratch(int64_t slots) {
    while (!owners.empty() && !owners.back()) owners.pop_back();
    std::erase_if(freeSlots, [&](int slot) { return slot >= std::ssize(owners); });
    std::ranges::make_heap(freeSlots, std::greater());

    slots = std::max(slots, std::ssize(owners));
    Cut(files[1], std::max<int64_t>(slots - files[0].slots, 0));
    Cut(files[0], slots);
}

void ScratchSpace::Cut(ScratchFile& scratch, int64_t slots) {
    for (int stripe = 0; stripe < kStripes; ++stripe) {
        if (slots == 0)
            Trimmer::The().Close(std::move(scratch.stripes[stripe]));
        else if (slots < scratch.slots)
            Trimmer::The().Shorten(scratch.stripes[stripe], StripeLength(slots, stripe));
    }
    scratch.slots = std::min(scratch.slots, slots);
}

void ScratchSpace::TidySlots(int64_t slots) {
    for (int64_t slot = std::ssize(owners) - 1;
         slot >= slots && !freeSlots.empty() && freeSlots.front() < slot; --slot) {
        if (!owners[slot]) continue;
        const ErrorCode error = MoveToFreeSlot(*owners[slot]);
        // Some file systems cannot promise space, and a full one may refuse the move. Nobody asked for it:
        // the page stays whole where it lies, and the files keep the room that it would have given back.
        if (error == kErrDiskFull) return;
        if (error != kNoError) CoreSuite::ReportError(error, 1);
    }
}

bool ScratchSpace::TidyingPaysOff(int64_t slots) const {
    int64_t used = std::ssize(owners);
    while (used > 0 && !owners[used - 1]) --used;
    if (used <= slots) return false;
    const int64_t moved = std::count_if(owners.begin() + slots, owners.begin() + used,
                                        [](const Page* owner) { return owner != nullptr; });
    return 4 * moved <= used - slots;
}

// The page takes its new slot only once its bytes lie there, so that a refused write leaves it in its old
// one.
ErrorCode ScratchSpace::MoveToFreeSlot(Page& page) {
    if (page.kind == PageKind::kStored) {
        const PageTransfer from = Locate(page);
        const PageTransfer to = Locate(page, freeSlots.front());
        uint8_t stored[kLargestPageSize];
        const int length = std::abs(page.storedLength);
        ErrorCode error = MapFileError(from.file->ReadAt(from.offset, stored, length));
        if (error == kNoError) error = MapFileError(to.file->WriteAt(to.offset, stored, length));
        if (error != kNoError) return error;
    }
    FreeSlot(page);
    AssignSlot(page);  // the lowest free slot, which the one given up lies above
    return kNoError;
}

void ScratchSpace::AssignSlot(Page& page) {
    if (page.slot != Page::kNoSlot) return;
    if (freeSlots.empty()) {
        GrowScratch(std::ssize(owners) + 1);
        if (freeSlots.capacity() <= owners.size()) freeSlots.reserve(2 * owners.size() + 1);
        owners.push_back(&page);
        page.slot = int(owners.size()) - 1;
        return;
    }
    std::ranges::pop_heap(freeSlots, std::greater());
    page.slot = freeSlots.back();
    freeSlots.pop_back();
    owners[page.slot] = &page;
}

void ScratchSpace::FreeSlot(Page& page) noexcept {
    if (page.slot == Page::kNoSlot) return;
    owners[page.slot] = nullptr;
    freeSlots.push_back(std::exchange(page.slot, Page::kNoSlot));
    std::ranges::push_heap(freeSlots, std::greater());
}

PageTransfer ScratchSpace::Locate(const Page& page) const {
    return Locate(page, page.slot);
}

PageTransfer ScratchSpace::Locate(const Page& page, int slot) const {
    const bool inSecondary = slot >= files[0].slots;
    const int64_t index = inSecondary ? slot - files[0].slots : slot;
    const host::File* stripe = files[inSecondary].stripes[index % kStripes].get();
    return {page.Bytes(), stripe, index / kStripes * slotSize, page.storedLength};
}

ErrorCode ScratchSpace::Write(Page& page) const {
    PageTransfer transfer = Locate(page);
    const ErrorCode error = VMSuite::WritePage(transfer, mayPack);
    page.storedLength = transfer.storedLength;
    return error;
}

ErrorCode ScratchSpace::Read(const Page& page) const {
    return VMSuite::ReadPage(Locate(page));
}

}  // namespace kv
