// LZW as TIFF has it: codes of 9 to 12 bits, high bit first, that widen one code early.
#include <algorithm>
#include <array>

#include "engine/suites/CoreSuite.h"
#include "engine/suites/FileSuite.h"

namespace kv {
namespace {

constexpr unsigned kClearCode = 256;
constexpr unsigned kEndCode = 257;
constexpr unsigned kFirstFreeCode = 258;
constexpr unsigned kEncoderCodeLimit = 4093;
constexpr int kMinWidth = 9;
constexpr int kMaxWidth = 12;
constexpr unsigned kCodeCount = 1 << kMaxWidth;

constexpr unsigned LargestCode(int width) {
    return (1u << width) - 1;
}

class CodeWriter {
public:
    explicit CodeWriter(uint8_t* start) : at(start) {}

    // Always stores four bytes and then steps over the finished ones, which needs no branch.
    void Write(unsigned code, int width) {
        pending = pending << width | code;
        pendingBits += width;
        StoreBigEndian32(at, pending << (32 - pendingBits));
        at += pendingBits >> 3;
        pendingBits &= 7;
    }

    uint8_t* End() const { return at + (pendingBits > 0); }

private:
    uint8_t* at;
    uint32_t pending = 0;
    int pendingBits = 0;
};

// The encoder's strings, hashed. An entry holds a string's last byte, the code of the rest and its own code.
class StringTable {
public:
    static constexpr uint32_t Key(unsigned prefix, unsigned byte) { return byte << 24 | prefix << kMaxWidth; }

    void Clear() { entries.fill(0); }

    // The string's entry, or the empty one where it belongs.
    uint32_t& Find(unsigned prefix, unsigned byte) {
        const uint32_t key = Key(prefix, byte);
        // Only the byte is multiplied, because the prefix comes from the look-up before this one.
        size_t index = prefix << (kHashBits - kMaxWidth) ^ byte * 0x9E3779B1u >> (32 - kHashBits);
        while (entries[index] != 0 && (entries[index] ^ key) >= kCodeCount)
            index = (index + 1) % entries.size();
        return entries[index];
    }

private:
    static constexpr int kHashBits = 14;

    std::array<uint32_t, 1 << kHashBits> entries{};
};

class CodeReader {
public:
    explicit CodeReader(ByteSpan source) : bytes(source.data()), size(source.size()) {}

    // False when the input has ended.
    bool Read(int width, unsigned& code) {
        const size_t first = position >> 3;
        uint32_t window;
        if (first + 4 <= size) [[likely]] {
            window = LoadBigEndian32(bytes + first);
        } else {
            if (position + width > 8 * size) return false;
            uint8_t last[4] = {};
            std::copy(bytes + first, bytes + size, last);
            window = LoadBigEndian32(last);
        }
        code = window << (position & 7) >> (32 - width);
        position += width;
        return true;
    }

private:
    const uint8_t* bytes;
    size_t size;
    size_t position = 0;  // bits
};

// The decoder keeps no chains: each of its strings is a stretch of what it has already written.
struct String {
    const uint8_t* start;
    size_t length;
};

constexpr size_t kChunk = 16;

// The strings of one byte, with room to read a whole chunk from the last.
constexpr auto kSingleBytes = [] {
    std::array<uint8_t, 256 + kChunk> bytes{};
    for (int i = 0; i < 256; ++i) bytes[i] = uint8_t(i);
    return bytes;
}();

// Writes up to a chunk too much, which the next string covers.
inline void CopyInChunks(String string, uint8_t* to) {
    size_t done = 0;
    do {
        uint8_t chunk[kChunk];
        std::memcpy(chunk, string.start + done, kChunk);
        std::memcpy(to + done, chunk, kChunk);
        done += kChunk;
    } while (done < string.length);
}

}  // namespace

int64_t FileSuite::builtin::LZWEncode(ByteSpan source, uint8_t* destination) {
    CoreSuite::LoopHook();
    CodeWriter writer(destination);
    int width = kMinWidth;
    writer.Write(kClearCode, width);
    if (!source.empty()) {
        StringTable strings;
        unsigned nextCode = kFirstFreeCode;
        unsigned prefix = source.front();
        for (const unsigned byte : source.subspan(1)) {
            uint32_t& entry = strings.Find(prefix, byte);
            if (entry != 0) {
                prefix = entry % kCodeCount;
                continue;
            }
            writer.Write(prefix, width);
            if (nextCode < kEncoderCodeLimit) [[likely]] {
                entry = StringTable::Key(prefix, byte) | nextCode;
                if (nextCode++ == LargestCode(width)) ++width;
            } else {
                writer.Write(kClearCode, width);
                strings.Clear();
                nextCode = kFirstFreeCode;
                width = kMinWidth;
            }
            prefix = byte;
        }
        writer.Write(prefix, width);
        // The decoder makes an entry for this code too, and widens if that fills its width.
        if (nextCode == LargestCode(width)) ++width;
    }
    writer.Write(kEndCode, width);
    return writer.End() - destination;
}

std::optional<int64_t> FileSuite::builtin::LZWDecode(ByteSpan source, std::span<uint8_t> destination) {
    CoreSuite::LoopHook();
    String strings[kCodeCount];
    for (unsigned code = 0; code < kClearCode; ++code) strings[code] = {&kSingleBytes[code], 1};

    CodeReader reader(source);
    int width = kMinWidth;
    unsigned nextCode = kFirstFreeCode;
    size_t previousLength = 0;  // 0 straight after a clear code
    uint8_t* to = destination.data();
    uint8_t* const end = to + destination.size();
    while (to < end) {
        unsigned code;
        if (!reader.Read(width, code)) return std::nullopt;
        if (code == kClearCode || code == kEndCode) [[unlikely]] {
            if (code == kEndCode) break;
            width = kMinWidth;
            nextCode = kFirstFreeCode;
            previousLength = 0;
            continue;
        }
        if (previousLength != 0 && nextCode < kCodeCount) [[likely]] {
            strings[nextCode] = {to - previousLength, previousLength + 1};
            if (++nextCode == LargestCode(width) && width < kMaxWidth) ++width;
        }
        if (code >= nextCode) return std::nullopt;

        String string = strings[code];
        if (string.length + kChunk <= size_t(end - to)) [[likely]] {
            CopyInChunks(string, to);
            // The newest string ends in the byte that has only now been written.
            if (code == nextCode - 1) to[string.length - 1] = string.start[string.length - 1];
        } else {
            string.length = std::min(string.length, size_t(end - to));
            for (size_t i = 0; i < string.length; ++i) to[i] = string.start[i];
        }
        to += string.length;
        previousLength = string.length;
    }
    std::fill(to, end, 0);
    return to - destination.data();
}

}  // namespace kv
