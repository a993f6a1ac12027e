/*
 * Formats bytes, text, hex and numbers as PostScript and sends them to the stream of the newest
 * living PostScriptOutput. Creating one makes it current and remembers the one before; destroying
 * it puts that one back, so outputs must end in the reverse order of their creation. The writing
 * functions use the current output without a check, so one must exist before they are called.
 */
#include "print/postscript/Writer.h"

#include <cmath>

#include "engine/suites/PrintSuite.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

constexpr int64_t kBytesPerHexLine = 32;
// A whole number of lines, so that no chunk but the last can end inside a line.
constexpr size_t kHexChunk = 256 * kBytesPerHexLine;

const PostScriptOutput* current = nullptr;

}  // namespace

PostScriptOutput::PostScriptOutput(TWriteStream& stream, bool lineFeeds)
    : stream(stream), lineFeeds(lineFeeds), outer(std::exchange(current, this)) {}

PostScriptOutput::~PostScriptOutput() {
    current = outer;
}

void WritePostScriptBytes(ByteSpan bytes) {
    current->stream.WriteBlock(bytes);
}

void WritePostScriptText(std::string_view text) {
    current->stream.WriteText(text);
}

void WritePostScriptLineEnd() {
    WritePostScriptText(current->lineFeeds ? "\r\n" : "\r");
}

int PostScriptLineEndSize() {
    return current->lineFeeds ? 2 : 1;
}

void WritePostScriptLines(std::string_view text) {
    if (text.starts_with('\n')) text.remove_prefix(1);
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        WritePostScriptLine(line);
        // The last line may lack a line break, hence the minimum. A break at the very end adds no
        // empty line.
        text.remove_prefix(std::min(line.size() + 1, text.size()));
    }
}

void WritePostScriptHex(ByteSpan bytes, bool asComments) {
    std::string text;
    for (size_t start = 0; start < bytes.size(); start += kHexChunk) {
        text.clear();
        const ByteSpan chunk = bytes.subspan(start, std::min(kHexChunk, bytes.size() - start));
        PrintSuite::BytesToHex(chunk, text, asComments, current->lineFeeds);
        WritePostScriptText(text);
    }
}

// Counts a line end for each line begun: with line feeds, 40 bytes take 80 + 2 * 2 = 84. Nothing
// is added for `asComments`.
int64_t PostScriptHexSize(int64_t byteCount) {
    return 2 * byteCount + CeilingDivide(byteCount, kBytesPerHexLine) * PostScriptLineEndSize();
}

void WritePostScriptLiteral(std::string_view text) {
    std::string literal = "(";
    // Unsigned, so that the shifts give octal digits for bytes above 127 too: 0xE9 becomes \351.
    for (const uint8_t c : text) {
        if (c == '\\' || c == '(' || c == ')')
            literal += {'\\', char(c)};
        else if (c >= ' ' && c <= '~')
            literal += char(c);
        else
            literal += {'\\', char('0' + (c >> 6)), char('0' + (c >> 3 & 7)), char('0' + (c & 7))};
    }
    WritePostScript(literal, ")");
}

void WritePostScriptInteger(int64_t value) {
    WritePostScriptText(std::to_string(value));
}

void WritePostScriptDecimal(int64_t value, int decimals, bool trimZeros) {
    std::string text = std::to_string(std::abs(value));
    // Pads until one digit stands before the point: 5 with four decimals becomes 00005, then
    // 0.0005. The sign stays out of the count and is put in front at the end.
    text.insert(0, std::max<int64_t>(decimals + 1 - std::ssize(text), 0), '0');
    text.insert(text.size() - decimals, 1, '.');
    if (trimZeros) {
        // The point stops the trimming, so zeros of the whole part survive: 10.0000 becomes 10.
        // and then 10.
        text.resize(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    WritePostScript(value < 0 ? "-" : "", text);
}

void WritePostScriptReal(double value) {
    // Beyond this the number means nothing to a PostScript device anyway; a NaN would not round.
    constexpr double kLargest = 1e18;
    // The limit lies within int64_t, so llround can't overflow, even for an infinity.
    const double scaled = std::isnan(value) ? 0 : std::clamp(value * 10000, -kLargest, kLargest);
    WritePostScriptDecimal(std::llround(scaled), 4, true);
}

void WritePostScriptFixed(Fixed value) {
    WritePostScriptReal(FIX2X(value));
}

}  // namespace kv
