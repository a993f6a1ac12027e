// The header of a TIFF file and the fields of one image.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "framework/core/Streams.h"

namespace kv::tiff {

enum Tag : int {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kFillOrder = 266,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPlanarConfiguration = 284,
    kResolutionUnit = 296,
    kPredictor = 317,
    kColorMap = 320,
    kTileWidth = 322,
    kTileLength = 323,
    kTileOffsets = 324,
    kTileByteCounts = 325,
    kInkSet = 332,
    kDotRange = 336,
    kExtraSamples = 338,
    kSampleFormat = 339,
    kImageResources = 65412,  // ours, from the range that is free for all
};

// Another program may use the number of our tag, so its data starts with this.
constexpr FourCC kImageResourcesMark = "KVIR"_cc;

enum FieldType : int { kByte = 1, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7 };

enum Compression : int { kPlain = 1, kModifiedHuffman = 2, kLZW = 5, kPackBits = 32773 };
enum Predictor : int { kNoPredictor = 1, kHorizontalDifferences = 2 };
enum Planar : int { kChunky = 1, kSeparatePlanes = 2 };
enum Unit : int { kNoUnit = 1, kInch = 2, kCentimetre = 3 };

enum Photometric : int {
    kWhiteIsZero = 0,
    kBlackIsZero = 1,
    kRGB = 2,
    kPalette = 3,
    kSeparated = 5,
    kCIELab = 8,
    kICCLab = 9,  // a and b are not signed
};

constexpr int kHeaderBytes = 8;

// Reads the first image's fields, and their values when they are asked for.
class DirectoryReader {
public:
    // The file starts at the stream's position. The stream is switched to its byte order.
    explicit DirectoryReader(TReadStream& stream);

    ByteOrder Order() const { return order; }
    int64_t FileStart() const { return start; }
    bool HasMoreImages() const { return moreImages; }

    bool Has(Tag tag) const { return fields.contains(tag); }
    // The field is there, in a type whose numbers this reader takes.
    bool HasNumbers(Tag tag) const;
    // Empty for a missing field. A rational is two numbers.
    std::vector<uint32_t> Numbers(Tag tag) const;
    // The value that all of the field's numbers have. Without a fallback the field must be there.
    int64_t Number(Tag tag, std::optional<int64_t> fallback = {}) const;
    // Empty for a field that is missing or of another type.
    Bytes Data(Tag tag) const;

private:
    struct Field {
        int type = 0;
        int64_t count = 0;
        int64_t place = 0;  // of the four bytes that hold the value or its offset
    };

    void GoToValue(const Field& field, int64_t size) const;

    TReadStream& stream;
    int64_t start;
    ByteOrder order = ByteOrder::bigEndian;
    std::map<int, Field> fields;
    bool moreImages = false;
};

// Collects fields in any order, and writes them after the pixels.
class DirectoryWriter {
public:
    // Writes the header at the stream's position, and switches the stream to the byte order.
    DirectoryWriter(TWriteStream& stream, ByteOrder order);

    // The stream's position, as an offset in the file. Raises when the file has grown too long for that.
    uint32_t Offset() const;

    void Set(Tag tag, FieldType type, std::vector<uint32_t> numbers) {
        fields[tag] = {type, std::move(numbers)};
    }
    void Finish();

private:
    struct Field {
        FieldType type = kShort;
        std::vector<uint32_t> numbers;
    };

    void WriteNumbers(const Field& field);
    void AlignToWord();

    TWriteStream& stream;
    int64_t start;
    std::map<int, Field> fields;
};

}  // namespace kv::tiff
