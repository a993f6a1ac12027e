#include "print/eps/DSCReader.h"

#include "framework/core/Progress.h"
#include "framework/core/Streams.h"

namespace kv {

bool DSCReader::ReadDSCLine() {
    // Room for a plate comment that names a file of the longest name that a file system allows.
    constexpr size_t kLongestLine = 1024;
    PollAbort();
    previous.swap(line);
    line.clear();
    position = 0;
    endedInPair = false;
    while (stream.GetPosition() < end) {
        const char next = char(stream.ReadByte());
        if (next == '\r' || next == '\n') {
            if (line.empty()) continue;
            // PostScript takes a carriage return and a line feed as one line end, after which binary data
            // begins, as programs on some systems end every line.
            if (next == '\r' && stream.GetPosition() < end) {
                endedInPair = char(stream.ReadByte()) == '\n';
                if (!endedInPair) stream.SetPosition(stream.GetPosition() - 1);
            }
            break;
        } else if (line.size() < kLongestLine) {
            if (line.empty()) lineStart = stream.GetPosition() - 1;
            line += next;
        }
    }
    return !line.empty();
}

bool DSCReader::MatchDSCKeyword(std::string_view keyword) {
    if (!Rest().starts_with(keyword)) return false;
    position += keyword.size();
    return true;
}

void DSCReader::SkipDSCBlanks() {
    while (MatchDSCKeyword(" ") || MatchDSCKeyword("\t")) {
    }
}

int64_t DSCReader::ParseDSCInteger() {
    constexpr int64_t kTooLarge = int64_t{1} << 48;
    SkipDSCBlanks();
    const bool negative = MatchDSCKeyword("-");
    int64_t value = 0;
    while (AtDigit()) value = std::min(value * 10 + (line[position++] - '0'), kTooLarge);
    return negative ? -value : value;
}

double DSCReader::ParseDSCReal() {
    SkipDSCBlanks();
    const bool negative = MatchDSCKeyword("-");
    double value = AtDigit() ? double(ParseDSCInteger()) : 0;
    if (MatchDSCKeyword("."))
        for (double place = 0.1; AtDigit(); place /= 10) value += (line[position++] - '0') * place;
    return negative ? -value : value;
}

}  // namespace kv
