/*
 * Gives a driver access to the current image: where its pixels lie on the screen, whether drawing
 * is still due, what its samples are, and what state its document is in. Pixel values and dumps
 * both go through Interleave, which reads the planes tile by tile under a lock and puts the
 * channels of a pixel side by side. For comparisons, StateOf reduces the document to one number
 * per named part, built from Fingerprint and, for pixels, from ChecksumOfPlane. Functions that
 * need a current image get it through View, which throws a Refusal when there is none.
 */
#include "driver/CurrentImage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "driver/Script.h"
#include "engine/ForkJoin.h"
#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/VMArray.h"
#include "formats/ImageResources.h"
#include "framework/core/Progress.h"
#include "platform/toolbox/DrawPort.h"
#include "select/paths/PathRecords.h"

namespace kv::driver {
namespace {

TImageView& View() {
    if (!CurrentImageView()) throw Refusal("there is no current image");
    return *CurrentImageView();
}

// A 1-bit sample also counts as one byte, because CopySample widens it to 0 or 255.
int SampleBytes(const TImageDocument& document) {
    return document.Depth() == 16 ? 2 : 1;
}

void CopySample(const ConstBlock& block, Point at, uint8_t* sample) {
    const uint8_t* source = block.At(at);
    // In a 1-bit plane a set bit is black, so it becomes 0 and a clear one 255. The leftmost pixel
    // is the high bit, and bitOffset tells where in its first byte the row of the block begins.
    if (block.depth == 1) {
        *sample = *source & 0x80 >> (block.bitOffset + at.h) % 8 ? 0 : 255;
    } else {
        std::copy_n(source, block.depth / 8, sample);
    }
}

// As the rows of a PAM file: the channels of each pixel together, the high byte of a sample first.
std::vector<uint8_t> Interleave(const TImageDocument& document, const Rect& area) {
    // A place in the result is row * width + column, times pixelBytes, plus the offset of the
    // channel. The planes are separate, so each pass of the loop fills just its own bytes and
    // leaves gaps for the others.
    const size_t pixelBytes = size_t(document.ChannelCount() * SampleBytes(document));
    std::vector<uint8_t> rows(pixelBytes * area.Width() * area.Height());
    for (int channel = 0; channel < document.ChannelCount(); ++channel) {
        const TVMArray& plane = *document.GetDocumentPlane(channel);
        for (const Rect& piece : TilePieces(plane, area)) {
            // The lock lasts for one turn of the loop, so one tile at a time is held, and the
            // block must not be used after it.
            const ReadLock lock = LockTileForRead(plane, piece);
            const ConstBlock block = lock.Pixels();
            for (int v = 0; v < block.rows; ++v) {
                // The index, within the area, of the first pixel of this row of the piece. In an
                // area 200 wide starting at column 100, row 3 of a piece at the top that starts at
                // column 128 begins at 3 * 200 + 28 = 628.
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
    // Callers give x before y, whereas the program's points hold the vertical part first, so the
    // pair is turned round on the way in and again on the way out.
    const Point point = View().LocalToScreen(View().MapImagePointToView({y, x}));
    return {point.h, point.v};
}

// Finds the corner of the whole pixel first and then goes on by the fraction. At magnification 4,
// an x of 2.75 is 3 screen pixels past the corner of column 2. Zoomed out, the side counts as 1
// and the fraction comes to nothing.
host::POINT ScreenPointOfPixel(double x, double y) {
    const host::POINT corner = ScreenPointOfPixel(int(std::floor(x)), int(std::floor(y)));
    const int within = std::max(View().Magnification(), 1);  // screen pixels a side of one image pixel
    return {corner.x + int((x - std::floor(x)) * within), corner.y + int((y - std::floor(y)) * within)};
}

// A view with nothing visible does not count even if an area is pending, so that a caller does not
// wait for drawing that cannot be seen.
bool ImageAwaitsDrawing() {
    for (const TImageView* view : AllImageViews())
        if (view && view->HasPendingArea() && view->HasVisibleArea()) return true;
    return false;
}

std::vector<int> PixelValues(int x, int y) {
    const TImageDocument& document = View().Document();
    // Checked before the planes are read, so that no tile is asked for outside them.
    if (!document.GetImageBounds().Contains(Point{y, x})) throw Refusal("the pixel lies outside the image");
    const std::vector<uint8_t> bytes = Interleave(document, {y, x, y + 1, x + 1});
    std::vector<int> values;
    // Takes one or two bytes a turn, the high one first: 0x12 and 0x34 give 4660.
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
    // Writes band by band, from top to bottom, so that the whole interleaved image need not be in
    // memory at once.
    for (const Rect& band : BandPieces(*document.GetDocumentPlane(0), bounds)) {
        const std::vector<uint8_t> rows = Interleave(document, band);
        file.write(reinterpret_cast<const char*>(rows.data()), std::streamsize(rows.size()));
    }
    // Writes to a stream that failed do nothing, so this one test also catches a file that could
    // not be opened.
    if (!file.flush()) throw Refusal("cannot write " + path);
}

namespace {

// Mixes the bits so that keys differing in a little give very different terms in a sum. Overflow
// wraps, as the type is unsigned. Zero stays zero, which is why Fingerprint adds 1.
uint64_t Scramble(uint64_t value) {
    value *= 0x9E3779B97F4A7C15;
    return (value ^ value >> 29) * 0xBF58476D1CE4E5B9 >> 7;
}

// A sum over the pixels of one plane, so that it does not depend on how they are tiled. Each sample counts as
// CopySample leaves it, high byte first, so an 8-bit sample is the high byte and a 1-bit pixel 0 or 255 in
// it.
uint64_t ChecksumOfPlane(const TVMArray& plane, const Rect& area, uint64_t channel) {
    // Tiles may be handled on several threads, so each job adds up its own pixels and touches the
    // shared total once. Addition gives the same result in whatever order they finish.
    std::atomic<uint64_t> total = 0;
    ForEachTile(area, {Reading(plane)},
                [&](const TileJob& job) {
                    const ConstBlock& block = job[0];
                    uint64_t sum = 0;
                    for (int v = 0; v < block.rows; ++v) {
                        const uint8_t* row = block.Row(v);
                        // Packs channel, row, column and sample into 16 bits each, from the top
                        // down, so that a level moved to another place changes the sum. The masks
                        // keep a negative coordinate from spilling into the field above: row -1
                        // becomes 0xFFFF.
                        const uint64_t head = channel << 48 | uint64_t(uint32_t(job.area.top + v) & 0xFFFF)
                                                                  << 32;
                        // Takes the way to read a sample as a parameter, so the depth is tested
                        // once a row and not once a pixel.
                        const auto add = [&](auto sampleAt) {
                            for (int h = 0; h < block.columns; ++h)
                                sum += Scramble(head | uint64_t(uint32_t(job.area.left + h) & 0xFFFF) << 16 |
                                                sampleAt(h));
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
    return total;
}

// Folds values and texts into one number, in order.
class Fingerprint {
public:
    Fingerprint& operator<<(int64_t value) {
        // Each value is mixed with what came before, so the order counts, unlike in the sum over a
        // plane. The 1 added makes a leading zero count too.
        sum = Scramble(sum ^ uint64_t(value)) + 1;
        return *this;
    }
    // The length goes in first, so that "ab" and "c" do not give the same number as "a" and "bc".
    Fingerprint& operator<<(std::string_view text) {
        *this << int64_t(text.size());
        for (const char c : text) *this << int64_t(uint8_t(c));
        return *this;
    }
    Fingerprint& operator<<(const Rect& rect) {
        return *this << rect.top << rect.left << rect.bottom << rect.right;
    }
    Fingerprint& operator<<(const ColorValue& color) {
        *this << color.space;
        for (const int16_t component : color.components) *this << component;
        return *this;
    }
    Fingerprint& operator<<(const LookUpTable& table) {
        for (const uint8_t level : table) *this << level;
        return *this;
    }
    // Its bounds and its pixels, or a mark for none.
    Fingerprint& operator<<(const TVMArray* plane) {
        // A missing plane folds in -1, so it differs from a fingerprint to which nothing was
        // added.
        if (!plane) return *this << -1;
        return *this << plane->Bounds() << plane->Depth()
                     << int64_t(ChecksumOfPlane(*plane, plane->Bounds(), 0));
    }
    uint64_t sum = 0;
};

}  // namespace

uint64_t ChecksumOf(const TImageDocument& document) {
    const Rect bounds = document.GetImageBounds();
    // Width and height have different weights, so an image of 10 by 20 differs from one of 20 by
    // 10. This covers the channels' pixels, the size and the mode; the selection and the float are
    // left to StateOf.
    uint64_t total = Scramble(bounds.Width()) + 3 * Scramble(bounds.Height()) + document.Mode();
    // Keeps the passes over the planes from showing progress until the function returns.
    const ProgressSuspension quiet;
    for (int channel = 0; channel < document.ChannelCount(); ++channel)
        total += ChecksumOfPlane(*document.GetDocumentPlane(channel), bounds, uint64_t(channel));
    return total;
}

DocumentState StateOf(const TImageDocument& document) {
    const ProgressSuspension quiet;
    DocumentState state;
    state["pixels"] = ChecksumOf(document);
    // Starts a new fingerprint for each name, so a change in one part leaves the others as they
    // were and a comparison can say which part differs.
    const auto part = [&](const std::string& name, auto fill) {
        Fingerprint print;
        fill(print);
        state[name] = print.sum;
    };
    part("kind", [&](Fingerprint& print) {
        print << document.GetImageBounds() << document.Mode() << document.Depth() << document.ChannelCount();
    });
    // The resolution, the alpha channels' records, the duotone's inks and curves, the ink range, the page
    // set-up and the paths with the clipping path: each block as a file would hold it.
    for (const ImageResourceBlock& block : CollectImageResources(document)) {
        // The id is in the name of the part, so a block that comes or goes appears as a part added
        // or missing.
        part("resource " + std::to_string(block.id), [&](Fingerprint& print) {
            print << block.signature << block.name;
            for (const uint8_t byte : block.data) print << byte;
        });
    }
    // Starts behind the colour channels, so that the records of the extra ones alone are taken.
    for (int channel = document.GetColorChannelCount(); channel < document.ChannelCount(); ++channel) {
        part("channel " + std::to_string(channel) + " record", [&](Fingerprint& print) {
            const ChannelRecord& record = document.channelRecords[size_t(channel)];
            print << record.name << record.color << record.opacity << record.kind;
        });
    }
    if (document.Mode() == kModeIndexed || document.Mode() == kModeDuotone) {
        part("colour table", [&](Fingerprint& print) {
            print << document.colorTable.red << document.colorTable.green << document.colorTable.blue;
        });
    }
    if (document.Mode() == kModeDuotone) {
        part("duotone", [&](Fingerprint& print) {
            const DuotoneRecord& duotone = document.duotone;
            print << duotone.inkCount;
            for (const DuotoneInk& ink : duotone.inks) {
                print << ink.name << ink.color;
                for (const int16_t point : ink.curve.points) print << point;
            }
            for (const ColorValue& color : duotone.overprints) print << color;
        });
    }
    if (document.Mode() == kModeCMYK)
        part("ink range",
             [&](Fingerprint& print) { print << document.byteRange.low << document.byteRange.high; });
    part("selection", [&](Fingerprint& print) {
        // Without a mask a fixed mark is folded in and the bounds are not read.
        if (!document.selectionMask) return void(print << -1);
        print << document.GetSelection().bounds << document.faintMask << document.selectionMask.get();
    });
    part("selection editing",
         [&](Fingerprint& print) { print << document.editingSelection << document.selectionEditOption; });
    // The part exists only while something floats, so dropping the float removes the name from the
    // state.
    if (const TFloatLayer* floating = document.GetFloat()) {
        part("float", [&](Fingerprint& print) {
            print << floating->bounds << floating->maskInverted << floating->mask.get()
                  << floating->clipMask.get();
            const PasteControls& controls = floating->controls;
            print << controls.blendMode << controls.opacity << controls.dissolveOffset.v
                  << controls.dissolveOffset.h;
            for (const BlendRange& range : controls.ranges)
                print << range.lowStart << range.lowEnd << range.highStart << range.highEnd;
            for (const Owned<TVMArray>& plane : floating->planes) print << plane.get();
        });
    }
    // A work path that its view does not show is emptied when the command that hid it is made final, which
    // the next command does; so only a shown one counts, and a hidden one is kHiddenPath.
    for (size_t index = 0; const TImageView* view : document.imageViews) {
        part("work path " + std::to_string(index++), [&](Fingerprint& print) {
            // Leaving here keeps the part in the state with the starting value 0, so the numbering
            // of the views does not shift.
            if (!view->workPath || view->GetShownPath() != view->workPath.get()) return;
            for (const uint8_t byte : WritePathRecords(*view->workPath, document.GetImageBounds()))
                print << byte;
        });
    }
    // Some commands let go of the snapshot and the saved version on purpose, and a tool reads the saved
    // version when it first needs it; CheckUndo allows for that.
    const auto kept = [&](const char* name, const ChannelPlanes& planes, auto more) {
        part(name, [&](Fingerprint& print) {
            // With no plane present the part keeps the value 0 and the bounds or mode beside the
            // planes are left out, since they would differ without meaning anything.
            if (std::ranges::none_of(planes, [](const auto& plane) { return bool(plane); })) return;
            more(print);
            for (const Owned<TVMArray>& plane : planes) print << plane.get();
        });
    };
    kept(kSnapshotPart, document.snapshotPlanes,
         [&](Fingerprint& print) { print << document.snapshotBounds; });
    kept(kSavedVersionPart, document.revertPlanes, [&](Fingerprint& print) { print << document.revertMode; });
    return state;
}

DocumentState StateOfImage() {
    return StateOf(View().Document());
}

uint64_t ChecksumOfImage() {
    return ChecksumOf(View().Document());
}

}  // namespace kv::driver
