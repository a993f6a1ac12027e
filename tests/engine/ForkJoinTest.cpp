#include "engine/ForkJoin.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <thread>

#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/Neighbourhood.h"
#include "engine/VMemory.h"
#include "engine/Workers.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PixelLoop.h"
#include "framework/core/Progress.h"
#include "platform/base/ScopeGuard.h"
#include "support/NewProcess.h"
#include "support/TileStore.h"

namespace kv {
namespace {

const Rect kBounds{0, 0, 900, 1100};

// Adds the pixels above-left and below-right, which needs a margin of one.
void AddDiagonal(ConstBlock from, Block to) {
    ForEachPixel([](uint8_t& sum, uint8_t a, uint8_t b) { sum = a + b; }, to, from,
                 from.Part({2, 2, from.rows, from.columns}));
}

// Where the program may run on one processor only, as under taskset or in a container's set of processors,
// it has one worker, where it had one for each processor of the machine. The count is taken once, as the
// program starts, so this looks in a process begun anew, where no other test has taken it before.
TEST(Workers, AreOneForEachProcessorThatTheProgramMayRunOn) {
    ExpectInNewProcess([] {
        cpu_set_t allowed;
        ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int processor = 0; processor < CPU_SETSIZE; ++processor)
            if (CPU_ISSET(processor, &allowed)) {
                CPU_SET(processor, &one);
                break;
            }
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        SetWorkerCount(0);
        EXPECT_EQ(WorkerCount(), 1);
    });
}

TEST(ForkJoin, OneWorkerAndEightGiveTheBytesOfAPlainLoop) {
    const Rect other{-31, 47, 800, 1300};
    const Point shift{-9, 50};
    const Bytes first = RandomBytes(kBounds.Area(), 1);
    const Bytes second = RandomBytes(other.Area(), 2);
    const auto at = [](const Bytes& bytes, const Rect& r, int v, int h) {
        return bytes[(std::clamp(v, r.top, r.bottom - 1) - r.top) * r.Width() +
                     std::clamp(h, r.left, r.right - 1) - r.left];
    };
    Bytes expected;
    for (int v = 0; v < kBounds.bottom; ++v) {
        for (int h = 0; h < kBounds.right; ++h) {
            const uint8_t sum = at(first, kBounds, v - 1, h - 1) + at(first, kBounds, v + 1, h + 1);
            expected.push_back(other.Contains(Point{v, h} + shift)
                                   ? sum ^ at(second, other, v + shift.v, h + shift.h)
                                   : sum);
        }
    }

    for (const int workers : {1, 8}) {
        for (const int64_t budget : {1 << 20, 64 << 20}) {
            const TestTileStore store(budget, workers);
            const Owned<TVMArray> source = NewArrayOfBytes(kBounds, 8, first);
            const Owned<TVMArray> overlay = NewArrayOfBytes(other, 8, second);
            const Owned<TVMArray> result = NewVMArray(kBounds, 8);
            // Several of these bands lie in each tile.
            ForEachArea(BandPieces(*result, kBounds, 50),
                        {Reading(*source).WithMargin(1), Overwriting(*result)}, [](AreaJob& job) {
                            const Block out = job.NewBlock(job.area.Size());
                            AddDiagonal(job.Load(0), out);
                            job.Store(1, out);
                        });
            ForEachTile(kBounds, {Reading(*overlay).Shifted(shift), Reading(nullptr), Writing(*result)},
                        [](const TileJob& job) {
                            if (!job[1].data)
                                ForEachPixel([](uint8_t& to, uint8_t from) { to ^= from; }, job[2], job[0]);
                        });
            EXPECT_EQ(BytesOfArray(*result), expected) << workers << " workers, budget " << budget;
        }
    }
}

TEST(ForkJoin, JobsThatShareBytesOfBitsRunInTurn) {
    const TestTileStore store(8 << 20, 8);
    const Owned<TVMArray> bits = NewVMArray({0, 0, 200, 400}, 1);
    std::atomic<int> onWorkers = 0;
    ForEachArea(StripPieces(*bits, bits->Bounds(), 3), {Writing(*bits)}, [&](AreaJob& job) {
        onWorkers += OnWorker();
        MemorySuite::InvertBitBlock(job.Pixels(0, job.area));
    });
    EXPECT_EQ(onWorkers, 0);
    EXPECT_TRUE(bits->ArrayIsConstant(255, true));
}

// The bits after a row's last column, in its last byte, are zeros, also in memory that an earlier job of the
// worker filled: a routine that writes whole bytes of a loaded or a new block writes nothing left from
// before.
TEST(ForkJoin, ABlockOfBitsHasZerosAfterItsLastColumn) {
    const TestTileStore store(8 << 20, 1);
    const Rect bounds{0, 0, 3, 13};
    const Owned<TVMArray> bits = NewVMArray(bounds, 1);
    bits->FillPagesWithValue(255);
    std::vector<uint8_t> lastBytes;
    ForEachArea({bounds, bounds, bounds}, {Reading(*bits)},
                [&](AreaJob& job) {
                    if (job.index == 0) {
                        MemorySuite::FillBlock(job.NewBlock({8, 64}), 0xFF);
                        return;
                    }
                    const Block block = job.index == 1 ? job.Load(0) : job.NewBlock(bounds.Size(), 1);
                    if (job.index == 2) MemorySuite::InvertBitBlock(block);
                    for (int row = 0; row < block.rows; ++row) lastBytes.push_back(block.Row(row)[1]);
                },
                {.inOrder = true});
    EXPECT_EQ(lastBytes, std::vector<uint8_t>(6, 0xF8));
}

TEST(ForkJoin, JobsRunSideBySideBetweenHooksThatRunInOrder) {
    const TestTileStore store(8 << 20, 4);
    std::atomic<int> arrived = 0;
    RunOnWorkers(4, [&](int) {
        for (++arrived; arrived < 4;) std::this_thread::yield();
    });

    std::vector<int> values(3000);
    std::vector<int> order;
    std::vector<int> percents;
    const ProgressScope progress("");
    ForEachIndex(3000, [&](int i) { values[i] *= 2; },
                 {.before = [&](int i) { values[i] = i; },
                  .after =
                      [&](int i) {
                          order.push_back(values[i] / 2);
                          percents.push_back(GetProgressPercent());
                      }});
    std::iota(values.begin(), values.end(), 0);
    EXPECT_EQ(order, values);
    EXPECT_TRUE(std::ranges::is_sorted(percents));
    EXPECT_GT(percents.back(), 75);
}

// Whether the first and the last byte of a block have memory behind them yet, found without touching them.
bool HasMemory(const Block& block) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto resident = [&](const uint8_t* byte) {
        unsigned char answer = 0;
        EXPECT_EQ(mincore(reinterpret_cast<void*>(uintptr_t(byte) / page * page), 1, &answer), 0);
        return answer & 1;
    };
    return resident(block.data) && resident(block.Row(block.rows - 1) + block.columns - 1);
}

// New memory is there before each job fills it, although the workers fault it in beside the jobs. Left to the
// jobs, several would fault in the same huge page at once, and each would clear one of its own for it, which
// all but one then give back.
TEST(ForkJoin, NewMemoryIsThereBeforeTheWorkersFillIt) {
    void* const probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool populates = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    munmap(probe, 4096);
    if (!populates) GTEST_SKIP() << "this kernel supplies memory only at its first use";
    const TestTileStore store(64 << 20, 8);
    const Owned<TVMArray> array = NewVMArray({0, 0, 2048, 2048}, 8);
    std::atomic<int> tiles = 0, faultedIn = 0;
    ForEachTile(array->Bounds(), {Overwriting(*array)}, [&](const TileJob& job) {
        ++tiles;
        faultedIn += HasMemory(job[0]);
    });
    EXPECT_GT(tiles, 16);
    EXPECT_EQ(faultedIn, tiles);
}

TEST(ForkJoin, AFailedJobReleasesItsBatch) {
    const TestTileStore store(1 << 20, 8);
    const Owned<TVMArray> array = NewNoiseArray(kBounds, 8, 1);
    const auto failure = CatchFailure([&] {
        ForEachTile(kBounds, {Writing(*array)}, [](const TileJob& job) {
            if (job.index >= 30) RaiseFailure(-job.index);
        });
    });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, -30);
    EXPECT_EQ(BytesOfArray(*array), RandomBytes(kBounds.Area(), 1));
    array->FillPagesWithValue(0);
    EXPECT_EQ(GetVMFigures().memoryBytes, 0);
}

// A block grows with the reach, but its tiles and those of its margins never take more than the budget.
TEST(ForkJoin, ANeighbourhoodOfWideReachStaysInsideTheBudget) {
    constexpr int64_t kBudget = 1 << 20;
    const TestTileStore store(kBudget, 1);
    const Owned<TVMArray> source = NewNoiseArray(kBounds, 8, 1);
    const Owned<TVMArray> result = NewVMArray(kBounds, 8);
    constexpr int kReach = 60;
    int64_t most = 0;
    RunNeighbourhoodFilter(
        *source, *result, kBounds,
        [&](ConstBlock from, Block to) {
            most = std::max(most, GetVMFigures().memoryBytes);  // the one worker is the main thread
            ForEachPixel([](uint8_t& out, uint8_t in) { out = in; }, to, from);
        },
        kReach);
    EXPECT_LE(most, kBudget);
    EXPECT_EQ(BytesOfArray(*result), RandomBytes(kBounds.Area(), 1));
}

// Of the workers' threads: each that wakes for a round goes back to sleep after it.
int64_t SleepsOfWorkers() {
    static const std::set<pid_t> workers = [] {
        std::mutex mutex;
        std::set<pid_t> threads;
        // Jobs that wait a moment each bring every worker in.
        RunOnWorkers(8 * WorkerCount(), [&](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const std::scoped_lock lock(mutex);
            if (OnWorker() && gettid() != getpid()) threads.insert(gettid());
        });
        return threads;
    }();
    int64_t sleeps = 0;
    for (const pid_t thread : workers) {
        std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:")) sleeps += std::stoll(line.substr(24));
    }
    return sleeps;
}

// The channels of a band of interleaved pixels, as a reader has them, go into their arrays in one round of
// the workers, where each channel woke them for a round of its own.
TEST(ForkJoin, TheChannelsOfABandAreStoredInOneRound) {
    const TestTileStore store(64 << 20, 4);
    constexpr int kChannels = 3;
    const Rect bounds{0, 0, 1500, 5000};
    const int rowBytes = bounds.Width() * kChannels;
    const Bytes pixels = RandomBytes(int64_t{bounds.Height()} * rowBytes, 5);
    std::vector<Owned<TVMArray>> owned;
    std::vector<TVMArray*> arrays;
    std::vector<SampleLayout> layouts;
    for (int channel = 0; channel < kChannels; ++channel) {
        arrays.push_back(owned.emplace_back(NewVMArray(bounds, 8)).get());
        layouts.push_back({.step = kChannels, .byteOffset = channel});
    }
    const int bandRows = arrays[0]->TileHeight();
    ASSERT_GE(bandRows * bounds.Width(), 1 << 20);  // a band worth waking the workers for

    const int64_t before = SleepsOfWorkers();
    int bands = 0;
    for (int top = 0; top < bounds.bottom; top += bandRows, ++bands) {
        const Rect band{top, 0, std::min(top + bandRows, bounds.bottom), bounds.right};
        StoreBlocks(
            arrays, band,
            {pixels.data() + int64_t{top} * rowBytes, band.Height(), band.Width(), rowBytes, 8 * kChannels},
            layouts);
    }
    // Each of the three threads beside this one sleeps again after a round, and may wait once more for the
    // lock of the pool as they all wake together.
    EXPECT_LE(SleepsOfWorkers() - before, 2 * 3 * bands);
    for (int channel = 0; channel < kChannels; ++channel) {
        Bytes expected;
        for (int64_t at = channel; at < std::ssize(pixels); at += kChannels) expected.push_back(pixels[at]);
        EXPECT_EQ(BytesOfArray(*arrays[channel]), expected) << "channel " << channel;
    }
}

// A band of a megabyte is copied out of an array and back on this thread, in less time than waking the
// workers for it takes.
TEST(ForkJoin, ABandOfAMegabyteIsCopiedWithoutWakingTheWorkers) {
    const TestTileStore store(64 << 20, 4);
    const Rect bounds{0, 0, 1000, 5000};
    const Owned<TVMArray> source = NewNoiseArray(bounds, 8, 7);
    const Owned<TVMArray> copy = NewVMArray(bounds, 8);
    Bytes band(size_t(200) * bounds.Width());
    const auto copyBands = [&] {
        for (int top = 0; top < bounds.bottom; top += 200) {
            const Rect rows{top, 0, top + 200, bounds.right};
            LoadBlock(*source, rows, PackedBlock(band.data(), rows.Size()));
            StoreBlock(*copy, rows, PackedBlock(band.data(), rows.Size()));
        }
    };
    copyBands();  // the memory of the copy's pages, which the workers may fault in, is there from now on
    const int64_t before = SleepsOfWorkers();
    copyBands();
    EXPECT_LT(SleepsOfWorkers() - before, 5);
    EXPECT_EQ(BytesOfArray(*copy), RandomBytes(bounds.Area(), 7));
}

// A round of fewer jobs than there are workers wakes only the threads that may take part, where every one
// woke, found that it was not asked, and went back to sleep.
TEST(Workers, ARoundOfFewJobsWakesOnlyTheThreadsThatMayTakePart) {
    const TestTileStore store(8 << 20, 4);
    constexpr int kRounds = 20;
    std::atomic<int> done = 0;
    const int64_t before = SleepsOfWorkers();
    for (int round = 0; round < kRounds; ++round) {
        RunOnWorkers(2, [&](int) { ++done; });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // for each woken thread to sleep again
    }
    EXPECT_EQ(done, 2 * kRounds);
    // One thread beside this one is asked each time; the other two slept on.
    EXPECT_LE(SleepsOfWorkers() - before, 2 * kRounds);
}

}  // namespace
}  // namespace kv
