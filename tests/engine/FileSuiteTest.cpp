#include "engine/suites/FileSuite.h"

#include <gtest/gtest.h>

#include <map>

#include "support/TileStore.h"

namespace kv {
namespace {

Bytes NoiseOfLevels(int count, int levels, unsigned seed) {
    Bytes bytes = RandomBytes(count, seed);
    for (uint8_t& byte : bytes) byte %= levels;
    return bytes;
}

Bytes Packed(const Bytes& row) {
    const ConstBlock block = PackedBlock(row.data(), {1, int(row.size())});
    Bytes packed(PackedRowLimit(row.size()));
    uint8_t* end = packed.data();
    FileSuite::PackRow(block, &end);
    int size = 0;
    FileSuite::PackedRowSize(block, &size);
    EXPECT_EQ(size, end - packed.data());
    packed.resize(size);
    return packed;
}

TEST(FileSuite, PacksRows) {
    EXPECT_EQ(Packed({1, 1, 1, 1}), (Bytes{253, 1}));
    EXPECT_EQ(Packed({1, 2, 2}), (Bytes{0, 1, 255, 2}));
    EXPECT_EQ(Packed({1, 1, 2, 3, 3, 3}), (Bytes{2, 1, 1, 2, 254, 3}));
    EXPECT_EQ(Packed({1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 1, 2}), (Bytes{7, 1, 2, 3, 4, 5, 6, 7, 8, 254, 9, 1, 1, 2}));
    EXPECT_EQ(Packed(Bytes(200, 6)), (Bytes{129, 6, 185, 6}));
    for (const int levels : {2, 5, 256}) {
        const Bytes row = NoiseOfLevels(5000, levels, 1);
        Bytes unpacked(row.size());
        EXPECT_TRUE(FileSuite::UnpackRunsBounded(Packed(row), unpacked));
        EXPECT_EQ(unpacked, row);
    }
}

TEST(FileSuite, RefusesPacketsThatOverrun) {
    Bytes row(3);
    for (const Bytes& packed : {Bytes{5, 1, 2}, Bytes{2, 1, 2}, Bytes{253, 1}, Bytes{255, 1}, Bytes{254}, Bytes{128}}) {
        const ByteSpan input = packed;
        EXPECT_FALSE(FileSuite::UnpackRows(&input, PackedBlock(row.data(), {1, 3})));
    }
    EXPECT_TRUE(FileSuite::UnpackRunsBounded(Bytes{128, 254, 4}, row));
}

struct Codes {
    void Add(int code, int width = 9) {
        for (int bit = width - 1; bit >= 0; --bit, ++count) {
            bytes.resize(count / 8 + 1);
            SetBit(bytes.data(), count, code >> bit & 1);
        }
    }
    Bytes bytes;
    int count = 0;
};

Bytes PlainLZW(const Bytes& source) {
    Codes codes;
    std::map<std::pair<int, int>, int> strings;
    const auto width = [&](int ahead = 0) { return std::bit_width(258 + strings.size() + ahead); };
    codes.Add(256);
    int prefix = -1;
    for (const int byte : source) {
        if (const auto found = strings.find({prefix, byte}); found != strings.end()) {
            prefix = found->second;
            continue;
        }
        if (prefix >= 0) {
            codes.Add(prefix, width());
            if (const int next = 258 + strings.size(); next < 4093) {
                strings[{prefix, byte}] = next;
            } else {
                codes.Add(256, 12);
                strings.clear();
            }
        }
        prefix = byte;
    }
    if (prefix >= 0) codes.Add(prefix, width());
    codes.Add(257, width(1));
    return codes.bytes;
}

TEST(FileSuite, LZWMatchesAPlainCoderAndDecodesToItsEndCode) {
    std::vector<Bytes> sources{{}, {65}, Bytes(70000, 3), NoiseOfLevels(90000, 2, 1), NoiseOfLevels(30000, 9, 1), RandomBytes(20000, 1)};
    // Strips that end just where the codes widen.
    for (const int codes : {254, 766})
        for (int length = codes - 2; length < codes + 12; ++length) sources.push_back(RandomBytes(length, 2));
    for (const Bytes& source : sources) {
        Bytes coded(LZWEncodedLimit(source.size()));
        coded.resize(FileSuite::LZWEncode(source, coded.data()));
        ASSERT_EQ(coded, PlainLZW(source)) << source.size();
        for (const size_t room : {source.size() / 2, source.size(), source.size() + 40}) {
            Bytes decoded(room, 0xEE);
            Bytes expected = source;
            expected.resize(room);
            EXPECT_EQ(FileSuite::LZWDecode(coded, decoded), int64_t(std::min(room, source.size())));
            EXPECT_EQ(decoded, expected);
        }
    }
}

TEST(FileSuite, LZWRefusesDamage) {
    Bytes decoded(3000);
    for (const std::vector<int>& damaged : {std::vector{256, 258, 257}, {256, 65, 259, 257}, {256, 65, 66}}) {
        Codes codes;
        for (const int code : damaged) codes.Add(code);
        EXPECT_FALSE(FileSuite::LZWDecode(codes.bytes, decoded));
    }
    const Bytes sound = PlainLZW(NoiseOfLevels(3000, 3, 1));
    for (size_t i = 0; i < sound.size(); ++i) {
        Bytes garbled = sound;
        garbled[i] ^= 1 << i % 8;
        EXPECT_LE(FileSuite::LZWDecode(garbled, decoded).value_or(0), 3000);
    }
}

TEST(FileSuite, DifferencesRowsAndBack) {
    for (const int samples : {1, 2, 3, 4, 5}) {
        const Bytes original = RandomBytes(2 * 77 * samples, 1);
        Bytes bytes = original;
        const Block block = PackedBlock(bytes.data(), {2, 77}, 8 * samples);
        FileSuite::DifferenceRows(block);
        for (int i = 0; i < std::ssize(bytes); ++i)
            ASSERT_EQ(bytes[i], uint8_t(original[i] - (i % block.rowBytes < samples ? 0 : original[i - samples])));
        FileSuite::UndifferenceRows(block);
        EXPECT_EQ(bytes, original);
    }
}

TEST(FileSuite, SmallSamples) {
    const Bytes source{0x5A, 0xC3};
    Bytes to(3);
    FileSuite::UnpackNibbles({source.data()}, {to.data(), 1, 3}, 0, 1, true);
    EXPECT_EQ(to, (Bytes{85, 170, 204}));
    FileSuite::UnpackBits({source.data()}, {to.data(), 1, 3}, 3, 4, true);
    EXPECT_EQ(to, (Bytes{255, 0, 0}));
    FileSuite::UnpackBitPairs({source.data()}, {to.data(), 1, 3}, 1, 3, false);
    EXPECT_EQ(to, (Bytes{1, 3, 3}));
    FileSuite::PackBitPairs(to.data(), to.data(), 3);
    EXPECT_EQ(to[0], 0x7C);
}

}  // namespace
}  // namespace kv
