/*
 * Puts typed, buffered reading and writing on top of an interface that moves raw bytes at a given
 * position, with adapters for a file, a read-only span and a growable block. Typed reads funnel
 * into ReadBytes, which checks the length and then copies plain or hexadecimal data out of a
 * window that BufferedBytes refills. Typed writes funnel into WriteBytes, which gathers one
 * unbroken run until Flush hands it to the adapter. Ending a write stream does not flush it, so
 * the helpers at the bottom flush before they return the block or commit the file.
 */
#include "framework/core/Streams.h"

#include <cstring>

#include "framework/core/File.h"
#include "framework/core/Progress.h"
#include "platform/base/Strings.h"

namespace kv {
namespace {

constexpr int64_t kSmallBuffer = 1024;
constexpr int64_t kFileBuffer = 64 * 1024;

class TFileStream : public TStream {
public:
    explicit TFileStream(TFile& file) : file(file) {}

    int64_t GetSize() const override {
        int64_t length = 0;
        FailOnError(file.GetDataLength(length));
        return length;
    }
    void Read(int64_t position, std::span<uint8_t> bytes) override {
        FailOnError(file.ReadData(position, bytes.data(), std::ssize(bytes)));
    }
    void Write(int64_t position, ByteSpan bytes) override {
        FailOnError(file.WriteData(position, bytes.data(), std::ssize(bytes)));
    }
    void Prepare(int64_t position, int64_t count) override { FailOnError(file.PrepareData(position, count)); }

private:
    TFile& file;
};

class TSpanStream : public TStream {
public:
    explicit TSpanStream(ByteSpan block) : block(block) {}

    int64_t GetSize() const override { return std::ssize(block); }
    // Makes no range check of its own. TReadStream compares position and count with the length
    // before it calls.
    void Read(int64_t position, std::span<uint8_t> bytes) override {
        std::copy_n(block.begin() + position, bytes.size(), bytes.begin());
    }

private:
    ByteSpan block;
};

class THandleStream : public TStream {
public:
    explicit THandleStream(Bytes& block) : block(block) {}

    void Write(int64_t position, ByteSpan bytes) override {
        // Grows but never shrinks the block: 4 bytes at position 10 make a 6-byte block 14 long,
        // while a write inside it keeps the tail.
        block.resize(std::max(block.size(), position + bytes.size()));
        std::copy(bytes.begin(), bytes.end(), block.begin() + position);
    }

private:
    Bytes& block;
};

// Where the byte of the given weight lies.
int PlaceOfByte(ByteOrder order, int weight, int size) {
    // Weight 0 is the lowest byte. In a big-endian number of 4 bytes it lies at index 3, and
    // weight 3 at index 0.
    return order == ByteOrder::littleEndian ? weight : size - 1 - weight;
}

Owned<TReadStream> MakeReadStream(Owned<TStream> source, int64_t bufferSize) {
    Owned<TReadStream> stream = New<TReadStream>();
    stream->InitReadStream(std::move(source), bufferSize);
    return stream;
}

Owned<TWriteStream> MakeWriteStream(Owned<TStream> destination, int64_t bufferSize) {
    Owned<TWriteStream> stream = New<TWriteStream>();
    stream->InitWriteStream(std::move(destination), bufferSize);
    return stream;
}

}  // namespace

int64_t TStream::GetSize() const {
    RaiseNotImplemented();
}

void TStream::Read(int64_t, std::span<uint8_t>) {
    RaiseNotImplemented();
}

void TStream::Write(int64_t, ByteSpan) {
    RaiseNotImplemented();
}

void TStream::Prepare(int64_t, int64_t) {}

void TReadStream::InitReadStream(Owned<TStream> source, int64_t bufferSize) {
    stream = std::move(source);
    length = stream->GetSize();
    // Asked for 65536, a source of 5000 bytes gets a buffer of 5000, and one of 10 bytes gets
    // 1024.
    buffer.resize(std::max(std::min(bufferSize, length), kSmallBuffer));
}

void TReadStream::Destroy() {
    stream.reset();
    buffer = Bytes();
    TObject::Destroy();
}

// A place past the end is accepted. BytesLeft is then 0, so the next read of a byte or more
// raises.
void TReadStream::SetPosition(int64_t newPosition) {
    if (newPosition < 0) RaiseFailure(kErrEndOfFile);
    position = newPosition;
}

void TReadStream::Skip(int64_t count) {
    // Other characters may lie between the digits, so the width of a hexadecimal byte is unknown
    // until it is read. Outside this mode a negative count steps back.
    if (hexMode) {
        for (; count > 0; --count) ReadByte();
    } else if (int64_t target; __builtin_add_overflow(position, count, &target)) {
        RaiseFailure(kErrEndOfFile);
    } else {
        SetPosition(target);
    }
}

void TReadStream::RequireBytes(int64_t count) const {
    // In hexadecimal mode this is only a first check, since each byte takes at least two
    // characters; running out later is caught in BufferedBytes.
    if (count < 0 || count > BytesLeft()) RaiseFailure(kErrEndOfFile);
}

// At least one byte, from the position on.
ByteSpan TReadStream::BufferedBytes() {
    // The window is kept by position, so a seek that lands inside it costs no read. A refill
    // starts at the position itself.
    if (position < bufferStart || position >= bufferStart + bufferValid) {
        RequireBytes(1);
        PollAbort();
        const int64_t count = std::min<int64_t>(std::ssize(buffer), BytesLeft());
        bufferValid = 0;  // a failed read must not leave the old bytes standing for the new place
        stream->Read(position, std::span(buffer).first(count));
        bufferStart = position;
        bufferValid = count;
    }
    return ByteSpan(buffer).first(bufferValid).subspan(position - bufferStart);
}

void TReadStream::ReadPlain(std::span<uint8_t> bytes) {
    // A request at least as big as the buffer goes straight to its destination. The window stays
    // valid, as it still describes the same place in the source.
    if (bytes.size() >= buffer.size()) {
        PollAbort();
        stream->Read(position, bytes);
        position += std::ssize(bytes);
        return;
    }
    while (!bytes.empty()) {
        const ByteSpan buffered = BufferedBytes();
        const size_t count = std::min(buffered.size(), bytes.size());
        std::memcpy(bytes.data(), buffered.data(), count);
        bytes = bytes.subspan(count);
        position += count;
    }
}

void TReadStream::ReadHex(std::span<uint8_t> bytes) {
    for (size_t digits = 0; digits < bytes.size() * 2;) {
        for (uint8_t character : BufferedBytes()) {
            // Passed-over characters count too, so reading ends just after the last digit used.
            // The first digit of a pair sets the high half and clears the low one: 4, space, F
            // gives 0x40, then 0x4F.
            ++position;
            const int value = HexDigitValue(character);
            if (value < 0) continue;
            uint8_t& byte = bytes[digits / 2];
            byte = uint8_t(digits % 2 ? byte | value : value << 4);
            if (++digits == bytes.size() * 2) break;
        }
    }
}

void TReadStream::ReadBytes(void* destination, int64_t count) {
    RequireBytes(count);
    const std::span bytes(static_cast<uint8_t*>(destination), count);
    hexMode ? ReadHex(bytes) : ReadPlain(bytes);
}

Bytes TReadStream::ReadBlock(int64_t count) {
    RequireBytes(count);
    Bytes block(count);
    ReadBytes(block.data(), count);
    return block;
}

void TReadStream::ReadAt(int64_t offset, std::span<uint8_t> bytes) const {
    if (offset < 0 || std::ssize(bytes) > length - offset) RaiseFailure(kErrEndOfFile);
    stream->Read(offset, bytes);
}

// The size is from 1 to 8. The bytes 0x12 0x34 give 0x1234 big-endian and 0x3412 little-endian.
uint64_t TReadStream::ReadInteger(int size) {
    uint8_t bytes[8];
    ReadBytes(bytes, size);
    uint64_t value = 0;
    for (int weight = 0; weight < size; ++weight)
        value |= uint64_t{bytes[PlaceOfByte(order, weight, size)]} << 8 * weight;
    return value;
}

void TReadStream::ReadShorts(std::span<int16_t> values) {
    RequireBytes(values.size_bytes());
    for (int16_t& value : values) value = ReadShort();
}

std::string TReadStream::ReadCountedString(int fieldLength) {
    int count = ReadByte();
    if (fieldLength != 0) count = std::min(count, fieldLength);
    std::string text(count, '\0');
    ReadBytes(text.data(), count);
    // With a field of 31 and a count of 5, 26 bytes are skipped; a stored count of 40 is cut to 31
    // and skips none. Either way the stream ends up after the whole field.
    if (fieldLength > count) Skip(fieldLength - count);
    return text;
}

Point TReadStream::ReadPoint() {
    // Braces evaluate from left to right, so the shorts are taken in stream order; function
    // arguments would not promise that.
    return {ReadShort(), ReadShort()};
}

Rect TReadStream::ReadRect() {
    return {ReadShort(), ReadShort(), ReadShort(), ReadShort()};
}

void TWriteStream::InitWriteStream(Owned<TStream> destination, int64_t bufferSize) {
    stream = std::move(destination);
    buffer.resize(bufferSize);
}

void TWriteStream::Destroy() {
    stream.reset();
    buffer = Bytes();
    TObject::Destroy();
}

void TWriteStream::WriteBytes(const void* source, int64_t count) {
    if (count <= 0) return;
    const int64_t offset = position - pendingStart;
    // The buffer holds one run without gaps. With 20 bytes pending from 100, writing 4 at 110
    // overwrites in place and at 120 appends; at 130 it would leave a hole, so the run is flushed
    // and a new one starts there.
    if (offset < 0 || offset > pending || offset + count > std::ssize(buffer)) Flush();
    if (count >= std::ssize(buffer)) {
        Flush();
        PollAbort();
        // pendingStart now lags behind position. The next write sees an offset beyond the empty
        // run and flushes, which brings them together.
        stream->Write(position, ByteSpan(static_cast<const uint8_t*>(source), count));
    } else {
        std::memcpy(buffer.data() + (position - pendingStart), source, count);
        pending = std::max(pending, position - pendingStart + count);
    }
    position += count;
    length = std::max(length, position);
}

void TWriteStream::WriteZeros(int64_t count) {
    static constexpr uint8_t kZeros[512] = {};
    // 1200 zeros go out as 512, 512 and 176. A count below zero writes nothing, which
    // WriteCountedString relies on when the field length is 0.
    for (; count > 0; count -= std::ssize(kZeros))
        WriteBytes(kZeros, std::min<int64_t>(count, sizeof kZeros));
}

int64_t TWriteStream::SetAside(int64_t count) {
    const int64_t start = position;
    // A file places the bytes at once, which the workers would otherwise wait for in turn.
    if (count > 0) stream->Prepare(start, count);
    // With its last byte written, a block in memory does not move under the workers.
    if (count > 0) {
        position += count - 1;
        WriteByte(0);
    }
    // The zero must reach the destination before the workers start; left pending, it would later
    // overwrite the last byte they wrote.
    Flush();
    return start;
}

void TWriteStream::WriteInteger(uint64_t value, int size) {
    uint8_t bytes[8];
    for (int weight = 0; weight < size; ++weight)
        bytes[PlaceOfByte(order, weight, size)] = uint8_t(value >> 8 * weight);
    WriteBytes(bytes, size);
}

void TWriteStream::WriteShorts(std::span<const int16_t> values) {
    for (int16_t value : values) WriteShort(value);
}

void TWriteStream::WriteCountedString(std::string_view text, int fieldLength) {
    constexpr int kLongest = 255;
    text = CutToBytes(text, fieldLength != 0 ? std::min(fieldLength, kLongest) : kLongest);
    WriteByte(int(text.size()));
    WriteText(text);
    WriteZeros(fieldLength - std::ssize(text));
}

void TWriteStream::WritePoint(Point point) {
    WriteShort(point.v);
    WriteShort(point.h);
}

void TWriteStream::WriteRect(const Rect& rect) {
    WritePoint(rect.TopLeft());
    WritePoint(rect.BottomRight());
}

void TWriteStream::Flush() {
    if (pending > 0) {
        PollAbort();
        stream->Write(pendingStart, ByteSpan(buffer).first(pending));
    }
    // Cleared only after the write has succeeded, so a failure or an abort keeps the run pending.
    // The new run starts at position, which may have been moved away from the end of the old one.
    pending = 0;
    pendingStart = position;
}

Owned<TReadStream> MakeFileReadStream(TFile& file) {
    return MakeReadStream(New<TFileStream>(file), kFileBuffer);
}

Owned<TWriteStream> MakeFileWriteStream(TFile& file) {
    return MakeWriteStream(New<TFileStream>(file), kFileBuffer);
}

Owned<TReadStream> MakeHandleReadStream(ByteSpan block) {
    return MakeReadStream(New<TSpanStream>(block), kSmallBuffer);
}

Owned<TWriteStream> MakeHandleWriteStream(Bytes& block) {
    return MakeWriteStream(New<THandleStream>(block), kSmallBuffer);
}

Bytes WriteToBlock(const std::function<void(TWriteStream&)>& write) {
    Bytes block;
    const Owned<TWriteStream> stream = MakeHandleWriteStream(block);
    write(*stream);
    stream->Flush();
    return block;
}

void ReadStreamFile(const std::string& path, const std::function<void(TReadStream&)>& read) {
    const Owned<TFile> file = NewFileObject(path);
    FailOnError(file->OpenFile());
    read(*MakeFileReadStream(*file));
}

void WriteStreamFile(const std::string& path, const std::function<void(TWriteStream&)>& write) {
    const Owned<TFile> file = NewFileObject(path);
    FailOnError(file->BeginReplacement());
    WriteReplacement(*file, write);
}

void WriteReplacement(TFile& file, const std::function<void(TWriteStream&)>& write) {
    const Owned<TWriteStream> stream = MakeFileWriteStream(file);
    write(*stream);
    // The tail must be in the file before the commit. A failure or an abort up to here raises and
    // skips the commit.
    stream->Flush();
    FailOnError(file.CommitReplacement());
}

}  // namespace kv
