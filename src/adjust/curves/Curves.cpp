/*
 * Keeps the points and the table of each tone in step, smooths drawn tables, and combines the
 * tones into the maps that the command applies.
 */
#include "adjust/curves/Curves.h"

#include "adjust/LevelTables.h"

namespace kv {

CurveSettings::CurveSettings() {
    tables.fill(kIdentityLevels);
}

void CurveSettings::SetCurve(int tone, CurveRecord curve) {
    // The table must be built before the curve is moved away.
    tables[tone] = BuildCurveTable(curve);
    curves[tone] = std::move(curve);
}

void CurveSettings::SetTable(int tone, const LookUpTable& table) {
    curves[tone] = CurveFromTable(table);
    tables[tone] = table;
}

CurveRecord CurveFromTable(const LookUpTable& table) {
    if (table == kIdentityLevels) return {};
    std::vector<Point> points;
    for (int eighth = 0; eighth <= 8; ++eighth) {
        // The nine levels are 0, 32, 64, 96, 128, 159, 191, 223 and 255, so both ends are always
        // included.
        const int level = (eighth * 255 + 4) / 8;
        points.push_back({table[level], level});
    }
    return {std::move(points)};
}

LookUpTable SmoothCurveTable(LookUpTable table, int radius, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        const LookUpTable old = table;
        // Beyond each end the curve goes on as its own image, turned about that end.
        const auto at = [&](int level) {
            const int end = std::clamp(level, 0, 255);
            // For example, level -1 reads as 2 * old[0] - old[1]. Around an end such pairs cancel
            // out, so the average there is the end itself. The radius must stay below 256.
            return end == level ? old[level] : 2 * old[end] - old[2 * end - level];
        };
        for (int level = 0; level < 256; ++level) {
            int sum = radius;
            for (int near = level - radius; near <= level + radius; ++near) sum += at(near);
            table[level] = uint8_t(sum / (2 * radius + 1));
        }
    }
    return table;
}

void TCurvesCommand::BuildMaps(bool forScreen) {
    maps = tables;
    // Only the tones of the composite are combined with the master; those after them keep their
    // own tables.
    for (int tone = 1; tone <= CompositeToneCount(Mode()); ++tone)
        maps[tone] = ComposeTables(tables[tone], tables[kMasterTone]);
    if (forScreen) WidenFlatMaps();
}

}  // namespace kv
