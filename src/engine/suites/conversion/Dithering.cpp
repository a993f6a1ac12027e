// The conversion suite: diffusion, patterns and screens, and gray from bits.
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/DisplaySuite.h"
#include "engine/suites/PixelLoop.h"
#include "platform/base/Fixed.h"

namespace kv::ConversionSuite {
namespace {

// One plane's errors for one row: those it takes in, and those it hands to the next row. Both have a spare
// entry at each end. The direction turns every second row, so that no grain builds up.
struct DiffusionRow {
    DiffusionRow(DiffusionErrors& errors, int columns, int row, int plane = 0)
        : incoming(&errors[(2 * plane + (row & 1)) * (columns + 2) + 1]),
          outgoing(&errors[(2 * plane + (~row & 1)) * (columns + 2) + 1]),
          step(row & 2 ? -1 : 1),
          first(row & 2 ? columns - 1 : 0),
          end(row & 2 ? -1 : columns) {
        std::fill_n(outgoing - 1, columns + 2, 0);
    }

    int16_t* incoming;
    int16_t* outgoing;
    int step;
    int first;
    int end;
};

// One row of diffusion to a palette. Each plane has two rows of errors, as DiffusionRow lays them out, but
// every entry that a row hands down is written whole, after the last of what goes into it: the row below may
// then follow a pixel behind, and reads no half-made sum. What goes along the row stays in a register, so
// that each pixel waits on the one before it without a trip through memory.
struct PaletteDiffusion {
    PaletteDiffusion(const ConstPlanes<3>& source, Block indexes, int row, int number,
                     DiffusionErrors& errors, ConstPaletteBytes palette, const InverseColorTable& entries)
        : planeStride(2 * (indexes.columns + 2)),
          incoming(&errors[(number & 1) * (indexes.columns + 2) + 1]),
          outgoing(&errors[(~number & 1) * (indexes.columns + 2) + 1]),
          from{source[0].Row(row), source[1].Row(row), source[2].Row(row)},
          to(indexes.Row(row)),
          step(number & 2 ? -1 : 1),
          palette(palette),
          entries(entries) {}

    void Diffuse(int column) {
        int wanted[3];
        for (int gun = 0; gun < 3; ++gun) {
            const int error = incoming[gun * planeStride + column] + along[gun];
            wanted[gun] = ClampLevel(from[gun][column] + error - (error >> 2));
        }
        const uint8_t index = to[column] = entries[CubeCellOf(wanted[0], wanted[1], wanted[2])];
        for (int gun = 0; gun < 3; ++gun) {
            const int error = wanted[gun] - palette[256 * gun + index];
            const int quarter = error >> 2, rest = error - quarter;
            outgoing[gun * planeStride + column - step] = int16_t(below[gun] + quarter);
            below[gun] = rest >> 1;
            along[gun] = rest - (rest >> 1);
        }
    }

    void Finish(int last) {
        for (int gun = 0; gun < 3; ++gun) outgoing[gun * planeStride + last] = int16_t(below[gun]);
    }

    int planeStride;
    const int16_t* incoming;
    int16_t* outgoing;
    const uint8_t* from[3];
    uint8_t* to;
    int step;
    ConstPaletteBytes palette;
    const InverseColorTable& entries;
    int along[3] = {};  // for the next pixel of the row
    int below[3] = {};  // for the entry below this pixel, still to take the quarter of the next one
};

int Wrap(int value, int period) {
    return value - FloorDivide(value, period) * period;
}

}  // namespace

void builtin::DiffuseToPalette(const ConstPlanes<3>& source, Block indexes, int firstRow,
                               DiffusionErrors& errors, ConstPaletteBytes palette,
                               const InverseColorTable& entries) {
    CoreSuite::LoopHook();
    const int columns = indexes.columns;
    errors.resize(6 * (columns + 2));
    if (columns == 0) return;
    for (int row = 0; row < indexes.rows;) {
        const int number = firstRow + row;
        PaletteDiffusion upper(source, indexes, row, number, errors, palette, entries);
        const int step = upper.step, first = step > 0 ? 0 : columns - 1, last = columns - 1 - first;
        // The second row of a pair goes the same way as the first, and only needs what the first hands down
        // from the pixel beside it. So the two run side by side, a pixel apart, each waiting on its own pixel
        // before while the other works.
        if ((number & 1) == 0 && row + 1 < indexes.rows) {
            PaletteDiffusion lower(source, indexes, row + 1, number + 1, errors, palette, entries);
            upper.Diffuse(first);
            for (int column = first + step; column != last + step; column += step) {
                upper.Diffuse(column);
                lower.Diffuse(column - step);
            }
            upper.Finish(last);
            lower.Diffuse(last);
            lower.Finish(last);
            row += 2;
        } else {
            for (int column = first; column != last + step; column += step) upper.Diffuse(column);
            upper.Finish(last);
            ++row;
        }
    }
}

void builtin::DiffuseGrayToBinary(ConstBlock source, Block destination, int firstRow,
                                  DiffusionErrors& errors) {
    NoiseCursor noise = SharedNoise();
    errors.resize(2 * (destination.columns + 2));
    ForEachRow(
        [&](uint8_t* to, const uint8_t* from) {
            const DiffusionRow row(errors, destination.columns, firstRow++);
            for (int column = row.first; column != row.end; column += row.step) {
                const int level = to[column] = from[column];
                if (level == 0 || level == 255) continue;
                // Three shares of three eighths hand on more than the error. Only what a level can hold is
                // handed on, so that the error cannot grow without end.
                const int wanted = ClampLevel(level + row.incoming[column]);
                to[column] = wanted >= 128 + (int8_t(noise.Next()) >> 2) ? 255 : 0;
                const int error = wanted - to[column];
                const int share = (error - (error >> 2)) >> 1;
                row.outgoing[column - row.step] += share;
                row.outgoing[column] += share;
                row.incoming[column + row.step] += share;
            }
        },
        destination, source);
    SharedNoise() = noise;
}

void builtin::PlanesToColorCube(const ConstPlanes<3>& source, Block indexes, Point phase) {
    Bytes memory(4 * size_t(indexes.rows) * indexes.columns);
    const Block pixels = PackedBlock(memory.data(), indexes.Size(), 32);
    DisplaySuite::PlanesToPixels(source[0], source[1], source[2], pixels, 1);
    DisplaySuite::DitherToColorCube(pixels, indexes, {phase});
}

void builtin::GrayToBitsByPattern(ConstBlock source, Block bits, Point phase) {
    ConversionSuite::GrayToBitsByScreen(source, PackedBlock(kBitDitherMatrix[0], {8, 8}), bits, phase);
}

void builtin::GrayToBitsByScreen(ConstBlock source, ConstBlock cell, Block bits, Point phase) {
    ForEachRow(
        [&](uint8_t* to, const uint8_t* from) {
            const uint8_t* thresholds = cell.Row(Wrap(phase.v++, cell.rows));
            for (int column = 0, inCell = Wrap(phase.h, cell.columns); column < bits.columns; ++column) {
                SetBit(to, bits.bitOffset + column, from[column] + thresholds[inCell] < 256);
                if (++inCell == cell.columns) inCell = 0;
            }
        },
        bits, source);
}

void builtin::BitmapToGray(ConstBlock bits, Block destination, int side) {
    CoreSuite::LoopHook();
    const int area = side * side;
    for (int row = 0; row < destination.rows; ++row) {
        for (int column = 0; column < destination.columns; ++column) {
            int white = 0;
            for (int down = 0; down < side; ++down)
                for (int across = 0; across < side; ++across)
                    white += !TestBit(bits.Row(row * side + down), bits.bitOffset + column * side + across);
            destination.Row(row)[column] = uint8_t((white * 255 + area / 2) / area);
        }
    }
}

}  // namespace kv::ConversionSuite
