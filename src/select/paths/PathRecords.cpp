/*
 * Turns a path into fixed-size records and back, with knots held as fractions of a frame's sides.
 * RecordWriter appends records and RecordReader walks them, both converting points through the
 * Scale of their current frame. The stream is a fill rule, then for each non-empty subpath a
 * length record and its knots. The clipboard form puts a frame record before these, which has to
 * be read first because no knot can be placed without it.
 */
#include "select/paths/PathRecords.h"

#include <array>

#include "engine/geometry/SubPixel.h"

namespace kv {
namespace {

enum Selector : int {
    kClosedLength = 0,
    kClosedLinked = 1,
    kClosedUnlinked = 2,
    kOpenLength = 3,
    kOpenLinked = 4,
    kOpenUnlinked = 5,
    kFillRule = 6,
    kFrame = 7,
};

// Frames come from files, so nothing about their sides can be taken for granted.
struct Scale {
    int height = 1;
    int width = 1;
    int64_t top = 0;  // in 1/32 pixel
    int64_t left = 0;

    explicit Scale(const VRect& frame)
        : height(Side(frame.top, frame.bottom)),
          width(Side(frame.left, frame.right)),
          top(int64_t{frame.top} * kSubPixelsPerPixel),
          left(int64_t{frame.left} * kSubPixelsPerPixel) {}

    // At least 1, so an empty or reversed frame cannot cause a division by zero; subtracted in 64
    // bits, so extreme edges cannot overflow.
    static int Side(int low, int high) { return int(std::clamp<int64_t>(int64_t{high} - low, 1, INT32_MAX)); }
    // Stores the distance from the origin as a fraction of the side, with 24 fractional bits. With
    // the origin at 0, pixel 50 of a side of 100 is 1600 subpixels; times 8 gives 12800, and
    // FIXDIV by 100 gives 0x800000, one half. Distances beyond 32 bits are held at the limit.
    static Fixed Encode(int coordinate, int64_t origin, int extent) {
        const int64_t scaled = (coordinate - origin) * 8;
        return FIXDIV(Fixed(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX)), extent);
    }
    // A knot far outside any image is held well inside the range of int, so that neither the boxes that
    // are grown around knots nor the finer grid that a fill samples on (up to 11 times a pixel) overflow.
    static int Decode(Fixed value, int64_t origin, int extent) {
        constexpr int64_t kFarthest = INT32_MAX / 32;
        // Adding 4 before the shift rounds to the nearest subpixel: 0x800000 on a side of 100
        // gives 12800, and 12804 >> 3 is 1600 again.
        return int(
            std::clamp<int64_t>(((int64_t{FIXMUL(value, extent)} + 4) >> 3) + origin, -kFarthest, kFarthest));
    }
    std::array<Fixed, 2> Write(VPoint p) const {
        return {Encode(p.v, top, height), Encode(p.h, left, width)};
    }
    VPoint Read(Fixed v, Fixed h) const { return {Decode(v, top, height), Decode(h, left, width)}; }
};

class RecordWriter {
public:
    explicit RecordWriter(const VRect& frame) : scale(frame) {}

    // The payload is zero-filled to 24 bytes, which with the selector makes 26 whatever the record
    // carries. A negative shortValue means that there is none, and the longs then start right
    // after the selector.
    void Record(int selector, std::span<const int32_t> longs, int shortValue = -1) {
        PutShort(selector);
        const size_t start = bytes.size();
        if (shortValue >= 0) PutShort(shortValue);
        for (const int32_t value : longs) PutLong(value);
        bytes.resize(start + 24, 0);
    }
    void Frame(const ClipboardFrame& frame) {
        const int32_t values[] = {frame.frame.top,   frame.frame.left, frame.frame.bottom,
                                  frame.frame.right, frame.resolution, 0};
        Record(kFrame, values);
        scale = Scale(frame.frame);
    }
    void Path(const TPath& path) {
        Record(kFillRule, {}, path.WindingFill() ? 1 : 0);
        for (const TSubPath* subPath : path.NonEmptySubPaths()) {
            const int base = subPath->closed ? kClosedLength : kOpenLength;
            Record(base, {}, subPath->Count());
            for (const Knot& knot : subPath->Knots()) {
                const auto before = scale.Write(knot.before), anchor = scale.Write(knot.anchor),
                           after = scale.Write(knot.after);
                const int32_t values[] = {before[0], before[1], anchor[0], anchor[1], after[0], after[1]};
                // Gives 1 or 2 in a closed subpath, and 4 or 5 in an open one.
                Record(base + (knot.Has(kKnotLinked) ? 1 : 2), values);
            }
        }
    }

    Bytes bytes;

private:
    void PutShort(int value) {
        bytes.push_back(uint8_t(value >> 8));
        bytes.push_back(uint8_t(value));
    }
    void PutLong(int32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
    }

    Scale scale;
};

class RecordReader {
public:
    RecordReader(ByteSpan records, const VRect& frame) : records(records), scale(frame) {}

    // The selector of the next record, skipping those of no known kind; -1 at the end.
    int Peek() {
        // The selector stays pending until Consume, so repeated calls do not move on. A tail
        // shorter than a record ends the reading.
        while (pending < 0 && position + kPathRecordSize <= records.size()) {
            const int selector = int16_t(GetShort(position));
            if (selector >= kClosedLength && selector <= kFrame) {
                pending = selector;
            } else {
                position += kPathRecordSize;
            }
        }
        return pending;
    }
    // Needs a Peek that answered a selector, as do Short, Long and Point: Peek is what checks that
    // a whole record is there. Their offsets count from the selector, so the payload starts at 2.
    void Consume() {
        pending = -1;
        position += kPathRecordSize;
    }
    int16_t Short(int offset) const { return int16_t(GetShort(position + size_t(offset))); }
    int32_t Long(int offset) const {
        const size_t at = position + size_t(offset);
        return int32_t(uint32_t(GetShort(at)) << 16 | GetShort(at + 2));
    }
    VPoint Point(int offset) const { return scale.Read(Long(offset), Long(offset + 4)); }
    void SetFrame(const VRect& frame) { scale = Scale(frame); }

private:
    uint16_t GetShort(size_t at) const { return uint16_t(records[at] << 8 | records[at + 1]); }

    ByteSpan records;
    size_t position = 0;
    int pending = -1;
    Scale scale;
};

bool IsKnotRecord(int selector) {
    return selector == kClosedLinked || selector == kClosedUnlinked || selector == kOpenLinked ||
           selector == kOpenUnlinked;
}

// Takes knots until a record of another kind, accepting closed and open kinds alike; the length
// record alone decides whether the subpath is closed.
void ReadSubPathKnots(RecordReader& reader, TSubPath& subPath) {
    while (IsKnotRecord(reader.Peek())) {
        const bool linked = reader.Peek() == kClosedLinked || reader.Peek() == kOpenLinked;
        subPath.AppendKnot(MakeKnot(reader.Point(2), reader.Point(10), reader.Point(18),
                                    linked ? uint16_t(kKnotShown | kKnotLinked) : uint16_t(kKnotShown)));
        reader.Consume();
    }
}

void ReadRecords(RecordReader& reader, TPath& path) {
    bool winding = false;
    if (reader.Peek() == kFillRule) {
        winding = reader.Short(2) != 0;
        reader.Consume();
    }
    path.SetFillRule(winding ? FillRule::winding : FillRule::evenOdd);
    std::vector<TSubPath*> added;
    try {
        while (reader.Peek() == kClosedLength || reader.Peek() == kOpenLength) {
            const bool closed = reader.Peek() == kClosedLength;
            const int count = reader.Short(2);
            reader.Consume();
            Owned<TSubPath> subPath = New<TSubPath>(closed);
            TSubPath& filled = *subPath;
            // The path owns the subpath before its knots are read, so after a failure the partly
            // filled one has to be taken out with the rest.
            path.InsertSubPath(std::move(subPath));
            added.push_back(&filled);
            // The count only sizes the reserve; the knot records that follow decide how many knots
            // there are.
            filled.Reserve(count);
            ReadSubPathKnots(reader, filled);
        }
    } catch (...) {
        std::vector<int> places;
        path.UnlinkSubPaths(added, places);
        throw;
    }
}

}  // namespace

// One record for the fill rule, then one for each length and knot: a single subpath of four knots
// makes 6 records, or 156 bytes. The clipboard's frame record is not counted.
int64_t PathRecordsSize(const TPath& path) {
    int64_t size = kPathRecordSize;
    for (const TSubPath* subPath : path.NonEmptySubPaths()) size += kPathRecordSize * (subPath->Count() + 1);
    return size;
}

Bytes WritePathRecords(const TPath& path, const VRect& frame) {
    RecordWriter writer(frame);
    writer.bytes.reserve(size_t(PathRecordsSize(path)));
    writer.Path(path);
    // A member of a local is not moved on return by itself; without the move the bytes would be
    // copied.
    return std::move(writer.bytes);
}

void ReadPathRecords(ByteSpan records, const VRect& frame, TPath& path) {
    RecordReader reader(records, frame);
    ReadRecords(reader, path);
}

Bytes WriteClipboardPathRecords(const TPath& path, const ClipboardFrame& frame) {
    RecordWriter writer(frame.frame);
    writer.bytes.reserve(size_t(PathRecordsSize(path) + kPathRecordSize));
    writer.Frame(frame);
    writer.Path(path);
    return std::move(writer.bytes);
}

std::optional<ClipboardFrame> ReadClipboardPathRecords(ByteSpan records, TPath& path) {
    // The empty frame only serves until SetFrame, so no point may be read before that. Both early
    // returns leave the path untouched.
    RecordReader reader(records, {});
    if (reader.Peek() != kFrame) return std::nullopt;
    const ClipboardFrame frame{{reader.Long(2), reader.Long(6), reader.Long(10), reader.Long(14)},
                               reader.Long(18)};
    // Every coordinate is divided by the frame's sides, and sizes by the resolution.
    if (frame.resolution <= 0 || frame.frame.IsEmpty()) return std::nullopt;
    reader.Consume();
    reader.SetFrame(frame.frame);
    ReadRecords(reader, path);
    return frame;
}

}  // namespace kv
