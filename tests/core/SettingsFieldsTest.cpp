/*
 * Declares one record with seven kinds of settings and checks that this declaration alone drives
 * defaults, stored bytes, correction on reading and the lookup of limits. Both helpers set
 * little-endian order, so a block from one can be read by the other. One record serves the whole
 * test, so a read has to replace what the step before left.
 */
#include "framework/core/SettingsFields.h"

#include <gtest/gtest.h>

#include "framework/core/Module.h"

namespace kv {
namespace {

enum Shade { kLight = 1, kDark = 3 };

class CTestRecord : public CPrefsObject {
public:
    void DeclareSettings(SettingsFields& fields) override {
        fields.Boolean(flag, true);
        fields.Byte(small, 0, 9, 4);
        fields.Short(radius, 1, 250, 10);
        fields.Long(frequency, -5, 70000, 133);
        fields.Whole(size, 1, 30000, 360);
        // The last two arguments differ: kLight is the default, kDark replaces a stored number
        // that is not in the list.
        fields.Choice(shade, {kLight, kDark}, kLight, kDark);
        fields.String(name, 7, "none");
    }
    void SettingsRead() override { ++reads; }

    bool flag = false;
    int small = 0;
    int radius = 0;
    int frequency = 0;
    int size = 0;
    Shade shade = kDark;
    std::string name;
    int reads = 0;
};

Bytes Written(CTestRecord& record) {
    return WriteToBlock([&](TWriteStream& stream) {
        stream.SetByteOrder(ByteOrder::littleEndian);
        record.WriteSettings(stream);
    });
}

void ReadFrom(CTestRecord& record, const Bytes& bytes) {
    const Owned<TReadStream> stream = MakeHandleReadStream(bytes);
    stream->SetByteOrder(ByteOrder::littleEndian);
    record.ReadSettings(stream.get());
}

TEST(SettingsFields, OneDeclarationGivesDefaultsBytesClampingAndLimits) {
    CTestRecord record;
    record.ReadSettings(nullptr);
    EXPECT_EQ(record.reads, 1);
    EXPECT_EQ((std::tuple{record.flag, record.small, record.radius, record.frequency, record.size,
                          record.shade, record.name}),
              (std::tuple{true, 4, 10, 133, 360, kLight, std::string("none")}));
    const Bytes defaults = Written(record);
    // A Whole keeps its number in the upper two of four bytes, so 360 (0x0168) becomes 0, 0, 0x68,
    // 1. The string is a count and seven bytes, padded with zeros.
    EXPECT_EQ(defaults,
              (Bytes{1, 4, 10, 0, 133, 0, 0, 0, 0, 0, 0x68, 1, 1, 0, 4, 'n', 'o', 'n', 'e', 0, 0, 0}));

    // Out of range, and a choice that is none of them.
    const Bytes wild{0,    200, 0xFF, 0xFF, 0x80, 0x38, 1,   0, 0, 0, 0xFF,
                     0x7F, 2,   0,    3,    'a',  'b',  'c', 0, 0, 0, 0};
    // The block holds radius -1, frequency 80000 and size 32767, and each goes to its nearer
    // limit. A Short is signed: as 65535 the radius would end at 250.
    ReadFrom(record, wild);
    EXPECT_EQ((std::tuple{record.flag, record.small, record.radius, record.frequency, record.size,
                          record.shade, record.name}),
              (std::tuple{false, 9, 1, 70000, 30000, kDark, std::string("abc")}));
    ReadFrom(record, defaults);
    EXPECT_EQ(Written(record), defaults);

    const std::optional<SettingLimits> limits = FindSettingLimits(record, &record.radius);
    ASSERT_TRUE(limits);
    EXPECT_EQ((std::pair{limits->minimum, limits->maximum}), (std::pair<int64_t, int64_t>{1, 250}));
    EXPECT_EQ(FindSettingLimits(record, &record.size)->maximum, 30000);
    EXPECT_FALSE(FindSettingLimits(record, &record.flag));
}

}  // namespace
}  // namespace kv
