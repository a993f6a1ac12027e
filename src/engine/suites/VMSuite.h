// The replaceable part of the tile store: the sizes of pages and tiles, and the way of a page to its scratch
// file and back. The bookkeeping around them is the store's own, and has no slots.
#pragma once

#include "engine/VMArray.h"
#include "engine/suites/Suite.h"
#include "host/Files.h"

namespace kv {

constexpr int kLargestPageSize = 65536;

struct PageSizes {
    int page = 0;
    int workBuffer = 0;
};

// A page and its place in a scratch file.
struct PageTransfer {
    Block page;
    const host::File* file = nullptr;
    int64_t offset = 0;
    int storedLength = 0;  // negative when packed
};

namespace VMSuite {

KV_SUITE("vm  "_cc, 67);

KV_SLOT(3, ChoosePageSize, PageSizes(int64_t memory));
KV_SLOT(4, TileGeometry, TileLayout(Point size, int depth, int pageSize));

// Sets the stored length. The page is packed if that is allowed and saves more than a fifth.
KV_SLOT(42, WritePage, ErrorCode(PageTransfer& transfer, bool mayPack));
KV_SLOT(43, ReadPage, ErrorCode(const PageTransfer& transfer));

// A run-length code on 32-bit words. The source is padded to whole words in place, and the destination needs
// one word more. Answers minus the bytes written, or the byte of which the whole source consists.
KV_SLOT(55, Compress, int(uint8_t* source, uint8_t* destination, int count));
// Fills `count` bytes, rounded up to whole words. False for damaged data.
KV_SLOT(56, Expand, bool(ByteSpan source, uint8_t* destination, int count));
// Repeats the last byte of each row up to the start of the next, so that the gaps pack well.
KV_SLOT(57, PadRowTails, void(Block page));

}  // namespace VMSuite
}  // namespace kv
