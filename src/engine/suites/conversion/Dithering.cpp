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
    for (int row = 0; row < indexes.rows; ++row) {
        const int number = firstRow + row;
        const DiffusionRow guns[] = {
            {errors, columns, number, 0}, {errors, columns, number, 1}, {errors, columns, number, 2}};
        const int step = guns[0].step;
        for (int column = guns[0].first; column != guns[0].end; column += step) {
            int wanted[3];
            for (int gun = 0; gun < 3; ++gun) {
                const int error = guns[gun].incoming[column];
                wanted[gun] = ClampLevel(source[gun].Row(row)[column] + error - (error >> 2));
            }
            const uint8_t index = indexes.Row(row)[column] =
                entries[CubeCellOf(wanted[0], wanted[1], wanted[2])];
            for (int gun = 0; gun < 3; ++gun) {
                const int error = wanted[gun] - palette[256 * gun + index];
                const int quarter = error >> 2, rest = error - quarter;
                guns[gun].outgoing[column - step] += quarter;
                guns[gun].outgoing[column] += rest >> 1;
                guns[gun].incoming[column + step] += rest - (rest >> 1);
            }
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
