// TIFF's compression 2: each row is runs of white and black in turn, and starts on a byte.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/Upcalls.h"
#include "engine/suites/CoreSuite.h"
#include "engine/suites/MemorySuite.h"

namespace kv {
namespace {

// The codes for runs of 0 to 63, which end a run, then for 64, 128 ... 1728, which another code follows.
constexpr std::string_view kWhiteCodes =
    "00110101 000111 0111 1000 1011 1100 1110 1111 10011 10100 00111 01000 001000 000011 110100 110101 "
    "101010 101011 0100111 0001100 0001000 0010111 0000011 0000100 0101000 0101011 0010011 0100100 "
    "0011000 00000010 00000011 00011010 00011011 00010010 00010011 00010100 00010101 00010110 00010111 "
    "00101000 00101001 00101010 00101011 00101100 00101101 00000100 00000101 00001010 00001011 01010010 "
    "01010011 01010100 01010101 00100100 00100101 01011000 01011001 01011010 01011011 01001010 01001011 "
    "00110010 00110011 00110100 11011 10010 010111 0110111 00110110 00110111 01100100 01100101 01101000 "
    "01100111 011001100 011001101 011010010 011010011 011010100 011010101 011010110 011010111 011011000 "
    "011011001 011011010 011011011 010011000 010011001 010011010 011000 010011011 ";
// A code's place in the list gives its run, so none may be moved or left out. The space after the
// last code counts too, because BuildCodeTable stores a code when it meets the space behind it.
constexpr std::string_view kBlackCodes =
    "0000110111 010 11 10 011 0011 0010 00011 000101 000100 0000100 0000101 0000111 00000100 00000111 "
    "000011000 0000010111 0000011000 0000001000 00001100111 00001101000 00001101100 00000110111 "
    "00000101000 00000010111 00000011000 000011001010 000011001011 000011001100 000011001101 000001101000 "
    "000001101001 000001101010 000001101011 000011010010 000011010011 000011010100 000011010101 "
    "000011010110 000011010111 000001101100 000001101101 000011011010 000011011011 000001010100 "
    "000001010101 000001010110 000001010111 000001100100 000001100101 000001010010 000001010011 "
    "000000100100 000000110111 000000111000 000000100111 000000101000 000001011000 000001011001 "
    "000000101011 000000101100 000001011010 000001100110 000001100111 0000001111 000011001000 "
    "000011001001 000001011011 000000110011 000000110100 000000110101 0000001101100 0000001101101 "
    "0000001001010 0000001001011 0000001001100 0000001001101 0000001110010 0000001110011 0000001110100 "
    "0000001110101 0000001110110 0000001110111 0000001010010 0000001010011 0000001010100 0000001010101 "
    "0000001011010 0000001011011 0000001100100 0000001100101 ";
// Both colours go on with these, for 1792 to 2560.
constexpr std::string_view kLongCodes =
    "00000001000 00000001100 00000001101 000000010010 000000010011 000000010100 000000010101 000000010110 "
    "000000010111 000000011100 000000011101 000000011110 000000011111 ";

constexpr int kEndingRuns = 64;
constexpr int kLongestCode = 13;  // bits

struct Code {
    uint16_t run = 0;
    uint8_t bits = 0;  // 0 where there is no code
};

// By the next kLongestCode bits of the input.
using CodeTable = std::array<Code, 1 << kLongestCode>;

// Gives each 13-bit window that begins with a code the entry of that code, so one look-up decodes
// it whatever follows. Windows that no code begins keep 0 bits.
CodeTable BuildCodeTable(std::string_view ownCodes) {
    CodeTable table;
    int run = 0, code = 0, bits = 0;
    for (const std::string_view codes : {ownCodes, kLongCodes}) {
        for (const char digit : codes) {
            if (digit != ' ') {
                code = 2 * code + (digit - '0');
                ++bits;
                continue;
            }
            const int spare = kLongestCode - bits;
            // The black code 11 stands for a run of 2 and leaves 11 spare bits, so it fills the
            // 2048 entries from 6144 to 8191.
            std::fill_n(&table[code << spare], 1 << spare, Code{uint16_t(run), uint8_t(bits)});
            // Goes up by ones to 64 and then by 64. It isn't reset between the lists, so the long
            // codes carry on after 1728 with 1792.
            run += run < kEndingRuns ? 1 : kEndingRuns;
            code = bits = 0;
        }
    }
    return table;
}

class RunReader {
public:
    explicit RunReader(ByteSpan source) : source(source) {}

    // Negative for a bad code, for the end of the input and for a run beyond the limit.
    int ReadRun(bool black, int limit) {
        static const CodeTable tables[2] = {BuildCodeTable(kWhiteCodes), BuildCodeTable(kBlackCodes)};
        // Adds up codes until one below 64 ends the run: 100 pixels come as 64 and 36, and exactly
        // 64 as 64 and 0.
        for (int run = 0;;) {
            const Code code = tables[black][Peek()];
            position += code.bits;
            run += code.run;
            // Peek fills in zeros behind the input, so it is the position that tells when a code
            // ran over the end. The limit keeps the caller from inverting bits beyond its row.
            if (code.bits == 0 || position > 8 * source.size() || run > limit) return -1;
            if (code.run < kEndingRuns) return run;
        }
    }

    // A position of 13 goes to 16, while 16 stays.
    void EndRow() { position = (position + 7) / 8 * 8; }

private:
    unsigned Peek() const {
        unsigned window = 0;
        // Three bytes suffice, as up to 7 used bits and 13 new ones make 20 of 24. At position 5
        // the shift is 6, which drops the bits behind the window; the mask drops the 5 before it.
        for (size_t i = position / 8; i < position / 8 + 3; ++i)
            window = window << 8 | (i < source.size() ? source[i] : 0);
        return window >> (24 - kLongestCode - position % 8) & ((1 << kLongestCode) - 1);
    }

    ByteSpan source;
    size_t position = 0;  // bits
};

}  // namespace

bool DecodeModifiedHuffmanRows(ByteSpan source, Block bits) {
    CoreSuite::LoopHook();
    // White is 0 here, so just the black runs have to be drawn, by inverting cleared bits.
    MemorySuite::ClearBitBlock(bits);
    RunReader reader(source);
    for (int row = 0; row < bits.rows; ++row) {
        CoreSuite::PollFromLoop();
        bool black = false;
        // Each row begins with white, so one that starts black opens with a white run of 0. Such a
        // run leaves the column alone but uses up input, so the loop can't go on forever.
        for (int column = 0; column < bits.columns; black = !black) {
            const int run = reader.ReadRun(black, bits.columns - column);
            if (run < 0) return false;
            if (black && run > 0)
                MemorySuite::InvertBitBlock(bits.Part({row, column, row + 1, column + run}));
            column += run;
        }
        reader.EndRow();
    }
    return true;
}

}  // namespace kv
