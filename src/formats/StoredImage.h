// What the readers and writers of all formats share.
#pragma once

#include <functional>

#include "document/PageSetup.h"
#include "engine/ForkJoin.h"
#include "platform/base/ImageMode.h"

namespace kv {

class TImageDocument;

// As a file states it, unchecked.
struct StoredImage {
    int64_t rows = 0;
    int64_t columns = 0;
    int mode = 0;
    int depth = 0;
    int64_t channelCount = 0;
};

// Gives the document these values, or raises the reason why it cannot have them.
void DescribeStoredImage(TImageDocument& document, const StoredImage& image);
// Planes without contents. First make sure that the file is long enough to fill them.
void MakeStoredPlanes(TImageDocument& document);
// A value that no image can have is ignored.
void SetStoredResolution(TImageDocument& document, double pixelsPerInch, ResolutionUnit unit);

// The first `count` channels, so that a job's use n is channel n.
std::vector<ArrayUse> ChannelUses(const TImageDocument& document, int count, Access access);
// From the top down; the last may be lower.
std::vector<Rect> CutIntoBands(const Rect& area, int rows);

// How many rows to move between file and tiles at once: enough for a large transfer, and few enough to stay
// in the processor's cache.
int RowsPerTransfer(int64_t rowBytes);

// Packs the areas on the workers, and writes the results in their order.
void WritePackedAreas(TWriteStream& stream, const std::vector<Rect>& areas, const std::vector<ArrayUse>& uses,
                      const std::function<ByteSpan(AreaJob& job)>& pack);

}  // namespace kv
