/*
 * Keeps the shared list of tips, finds tips in it by id, and carries lists to and from streams. A
 * list is stored as a count and then records, each giving kind, length and id before the tip's own
 * data; a brush file puts a version number in front. Reading gathers the tips apart and touches
 * the caller's list only at the end.
 */
#include "paint/brushes/BrushList.h"

#include "framework/core/Progress.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

constexpr int kBrushFileVersion = 1;
constexpr int kHighestStoredId = 1 << 30;  // leaves room for the tips that are made later

Owned<TBrush> NewBlankBrush(int kind) {
    if (kind == kComputedTip) return New<TComputedBrush>();
    if (kind == kSampledTip) return New<TSampledBrush>();
    return nullptr;
}

// Null for a record of a kind that a later version may have added to brush files.
Owned<TBrush> ReadBrushRecord(TReadStream& stream, BrushIds ids) {
    Owned<TBrush> brush = NewBlankBrush(stream.ReadShort());
    const int64_t length = stream.ReadULong();
    if (length > stream.BytesLeft()) RaiseFailure(kErrEndOfFile);
    const int64_t end = stream.GetPosition() + length;

    if (brush) {
        const int storedId = stream.ReadLong();
        brush->ReadFrom(stream);
        if (ids == BrushIds::stored) {
            if (storedId < 0 || storedId > kHighestStoredId) RaiseFailure(kErrBadData);
            brush->id = storedId;
            ReserveBrushId(storedId);
        }
    }
    // A tip that reads past its record has bad data. Too short a reading is accepted: the jump to
    // the end passes over the rest, or over the whole of an unknown record.
    if (stream.GetPosition() > end || (!brush && ids == BrushIds::stored)) RaiseFailure(kErrBadData);
    stream.SetPosition(end);
    return brush;
}

// The length is known only once the tip has written itself, so a zero holds its place until then.
// It counts from the id on.
void WriteBrushRecord(const TBrush& brush, TWriteStream& stream) {
    stream.WriteShort(brush.BrushKind());
    const int64_t lengthField = stream.GetPosition();
    stream.WriteLong(0);
    const int64_t start = stream.GetPosition();
    stream.WriteLong(brush.id);
    brush.WriteTo(stream);

    const int64_t end = stream.GetPosition();
    stream.SetPosition(lengthField);
    stream.WriteLong(end - start);
    stream.SetPosition(end);
}

}  // namespace

BrushList& Brushes() {
    static BrushList list;
    return list;
}

TBrush* BrushAt(int index) {
    return index >= 0 && index < std::ssize(Brushes()) ? Brushes()[index].get() : nullptr;
}

int FindBrushIndex(int id) {
    const BrushList& list = Brushes();
    if (id < 0 || list.empty()) return kNoBrushIndex;
    // The last tip is left out of the search, so a search without a hit ends on it. With ids 3, 7
    // and 9, id 5 gives index 1 and id 12 gives index 2.
    const auto found =
        std::find_if(list.begin(), list.end() - 1, [&](const auto& brush) { return brush->id >= id; });
    return int(found - list.begin());
}

void AddDefaultBrushes(BrushList& list) {
    for (const int diameter : {1, 3, 5, 9, 13, 19}) list.push_back(NewDefaultBrush(diameter, 100));
    for (const int diameter : {5, 9, 13, 17, 21, 29, 35, 45, 65, 100})
        list.push_back(NewDefaultBrush(diameter, 0));
}

void ReadBrushList(BrushList& list, TReadStream& stream, BrushIds ids, bool append) {
    // With 490 tips in the list and 30 in the stream, appending reads ten records and leaves the
    // others unread.
    const int count = std::min<int>(stream.ReadShort(), kMaxBrushes - (append ? int(list.size()) : 0));
    BrushList read;
    for (int record = 0; record < count; ++record) {
        if (Owned<TBrush> brush = ReadBrushRecord(stream, ids)) read.push_back(std::move(brush));
        if (record % 16 == 15) PollAbort(false);
    }
    if (!append && !read.empty()) list.clear();
    std::ranges::move(read, std::back_inserter(list));
}

void WriteBrushList(const BrushList& list, TWriteStream& stream) {
    stream.WriteShort(int(list.size()));
    for (const Owned<TBrush>& brush : list) WriteBrushRecord(*brush, stream);
}

void ReadBrushFile(BrushList& list, TReadStream& stream, bool append) {
    if (stream.ReadShort() != kBrushFileVersion) RaiseFailure(kErrBadData);
    ReadBrushList(list, stream, BrushIds::fresh, append);
}

void WriteBrushFile(const BrushList& list, TWriteStream& stream) {
    stream.WriteShort(kBrushFileVersion);
    WriteBrushList(list, stream);
}

}  // namespace kv
