/*
 * Reads and writes a TIFF's header and the directory of one image. The reader's constructor notes
 * where each field's value lies; the getters that return values then move the shared stream to
 * fetch them, so callers can't count on its position afterwards. The writer puts down a header
 * with a blank directory offset, the caller adds pixels and sets fields, and Finish writes the
 * directory and goes back to fill in the blank. Offsets count from the stream's position at
 * construction, so the file may lie inside a longer stream.
 */
#include "formats/tiff/Directory.h"

#include <algorithm>
#include <limits>

namespace kv::tiff {
namespace {

constexpr int kLittleEndianMark = 0x4949;  // "II"
constexpr int kBigEndianMark = 0x4D4D;     // "MM"
constexpr int kVersion = 42;
constexpr int kBigTIFFVersion = 43;
constexpr int kValueBytes = 4;  // that fit into a field itself

// Of one number; 0 for the types that no field of ours has.
int NumberSize(int type) {
    switch (type) {
        case kByte:
        case kUndefined: return 1;
        case kShort: return 2;
        case kLong:
        case kRational: return 4;
        default: return 0;
    }
}

}  // namespace

DirectoryReader::DirectoryReader(TReadStream& stream) : stream(stream), start(stream.GetPosition()) {
    // Both bytes of a mark are equal, so it reads alike in either byte order. The version after it
    // does not, so the order must be set first.
    const int mark = stream.ReadUShort();
    if (mark != kLittleEndianMark && mark != kBigEndianMark) RaiseFailure(kErrBadData);
    order = mark == kLittleEndianMark ? ByteOrder::littleEndian : ByteOrder::bigEndian;
    stream.SetByteOrder(order);
    const int version = stream.ReadUShort();
    if (version != kVersion) RaiseFailure(version == kBigTIFFVersion ? kErrBigTIFF : kErrBadData);

    const int64_t offset = stream.ReadULong();
    if (offset < kHeaderBytes) RaiseFailure(kErrBadData);
    stream.SetPosition(start + offset);
    for (int left = stream.ReadUShort(); left > 0; --left) {
        const int tag = stream.ReadUShort();
        // Braces evaluate from left to right, so the position is taken after type and count and
        // points at the value. Of two fields with the same tag, emplace keeps the first.
        fields.emplace(tag, Field{stream.ReadUShort(), stream.ReadULong(), stream.GetPosition()});
        stream.Skip(kValueBytes);
    }
    moreImages = stream.ReadULong() != 0;
}

void DirectoryReader::GoToValue(const Field& field, int64_t size) const {
    stream.SetPosition(field.place);
    // Two shorts, 4 bytes, lie in the field itself; three, 6 bytes, lie at an offset that the
    // field holds instead.
    if (size > kValueBytes) stream.SetPosition(start + stream.ReadULong());
    if (size > stream.BytesLeft()) RaiseFailure(kErrEndOfFile);
}

bool DirectoryReader::HasNumbers(Tag tag) const {
    return Has(tag) && NumberSize(fields.at(tag).type) != 0;
}

std::vector<uint32_t> DirectoryReader::Numbers(Tag tag) const {
    if (!Has(tag)) return {};
    const Field& field = fields.at(tag);
    const int size = NumberSize(field.type);
    if (size == 0) RaiseFailure(kErrBadData);
    const int64_t count = field.type == kRational ? 2 * field.count : field.count;
    // Raises if the values would run past the end, before a false count can size the vector.
    GoToValue(field, count * size);
    std::vector<uint32_t> numbers(count);
    for (uint32_t& number : numbers)
        number = size == 1 ? stream.ReadByte() : size == 2 ? stream.ReadUShort() : stream.ReadULong();
    return numbers;
}

int64_t DirectoryReader::Number(Tag tag, std::optional<int64_t> fallback) const {
    if (!Has(tag) && fallback) return *fallback;
    const std::vector<uint32_t> numbers = Numbers(tag);
    if (numbers.empty()) RaiseFailure(kErrBadData);
    // Samples of 8, 8, 8 give 8, while 8, 8, 4 raise.
    if (std::count(numbers.begin(), numbers.end(), numbers.front()) != std::ssize(numbers))
        RaiseFailure(tag == kBitsPerSample || tag == kSampleFormat ? kErrTIFFSamples : kErrBadData);
    return numbers.front();
}

Bytes DirectoryReader::Data(Tag tag) const {
    if (!Has(tag) || NumberSize(fields.at(tag).type) != 1) return {};
    const Field& field = fields.at(tag);
    GoToValue(field, field.count);
    return stream.ReadBlock(field.count);
}

DirectoryWriter::DirectoryWriter(TWriteStream& stream, ByteOrder order)
    : stream(stream), start(stream.GetPosition()) {
    stream.SetByteOrder(order);
    stream.WriteShort(order == ByteOrder::littleEndian ? kLittleEndianMark : kBigEndianMark);
    stream.WriteShort(kVersion);
    stream.WriteLong(0);
}

uint32_t DirectoryWriter::Offset() const {
    const int64_t offset = stream.GetPosition() - start;
    if (offset > std::numeric_limits<uint32_t>::max()) RaiseFailure(kErrTooLargeForTIFF);
    return uint32_t(offset);
}

void DirectoryWriter::WriteNumbers(const Field& field) {
    const int size = NumberSize(field.type);
    for (const uint32_t number : field.numbers)
        size == 1   ? stream.WriteByte(number)
        : size == 2 ? stream.WriteShort(number)
                    : stream.WriteLong(number);
}

void DirectoryWriter::AlignToWord() {
    stream.WriteZeros(Offset() % 2);
}

void DirectoryWriter::Finish() {
    const auto sizeOf = [](const Field& field) { return std::ssize(field.numbers) * NumberSize(field.type); };
    std::map<int, uint32_t> offsets;
    // Long values go first, since the directory needs their offsets. The map keeps the tags in
    // ascending order, as TIFF demands.
    for (const auto& [tag, field] : fields) {
        if (sizeOf(field) <= kValueBytes) continue;
        AlignToWord();
        offsets[tag] = Offset();
        WriteNumbers(field);
    }

    AlignToWord();
    const uint32_t directory = Offset();
    stream.WriteShort(int(fields.size()));
    for (const auto& [tag, field] : fields) {
        stream.WriteShort(tag);
        stream.WriteShort(field.type);
        stream.WriteLong(std::ssize(field.numbers) / (field.type == kRational ? 2 : 1));
        if (offsets.contains(tag)) {
            stream.WriteLong(offsets[tag]);
        } else {
            WriteNumbers(field);
            // A single short takes 2 bytes and gets 2 zeros, so that each field stays 12 bytes
            // long.
            stream.WriteZeros(kValueBytes - sizeOf(field));
        }
    }
    stream.WriteLong(0);  // no further image

    // Taken before the jump back to byte 4, so that the stream ends up behind the directory and
    // not in the header.
    const int64_t end = start + Offset();
    stream.SetPosition(start + kHeaderBytes - kValueBytes);
    stream.WriteLong(directory);
    stream.SetPosition(end);
}

}  // namespace kv::tiff
