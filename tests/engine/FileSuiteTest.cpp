/*
 * Checks the coding of file data: packed runs of bytes and words, LZW, row differences, and
 * samples smaller or larger than a byte. Most coders are run forth and back, and also against
 * exact bytes or a second, simpler coder written here, so that two matching mistakes cannot cancel
 * out. Decoders are also given damaged input, which they must refuse or at least decode without
 * passing the end of the output.
 */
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
    // PackRow moves end past what it wrote, and PackedRowSize must foretell the same length.
    FileSuite::PackRow(block, &end);
    int size = 0;
    FileSuite::PackedRowSize(block, &size);
    EXPECT_EQ(size, end - packed.data());
    packed.resize(size);
    return packed;
}

TEST(FileSuite, PacksRows) {
    // A control byte n below 128 announces n + 1 literal bytes, and one above 128 repeats the next
    // byte 257 - n times: 253 means four. In the third case the leading pair joins the literals
    // instead of forming a run.
    EXPECT_EQ(Packed({1, 1, 1, 1}), (Bytes{253, 1}));
    EXPECT_EQ(Packed({1, 2, 2}), (Bytes{0, 1, 255, 2}));
    EXPECT_EQ(Packed({1, 1, 2, 3, 3, 3}), (Bytes{2, 1, 1, 2, 254, 3}));
    EXPECT_EQ(Packed({1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 1, 2}),
              (Bytes{7, 1, 2, 3, 4, 5, 6, 7, 8, 254, 9, 1, 1, 2}));
    // A run holds at most 128 bytes, so 200 becomes 128 + 72.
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
    // For a row of 3 these fail in turn by literals cut short (twice), a run of 4, a run of 2 with
    // nothing after it, a run without its byte, and a 128, which yields nothing.
    for (const Bytes& packed :
         {Bytes{5, 1, 2}, Bytes{2, 1, 2}, Bytes{253, 1}, Bytes{255, 1}, Bytes{254}, Bytes{128}}) {
        const ByteSpan input = packed;
        EXPECT_FALSE(FileSuite::UnpackRows(&input, PackedBlock(row.data(), {1, 3})));
    }
    EXPECT_TRUE(FileSuite::UnpackRunsBounded(Bytes{128, 254, 4}, row));

    // No width, or no count, is nothing to unpack.
    Bytes bytes(8, 7);
    const Bytes literals{3, 1, 2, 3, 4};
    for (const int width : {0, -5}) {
        const ByteSpan input = literals;
        EXPECT_TRUE(FileSuite::UnpackRows(&input, {bytes.data() + 2, 1, width, 2}));
        ByteSpan words = literals;
        uint8_t* to = bytes.data() + 2;
        EXPECT_TRUE(FileSuite::UnpackWordRuns(words, to, width));
        EXPECT_EQ(to, bytes.data() + 2);
        EXPECT_EQ(bytes, Bytes(8, 7)) << width;
    }
}

struct Codes {
    // Codes are written with the high bit first and packed without gaps; count is the number of
    // bits so far.
    void Add(int code, int width = 9) {
        for (int bit = width - 1; bit >= 0; --bit, ++count) {
            bytes.resize(count / 8 + 1);
            SetBit(bytes.data(), count, code >> bit & 1);
        }
    }
    Bytes bytes;
    int count = 0;
};

// Strings are keyed by the code of their prefix and the next byte. Code 256 clears the table, 257
// ends the data, and new strings count from 258: the bytes 7, 7, 7 become 256, 7, 258, 257.
Bytes PlainLZW(const Bytes& source) {
    Codes codes;
    std::map<std::pair<int, int>, int> strings;
    // The width follows the next free number, so codes grow to 10 bits once 254 strings exist, as
    // 258 + 254 = 512.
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
            // The last string gets number 4092. After that the table is cleared, with a 12-bit
            // code, before numbers could need 13 bits.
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
    // The end code is as wide as if the last prefix had added one more string.
    codes.Add(257, width(1));
    return codes.bytes;
}

TEST(FileSuite, LZWMatchesAPlainCoderAndDecodesToItsEndCode) {
    std::vector<Bytes> sources{{},
                               {65},
                               Bytes(70000, 3),
                               NoiseOfLevels(90000, 2, 1),
                               NoiseOfLevels(30000, 9, 1),
                               RandomBytes(20000, 1)};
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
            // Growing fills with zeros, so room beyond the data must come back as 0, not 0xEE.
            expected.resize(room);
            EXPECT_EQ(FileSuite::LZWDecode(coded, decoded), int64_t(std::min(room, source.size())));
            EXPECT_EQ(decoded, expected);
        }
    }
}

TEST(FileSuite, LZWRefusesDamage) {
    Bytes decoded(3000);
    // In turn: a string used before any exists, a number one past the next free 258, and data that
    // stops without an end code.
    for (const std::vector<int>& damaged : {std::vector{256, 258, 257}, {256, 65, 259, 257}, {256, 65, 66}}) {
        Codes codes;
        for (const int code : damaged) codes.Add(code);
        EXPECT_FALSE(FileSuite::LZWDecode(codes.bytes, decoded));
    }
    const Bytes sound = PlainLZW(NoiseOfLevels(3000, 3, 1));
    for (size_t i = 0; i < sound.size(); ++i) {
        Bytes garbled = sound;
        garbled[i] ^= 1 << i % 8;
        // A flipped bit may still decode to something, so only the length is bounded.
        EXPECT_LE(FileSuite::LZWDecode(garbled, decoded).value_or(0), 3000);
    }
}

TEST(FileSuite, DifferencesRowsAndBack) {
    for (const int samples : {1, 2, 3, 4, 5}) {
        const Bytes original = RandomBytes(2 * 77 * samples, 1);
        Bytes bytes = original;
        const Block block = PackedBlock(bytes.data(), {2, 77}, 8 * samples);
        FileSuite::DifferenceRows(block);
        // Each sample loses its neighbour one pixel to the left, modulo 256; the first pixel of a
        // row is kept.
        for (int i = 0; i < std::ssize(bytes); ++i)
            ASSERT_EQ(bytes[i],
                      uint8_t(original[i] - (i % block.rowBytes < samples ? 0 : original[i - samples])));
        FileSuite::UndifferenceRows(block);
        EXPECT_EQ(bytes, original);
    }
}

TEST(FileSuite, BufferSizesPixelTestsAndPackings) {
    // A size of -1 leaves the choice to the second argument; given sizes are held between 1024 and
    // 32768.
    EXPECT_EQ(FileSuite::ChooseBufferSize(-1, 1 << 20), 32768 + 4096);
    EXPECT_EQ(FileSuite::ChooseBufferSize(-1, int64_t{1} << 30), 65536);
    EXPECT_EQ(FileSuite::ChooseBufferSize(100, 0), 1024);
    EXPECT_EQ(FileSuite::ChooseBufferSize(40000, 0), 32768);
    EXPECT_EQ(FileSuite::ChooseBufferSize(5000, 0), 5000);

    // Two rows of two pixels, and a gap of a pixel that must not count.
    Bytes pixels{0, 9, 9, 9, 255, 4, 4, 4, 7, 1, 2, 3, 0, 7, 7, 7, 255, 7, 7, 7, 9, 9, 9, 9};
    const ConstBlock block{pixels.data(), 2, 2, 12, 32};
    EXPECT_TRUE(FileSuite::AllPixelsGray(block));
    EXPECT_TRUE(FileSuite::AllFirstBytesBinary(block));
    EXPECT_TRUE(FileSuite::AnyFirstByteSet(block));
    // The gaps still begin with 7 and 9, so a test that read them would answer true.
    pixels[0] = pixels[4] = pixels[16] = 0;
    EXPECT_FALSE(FileSuite::AnyFirstByteSet(block));
    pixels[14] = 8;
    pixels[0] = 1;
    EXPECT_FALSE(FileSuite::AllPixelsGray(block));
    EXPECT_FALSE(FileSuite::AllFirstBytesBinary(block));

    const Bytes packed{0x5A, 0xC3};
    Bytes to(5);
    // The last argument is the first sample to take: nibble 1 of 5, 10, 12, 3 is 10.
    FileSuite::ExpandNibbles(packed.data(), to.data(), 3, 1);
    EXPECT_EQ(Bytes(to.begin(), to.begin() + 3), (Bytes{10, 12, 3}));
    FileSuite::ExpandBitPairs(packed.data(), to.data(), 5, 2);
    EXPECT_EQ(to, (Bytes{2, 2, 3, 0, 0}));
    Bytes nibbles(2);
    FileSuite::PackNibbles(Bytes{0x15, 0xF2, 0x07}.data(), nibbles.data(), 3);
    EXPECT_EQ(nibbles, (Bytes{0x52, 0x70}));

    // Five bits widen by repeating their top bits below: 20 becomes 20 * 8 + 20 / 4 = 165.
    const std::vector<uint16_t> words{0x7FFF, 0x0000, 0x5294, 0x0421};
    Bytes first(4), second(4), third(4);
    FileSuite::Split555(words.data(), {first.data(), second.data(), third.data()}, 4);
    EXPECT_EQ(first, (Bytes{255, 0, 165, 8}));
    EXPECT_EQ(second, (Bytes{255, 0, 165, 8}));
    EXPECT_EQ(third, (Bytes{255, 0, 165, 8}));
    std::vector<uint16_t> back(4);
    FileSuite::Pack555({first.data(), second.data(), third.data()}, back.data(), 4);
    EXPECT_EQ(back, words);

    // Runs of 2-byte units: three equal units repeat, the rest stays literal.
    const Bytes units{1, 2, 1, 2, 1, 2, 3, 4, 5, 6};
    Bytes coded(16);
    const uint8_t* from = units.data();
    uint8_t* end = coded.data();
    FileSuite::PackWordRuns(from, end, 5);
    EXPECT_EQ(Bytes(coded.data(), end), (Bytes{0xFE, 1, 2, 1, 3, 4, 5, 6}));
    EXPECT_EQ(from, units.data() + 10);
    ByteSpan input(coded.data(), end);
    Bytes decoded(10);
    uint8_t* out = decoded.data();
    EXPECT_TRUE(FileSuite::UnpackWordRuns(input, out, 5));
    EXPECT_EQ(decoded, units);
    ByteSpan overlong(coded.data(), end);
    out = decoded.data();
    // The first run alone holds three units, more than the two asked for.
    EXPECT_FALSE(FileSuite::UnpackWordRuns(overlong, out, 2));

    Bytes accumulator{1, 2, 200, 9}, plane{1, 0, 1, 5};
    FileSuite::ShiftInPlane({plane.data(), 2, 1, 2}, {accumulator.data(), 2, 1, 2});
    // Each byte doubles, adds the plane's and drops the overflow: 2 * 200 + 1 = 401 leaves 145.
    // Bytes 2 and 9 lie between rows.
    EXPECT_EQ(accumulator, (Bytes{3, 2, 145, 9}));
    Bytes samples{0, 1, 200, 3, 127};
    FileSuite::ToggleSampleSign(samples.data(), 2, 3);
    EXPECT_EQ(samples, (Bytes{128, 1, 72, 3, 255}));
    EXPECT_FALSE(FileSuite::ReadImageHook({}));
}

TEST(FileSuite, SmallSamples) {
    const Bytes source{0x5A, 0xC3};
    Bytes to(3);
    // The numbers are the first sample and the step; true stretches to the full range, so 5
    // becomes 5 * 17 = 85.
    FileSuite::UnpackNibbles({source.data()}, {to.data(), 1, 3}, 0, 1, true);
    EXPECT_EQ(to, (Bytes{85, 170, 204}));
    FileSuite::UnpackBits({source.data()}, {to.data(), 1, 3}, 3, 4, true);
    EXPECT_EQ(to, (Bytes{255, 0, 0}));
    // Pairs 1, 4 and 7 are taken, unstretched.
    FileSuite::UnpackBitPairs({source.data()}, {to.data(), 1, 3}, 1, 3, false);
    EXPECT_EQ(to, (Bytes{1, 3, 3}));
    FileSuite::PackBitPairs(to.data(), to.data(), 3);
    EXPECT_EQ(to[0], 0x7C);
}

}  // namespace
}  // namespace kv
