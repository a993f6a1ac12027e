/*
 * Holds steps that format readers and writers have in common. A reader describes the image first,
 * which checks the stated values, and makes the planes afterwards. The band functions split work
 * into transfers of moderate size, and WritePackedAreas packs areas in jobs while keeping the
 * output in order.
 */
#include "formats/StoredImage.h"

#include <algorithm>
#include <cmath>

#include "document/ImageDocument.h"
#include "framework/core/Streams.h"

namespace kv {

void DescribeStoredImage(TImageDocument& document, const StoredImage& image) {
    // Limits are checked at full width, before the casts to int below could cut a large value down
    // to a plausible one. ValidateImageParameters then judges the values in combination.
    if (image.rows < 1 || image.columns < 1 || image.channelCount < 1) RaiseFailure(kErrBadData);
    if (image.mode < kModeBitmap || image.mode > kModeLab) RaiseFailure(kErrBadData);
    if (image.rows > kMaxImageSide || image.columns > kMaxImageSide) RaiseFailure(kErrImageTooLarge);
    if (image.channelCount > kMaxChannels) RaiseFailure(kErrTooManyChannelsInFile);
    document.DescribeImage(
        {.mode = ImageMode(image.mode), .depth = image.depth, .channelCount = int(image.channelCount)},
        {0, 0, int(image.rows), int(image.columns)});
    if (!document.ValidateImageParameters()) RaiseFailure(kErrBadData);
}

void MakeStoredPlanes(TImageDocument& document) {
    document.MakeDescribedPlanes();
}

void SetStoredResolution(TImageDocument& document, double pixelsPerInch, ResolutionUnit unit) {
    constexpr double kLowest = 1.0 / 16;
    constexpr double kHighest = 30000;
    // Written as a negated test so that NaN is turned away too. The document then keeps the
    // resolution it had.
    if (!(pixelsPerInch >= kLowest && pixelsPerInch <= kHighest)) return;
    document.pageSetup.resolution = RoundToFixed(pixelsPerInch);
    document.pageSetup.resolutionUnit = unit;
}

std::vector<ArrayUse> ChannelUses(const TImageDocument& document, int count, Access access) {
    std::vector<ArrayUse> uses;
    for (int channel = 0; channel < count; ++channel)
        uses.push_back({document.GetDocumentPlane(channel), access});
    return uses;
}

std::vector<Rect> CutIntoBands(const Rect& area, int rows) {
    std::vector<Rect> bands;
    // `rows` must be at least 1, or the loop would not advance. Ten rows cut by 4 give 0 to 4, 4
    // to 8 and 8 to 10.
    for (int top = area.top; top < area.bottom; top += rows)
        bands.push_back({top, area.left, std::min(top + rows, area.bottom), area.right});
    return bands;
}

int RowsPerTransfer(int64_t rowBytes) {
    constexpr int64_t kTransferBytes = 256 * 1024;
    // The added 1 guarantees a row even when one alone exceeds the transfer size. For 1000 bytes
    // it gives 262144 / 1000 + 1 = 263 rows. `rowBytes` must not be 0.
    return int(std::min<int64_t>(kTransferBytes / rowBytes + 1, kMaxImageSide));
}

void WritePackedAreas(TWriteStream& stream, const std::vector<Rect>& areas, const std::vector<ArrayUse>& uses,
                      const std::function<ByteSpan(AreaJob& job)>& pack) {
    std::vector<Bytes> packed(areas.size());
    // Buffers that were written go to the jobs of the next batch: a file of many strips would otherwise
    // leave the heap full of freed ones that the system does not get back.
    std::vector<Bytes> written;
    ForEachArea(areas, uses,
                [&](AreaJob& job) {
                    const ByteSpan bytes = pack(job);
                    // Copied because the span points into the job's own memory. Assigning reuses
                    // the capacity of a buffer handed over in `before`.
                    packed[job.index].assign(bytes.begin(), bytes.end());
                },
                {.before =
                     [&](int index) {
                         if (written.empty()) return;
                         packed[index] = std::move(written.back());
                         written.pop_back();
                     },
                 .after =
                     [&](int index) {
                         stream.WriteBlock(packed[index]);
                         // The exchange leaves the slot empty and puts the buffer up for reuse.
                         // `written` has no lock, so the two hooks must not run at the same time.
                         written.push_back(std::exchange(packed[index], {}));
                     }});
}

}  // namespace kv
