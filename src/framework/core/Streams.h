// Typed values read from and written to files and memory: big-endian unless a stream is switched.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/Object.h"
#include "platform/base/Bytes.h"
#include "platform/base/Geometry.h"

namespace kv {

class TFile;

// The bytes under a typed stream. Its operations raise; those a subclass leaves out are not implemented.
class TStream : public TObject {
public:
    virtual int64_t GetSize() const;
    virtual void Read(int64_t position, std::span<uint8_t> bytes);
    virtual void Write(int64_t position, ByteSpan bytes);
    // Readies the room for bytes about to be written there, if the stream can.
    virtual void Prepare(int64_t position, int64_t count);
};

enum class ByteOrder { bigEndian, littleEndian };

// Raises kErrEndOfFile in place of reading past its data. Refilling its buffer polls for abort.
class TReadStream : public TObject {
public:
    void InitReadStream(Owned<TStream> source, int64_t bufferSize);

    ByteOrder SetByteOrder(ByteOrder newOrder) { return std::exchange(order, newOrder); }
    // In hexadecimal mode each byte is read from two digits, and other characters are passed over.
    void SetHexMode(bool on) { hexMode = on; }

    int64_t GetLength() const { return length; }
    int64_t GetPosition() const { return position; }
    int64_t BytesLeft() const { return std::max<int64_t>(length - position, 0); }
    void SetPosition(int64_t newPosition);
    void Skip(int64_t count);

    void ReadBytes(void* destination, int64_t count);
    Bytes ReadBlock(int64_t count);  // allocates only what the data can hold
    // Beside the position, the buffer and the hexadecimal mode. Workers may call it.
    void ReadAt(int64_t offset, std::span<uint8_t> bytes) const;

    uint8_t ReadByte() { return uint8_t(ReadInteger(1)); }
    bool ReadBoolean() { return ReadByte() != 0; }
    int16_t ReadShort() { return int16_t(ReadInteger(2)); }
    uint16_t ReadUShort() { return uint16_t(ReadInteger(2)); }
    int32_t ReadLong() { return int32_t(ReadInteger(4)); }
    uint32_t ReadULong() { return uint32_t(ReadInteger(4)); }
    int64_t ReadLong64() { return int64_t(ReadInteger(8)); }
    void ReadShorts(std::span<int16_t> values);

    // A field length other than 0 is a fixed field of that many bytes after the length byte.
    std::string ReadCountedString(int fieldLength = 0);
    // Of shorts.
    Point ReadPoint();
    Rect ReadRect();

protected:
    void Destroy() override;

private:
    void RequireBytes(int64_t count) const;
    uint64_t ReadInteger(int size);
    ByteSpan BufferedBytes();
    void ReadPlain(std::span<uint8_t> bytes);
    void ReadHex(std::span<uint8_t> bytes);

    Owned<TStream> stream;
    Bytes buffer;
    int64_t bufferStart = 0;
    int64_t bufferValid = 0;
    int64_t position = 0;
    int64_t length = 0;
    ByteOrder order = ByteOrder::bigEndian;
    bool hexMode = false;
};

// What is not flushed when it ends is lost. Flushing polls for abort.
class TWriteStream : public TObject {
public:
    void InitWriteStream(Owned<TStream> destination, int64_t bufferSize);

    ByteOrder SetByteOrder(ByteOrder newOrder) { return std::exchange(order, newOrder); }

    int64_t GetLength() const { return length; }  // the highest position reached
    int64_t GetPosition() const { return position; }
    void SetPosition(int64_t newPosition) { position = newPosition; }

    void WriteBytes(const void* source, int64_t count);
    void WriteBlock(ByteSpan bytes) { WriteBytes(bytes.data(), std::ssize(bytes)); }
    void WriteText(std::string_view text) { WriteBytes(text.data(), std::ssize(text)); }
    void WriteZeros(int64_t count);
    // Steps over bytes that WriteAt will fill, and answers where they start. Workers may call WriteAt.
    int64_t SetAside(int64_t count);
    void WriteAt(int64_t offset, ByteSpan bytes) const { stream->Write(offset, bytes); }

    // These keep the low bits of the value.
    void WriteByte(int value) { WriteInteger(value, 1); }
    void WriteBoolean(bool value) { WriteByte(value); }
    void WriteShort(int value) { WriteInteger(value, 2); }
    void WriteLong(int64_t value) { WriteInteger(value, 4); }
    void WriteLong64(int64_t value) { WriteInteger(value, 8); }
    void WriteShorts(std::span<const int16_t> values);

    // Cut to the field length, or to 255 bytes, between two characters.
    void WriteCountedString(std::string_view text, int fieldLength = 0);
    void WritePoint(Point point);
    void WriteRect(const Rect& rect);

    void Flush();

protected:
    void Destroy() override;

private:
    void WriteInteger(uint64_t value, int size);

    Owned<TStream> stream;
    Bytes buffer;
    int64_t pendingStart = 0;
    int64_t pending = 0;
    int64_t position = 0;
    int64_t length = 0;
    ByteOrder order = ByteOrder::bigEndian;
};

// The file is open, and like a block it must outlive the stream.
Owned<TReadStream> MakeFileReadStream(TFile& file);
Owned<TWriteStream> MakeFileWriteStream(TFile& file);
Owned<TReadStream> MakeHandleReadStream(ByteSpan block);
Owned<TWriteStream> MakeHandleWriteStream(Bytes& block);

// What the writer writes, as a block.
Bytes WriteToBlock(const std::function<void(TWriteStream&)>& write);

// A whole settings file. An existing one is replaced only once its successor is complete.
void ReadStreamFile(const std::string& path, const std::function<void(TReadStream&)>& read);
void WriteStreamFile(const std::string& path, const std::function<void(TWriteStream&)>& write);

// Writes the successor of a file whose replacement has begun, and gives it the file's place once it is whole.
void WriteReplacement(TFile& file, const std::function<void(TWriteStream&)>& write);

}  // namespace kv
