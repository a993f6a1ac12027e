// The stored forms of the preferences and of the gamma settings.
#include <gtest/gtest.h>

#include "dialogs/UGamma.h"
#include "dialogs/UPreferences.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

GeneralPreferences ReadPreferences(const Bytes& bytes) {
    const Owned<TReadStream> stream = MakeHandleReadStream(bytes);
    // The order has to be set before anything is read, and to match the one the record was written
    // in.
    stream->SetByteOrder(ByteOrder::littleEndian);
    return ReadGeneralPreferences(*stream);
}

TEST(Preferences, AreStoredAtFixedOffsetsAndCheckedWhenRead) {
    GeneralPreferences record;
    record.beepWhenDone = true;
    record.rulerUnits = kRulerPicas;
    record.secondaryScratch = "/mnt/fast";
    Bytes bytes = WriteToBlock([&](TWriteStream& stream) {
        stream.SetByteOrder(ByteOrder::littleEndian);
        WriteGeneralPreferences(stream, record);
    });
    ASSERT_EQ(bytes.size(), 546u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 33),
              (Bytes{2, 0, 2, 0, 0,    0, 0, 1, 0, 0,    1,    1, 1, 1, 1, 1, 4,
                     0, 0, 1, 0, 0x80, 2, 0, 4, 0, 0xAA, 0x2A, 0, 0, 4, 0, 0}));
    // 9 is the number of characters in "/mnt/fast".
    EXPECT_EQ(bytes[289], 9);
    EXPECT_EQ(ReadPreferences(bytes), record);

    // 0x99 at these offsets must not reach the record: what is read still equals the one written.
    for (const int offset : {0, 2, 4, 23, 24, 29, 30}) bytes[offset] = 0x99;
    EXPECT_EQ(ReadPreferences(bytes), record);
}

TEST(Gamma, SliderPositionsStandForFactors) {
    // The expected figures fit a base of 2.2: half of it is 1.1, 2.2 x 1.5 x 2 is 6.6, and 2.5 /
    // 2.2 is 1.136, which rounds to a balance of 14.
    EXPECT_FLOAT_EQ(GammaAtPositions(-100, 0), 1.1f);
    EXPECT_FLOAT_EQ(GammaAtPositions(50, 100), 6.6f);
    EXPECT_EQ(BalanceOfGamma(2.5f, 0), 14);
    // Rounding must not shift a slider by even one position when its gamma is turned back into a
    // balance.
    for (int balance = -100; balance <= 100; ++balance)
        EXPECT_EQ(BalanceOfGamma(GammaAtPositions(30, balance), 30), balance);
}

TEST(Gamma, AShortOrForeignFileIsRefused) {
    CalibrationDialogRecord record;
    record.gray = -20;
    record.guns.blackPoint = {1, 2, 3};
    const Bytes bytes = WriteToBlock([&](TWriteStream& stream) { WriteGammaSettings(stream, record); });
    const auto read = [](const Bytes& file) { return ReadGammaSettings(*MakeHandleReadStream(file)); };
    ASSERT_EQ(bytes.size(), 794u);
    EXPECT_EQ(read(bytes).gray, -20);
    EXPECT_EQ(read(bytes).guns.blackPoint, record.guns.blackPoint);

    // One file is a byte short, and the other two have the right length with foreign contents, so
    // checking the length alone would not pass.
    for (const Bytes& bad : {Bytes(bytes.begin(), bytes.end() - 1), Bytes(794, 0), Bytes(794, 0xFF)})
        EXPECT_EQ(CatchFailure([&] { read(bad); })->code, kErrBadData);
}

}  // namespace
}  // namespace kv
