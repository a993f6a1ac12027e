#include "engine/store/ScratchSpace.h"

#include <algorithm>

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

}  // namespace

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
        Open(primary, kStrOpenPrimaryScratch);
        if (TryToGrow(primary, slots)) return;
        if (secondary.folder.empty()) RaiseFailure(kErrScratchFull);
        GrowAsFarAsPossible(primary, slots);
    }
    Open(secondary, kStrOpenSecondaryScratch);
    if (!TryToGrow(secondary, slots - primary.slots)) RaiseFailure(kErrSecondScratchFull);
}

void ScratchSpace::Open(ScratchFile& scratch, IndexedString operation) {
    if (scratch.file.IsOpen()) return;
    // The default folder lies among the user's caches, which may be emptied while the program runs.
    if (&scratch == &files[0] && primaryIsDefault) scratch.folder = host::DefaultScratchFolder();
    const ErrorCode error = MapFileError(scratch.file.CreateScratch(scratch.folder));
    if (error == kErrDiskFull) RaiseFailure(&scratch == &files[0] ? kErrScratchFull : kErrSecondScratchFull);
    if (error != kNoError) RaiseFailure(error, operation);
}

// False when the disk is too full.
bool ScratchSpace::TryToGrow(ScratchFile& scratch, int64_t slots) {
    const int64_t length = scratch.slots * slotSize;
    const int64_t more = slots * slotSize - length;
    // An attempt that must fail would fill the disk for a moment, to the harm of other programs.
    if (int64_t free = 0; host::GetFreeBytes(scratch.folder, free) == host::FileError::none && free < more)
        return false;
    if (const ErrorCode error = MapFileError(scratch.file.Allocate(length, more))) {
        scratch.file.SetLength(length);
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

// A file that refuses to be cut just keeps space that is not used.
void ScratchSpace::Cut(ScratchFile& scratch, int64_t slots) {
    if (slots == 0)
        scratch.file.Close();
    else if (slots < scratch.slots)
        scratch.file.SetLength(slots * slotSize);
    scratch.slots = std::min(scratch.slots, slots);
}

void ScratchSpace::TidySlots(int64_t slots) {
    for (int64_t slot = std::ssize(owners) - 1;
         slot >= slots && !freeSlots.empty() && freeSlots.front() < slot; --slot) {
        if (!owners[slot]) continue;
        if (const ErrorCode error = MoveToFreeSlot(*owners[slot])) CoreSuite::ReportError(error, 1);
    }
}

ErrorCode ScratchSpace::MoveToFreeSlot(Page& page) {
    const PageTransfer from = Locate(page);
    FreeSlot(page);
    AssignSlot(page);
    if (page.kind != PageKind::kStored) return kNoError;
    const PageTransfer to = Locate(page);
    uint8_t stored[kLargestPageSize];
    const int length = std::abs(page.storedLength);
    const ErrorCode error = MapFileError(from.file->ReadAt(from.offset, stored, length));
    return error ? error : MapFileError(to.file->WriteAt(to.offset, stored, length));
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
    const bool inSecondary = page.slot >= files[0].slots;
    const int64_t index = inSecondary ? page.slot - files[0].slots : page.slot;
    return {page.Bytes(), &files[inSecondary].file, index * slotSize, page.storedLength};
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
