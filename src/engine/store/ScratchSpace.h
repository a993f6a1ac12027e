// Slots of one page each, first in the primary scratch file and then in the secondary. A file is made when
// it is first needed, and its space is claimed as it grows, so that a later write cannot find the disk full.
// Each lies on disk in stripes (kScratchStripes), slot after slot in turn.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/VMemory.h"
#include "engine/store/Page.h"
#include "engine/suites/VMSuite.h"
#include "host/Files.h"

namespace kv {

class ScratchSpace {
public:
    void SetUpScratch(int size, const ScratchFolders& folders);
    void ShutDownScratch();

    int64_t SlotCount() const { return files[0].slots + files[1].slots; }
    int64_t FileBytes(int which) const { return files[which].slots * slotSize; }
    int64_t FreeBytes() const;

    // Raises kErrScratchFull or kErrSecondScratchFull, and then leaves the files as they were.
    void GrowScratch(int64_t slots);
    // Never past a slot that is in use.
    void ShrinkScratch(int64_t slots);
    // Moves the pages that lie beyond that many slots into free ones before.
    void TidySlots(int64_t slots);
    // Whether that move would read and write no more than a quarter of the room that it gives back.
    bool TidyingPaysOff(int64_t slots) const;

    // The lowest free slot, unless the page has one.
    void AssignSlot(Page& page);
    void FreeSlot(Page& page) noexcept;

    // Between the page's memory and its slot. Workers may call these, each for pages of its own.
    ErrorCode Write(Page& page) const;
    ErrorCode Read(const Page& page) const;

    // Space that the files give back goes back to the disk in the background; this waits until it has.
    static void FinishTrimming();
    static void HoldTrimming(bool hold);

private:
    static constexpr int kStripes = kScratchStripes;
    struct ScratchFile {
        std::string folder;                                         // empty: there is no such file
        std::array<std::shared_ptr<host::File>, kStripes> stripes;  // none before the file is made
        int64_t slots = 0;
    };
    // The bytes of a stripe of a file of that many slots.
    int64_t StripeLength(int64_t slots, int stripe) const;

    bool Open(ScratchFile& scratch, IndexedString operation);  // false when the disk is too full
    bool TryToGrow(ScratchFile& scratch, int64_t slots);
    void GrowAsFarAsPossible(ScratchFile& scratch, int64_t tooMany);
    void Cut(ScratchFile& scratch, int64_t slots);
    PageTransfer Locate(const Page& page) const;
    PageTransfer Locate(const Page& page, int slot) const;  // as if the page lay there
    ErrorCode MoveToFreeSlot(Page& page);

    int slotSize = 0;
    bool mayPack = true;
    bool primaryIsDefault = true;  // made again when it has gone
    std::array<ScratchFile, 2> files;
    std::vector<Page*> owners;   // by slot
    std::vector<int> freeSlots;  // a heap of the gaps among the owners, lowest first; has room for all
};

}  // namespace kv
