// Brings the strips or tiles of a TIFF image into a document's planes, on the workers.
#pragma once

#include "engine/ForkJoin.h"
#include "formats/tiff/Samples.h"

namespace kv {
class TImageDocument;
}

namespace kv::tiff {

// Strips are read as tiles of the image's width; both are called segments here.
class PixelReader {
public:
    // The document has its description. Makes sure that the file holds enough for an image of that size.
    PixelReader(const DirectoryReader& directory, TReadStream& stream, const TImageDocument& document,
                Photometric photometric);

    // Of a whole segment.
    const StripCoding& Coding() const { return coding; }
    // The document has its planes.
    void Read() const;

private:
    struct Segment {
        Rect area;      // what it holds of the image
        int plane = 0;  // the channel of its first sample
        int64_t offset = 0;
        int64_t size = 0;
    };

    void ReadCoding(const DirectoryReader& directory);
    void ListSegments(const DirectoryReader& directory);
    int64_t UnpackedSize(const Segment& segment) const;

    void ForEachSegmentIn(const Rect& band, const std::function<void(const Segment&)>& visit) const;
    void ReadPlainBand(AreaJob& job) const;
    void ReadPackedBand(AreaJob& job) const;
    void ReadLargeSegment(const Segment& segment) const;

    void Fetch(int64_t offset, std::span<uint8_t> bytes) const;
    Block Unpack(const Segment& segment, uint8_t* packed, uint8_t* unpacked) const;
    void StoreRows(AreaJob& job, const Rect& area, int plane, Block rows) const;

    TReadStream& stream;
    const TImageDocument& document;
    const Photometric photometric;
    StripCoding coding;
    bool tiled = false;
    bool lowBitFirst = false;
    int planeCount = 1;
    Point grid;                     // segments down and across
    std::vector<Segment> segments;  // plane by plane, row by row
    int64_t largestSize = 0;
    std::vector<LevelFlipper> flippers;  // by plane
};

}  // namespace kv::tiff
