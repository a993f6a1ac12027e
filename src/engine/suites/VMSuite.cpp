/*
 * Chooses page and tile sizes, and moves pages between memory and a scratch file, packed by a
 * run-length code when that pays. WritePage pads the row gaps, compresses, and records a length
 * whose sign tells ReadPage whether to read straight into the page or to expand. These steps call
 * each other through the slots, so a replacement for Compress needs an Expand that understands it.
 * Both work in whole words, so a page's memory must have room for up to three bytes past its data.
 */
#include "engine/suites/VMSuite.h"

#include <algorithm>
#include <cmath>

#include "engine/suites/CoreSuite.h"
#include "engine/suites/Directory.h"
#include "platform/base/Files.h"

namespace kv {

KV_SUITE_TABLE(VMSuite);
namespace builtin = VMSuite::builtin;

namespace {

constexpr int kWord = 4;
constexpr int kLongestTileRow = 511;  // bytes

constexpr int DivideUp(int64_t count, int by) {
    return int((count + by - 1) / by);
}

int32_t WordAt(const uint8_t* words, int index) {
    int32_t word;
    std::memcpy(&word, words + index * kWord, kWord);
    return word;
}

uint8_t* PutWord(uint8_t* to, int32_t word) {
    std::memcpy(to, &word, kWord);
    return to + kWord;
}

// From the first byte in use to the last.
int DataExtent(const Block& page) {
    return (page.rows - 1) * page.rowBytes + page.WidthBytes();
}

// Where three equal words next begin, or the end.
int FindRun(const uint8_t* source, int from, int words) {
    // Comparing the later pair first allows steps of two: in A B C C C the mismatch of B and C
    // moves the search from 0 to 2, where the run is found.
    for (int i = from; i + 2 < words; ++i) {
        if (WordAt(source, i + 1) != WordAt(source, i + 2))
            ++i;  // no run begins at the next word either
        else if (WordAt(source, i) == WordAt(source, i + 1))
            return i;
    }
    return words;
}

}  // namespace

PageSizes builtin::ChoosePageSize(int64_t memory) {
    if (memory >= 4 << 20) return {65536, 65536};
    if (memory >= 3 << 20) return {32768, 65536};
    return {16384, 32768};
}

TileLayout builtin::TileGeometry(Point size, int depth, int pageSize) {
    // The side of a square tile that fills a page. For 65536 bytes at depth 8 it is 256; a width
    // of 1000 then gives 4 tiles across, 250 bytes each, and with an alignment of 16 that becomes
    // 256 bytes by 256 rows.
    const int side = int(std::sqrt(pageSize * 8 / depth));
    const int across = std::max((size.h + side / 2) / side, 1);
    const int bytes = DivideUp(DivideUp(int64_t{size.h} * depth, across), 8);
    const int alignment = RowAlignment();
    // The limit is applied in units of the alignment, so that a capped row is still aligned.
    const int rowBytes = std::min(DivideUp(bytes, alignment), kLongestTileRow / alignment) * alignment;
    return {{std::min(size.v, pageSize / rowBytes), std::min(size.h, rowBytes * 8 / depth)}, rowBytes};
}

ErrorCode builtin::WritePage(PageTransfer& transfer, bool mayPack) {
    const int length = DataExtent(transfer.page);
    if (mayPack) {
        uint8_t packed[kLargestPageSize + kWord];
        VMSuite::PadRowTails(transfer.page);
        // A page of one repeated byte answers that byte instead of a negative length. The result
        // here is then zero or less, and the page is stored plain.
        const int packedLength = -VMSuite::Compress(transfer.page.data, packed, length);
        if (packedLength > 0 && 5 * packedLength < 4 * length) {
            transfer.storedLength = -packedLength;
            return MapFileError(transfer.file->WriteAt(transfer.offset, packed, packedLength));
        }
    }
    transfer.storedLength = length;
    return MapFileError(transfer.file->WriteAt(transfer.offset, transfer.page.data, length));
}

ErrorCode builtin::ReadPage(const PageTransfer& transfer) {
    if (transfer.storedLength > 0)
        return MapFileError(
            transfer.file->ReadAt(transfer.offset, transfer.page.data, transfer.storedLength));
    uint8_t packed[kLargestPageSize];
    const size_t packedLength = -transfer.storedLength;
    if (const ErrorCode error = MapFileError(transfer.file->ReadAt(transfer.offset, packed, packedLength)))
        return error;
    return VMSuite::Expand({packed, packedLength}, transfer.page.data, DataExtent(transfer.page))
               ? kNoError
               : kErrInputOutput;
}

int builtin::Compress(uint8_t* source, uint8_t* destination, int count) {
    CoreSuite::LoopHook();
    const int words = DivideUp(count, kWord);
    std::fill(source + count, source + words * kWord, 0xFF);
    uint8_t* to = destination;
    for (int first = 0, end = 0; first < words; first = end) {
        const int32_t word = WordAt(source, first);
        while (end < words && WordAt(source, end) == word) ++end;
        const int repeats = end - first;
        if (repeats >= 3 || (repeats == 2 && end == words)) {
            // A header below zero means a run: five equal words store -4 and the word once. From
            // zero up it counts literal words less one, so three different words store 2 and then
            // themselves.
            to = PutWord(PutWord(to, 1 - repeats), word);
            // The run must also consist of four equal bytes: a source full of 0x7F7F7F7F answers
            // 127, while one full of 0x01020102 stays a packed run.
            if (repeats == words && uint32_t(word) == *source * 0x01010101u) return *source;
        } else {
            end = FindRun(source, end, words);
            to = std::copy(source + first * kWord, source + end * kWord, PutWord(to, end - first - 1));
        }
    }
    return -int(to - destination);
}

bool builtin::Expand(ByteSpan source, uint8_t* destination, int count) {
    CoreSuite::LoopHook();
    for (int64_t left = DivideUp(count, kWord); left > 0;) {
        if (source.size() < 2 * kWord) return false;
        const int64_t header = WordAt(source.data(), 0);
        const int64_t words = std::abs(header) + 1;
        const size_t stored = (header < 0 ? 1 : words) * kWord;
        source = source.subspan(kWord);
        // Checked before anything is copied, so that a damaged header can neither write past the
        // destination nor read past the source.
        if (words > left || stored > source.size()) return false;
        if (header < 0) {
            const int32_t word = WordAt(source.data(), 0);
            for (int64_t i = 0; i < words; ++i) destination = PutWord(destination, word);
        } else {
            destination = std::copy_n(source.data(), stored, destination);
        }
        source = source.subspan(stored);
        left -= words;
    }
    return true;
}

void builtin::PadRowTails(Block page) {
    const int used = page.WidthBytes();
    if (used >= page.rowBytes) return;
    // The last row is left out because no row follows it, and DataExtent ends with its data.
    for (int row = 0; row + 1 < page.rows; ++row)
        std::fill(page.Row(row) + used, page.Row(row + 1), page.Row(row)[used - 1]);
}

}  // namespace kv
