/*
 * Checks the tables of routines offered to plug-ins, and the settings, shared noise and arithmetic
 * reached through them. Suites are looked up by code and their slots read through Stub, which sees
 * the routine that a slot holds at the moment; extensions may replace routines there for as long
 * as they stay loaded. Noise, random seed, worker count and slots are shared by the whole process,
 * so tests that change them put them back through scope guards or by ending the extensions.
 */
#include <gtest/gtest.h>

#include "engine/Upcalls.h"
#include "engine/Workers.h"
#include "engine/suites/CoreSuite.h"
#include "engine/suites/LowLevelTable.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PressureSuite.h"
#include "engine/suites/SharedTables.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

TEST(Suites, AllAreFoundByCodeAndHaveEverySlotFilled) {
    for (const SuiteRecord* suite : SuiteDirectory()) {
        intptr_t answer = 0;
        EXPECT_TRUE(CoreSuite::QuerySetting(kSuiteSignature, suite->code, &answer));
        EXPECT_EQ(answer, reinterpret_cast<intptr_t>(suite));
        // The stub's signature does not matter here, since the routine is only looked at and never
        // called.
        for (int slot = 0; slot < suite->slotCount; ++slot)
            EXPECT_TRUE(Stub<void()>(suite->table, slot).Current())
                << CountedStringFromCode(suite->code) << slot;
    }
    // A slot can be filled and still do nothing but fail, as this one does.
    EXPECT_EQ(CatchFailure(Stub<void()>(MemorySuite::record.table, 18))->code, kErrNotImplemented);
    // Nothing answers this key, so the caller's own default comes back.
    EXPECT_EQ(QueryProgramSetting("zoom"_cc, 77), 77);
}

int copies = 0;

// Moves no bytes. It has no state of its own, hence the counter outside it.
void CountCopy(const uint8_t*, uint8_t*, int64_t) {
    ++copies;
}

// Extension a fails after changing the slots, and b starts well and stays until the end. Both must
// find the original routine back in place when their last function runs.
TEST(Suites, AnExtensionsRoutinesLastNoLongerThanItsModule) {
    copies = 0;
    const auto own = MemorySuite::CopyBytes.Current();
    std::string log;
    // The functions run after this call has returned, so they hold name and fails by value; the
    // log is shared by reference and outlives them.
    const auto extension = [&](std::string name, bool fails) {
        return Extension{
            name, [] {},
            [&log, name, fails](int selector, ExtensionSuiteBlock* block) {
                log += name + std::to_string(selector);
                if (block) {
                    Stub<void(const uint8_t*, uint8_t*, int64_t)>(block->records[3].table, 1)
                        .Replace(CountCopy);
                    static_cast<AnyRoutine*>(block->records[0].table)[4] = nullptr;  // no loop flag
                }
                // Failing only after the replacement is made shows that a half-finished start is
                // undone.
                if (fails) RaiseSilentFailure();
            },
            [&log, name, own] { log += name + (MemorySuite::CopyBytes.Current() == own ? "-" : "!"); }};
    };
    const OnExit restore([] { SetWorkerCount(0); });
    StartExtensionPlugIns({extension("a", true), extension("b", false)});
    uint8_t bytes[8] = {};
    // Two rows of one byte lie two bytes apart, so they cannot go as one run and take one call of
    // the replaced routine each.
    MemorySuite::CopyBlock({bytes, 2, 1, 2}, {bytes + 4, 2, 1, 2});
    EXPECT_EQ(copies, 2);
    CoreSuite::SetLoopFlag(true);  // an emptied slot has its routine back
    EXPECT_EQ(WorkerCount(), 1);
    EndExtensionPlugIns();
    // a is started with 1, fails and is closed at once without a 2; b gets 1, then 2 at the end,
    // and is closed. A "!" would mean that a replacement was still in its slot at that point.
    EXPECT_EQ(log, "a1a-b1b2b-");
}

TEST(Suites, TheCoreAnswersItsFixedSettingsAndLeavesOthersAlone) {
    for (const auto& [key, answer] : {std::pair("mema"_cc, 4),
                                      {"LGWs"_cc, 1},
                                      {"CBMS"_cc, 4 << 20},
                                      {"vmip"_cc, 1},
                                      {"vers"_cc, 132353}}) {
        // The value -5 is none of the answers, so a setting that reports success without writing
        // one is caught.
        intptr_t result = -5;
        EXPECT_TRUE(CoreSuite::QuerySetting(kProgramSignature, key, &result));
        EXPECT_EQ(result, answer) << CountedStringFromCode(key);
    }
    intptr_t untouched = -5;
    for (const FourCC key : {"zoom"_cc, "sys6"_cc, "vmLB"_cc, "PIrd"_cc})
        EXPECT_FALSE(CoreSuite::QuerySetting(kProgramSignature, key, &untouched));
    EXPECT_FALSE(CoreSuite::QuerySetting(kSuiteSignature, "nope"_cc, &untouched));
    EXPECT_EQ(untouched, -5);
    // A caller may ask just whether a key is known, by passing no place for the answer.
    EXPECT_TRUE(CoreSuite::QuerySetting(kProgramSignature, "mema"_cc, nullptr));
    EXPECT_FALSE(CoreSuite::QuerySetting(kSuiteSignature, "nope"_cc, nullptr));
    intptr_t memory = 0;
    ASSERT_TRUE(CoreSuite::QuerySetting(kSuiteSignature, "memo"_cc, &memory));
    EXPECT_EQ(reinterpret_cast<const SuiteRecord*>(memory)->slotCount, 42);

    // Pressures outside the range on either side count as full, and so does the -1 that
    // CurrentPressure gives here.
    EXPECT_EQ(PressureSuite::MapPressure(-1), 255);
    EXPECT_EQ(PressureSuite::MapPressure(300), 255);
    EXPECT_EQ(PressureSuite::CurrentPressure(), -1);
}

TEST(Suites, SharedTables) {
    // Adding 127 before the division rounds to the nearest: 1 * 127 gives 0 and 1 * 128 gives 1.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) ASSERT_EQ(ProductTable[a][b], (a * b + 127) / 255);

    const ScopedValue seed(RandomSeed(), 1);
    // Each number is the last one times 16807 modulo 2147483647, starting from the seed 1.
    for (const int32_t expected : {16807, 282475249, 1622650073}) EXPECT_EQ(NextRandom(), expected);
    // The product exceeds 32 bits, hence the 64-bit factor. The remainder is 48149351, and the low
    // byte of what is left after the shift is 179.
    EXPECT_EQ(NoiseTable()[0], uint8_t(int64_t{4} * 1622650073 % 2147483647 >> 8));

    const ScopedValue position(SharedNoise().position, 0);
    NoiseCursor cursor = TakeNoise(15000);
    for (int i = 0; i < 15000; ++i) ASSERT_EQ(cursor.Next(), NoiseTable()[i % kNoiseWrapLength]);
    // Taking noise moves the shared position on by the whole count at once, so the next taker
    // starts where this cursor ends.
    EXPECT_EQ(cursor.position, SharedNoise().position);

    // A table that routines would read beyond, or a ring of no length, is not registered.
    const NoiseCursor before = SharedNoise();
    // The table registered below is local to this test, so the shared cursor must not keep
    // pointing at it.
    const OnExit restore([&] { SharedNoise() = before; });
    const Bytes table(kNoiseTableSize, 9);
    for (const auto& [bytes, size, wrap] : {std::tuple{table.data(), 100, 50},
                                            {table.data(), kNoiseTableSize, 0},
                                            {table.data(), kNoiseTableSize, -3},
                                            {table.data(), kNoiseTableSize, kNoiseTableSize + 1},
                                            {nullptr, kNoiseTableSize, 100}}) {
        CoreSuite::SetNoiseTable(bytes, size, wrap);
        EXPECT_EQ(NoiseTable(), before.table) << size << " " << wrap;
        EXPECT_EQ(TakeNoise(5).table, before.table);
    }
    CoreSuite::SetNoiseTable(table.data(), kNoiseTableSize, 100);
    // A new ring is read from its start, and 150 samples from a ring of 100 leave the position at
    // 50.
    EXPECT_EQ(TakeNoise(150).position, 0);
    EXPECT_EQ(SharedNoise().position, 50);
    EXPECT_EQ(NoiseTable(), table.data());
}

TEST(Suites, LowLevelArithmetic) {
    EXPECT_EQ(MixByFraction(0, 1000, kFractionOne / 2), 500);
    EXPECT_EQ(MixByFraction(-3, 3, kFractionOne / 2), 0);
    EXPECT_EQ(FindSignChange(1, 1, 1), -1);
    EXPECT_EQ(FindSignChange(0, 0, 0), -1);
    // The three values are those of a quadratic curve's control points. This one dips to 445
    // halfway and never crosses zero, so the answer is -1.
    EXPECT_EQ(FindSignChange(900, -10, 900), -1);
    EXPECT_NEAR(FindSignChange(-725, 165, 735) / double(kFractionOne), 0.4425, 0.001);
    // The curve starts at zero, but that is no change of sign; it goes negative and crosses at one
    // half, where -2000 and 2000 cancel.
    EXPECT_NEAR(FindSignChange(0, -4000, 8000) / double(kFractionOne), 0.5, 0.001);
    EXPECT_EQ(CompareProducts(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX - 1), 1);
    EXPECT_EQ(InterpolateGridCell({800, 0, 0, 400, 0, 0, 40, 0}, {2048, 0, 0}), 60);
    EXPECT_EQ(InterpolateGridCell({800, 0, 0, 400, 0, 0, 40, 0}, {0, 4096, 2048}), 100);
}

TEST(Suites, LowLevelTableOfBytesGridsAndMatrices) {
    const Bytes a{1, 2, 3, 4}, b{1, 2, 3, 5};
    EXPECT_TRUE(LowLevelTable::BytesEqual(a.data(), b.data(), 3));
    EXPECT_FALSE(LowLevelTable::BytesEqual(a.data(), b.data(), 4));
    EXPECT_TRUE(LowLevelTable::BytesEqual(a.data(), b.data(), 0));

    // Samples between the entries follow the line between them; the table falls from 200 to 100 at 3.
    LookUpTable table = IdentityByteTable;
    table[3] = 200;
    table[4] = 100;
    Bytes samples{0x03, 0x03, 0x03, 0x04, 0x03, 0x83, 0xFF, 0xFF};
    // A byte level n stands at n * 257 among 16-bit samples. 0x0383 is 3 * 257 + 128, so it lies
    // 128/257 of the way from 200 to 100. Source and destination are the same buffer here.
    LowLevelTable::MapSamples16(samples.data(), samples.data(), 4, table);
    const auto sample = [&](int i) { return samples[2 * i] << 8 | samples[2 * i + 1]; };
    EXPECT_EQ(sample(0), 200 * 257);
    EXPECT_EQ(sample(1), 200 * 257 - 100);
    EXPECT_EQ(sample(2), 200 * 257 - 100 * 128);
    EXPECT_EQ(sample(3), 65535);

    std::array<GridPoint, 216> grid;
    for (int k = 0; k < 216; ++k)
        grid[k] = {int16_t(k / 36 * 100), int16_t(k / 6 % 6 * 100), int16_t(k % 6 * 100)};
    // Node 7 is {0, 100, 100}, and node 100 now has the same place. Answering with node 100 would
    // give the levels 26214, 52428, 52428.
    grid[100] = grid[7];  // a tie goes to the first
    // The nearest node has the steps 1, 2 and 0, and a step is 65535 / 5 = 13107.
    EXPECT_EQ(LowLevelTable::NearestGridNode({110, 190, 10}, grid), (GridLevels{13107, 26214, 0}));
    EXPECT_EQ(LowLevelTable::NearestGridNode({0, 100, 100}, grid), (GridLevels{0, 13107, 13107}));
    // The matrix is stored by rows with 256 as one. The last row gives -51179 / 256, about -199.9,
    // which rounds to -200.
    EXPECT_EQ(LowLevelTable::MatrixTimesVector({100, -50, 7}, {256, 0, 0, 128, 128, 0, -256, 512, 3}),
              (GridPoint{100, 25, -200}));
    // One half rounds up to 1, 127/256 down to 0, and -129/256 to -1.
    EXPECT_EQ(LowLevelTable::MatrixTimesVector({1, 0, 0}, {128, 0, 0, 127, 0, 0, -129, 0, 0}),
              (GridPoint{1, 0, -1}));
}

}  // namespace
}  // namespace kv
