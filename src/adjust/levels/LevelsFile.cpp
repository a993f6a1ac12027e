// The version and the count are big-endian, and the records little-endian.
#include "adjust/levels/Levels.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

constexpr int kOldVersion = 1;
constexpr int kVersion = 2;
constexpr int kMaxOldRecords = 5;

void ReadOldRecords(TReadStream& stream, LevelsSet& records) {
    // The count has to be read before the byte order changes, and checked before it sets the
    // length of the span.
    const int count = stream.ReadShort();
    if (count < 1 || count > kMaxOldRecords) RaiseFailure(kErrBadData);
    stream.SetByteOrder(ByteOrder::littleEndian);
    for (LevelsRecord& record : std::span(records).first(count)) {
        // An old record takes eight words, of which the second and the last two are read but not
        // used.
        std::array<int16_t, 8> words{};
        stream.ReadShorts(words);
        record = {words[0], words[2], words[3], words[4], words[5]};
    }
}

void ReadRecords(TReadStream& stream, LevelsSet& records) {
    stream.SetByteOrder(ByteOrder::littleEndian);
    // Values in braces are evaluated from left to right, so the reads follow the order of the
    // file.
    for (LevelsRecord& record : records)
        record = {stream.ReadShort(), stream.ReadShort(), stream.ReadShort(), stream.ReadShort(),
                  stream.ReadShort()};
}

}  // namespace

LevelsSet ReadLevelsFile(TReadStream& stream, std::optional<int> singleTone) {
    LevelsSet records;
    switch (stream.ReadShort()) {
        case kOldVersion: ReadOldRecords(stream, records); break;
        case kVersion: ReadRecords(stream, records); break;
        default: RaiseFailure(kErrBadData);
    }
    // Records that an old file lacks are still the identity and pass.
    for (const LevelsRecord& record : records) FailOnError(CheckLevelsRecord(record));
    // A master that is the identity moves nothing, so the tone then keeps the record the file
    // holds for it.
    if (singleTone && records[kMasterTone] != LevelsRecord{})
        records[*singleTone] = std::exchange(records[kMasterTone], {});
    return records;
}

void WriteLevelsFile(TWriteStream& stream, LevelsSet records, std::optional<int> singleTone) {
    // The tone's own place is left as the identity, and ReadLevelsFile moves the record back.
    if (singleTone) records[kMasterTone] = std::exchange(records[*singleTone], {});
    stream.WriteShort(kVersion);
    stream.SetByteOrder(ByteOrder::littleEndian);
    for (const LevelsRecord& record : records)
        for (const int value :
             {record.inputBlack, record.inputWhite, record.outputBlack, record.outputWhite, record.gamma})
            stream.WriteShort(value);
}

}  // namespace kv
