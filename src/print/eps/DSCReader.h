// Reads the lines of a PostScript text, and the words of its comments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class TReadStream;

class DSCReader {
public:
    // From the stream's position up to `end`.
    DSCReader(TReadStream& stream, int64_t end) : stream(stream), end(end) {}

    // The next line that is not empty, cut to 1024 bytes; false at the end. It leaves the stream just after
    // the line end, where binary data would start: one byte, or a carriage return and a line feed.
    bool ReadDSCLine();
    const std::string& Line() const { return line; }
    const std::string& PreviousLine() const { return previous; }
    // Where the line's first byte lies, and whether a carriage return and a line feed ended it.
    int64_t LineStart() const { return lineStart; }
    bool EndedInPair() const { return endedInPair; }

    // These work along the line.
    bool MatchDSCKeyword(std::string_view keyword);
    void SkipDSCBlanks();
    // No digits give 0, and too many a number that is too large for any use.
    int64_t ParseDSCInteger();
    double ParseDSCReal();
    std::string_view Rest() const { return std::string_view(line).substr(position); }

private:
    bool AtDigit() const { return position < line.size() && line[position] >= '0' && line[position] <= '9'; }

    TReadStream& stream;
    const int64_t end;
    std::string line, previous;
    size_t position = 0;
    int64_t lineStart = 0;
    bool endedInPair = false;
};

}  // namespace kv
