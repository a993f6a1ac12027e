#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <random>

#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/TileFlags.h"
#include "engine/VMemory.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/SharedTables.h"
#include "engine/suites/VMSuite.h"
#include "framework/core/Streams.h"
#include "host/Files.h"
#include "platform/base/ScopeGuard.h"
#include "support/NewProcess.h"
#include "support/RefusedThreads.h"
#include "support/TileStore.h"

namespace kv {
namespace {

constexpr int64_t kTinyBudget = 500 << 10;  // eleven buffers of 16 KB

template <class Work>
ErrorCode CodeOf(Work work) {
    const auto failure = CatchFailure(work);
    return failure ? failure->code : kNoError;
}

// An array, and beside it the same pixels as plain numbers.
struct Modelled {
    Modelled(const Rect& bounds, int depth) : array(NewVMArray(bounds, depth)), pixels(bounds.Area()) {
        array->FillPagesWithValue(0);
    }

    int Largest() const { return (1 << array->Depth()) - 1; }
    int& At(Point p) {
        return pixels[(p.v - array->Bounds().top) * array->Bounds().Width() + p.h - array->Bounds().left];
    }

    bool Agrees() const {
        const Bytes bytes = BytesOfArray(*array);
        const ConstBlock block = PackedBlock(bytes.data(), array->Bounds().Size(), array->Depth());
        const int* expected = pixels.data();
        for (int v = 0; v < block.rows; ++v)
            for (int h = 0; h < block.columns; ++h)
                if (Sample(block, {v, h}) != *expected++) return false;
        return true;
    }

    static int Sample(ConstBlock block, Point p) {
        if (block.depth == 1) return TestBit(block.Row(p.v), p.h);
        return block.depth == 8 ? *block.At(p) : LoadBigEndian16(block.At(p));
    }

    Owned<TVMArray> array;
    std::vector<int> pixels;
};

template <class Visit>
void ForEachPoint(const Rect& area, Visit visit) {
    for (int v = area.top; v < area.bottom; ++v)
        for (int h = area.left; h < area.right; ++h) visit(Point{v, h});
}

void ApplyRandomOperation(std::mt19937& random, Modelled& a, Modelled& b) {
    const Rect bounds = a.array->Bounds();
    const auto point = [&] {
        return bounds.TopLeft() +
               Point{int(random() % (bounds.Height() + 40)) - 20, int(random() % (bounds.Width() + 40)) - 20};
    };
    const Rect area = random() % 5 == 0 ? bounds : Rect::FromCorners(point(), point());
    const Rect inA = Overlap(area, bounds);
    const Rect inBoth = Overlap(inA, b.array->Bounds());
    const int depth = a.array->Depth();
    switch (random() % 9) {
        case 0: {
            const int byte = depth == 1 ? random() % 2 * 255 : random() % 256;
            FillArrayRect(*a.array, area, byte);
            return ForEachPoint(inA, [&](Point p) { a.At(p) = byte * 257 & a.Largest(); });
        }
        case 1:
        case 2: {
            Bytes noise = RandomBytes(area.Height() * BytesForPixels(area.Width(), depth), random());
            if (random() % 2)  // long runs, so that the pages pack
                for (size_t i = 0; i < noise.size(); ++i) noise[i] = noise[i - i % 90];
            const Block block = PackedBlock(noise.data(), area.Size(), depth);
            StoreBlock(*a.array, area, block);
            return ForEachPoint(inA, [&](Point p) { a.At(p) = Modelled::Sample(block, p - area.TopLeft()); });
        }
        case 3: {
            const bool invert = depth != 1 && random() % 2;
            CopyArrayRect(*a.array, area, invert, *b.array);
            return ForEachPoint(inBoth, [&](Point p) { a.At(p) = invert ? a.Largest() - b.At(p) : b.At(p); });
        }
        case 4:
            SwapArrayRects(*a.array, area, *b.array);
            return ForEachPoint(inBoth, [&](Point p) { std::swap(a.At(p), b.At(p)); });
        case 5:
            if (depth == 1) return;
            MapArrayRect(*a.array, area, InvertingByteTable);
            return ForEachPoint(inA, [&](Point p) { a.At(p) ^= a.Largest(); });
        case 6:
            a.array = DuplicateVMArray(*a.array, true);
            ResetVMPool(true);
            return a.array->InvertPages();
        case 7: {
            const BudgetedBlock squeeze(FreeVMMemory());
            VMIdleStep();
            return;
        }
        case 8: {
            // What an undo does.
            const Owned<TVMArray> backup = NewVMArrayLike(bounds, *a.array);
            FillMissingTiles(*backup, area, *a.array);
            FillArrayRect(*a.array, area, 255);
            return CopyTilesWithData(*backup, bounds, *a.array);
        }
    }
}

TEST(TileStore, ArraysSurvivePagingUnderRandomOperations) {
    for (const int depth : {1, 8, 16}) {
        const TestTileStore store(kTinyBudget, 4);
        const Rect bounds = depth == 1 ? Rect{-7, 3, 1300, 1900} : Rect{-7, 3, 500, 610};
        Modelled arrays[] = {{bounds, depth}, {bounds, depth}, {bounds.Inset(21) + Point{40, -33}, depth}};
        std::mt19937 random(depth);
        int64_t mostInMemory = 0;
        for (int step = 0; step < (depth == 1 ? 60 : 120); ++step) {
            const int first = random() % 3;
            ApplyRandomOperation(random, arrays[first], arrays[(first + 1 + random() % 2) % 3]);
            ASSERT_TRUE(arrays[first].Agrees()) << "depth " << depth << ", step " << step;
            ASSERT_LE(GetVMFigures().memoryBytes, kTinyBudget);
            mostInMemory = std::max(mostInMemory, GetVMFigures().memoryBytes);
        }
        for (const Modelled& modelled : arrays) EXPECT_TRUE(modelled.Agrees());
        EXPECT_GT(GetVMFigures().scratchBytes[0], kTinyBudget);
        // The arrays hold several times what memory ever did.
        EXPECT_GT(GetVMFigures().pages * TilePageSize(), 4 * mostInMemory) << depth;
    }
}

std::pair<int, int> PagesOf(int64_t memory) {
    const PageSizes sizes = VMSuite::ChoosePageSize(memory);
    return {sizes.page, sizes.workBuffer};
}

TEST(TileStore, TileGeometry) {
    EXPECT_EQ(PagesOf(2 << 20), std::pair(16384, 32768));
    EXPECT_EQ(PagesOf(3 << 20), std::pair(32768, 65536));
    EXPECT_EQ(PagesOf(4 << 20), std::pair(65536, 65536));
    EXPECT_EQ(VMSuite::TileGeometry({1000, 1000}, 8, 32768), (TileLayout{{195, 168}, 168}));
    EXPECT_EQ(VMSuite::TileGeometry({1000, 1000}, 16, 32768), (TileLayout{{130, 126}, 252}));
    EXPECT_EQ(VMSuite::TileGeometry({1000, 1000}, 8, 65536), (TileLayout{{260, 252}, 252}));
    EXPECT_EQ(VMSuite::TileGeometry({10, 270}, 16, 65536), (TileLayout{{10, 254}, 508}));
    EXPECT_EQ(CodeOf([] { NewVMArray({0, 0, 5, 0}, 8); }), kErrGeneral);
}

TEST(TileStore, ConstantTilesCostNoMemory) {
    const Owned<TVMArray> array = NewVMArray({0, 0, 30000, 30000}, 8);
    array->FillPagesWithValue(9);
    array->InvertPages();
    const Owned<TVMArray> copy = NewArrayFromRect(*array, {100, 77, 29000, 29000});
    EXPECT_EQ(copy->GetArrayPixel({20000, 123}), 246);
    EXPECT_EQ(GetVMFigures().memoryBytes, 0);

    // A tile that is painted back to one value gives its memory up at idle time.
    int wakings = 0;
    while (VMIdleStep()) continue;
    SetVMChangeObserver([&] { ++wakings; });
    FillArrayRect(*array, {1, 1, 5, 5}, 0);
    FillArrayRect(*array, {1, 1, 5, 5}, 246);
    SetVMChangeObserver(nullptr);
    EXPECT_EQ(wakings, 1);
    EXPECT_EQ(GetVMFigures().memoryBytes, TilePageSize());
    while (VMIdleStep()) continue;
    EXPECT_EQ(GetVMFigures().memoryBytes, 0);
    EXPECT_TRUE(array->ArrayIsConstant(246, true));
}

// Reading a uniform tile takes a shared copy of its value, which the pool lets go of once no tile is locked,
// so that a day of work in many colours does not keep a copy of each.
TEST(TileStore, CopiesOfUniformTilesGoWhenThePoolIsReset) {
    const TestTileStore store(kTinyBudget, 4);
    {
        const Owned<TVMArray> array = NewVMArray({0, 0, 40, 40}, 8);
        for (int value = 0; value < 256; value += 5) {
            array->FillPagesWithValue(value);
            EXPECT_EQ(BytesOfArray(*array)[123], value);
        }
        EXPECT_GE(GetVMFigures().uniformBytes, 50 * TilePageSize());
        const ReadLock lock = LockTileForRead(*array, Point{0, 0});
        EXPECT_EQ(*lock.Pointer(), 255);
        ResetVMPool(true);
        EXPECT_EQ(lock.Pixels().Row(7)[9], 255);  // kept while it is in use
        EXPECT_GT(GetVMFigures().uniformBytes, 0);
    }
    ResetVMPool(true);
    EXPECT_EQ(GetVMFigures().uniformBytes, 0);
}

// Stands in for a small disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        const rlimit limited{bytes, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }

private:
    rlimit old;
};

TEST(TileStore, AFullScratchDiskShowsWhenAnArrayIsMade) {
    const Rect bounds{0, 0, 512, 640};  // 20 pages
    for (const bool hasSecond : {false, true}) {
        const TestTileStore store(kTinyBudget, 2, hasSecond);
        // Room for 24 pages in each scratch file, which lies on disk as several.
        const FileSizeLimit limit(24 / kScratchStripes * TilePageSize());
        Owned<TVMArray> first = NewNoiseArray(bounds, 8, 1);
        Owned<TVMArray> second = hasSecond ? NewNoiseArray(bounds, 8, 2) : nullptr;
        const VMFigures before = GetVMFigures();
        EXPECT_EQ(before.scratchBytes[0] / TilePageSize(), hasSecond ? 24 : 20);
        EXPECT_EQ(before.scratchBytes[1] / TilePageSize(), hasSecond ? 16 : 0);

        EXPECT_EQ(CodeOf([&] { DuplicateVMArray(*first); }),
                  hasSecond ? kErrSecondScratchFull : kErrScratchFull);
        EXPECT_EQ(GetVMFigures().pages, before.pages);
        EXPECT_EQ(BytesOfArray(*first), RandomBytes(bounds.Area(), 1));
        if (!hasSecond) continue;

        first.reset();
        ResetVMPool(true);
        EXPECT_EQ(GetVMFigures().scratchBytes[1], 0);
        EXPECT_EQ(BytesOfArray(*second), RandomBytes(bounds.Area(), 2));
    }
}

// A disk on which no file can be made for want of a free inode, though it has room for data, once it holds
// that many files. Only a process that may mount one gets it.
class DiskWithoutInodes {
public:
    explicit DiskWithoutInodes(int files = 0) {
        // The folder itself takes one.
        const std::string options = "size=4m,nr_inodes=" + std::to_string(files + 1);
        mounted = mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~DiskWithoutInodes() {
        if (mounted) umount2(folder.Path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted; }
    const std::string& Path() const { return folder.Path(); }

private:
    TemporaryFolder folder;
    bool mounted = false;
};

// A primary disk too full to make the scratch file on leaves the pages to the secondary, as one that fills up
// does; without a secondary it is the full scratch disk.
TEST(TileStore, APrimaryDiskTooFullForTheFileLeavesThePagesToTheSecondary) {
    const DiskWithoutInodes full;
    if (!full.Mounted()) GTEST_SKIP() << "no file system can be mounted here";
    const Rect bounds{0, 0, 512, 640};  // 20 pages
    for (const bool hasSecond : {false, true}) {
        TemporaryFolder second;
        StartVM(kTinyBudget, {full.Path(), hasSecond ? second.Path() : ""});
        const OnExit stop(StopVM);
        if (!hasSecond) {
            EXPECT_EQ(CodeOf([&] { NewNoiseArray(bounds, 8, 1); }), kErrScratchFull);
            continue;
        }
        Owned<TVMArray> array;
        ASSERT_EQ(CodeOf([&] { array = NewNoiseArray(bounds, 8, 1); }), kNoError);
        EXPECT_EQ(GetVMFigures().scratchBytes[0], 0);
        EXPECT_GT(GetVMFigures().scratchBytes[1], 0);
        EXPECT_EQ(BytesOfArray(*array), RandomBytes(bounds.Area(), 1));
    }
}

// The inodes of scratch files given up but still going back to the disk are what a file made meanwhile lacks.
TEST(TileStore, AScratchFileMadeWhileTheLastGoesBackWaitsForItsInodes) {
    const DiskWithoutInodes disk(kScratchStripes);
    if (!disk.Mounted()) GTEST_SKIP() << "no file system can be mounted here";
    const Rect bounds{0, 0, 512, 640};  // 20 pages
    StartVM(kTinyBudget, {disk.Path(), ""});
    const OnExit stop(StopVM);
    const ScratchTrimmingHold hold;
    NewNoiseArray(bounds, 8, 1).reset();
    ResetVMPool(true);
    EXPECT_EQ(GetVMFigures().scratchBytes[0], 0);
    Owned<TVMArray> array;
    ASSERT_EQ(CodeOf([&] { array = NewNoiseArray(bounds, 8, 2); }), kNoError);
    EXPECT_EQ(BytesOfArray(*array), RandomBytes(bounds.Area(), 2));
}

// Writing pages ahead at idle time is housekeeping that nobody asked for: on a full scratch disk it stops
// without a word, the pages staying in memory, and goes on once there is room again.
TEST(TileStore, IdleWritingStopsQuietlyOnAFullScratchDisk) {
    const TestTileStore store(kTinyBudget, 2);
    const Rect bounds{0, 0, 256, 320};  // 5 pages
    std::vector<Owned<TVMArray>> arrays;
    for (int seed = 1; seed <= 3; ++seed) arrays.push_back(NewNoiseArray(bounds, 8, seed));
    const auto idleUntilDone = [] {
        for (int steps = 0; VMIdleStep() && steps < 1000; ++steps) continue;
    };
    {
        const FileSizeLimit limit(0);
        for (int seed = 4; seed <= 6; ++seed) {
            Owned<TVMArray> made;
            if (CodeOf([&] { made = NewNoiseArray(bounds, 8, seed); }) == kNoError)
                arrays.push_back(std::move(made));
            EXPECT_EQ(CodeOf(idleUntilDone), kNoError);
        }
    }
    EXPECT_EQ(CodeOf(idleUntilDone), kNoError);
    for (int seed = 1; seed <= int(arrays.size()); ++seed)
        EXPECT_EQ(BytesOfArray(*arrays[seed - 1]), RandomBytes(bounds.Area(), seed));
}

// Scratch space goes back to the disk in the background, which may take its time; a file that grows again
// meanwhile must not lose the pages written to it since.
TEST(TileStore, ScratchGivenBackLateNeverCutsPagesWrittenSince) {
    const Rect bounds{0, 0, 512, 640};  // 20 pages
    const TestTileStore store(kTinyBudget, 2);
    const Owned<TVMArray> first = NewNoiseArray(bounds, 8, 1);
    Owned<TVMArray> third;
    {
        const ScratchTrimmingHold hold;
        NewNoiseArray(bounds, 8, 2).reset();
        ResetVMPool(true);
        EXPECT_EQ(GetVMFigures().scratchBytes[0] / TilePageSize(), 20);
        third = NewNoiseArray(bounds, 8, 3);
        EXPECT_EQ(GetVMFigures().scratchBytes[0] / TilePageSize(), 40);
    }
    FinishScratchTrimming();
    EXPECT_EQ(BytesOfArray(*first), RandomBytes(bounds.Area(), 1));
    EXPECT_EQ(BytesOfArray(*third), RandomBytes(bounds.Area(), 3));
}

// Without the compaction of the last close, pages beyond the room of all pages move down only where they are
// few beside what that gives back: an array of 20 pages made after one of 80, and not one of 80.
TEST(TileStore, AResetMovesDownFewPagesThatLieBeyondTheRoomOfAll) {
    const Rect large{0, 0, 1024, 1280};  // 80 pages
    for (const Rect& later : {Rect{0, 0, 512, 640}, large}) {
        const TestTileStore store(kTinyBudget, 2);
        Owned<TVMArray> first = NewNoiseArray(large, 8, 1);
        const Owned<TVMArray> second = NewNoiseArray(later, 8, 2);
        first.reset();
        ResetVMPool(false);
        FinishScratchTrimming();
        const int64_t slots = GetVMFigures().scratchBytes[0] / TilePageSize();
        if (later == large)
            EXPECT_GT(slots, 80 + 40);
        else
            EXPECT_EQ(slots, 20);
        EXPECT_EQ(BytesOfArray(*second), RandomBytes(later.Area(), 2));
    }
}

// Moving pages down is housekeeping. Where the file system cannot promise the space that it gave and refuses
// the move, as on a full disk, the pages stay whole where they lie and the files keep their room, which a
// later reset gives back. A fault here ends the program, so this looks in a process of its own.
TEST(TileStore, AMoveDownThatTheScratchDiskRefusesLeavesThePagesWhereTheyLie) {
    ExpectInNewProcess([] {
        const Rect large{0, 0, 1024, 1280};  // 80 pages
        const Rect later{0, 0, 512, 640};    // 20 pages
        const TestTileStore store(kTinyBudget, 2);
        Owned<TVMArray> first = NewNoiseArray(large, 8, 1);
        const Owned<TVMArray> second = NewNoiseArray(later, 8, 2);
        first.reset();
        {
            const FileSizeLimit limit(0);
            EXPECT_EQ(CodeOf([] { ResetVMPool(true); }), kNoError);
        }
        EXPECT_EQ(BytesOfArray(*second), RandomBytes(later.Area(), 2));
        ResetVMPool(true);
        FinishScratchTrimming();
        EXPECT_EQ(GetVMFigures().scratchBytes[0] / TilePageSize(), 20);
        EXPECT_EQ(BytesOfArray(*second), RandomBytes(later.Area(), 2));
    });
}

// Where the system allows no more threads, the space goes back to the disk while the program waits for it.
// The thread that gives it back is kept once made, so this looks in a process begun anew, where none is.
TEST(TileStore, ScratchIsGivenBackWhereNoThreadCanBeStarted) {
    ExpectInNewProcess([] {
        const Rect bounds{0, 0, 512, 640};  // 20 pages
        const TestTileStore store(kTinyBudget, 2);
        const Owned<TVMArray> first = NewNoiseArray(bounds, 8, 1);
        const ThreadRefusal refusal;
        NewNoiseArray(bounds, 8, 2).reset();
        ResetVMPool(true);
        FinishScratchTrimming();
        EXPECT_EQ(GetVMFigures().scratchBytes[0] / TilePageSize(), 20);
        const Owned<TVMArray> third = NewNoiseArray(bounds, 8, 3);
        EXPECT_EQ(BytesOfArray(*first), RandomBytes(bounds.Area(), 1));
        EXPECT_EQ(BytesOfArray(*third), RandomBytes(bounds.Area(), 3));
        EXPECT_GT(refusal.Refused(), 0);
    });
}

// Some file systems cannot promise the space they gave, so a page may fail to go out at any lock. Work that
// must not stop halfway then keeps its pages in memory beyond the budget.
TEST(TileStore, AnOverdraftFinishesWorkThatTheScratchDiskRefuses) {
    const Rect bounds{0, 0, 512, 640};  // 20 pages each
    const Rect area{10, 10, 500, 630};  // cuts every tile at the edge
    for (const bool overdraft : {false, true}) {
        SCOPED_TRACE(overdraft);
        const TestTileStore store(kTinyBudget, 2);
        const Owned<TVMArray> first = NewNoiseArray(bounds, 8, 1);
        const Owned<TVMArray> second = NewNoiseArray(bounds, 8, 2);
        const Owned<TVMArray> expected = NewNoiseArray(bounds, 8, 1);
        CopyArrayRect(*expected, area, false, *second);
        const Bytes swapped = BytesOfArray(*expected);

        const int64_t memoryBefore = GetVMFigures().memoryBytes;
        const FileSizeLimit limit(0);
        std::optional<VMOverdraft> whole;
        if (overdraft) whole.emplace();
        const ErrorCode code = CodeOf([&] { SwapArrayRects(*first, area, *second); });
        if (!overdraft) {
            EXPECT_EQ(code, kErrScratchFull);
            continue;
        }
        EXPECT_EQ(code, kNoError);
        EXPECT_GT(GetVMFigures().memoryBytes, memoryBefore);
        EXPECT_EQ(BytesOfArray(*first), swapped);
    }
}

// The default folder is in the user's cache, which a cleaner may empty while the program runs; a chosen
// folder that has gone is not made again, since it may be where a disk is to be mounted.
TEST(TileStore, TheDefaultScratchFolderIsMadeAgainWhenItHasGone) {
    const Rect bounds{0, 0, 512, 640};  // 20 pages
    for (const bool chosen : {false, true}) {
        TemporaryFolder folder;
        const std::string scratch = chosen ? folder.Path("chosen") : host::DefaultScratchFolder();
        std::filesystem::create_directories(scratch);
        StartVM(kTinyBudget, {chosen ? scratch : ""});
        const OnExit stop(StopVM);
        std::filesystem::remove_all(scratch);
        if (chosen) {
            EXPECT_EQ(CodeOf([&] { NewNoiseArray(bounds, 8, 1); }), kErrPathNotFound);
            continue;
        }
        const Owned<TVMArray> array = NewNoiseArray(bounds, 8, 1);
        EXPECT_GT(GetVMFigures().scratchBytes[0], 0);
        EXPECT_EQ(BytesOfArray(*array), RandomBytes(bounds.Area(), 1));
    }
}

TEST(TileStore, PagesGiveWayToBudgetedMemory) {
    EXPECT_EQ(CodeOf([] { StartVM(200000, {}); }), kErrMemoryFull);
    const TestTileStore store(2 << 20);
    const Owned<TVMArray> array = NewNoiseArray({0, 0, 1000, 1000}, 8, 3);
    EXPECT_EQ(GetVMFigures().scratchBytes[0], 0);

    const int64_t free = FreeVMMemory();
    EXPECT_EQ(CodeOf([&] { NewBuffer(free + 4); }), kErrMemoryFull);
    {
        BudgetedBlock block(5);
        block.data()[4] = 7;
        block.Resize(free);
        EXPECT_EQ(block.data()[4], 7);
        EXPECT_EQ(GetVMFigures().memoryBytes, 8 * TilePageSize());
    }
    EXPECT_EQ(FreeVMMemory(), free);
    EXPECT_EQ(BytesOfArray(*array), RandomBytes(1000 * 1000, 3));
}

TEST(TileStore, RecordsOfPagesComeOutOfTheBudget) {
    constexpr int64_t kBudget = 2 << 20;
    const TestTileStore store(kBudget);
    // The records of its pages take about half of the budget, and its noise twice what is left.
    const Owned<TVMArray> array = NewVMArray({0, 0, 10000, 10000}, 8);
    const Rect painted{0, 0, 1000, 2000};
    const Bytes noise = RandomBytes(painted.Area(), 5);
    for (const Rect& band : {Rect{0, 0, 500, 2000}, Rect{500, 0, 1000, 2000}}) {
        StoreBlock(*array, band, PackedBlock(&noise[band.top * 2000], band.Size(), 8));
        const VMFigures figures = GetVMFigures();
        EXPECT_GT(figures.recordBytes, kBudget / 3);
        EXPECT_LE(figures.memoryBytes + figures.recordBytes, kBudget);
    }
    Bytes read(noise.size());
    LoadBlock(*array, painted, PackedBlock(read.data(), painted.Size(), 8));
    EXPECT_EQ(read, noise);

    // Records beyond the budget overdraw it, and the pages still work.
    const Owned<TVMArray> larger = NewVMArray({0, 0, 30000, 30000}, 8);
    EXPECT_GT(GetVMFigures().recordBytes, kBudget);
    // What the pages never take is still there for other memory, and no more.
    const int64_t free = FreeVMMemory();
    EXPECT_GE(free, 2 * TilePageSize());
    EXPECT_EQ(CodeOf([&] { BudgetedBlock(free + 1); }), kErrMemoryFull);
    BudgetedBlock block(free);
    EXPECT_EQ(FreeVMMemory(), 0);
    FillArrayRect(*larger, {29000, 100, 29900, 2900}, 7);
    StoreBlock(*larger, painted, PackedBlock(noise.data(), painted.Size(), 8));
    EXPECT_EQ(larger->GetArrayPixel({29899, 2899}), 7);
    LoadBlock(*larger, painted, PackedBlock(read.data(), painted.Size(), 8));
    EXPECT_EQ(read, noise);
}

TEST(TileStore, ByteStoresCrossPages) {
    const TestTileStore store(kTinyBudget);
    const Bytes bytes = RandomBytes(700001, 4);
    const Owned<TVMBytes> table = NewVMBytes(700011);
    WriteVMBytes(*table, 10, bytes);
    Bytes read(bytes.size());
    ReadVMBytes(*table, 10, read);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(CodeOf([&] { ReadVMBytes(*table, 11, read); }), kErrGeneral);
}

TEST(TileStore, ADefinerRunsOnceForATileThatIsNotOverwritten) {
    struct Definer : TTileDefiner {
        void DefineTile(const Rect& tile) override {
            MemorySuite::FillBlock(LockTileForWrite(*array, tile).Pixels(), ++calls);
        }
        int calls = 0;
    };
    const Owned<TVMArray> array = NewVMArray({0, 0, 600, 600}, 8);
    Owned<Definer> definer = New<Definer>();
    const int& calls = definer->calls;
    definer->InitTileDefiner(*array);
    array->SetTileDefiner(std::move(definer));

    EXPECT_EQ(array->GetArrayPixel({599, 599}), 1);
    EXPECT_EQ(array->GetArrayPixel({598, 599}), 1);
    CopyArrayRect(*array, array->TileRectOfIndex(0), false, *NewNoiseArray(array->Bounds(), 8, 1));
    EXPECT_EQ(calls, 1);
}

TEST(TileStore, LocksOnOneTileSeeEachOtherAndOutliveTheirArray) {
    Owned<TVMArray> array = NewVMArray({0, 0, 10, 10}, 8);
    array->FillPagesWithValue(5);
    const ReadLock reader = LockTileForRead(*array, array->Bounds());
    const WriteLock writer = LockTileForOverwrite(*array, array->Bounds());
    writer.Pointer()[0] = 6;
    EXPECT_EQ(reader.Pointer()[0], 6);
    EXPECT_EQ(reader.Pointer()[1], 5);
    EXPECT_EQ(CodeOf([&] { array->GetArrayPixel({10, 0}); }), kErrGeneral);
    array.reset();
    writer.Pointer()[2] = 1;
}

TEST(TileStore, PagesPackByWords) {
    const struct {
        std::vector<int32_t> words;
        int answer;
        std::vector<int32_t> packed;
    } cases[] = {
        {{0, 0, 0, 0}, 0, {-3, 0}},
        {{1, 2, 2}, -16, {2, 1, 2, 2}},
        {{7, 7}, -8, {-1, 7}},
        {{1, 1, 2, 3, 3, 3, 4}, -32, {2, 1, 1, 2, -2, 3, 0, 4}},
    };
    const auto bytes = [](std::vector<int32_t>& words) { return reinterpret_cast<uint8_t*>(words.data()); };
    for (auto [words, answer, packed] : cases) {
        const int count = 4 * words.size();
        std::vector<int32_t> output(words.size() + 1);
        EXPECT_EQ(VMSuite::Compress(bytes(words), bytes(output), count), answer);
        EXPECT_TRUE(std::equal(packed.begin(), packed.end(), output.begin()));
        output.assign(words.size(), -1);
        EXPECT_TRUE(VMSuite::Expand({bytes(packed), 4 * packed.size()}, bytes(output), count));
        EXPECT_EQ(output, words);
    }
    std::vector<int32_t> overlong{-9, 1};
    EXPECT_FALSE(VMSuite::Expand({bytes(overlong), 8}, Bytes(16).data(), 16));
}

TEST(TileStore, APageThatIsUniformButForItsGapsIsStoredWhole) {
    const TemporaryFolder folder;
    host::File file;
    ASSERT_EQ(file.CreateScratch(folder.Path()), host::FileError::none);
    Bytes page{7, 7, 7, 7, 1, 2, 3, 4, 7, 7, 7, 7};
    PageTransfer transfer{{page.data(), 2, 4, 8}, &file};
    ASSERT_EQ(VMSuite::WritePage(transfer, true), kNoError);
    std::ranges::fill(page, 0);
    ASSERT_EQ(VMSuite::ReadPage(transfer), kNoError);
    EXPECT_EQ(page, Bytes(12, 7));
}

TEST(ArrayOperations, CopiesBetweenDepthsAndGrids) {
    const Rect bounds{0, 0, 1, 4};
    const auto converted = [&](int from, Bytes bytes, int to) {
        const Owned<TVMArray> result = NewVMArray(bounds, to);
        CopyVMArray(*result, false, *NewArrayOfBytes(bounds, from, bytes));
        return BytesOfArray(*result);
    };
    EXPECT_EQ(converted(8, {0, 127, 128, 255}, 1), Bytes{0xC0});
    EXPECT_EQ(converted(8, {3, 3, 3, 3}, 1), Bytes{0xF0});
    EXPECT_EQ(converted(1, {0xC0}, 8), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(converted(16, {1, 2, 3, 4, 5, 6, 7, 8}, 8), (Bytes{1, 3, 5, 7}));

    const Owned<TVMArray> source = NewNoiseArray({0, 0, 500, 700}, 8, 5);
    const Owned<TVMArray> otherGrid = NewVMArrayLike(source->Bounds(), *NewVMArray({0, 0, 90, 110}, 8));
    CopyVMArray(*otherGrid, false, *source);
    EXPECT_EQ(BytesOfArray(*DuplicateVMArray(*otherGrid)), BytesOfArray(*source));
}

TEST(ArrayOperations, FindsWhatIsNotBackground) {
    const Owned<TVMArray> array = NewVMArray({10, 10, 900, 900}, 8);
    array->FillPagesWithValue(0);
    EXPECT_EQ(ArrayBoundsOfNonBackground(*array), Rect{});
    FillArrayRect(*array, {700, 20, 701, 23}, 1);
    FillArrayRect(*array, {30, 800, 33, 801}, 255);
    EXPECT_EQ(ArrayBoundsOfNonBackground(*array), (Rect{30, 20, 701, 801}));
    EXPECT_EQ(BoundsOfNonBackground(*array, {100, 21, 900, 900}), (Rect{700, 21, 701, 23}));
    EXPECT_EQ(ArrayBoundsOfNonBackground(*array, true), array->Bounds());
}

Bytes Streamed(const TVMArray& array) {
    return WriteToBlock([&](TWriteStream& stream) { WriteVMArray(array, stream); });
}

TEST(ArrayOperations, StreamsRoundTrip) {
    for (const int depth : {1, 8, 16}) {
        for (const Rect& bounds : {Rect{-5, 2, 300, 1205}, Rect{0, 0, 16500, 70}}) {
            const Owned<TVMArray> array = NewNoiseArray(bounds, depth, 6);
            FillArrayRect(*array, {40, 0, 16384, 2000}, 255);  // the tall one gets a block of each kind
            const Bytes stream = Streamed(*array);
            const Owned<TVMArray> read = NewVMArray(bounds, depth);
            ReadVMArray(*read, *MakeHandleReadStream(stream));
            EXPECT_EQ(BytesOfArray(*read), BytesOfArray(*array));
            EXPECT_LT(stream.size(), BytesOfArray(*array).size());
        }
    }
}

TEST(ArrayOperations, DamagedStreamsAreRefused) {
    const Owned<TVMArray> array = NewConstantVMArray({0, 0, 1, 9}, 8, 5);
    const Bytes good{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 8, 1, 0, 2, 248, 5};
    EXPECT_EQ(Streamed(*array), good);
    const struct {
        int at, value;
        ErrorCode code;
    } cases[] = {{15, 8, kErrBadData},
                 {20, 1, kErrBadPackedRow},
                 {21, 247, kErrBadPackedRow},
                 {21, 8, kErrBadPackedRow},
                 {20, 3, kErrEndOfFile}};
    for (const auto& [at, value, code] : cases) {
        Bytes bad = good;
        bad[at] = value;
        EXPECT_EQ(CodeOf([&] { ReadVMArray(*NewVMArray(array->Bounds(), 8), *MakeHandleReadStream(bad)); }),
                  code)
            << at;
    }
}

TEST(TileFlags, AreTakenInTurn) {
    const Owned<TVMArray> array = NewVMArray({0, 0, 1000, 1000}, 8);
    const Owned<TTileFlags> flags = NewTileFlags(*array);
    flags->FlagTileAtPoint({300, 300});
    flags->FlagTileAtPoint({-1, 0});
    EXPECT_EQ(flags->NextFlaggedTile(), array->TileRectOfIndex(5));
    flags->SetTileFlagsInRect({0, 0, 1, 1});
    flags->FlagTileAtPoint({999, 999});
    EXPECT_EQ(flags->NextFlaggedTile(), (Rect{780, 756, 1000, 1000}));
    EXPECT_EQ(flags->NextFlaggedTile(), array->TileRectOfIndex(0));
    EXPECT_EQ(flags->NextFlaggedTile(), std::nullopt);
}

}  // namespace
}  // namespace kv
