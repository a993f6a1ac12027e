// The one channel through which the program emits PostScript. It knows nothing of pages, files or printers.
//
//     const PostScriptOutput output(stream);
//     WritePostScriptLine("/rows ", rows, " def");
#pragma once

#include <string_view>

#include "platform/base/Bytes.h"
#include "platform/base/Fixed.h"

namespace kv {

class TWriteStream;

// While one of these exists, PostScript goes to its stream; flushing that is up to its maker. Lines end in a
// carriage return, and with `lineFeeds` in a line feed too.
class [[nodiscard]] PostScriptOutput {
public:
    explicit PostScriptOutput(TWriteStream& stream, bool lineFeeds = true);
    PostScriptOutput(const PostScriptOutput&) = delete;
    ~PostScriptOutput();

    TWriteStream& stream;
    const bool lineFeeds;

private:
    const PostScriptOutput* outer;
};

void WritePostScriptBytes(ByteSpan bytes);
void WritePostScriptText(std::string_view text);
void WritePostScriptLineEnd();
// Each line of the text with the output's line end. A raw string may start with a line break, which is
// dropped.
void WritePostScriptLines(std::string_view text);

// In lines of 32 bytes.
void WritePostScriptHex(ByteSpan bytes, bool asComments = false);
int64_t PostScriptHexSize(int64_t byteCount);
int PostScriptLineEndSize();

void WritePostScriptLiteral(std::string_view text);
void WritePostScriptInteger(int64_t value);
// value / 10^decimals
void WritePostScriptDecimal(int64_t value, int decimals, bool trimZeros);
// These two round to four decimals, and drop trailing zeros.
void WritePostScriptReal(double value);
void WritePostScriptFixed(Fixed value);

// A piece that is to be written as a string literal.
struct PostScriptLiteral {
    std::string_view text;
};

// Texts, integers, reals and literals, with nothing between them.
template <class... Pieces>
void WritePostScript(const Pieces&... pieces) {
    [[maybe_unused]] const auto write = []<class Piece>(const Piece& piece) {
        if constexpr (std::is_integral_v<Piece>)
            WritePostScriptInteger(piece);
        else if constexpr (std::is_floating_point_v<Piece>)
            WritePostScriptReal(piece);
        else if constexpr (std::is_same_v<Piece, PostScriptLiteral>)
            WritePostScriptLiteral(piece.text);
        else
            WritePostScriptText(piece);
    };
    (write(pieces), ...);
}

template <class... Pieces>
void WritePostScriptLine(const Pieces&... pieces) {
    WritePostScript(pieces...);
    WritePostScriptLineEnd();
}

}  // namespace kv
