/*
 * Checks the stored forms of the set-ups: monitor and ink files, the preference records of three
 * modules, and the duotone record. Files are spelled out as 16-bit words and compared with what
 * the writers produce, then read back in both versions and with values that must be refused.
 * Preference records go out through Stored and come back through Restore, whole, garbled or after
 * the inks have changed.
 */
#include "ColorFixture.h"
#include "color/model/ColorGrids.h"
#include "color/model/Duotone.h"
#include "framework/core/Streams.h"
#include "support/Failures.h"

namespace kv {

CModule& UMonitor();
CModule& UInkColors();
CModule& USeparation();

namespace {

// Runs are vectors so that a test can name a part, such as the white point, and put it at a
// different place for each version of a file.
Bytes Words(std::initializer_list<std::vector<int>> runs) {
    return WriteToBlock([&](TWriteStream& stream) {
        for (const std::vector<int>& run : runs)
            for (const int word : run) stream.WriteShort(word);
    });
}

Bytes Stored(CModule& module) {
    return WriteToBlock([&](TWriteStream& stream) {
        stream.SetByteOrder(ByteOrder::littleEndian);
        module.WriteSettings(stream);
    });
}

// The byte order must be the one that Stored sets, or each number would come back with its bytes
// swapped.
void Restore(CModule& module, const Bytes& record) {
    const Owned<TReadStream> stream = MakeHandleReadStream(record);
    stream->SetByteOrder(ByteOrder::littleEndian);
    module.ReadSettings(stream.get());
}

TEST(SetupFiles, OfMonitorsAreReadInBothVersionsAndChecked) {
    const std::vector white{3127, 3290}, phosphors{6400, 3300, 3000, 6000, 1500, 600}, name(16, 0x4141);
    const MonitorValues values{180, 3127, 3290, 6400, 3300, 3000, 6000, 1500, 600};
    const auto read = [](const Bytes& file) { return ReadMonitorFile(*MakeHandleReadStream(file)); };

    const Bytes file = Words({{2, 180}, white, phosphors});
    EXPECT_EQ(WriteToBlock([&](TWriteStream& stream) { WriteMonitorFile(stream, values); }), file);
    EXPECT_EQ(read(file), values);
    // Version 1 has a name of 16 words ahead of the white point and another ahead of the
    // phosphors; version 2 has none. Both must read to the same values.
    EXPECT_EQ(read(Words({{1, 180}, name, white, name, phosphors})), values);
    EXPECT_EQ(FailureOf([&] { read(Words({{3, 180}, white, phosphors})); }), kErrBadData);
    EXPECT_EQ(FailureOf([&] { read(Words({{2, 301}, white, phosphors})); }), kErrValueOutOfRange);
    EXPECT_EQ(FailureOf([&] { read(Words({{2, 180}, {3127, 0}, phosphors})); }), kErrValueOutOfRange);
}

TEST(SetupFiles, OfInksAreReadInBothVersionsAndChecked) {
    InkValues values{.grayBalance = {50, 90, 110, 200}, .dotGain = -10};
    std::vector<int> colors;
    for (int patch = 0; patch < kInkPatchCount; ++patch) {
        values.colors[patch] = {1000 + patch, 2000 + patch, 3000 + patch};
        colors.insert(colors.end(), {1000 + patch, 2000 + patch, 3000 + patch});
    }
    const std::vector balance{50, 90, 110, 200}, name(17, 0x4141);
    const auto read = [](const Bytes& file) { return ReadInkFile(*MakeHandleReadStream(file)); };

    const Bytes file = Words({{4}, colors, balance, {-10}});
    EXPECT_EQ(WriteToBlock([&](TWriteStream& stream) { WriteInkFile(stream, values); }), file);
    EXPECT_EQ(read(file), values);
    // Version 3 has the dot gain right after the version, then a name of 17 words; version 4 has
    // no name and puts the dot gain last.
    EXPECT_EQ(read(Words({{3, -10}, name, colors, balance})), values);
    EXPECT_EQ(FailureOf([&] { read(Words({{5}, colors, balance, {0}})); }), kErrBadData);
    EXPECT_EQ(FailureOf([&] { read(Words({{4}, colors, balance, {41}})); }), kErrValueOutOfRange);
}

TEST_F(ColorTest, GarbledPreferencesFallBackToTheDefaults) {
    const CMYKBytes before = SeparateRGBBytes({90, 60, 40}).inks;
    const std::tuple<CModule&, size_t, size_t> records[] = {
        {UMonitor(), 54, 4609}, {UInkColors(), 98, 2 + 48900}, {USeparation(), 73, 4}};
    // Without a built grid the separation record ends in 4 bytes after its settings, which is the
    // size expected above.
    SeparationState() = {};
    for (const auto& [module, settingsBytes, otherBytes] : records) {
        Bytes record = Stored(module);
        ASSERT_EQ(record.size(), settingsBytes + otherBytes);
        std::fill_n(record.begin(), settingsBytes, 0x7F);
        // The 4 bytes after the settings stay as stored, and the rest is spoiled too. For the
        // separation record nothing is left to fill, as start and end are the same.
        std::fill(record.begin() + settingsBytes + 4, record.end(), 0xFF);
        Restore(module, record);
    }
    EXPECT_EQ(SeparateRGBBytes({90, 60, 40}).inks, before);
}

TEST_F(ColorTest, TheStoredSeparationGridIsUsedOnlyWithItsOwnInks) {
    EnsureSeparationGrid();
    const Bytes record = Stored(USeparation());
    Restore(USeparation(), record);
    EXPECT_TRUE(SeparationState().built);

    InkSettings others = inks;
    // One step of dot gain is enough to make the stored grid belong to other inks.
    ++others.values.dotGain;
    Use(others, separation);
    Restore(USeparation(), record);
    EXPECT_FALSE(SeparationState().built);
}

TEST_F(ColorTest, ADuotoneIsStoredAndMixesItsInks) {
    DuotoneRecord duotone{.inkCount = 2};
    duotone.inks[0] = {"YELLOW", RGBColorValue(250, 230, 60)};
    duotone.inks[1] = {"Sky", RGBColorValue(80, 190, 230)};
    duotone.inks[2].name = "not in use";
    const Bytes block =
        WriteToBlock([&](TWriteStream& stream) { WriteDuotoneRecord(stream, true, duotone); });
    EXPECT_EQ(std::ssize(block), DuotoneRecordSize(true));
    EXPECT_TRUE(SameDuotone(ReadDuotoneRecord(*MakeHandleReadStream(block), true), duotone));
    // A first word of 5 is refused as bad data although nothing follows it, so the check comes
    // before the rest is read.
    EXPECT_EQ(FailureOf([] { ReadDuotoneRecord(*MakeHandleReadStream(Words({{5}})), false); }), kErrBadData);
    // The result is 3 for "YELLOW" and 0 for "Sky", which is not the name of a process ink.
    EXPECT_EQ(std::pair(FindProcessInk(duotone, 0), FindProcessInk(duotone, 1)), std::pair(3, 0));

    // The table is computed anew on each call from the duotone as it is then, so the overprint set
    // below takes effect.
    const auto shown = [&](int gray) { return GetColorValueRGBBytes(ComputeDuotoneColors(duotone)[gray]); };
    EXPECT_EQ(shown(255), (ColorBytes{255, 255, 255}));
    EXPECT_GT(shown(0)[1], std::max(shown(0)[0], shown(0)[2]) + 30) << "green";
    // At gray 0 both inks print in full, and there the overprint colour replaces the mixed green.
    duotone.overprints[0] = RGBColorValue(120, 60, 60);
    EXPECT_LE(LargestDifference(shown(0), ColorBytes{120, 60, 60}), 2);
}

}  // namespace
}  // namespace kv
