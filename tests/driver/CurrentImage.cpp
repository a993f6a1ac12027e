#include "driver/CurrentImage.h"

#include <atomic>
#include <fstream>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "driver/Script.h"
#include "engine/ForkJoin.h"
#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/VMArray.h"
#include "framework/core/Progress.h"
#include "platform/toolbox/DrawPort.h"

namespace kv::driver {
namespace {

TImageView& View() {
    if (!CurrentImageView()) throw Refusal("there is no current image");
    return *CurrentImageView();
}

int SampleBytes(const TImageDocument& document) {
    return document.Depth() == 16 ? 2 : 1;
}

void CopySample(const ConstBlock& block, Point at, uint8_t* sample) {
    const uint8_t* source = block.At(at);
    if (block.depth == 1) {
        *sample = *source & 0x80 >> (block.bitOffset + at.h) % 8 ? 0 : 255;
    } else {
        std::copy_n(source, block.depth / 8, sample);
    }
}

// As the rows of a PAM file: the channels of each pixel together, the high byte of a sample first.
std::vector<uint8_t> Interleave(const TImageDocument& document, const Rect& area) {
    const size_t pixelBytes = size_t(document.ChannelCount() * SampleBytes(document));
    std::vector<uint8_t> rows(pixelBytes * area.Width() * area.Height());
    for (int channel = 0; channel < document.ChannelCount(); ++channel) {
        const TVMArray& plane = *document.GetDocumentPlane(channel);
        for (const Rect& piece : TilePieces(plane, area)) {
            const ReadLock lock = LockTileForRead(plane, piece);
            const ConstBlock block = lock.Pixels();
            for (int v = 0; v < block.rows; ++v) {
                const size_t first =
                    size_t(piece.top - area.top + v) * area.Width() + (piece.left - area.left);
                uint8_t* sample = &rows[first * pixelBytes + channel * SampleBytes(document)];
                for (int h = 0; h < block.columns; ++h) CopySample(block, {v, h}, sample + h * pixelBytes);
            }
        }
    }
    return rows;
}

}  // namespace

host::HWND ImageViewWindow() {
    return View().GetPlatformWindow()->window;
}

host::POINT ScreenPointOfPixel(int x, int y) {
    const Point point = View().LocalToScreen(View().MapImagePointToView({y, x}));
    return {point.h, point.v};
}

bool ImageAwaitsDrawing() {
    for (const TImageView* view : AllImageViews())
        if (view && view->HasPendingArea() && view->HasVisibleArea()) return true;
    return false;
}

std::vector<int> PixelValues(int x, int y) {
    const TImageDocument& document = View().Document();
    if (!document.GetImageBounds().Contains(Point{y, x})) throw Refusal("the pixel lies outside the image");
    const std::vector<uint8_t> bytes = Interleave(document, {y, x, y + 1, x + 1});
    std::vector<int> values;
    for (size_t at = 0; at < bytes.size(); at += SampleBytes(document))
        values.push_back(SampleBytes(document) == 2 ? bytes[at] << 8 | bytes[at + 1] : bytes[at]);
    return values;
}

void DumpImage(const std::string& path) {
    const TImageDocument& document = View().Document();
    const Rect bounds = document.GetImageBounds();
    std::ofstream file(path, std::ios::binary);
    file << "P7\nWIDTH " << bounds.Width() << "\nHEIGHT " << bounds.Height() << "\nDEPTH "
         << document.ChannelCount() << "\nMAXVAL " << (document.Depth() == 16 ? 65535 : 255) << "\nENDHDR\n";
    for (const Rect& band : BandPieces(*document.GetDocumentPlane(0), bounds)) {
        const std::vector<uint8_t> rows = Interleave(document, band);
        file.write(reinterpret_cast<const char*>(rows.data()), std::streamsize(rows.size()));
    }
    if (!file.flush()) throw Refusal("cannot write " + path);
}

// A sum over the pixels, so that it does not depend on how they are tiled. Each sample counts as CopySample
// leaves it, high byte first, so an 8-bit sample is the high byte and a 1-bit pixel 0 or 255 in it.
uint64_t ChecksumOf(const TImageDocument& document) {
    const auto scramble = [](uint64_t value) {
        value *= 0x9E3779B97F4A7C15;
        return (value ^ value >> 29) * 0xBF58476D1CE4E5B9 >> 7;
    };
    const Rect bounds = document.GetImageBounds();
    std::atomic<uint64_t> total = scramble(bounds.Width()) + 3 * scramble(bounds.Height()) + document.Mode();
    const ProgressSuspension quiet;
    for (uint64_t channel = 0; channel < uint64_t(document.ChannelCount()); ++channel) {
        ForEachTile(bounds, {Reading(document.GetDocumentPlane(int(channel)))},
                    [&](const TileJob& job) {
                        const ConstBlock& block = job[0];
                        uint64_t sum = 0;
                        for (int v = 0; v < block.rows; ++v) {
                            const uint8_t* row = block.Row(v);
                            const uint64_t head = channel << 48 | uint64_t(job.area.top + v) << 32;
                            const auto add = [&](auto sampleAt) {
                                for (int h = 0; h < block.columns; ++h)
                                    sum += scramble(head | uint64_t(job.area.left + h) << 16 | sampleAt(h));
                            };
                            if (block.depth == 8) {
                                add([&](int h) { return uint64_t(row[h]) << 8; });
                            } else if (block.depth == 16) {
                                add([&](int h) { return uint64_t(row[2 * h]) << 8 | row[2 * h + 1]; });
                            } else {
                                add([&](int h) {
                                    const int bit = block.bitOffset + h;
                                    return row[bit >> 3] & 0x80 >> (bit & 7) ? uint64_t{0} : uint64_t{0xFF00};
                                });
                            }
                        }
                        total += sum;
                    },
                    {.mayCancel = false});
    }
    return total;
}

uint64_t ChecksumOfImage() {
    return ChecksumOf(View().Document());
}

}  // namespace kv::driver
