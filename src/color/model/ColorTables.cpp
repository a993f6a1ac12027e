/*
 * Computes the tables that depend on the monitor and the inks together, keeps them in static
 * storage and hands the display ones to the conversion suite. A change of set-up goes through
 * RebuildColorTables, which replaces the small tables at once but merely empties the large CMYK
 * cube. EnsureCMYKDisplayCube fills the cube on demand, so it has to be called again after a
 * rebuild. GrayOfInkSum and the writers read what the last rebuild left.
 */
#include "color/model/ColorTables.h"

#include "color/model/DisplayTables.h"
#include "color/model/Gamut.h"
#include "engine/Workers.h"
#include "engine/suites/ConversionSuite.h"
#include "framework/core/Streams.h"
#include "platform/base/Failure.h"

namespace kv {
namespace {

// Red, green and blue for 16 levels of each of the three inks, then the green of each level of black.
constinit std::array<uint8_t, 3 * kGrid16Nodes + 256> displayGrid{};
// The same, finely enough to need no interpolation. Empty until a CMYK image is shown.
constinit Bytes displayCube;
// Stays set once a build has failed: a rebuild of the tables does not reset it, so the cube is not
// tried again.
constinit bool cubeFailed = false;

constinit std::array<int16_t, kMaxInkSum + 1> inkSumTable{};

void BuildCMYKDisplayGrid() {
    const auto shown = [](const CMYKBytes& inks) {
        return ModelToRGBBytes(CMYKBytesToModelForDisplay(inks));
    };
    for (int node = 0; node < kGrid16Nodes; ++node) {
        // Four bits of the node stand for each ink, and 17 spreads 0 to 15 over 0 to 255: node
        // 0x0F0 has levels 0, 255 and 0.
        const auto level = [&](int shift) { return uint8_t((node >> shift & 15) * 17); };
        const ColorBytes rgb = shown({level(8), level(4), level(0), 255});
        for (int gun = 0; gun < 3; ++gun) displayGrid[gun * kGrid16Nodes + node] = rgb[gun];
    }
    for (int black = 0; black < 256; ++black)
        displayGrid[3 * kGrid16Nodes + black] = shown({255, 255, 255, uint8_t(black)})[1];
    ConversionSuite::SetGrid16(displayGrid.data());
}

void BuildCMYKDisplayCube() {
    constexpr int kSlices = 64;
    constexpr int kSliceNodes = 64 * 32;
    // The second term stretches the steps to reach 255: step 63 of spacing 4 gives 252 + 3, and
    // step 31 of spacing 8 gives 248 + 7.
    const auto level = [](int step, int spacing) {
        return uint8_t(step * spacing + step * spacing * spacing / 256);
    };

    displayCube.resize(3 * kSlices * kSliceNodes);
    // Each job writes its own cyan slice in the three gun planes, so the workers never write the
    // same byte.
    RunOnWorkers(kSlices, [&](int cyan) {
        std::array<CMYKBytes, kSliceNodes> pixels;
        for (int node = 0; node < kSliceNodes; ++node)
            pixels[node] = {level(cyan, 4), level(node / 32, 4), level(node % 32, 8), 255};
        ConversionSuite::CMYKPixelsToRGB(reinterpret_cast<uint8_t*>(pixels.data()), kSliceNodes);
        for (int gun = 0; gun < 3; ++gun)
            for (int node = 0; node < kSliceNodes; ++node)
                displayCube[(gun * kSlices + cyan) * kSliceNodes + node] = pixels[node][gun + 1];
    });
    ConversionSuite::SetCoarseCMYKTables(displayCube.data());
}

void BuildInkSumTable() {
    constexpr int16_t kUnreached = -1;
    constexpr int kGrays = kModelOne + 1;
    constexpr int kGraysPerJob = 128;
    const auto& inks = CurrentInkCurves().inks;

    // Finding the inks of each gray is most of the work of the tables, and no gray depends on another.
    std::vector<CMYKValues> inksOfGray(kGrays);
    // 4097 grays make 33 jobs, the last with gray 4096 alone.
    RunOnWorkers((kGrays + kGraysPerJob - 1) / kGraysPerJob, [&](int job) {
        for (int gray = job * kGraysPerJob; gray < std::min(kGrays, (job + 1) * kGraysPerJob); ++gray)
            inksOfGray[gray] = ModelToCMY(false, {gray, gray, gray});
    });

    inkSumTable.fill(kUnreached);
    // Grays go upwards, and a gap below a new sum takes the new gray: if gray 10 gives 20 and gray
    // 11 gives 23, sums 21 and 22 get 11. Sums above the highest one reached stay kUnreached.
    for (int16_t gray = 0; gray <= kModelOne; ++gray) {
        const CMYKValues& values = inksOfGray[gray];
        int sum = inks[0].compress[values[0]] + inks[1].compress[values[1]] + inks[2].compress[values[2]];
        inkSumTable[sum] = gray;
        while (--sum >= 0 && inkSumTable[sum] == kUnreached) inkSumTable[sum] = gray;
    }
}

}  // namespace

void RebuildColorTables() {
    BuildInkModel();
    BuildCMYKDisplayGrid();
    displayCube.clear();
    BuildGamutHues();
    BuildGamutSurface();
    BuildInkSumTable();
}

bool EnsureCMYKDisplayCube() {
    if (displayCube.empty() && !cubeFailed) cubeFailed = CatchFailure(BuildCMYKDisplayCube).has_value();
    return !cubeFailed;
}

bool IsCMYKDisplayCubeAllowed() {
    return !cubeFailed;
}

int GrayOfInkSum(int sum) {
    const int gray = inkSumTable[std::clamp(sum, 0, kMaxInkSum)];
    // A sum left unreached lies above the highest one that a gray gives, so it counts as white.
    return gray < 0 ? kModelOne : gray;
}

void WriteGammaTables(TWriteStream& stream, const GammaTables& tables) {
    for (const int value : tables.expand) stream.WriteShort(value);
    stream.WriteBlock(tables.compress);
}

void WriteColorTables(TWriteStream& stream) {
    const InkCurves& curves = CurrentInkCurves();
    for (const GammaTables& ink : curves.inks) WriteGammaTables(stream, ink);
    for (const int value : curves.cornerToModel) stream.WriteShort(value);
    for (const int value : curves.modelToCorner) stream.WriteShort(value);
    stream.WriteBlock(displayGrid);
    stream.WriteShorts(inkSumTable);
}

}  // namespace kv
