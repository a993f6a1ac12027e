/*
 * Builds colour tables: gray and single-colour ramps, cubes of evenly spaced levels, and tables
 * fitted to the 256 colours of an indexed image. The first two get ids derived from their kind or
 * size, the fitted ones a fresh seed. For an image whose table is not yet in order, the colours
 * are sorted and merged, the map is filled, and then white and black are put at the ends, which
 * adjusts the map. The tables handed out by depth are built once and shared.
 */
#include "platform/toolbox/ColorTable.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/toolbox/Colors.h"

namespace kv {
namespace {

constexpr int kGrayRampIdBase = 500;
constexpr int kCubeIdBase = 800;
constexpr int kColorRampIdBase = 900;

constexpr int kStaticsAtEachEnd = 10;
constexpr int kCubeGrays[] = {6,   19,  31,  44,  57,  70,  83,  95,  108,
                              121, 137, 153, 169, 185, 205, 221, 237, 253};

ColorTableRef NewTable(int id, std::vector<RGBColor> entries = {}) {
    return std::make_shared<ColorTable>(ColorTable{.id = id, .entries = std::move(entries)});
}

// Changes the given table itself, so it must get one that nobody else uses yet.
ColorTableRef Prepared(DisplayKind kind, ColorTableRef table) {
    PrepareColorTableForDisplay(kind, *table);
    return table;
}

std::vector<RGBColor> ColorsOfPlanes(ColorPlanes planes, int count) {
    std::vector<RGBColor> colors;
    for (int i = 0; i < count; ++i)
        colors.push_back(MakeRGBColor(planes[i], planes[256 + i], planes[512 + i]));
    return colors;
}

// Orders colours by luminance, then by red, green and blue.
uint32_t ColorKey(const RGBColor& color) {
    // The key holds the upper 8 bits of each gun, so of colours made from 8-bit levels only equal
    // ones share a key. Sorting by it therefore brings duplicates together, as std::unique needs.
    // White has the highest key and black has 0.
    return uint32_t(ColorLuminance(color)) << 24 | (color.red >> 8) << 16 | (color.green & 0xFF00) |
           color.blue >> 8;
}

int FindNearestColor(const std::vector<RGBColor>& colors, const RGBColor& to) {
    const auto distance = [&](const RGBColor& color) {
        return std::abs(color.red - to.red) + std::abs(color.green - to.green) +
               std::abs(color.blue - to.blue);
    };
    return int(std::ranges::min_element(colors, {}, distance) - colors.begin());
}

// For a full table. Those who showed the old colour get its nearest remaining one.
void ReplaceEntry(std::vector<RGBColor>& colors, int position, const RGBColor& color, LookUpTable& map) {
    const RGBColor old = std::exchange(colors[position], color);
    // The new colour is already in its place, so it can itself be the nearest one.
    std::ranges::replace(map, uint8_t(position), uint8_t(FindNearestColor(colors, old)));
}

void PutWhiteFirst(std::vector<RGBColor>& colors, LookUpTable& map) {
    // The colours come sorted from light to dark, so if there is a white it is in front.
    if (colors.front() == kWhiteColor) return;
    if (colors.size() == map.size()) return ReplaceEntry(colors, 0, kWhiteColor, map);
    colors.insert(colors.begin(), kWhiteColor);
    // This cannot overflow: a table with room has at most 255 entries, so the highest position is
    // 254.
    for (uint8_t& position : map) ++position;
}

void PutBlackLast(std::vector<RGBColor>& colors, LookUpTable& map) {
    if (colors.back() == kBlackColor) return;
    // White goes in first and may take the last free place. Of 255 colours without white or black,
    // white makes 256, and black then replaces the darkest.
    if (colors.size() == map.size()) return ReplaceEntry(colors, 255, kBlackColor, map);
    colors.push_back(kBlackColor);
}

}  // namespace

int NextColorTableSeed() {
    static uint32_t counter = 0;
    // Never gives 0: after the highest value the mask leaves 0, and the count starts again at 1.
    counter = (counter & 0x7FFFFFFF) + 1;
    return int(counter);
}

void PrepareColorTableForDisplay(DisplayKind kind, ColorTable& table) {
    table.displayKind = kind;
    if (kind != DisplayKind::onBackground) return;
    const auto darken = [](uint16_t level, uint16_t face) {
        // White becomes the face colour and black stays black. The product of two 16-bit levels
        // just fits into 32 bits. The table is changed in place, so a second call would darken it
        // again.
        return uint16_t(uint32_t{level} * face / 0xFFFF);
    };
    for (RGBColor& color : table.entries)
        color = {darken(color.red, kFaceColor.red), darken(color.green, kFaceColor.green),
                 darken(color.blue, kFaceColor.blue)};
}

int RampLevel(int index, int count, bool invert) {
    // The count must be at least 2. Four steps give 0, 85, 170 and 255.
    const int level = index * 255 / (count - 1);
    return invert ? 255 - level : level;
}

ColorTableRef MakeRampColorTable(int count, int kind, bool invert) {
    ColorTableRef table = NewTable(kind < 0 ? kGrayRampIdBase + count : kColorRampIdBase + kind);
    for (int i = 0; i < count; ++i) {
        // A gray ramp raises all three guns together, a colour ramp only its own and leaves the
        // others at 0.
        const auto level = [&](int gun) { return kind < 0 || kind == gun ? RampLevel(i, count, invert) : 0; };
        table->entries.push_back(MakeRGBColor(level(kRedRamp), level(kGreenRamp), level(kBlueRamp)));
    }
    return table;
}

ColorTableRef MakeLevelCubeColorTable(int levels) {
    ColorTableRef table = NewTable(kCubeIdBase + levels);
    // The remainder picks one digit of the entry's number in base levels. With two levels, entry 6
    // has the steps 0, 1 and 1 and is cyan.
    const auto level = [levels](int step) { return RampLevel(step % levels, levels); };
    for (int i = 0; i < levels * levels * levels; ++i)
        table->entries.push_back(MakeRGBColor(level(i), level(i / levels), level(i / levels / levels)));
    return table;
}

ColorTableRef BuildColorCubeTable(int levels, bool withStaticColors) {
    std::vector<RGBColor> colors;
    const auto level = [levels](int step) { return uint16_t(step % levels * 65535 / (levels - 1)); };
    for (int i = 0; i < levels * levels * levels; ++i)
        colors.push_back({level(i / levels / levels), level(i / levels), level(i)});
    if (levels == 6)
        for (int gray : kCubeGrays)
            colors.push_back({uint16_t(gray << 8), uint16_t(gray << 8), uint16_t(gray << 8)});
    if (withStaticColors) {
        colors.insert(colors.begin(), kStaticsAtEachEnd, {});
        // Six levels give 216 colours and 18 grays, which now end at entry 243. This adds twelve
        // black entries, of which the static colours overwrite the last ten, so 244 and 245 stay
        // black. More than six levels would not fit.
        colors.resize(256);
        std::ranges::transform(host::StaticColors().first<kStaticsAtEachEnd>(), colors.begin(), FromColorRef);
        std::ranges::transform(host::StaticColors().last<kStaticsAtEachEnd>(),
                               colors.end() - kStaticsAtEachEnd, FromColorRef);
    }
    return NewTable(kCubeIdBase + levels, std::move(colors));
}

ColorTableRef GetStandardColorTable(int id) {
    ColorTableRef table = BuildColorCubeTable(6, false);
    table->id = id;
    // Pixel value 10 stands for the first entry, and 243 for the last of the 234.
    table->firstValue = kStaticsAtEachEnd;
    return table;
}

ColorTableRef BuildDisplayColorTable(ColorPlanes planes, LookUpTable& map) {
    const std::vector<RGBColor> given = ColorsOfPlanes(planes, 256);
    const auto black = std::ranges::find(given, kBlackColor);
    const bool endsInBlack =
        black != given.end() && std::count(black, given.end(), kBlackColor) == given.end() - black;
    // Such a table keeps its order, and only the blacks at its end are merged. White, red and 254
    // blacks become three entries, and the indices 2 to 255 all map to 2. Colours that repeat
    // before the black keep their separate places.
    if (given.front() == kWhiteColor && endsInBlack) {
        for (int i = 0; i < 256; ++i) map[i] = uint8_t(std::min(i, int(black - given.begin())));
        return NewTable(NextColorTableSeed(), {given.begin(), black + 1});
    }

    std::vector<RGBColor> colors = given;
    std::ranges::sort(colors, std::greater(), ColorKey);
    colors.erase(std::unique(colors.begin(), colors.end()), colors.end());
    // Must come before white and black are placed, since those steps correct the map for the
    // entries they move or replace.
    for (int i = 0; i < 256; ++i) map[i] = uint8_t(std::ranges::find(colors, given[i]) - colors.begin());
    PutWhiteFirst(colors, map);
    PutBlackLast(colors, map);
    return NewTable(NextColorTableSeed(), std::move(colors));
}

const ColorTableRef& MonochromeColorTable() {
    static const ColorTableRef table = Prepared(DisplayKind::mapped, MakeRampColorTable(2, kGrayRamp, true));
    return table;
}

ColorTableRef GetColorTableForDepth(int depth, bool gray, bool forOutput) {
    // The darkened pair is a table of its own, because darkening the monochrome one would change
    // it for all who share it.
    static const ColorTableRef cube = GetStandardColorTable(8), corners = MakeLevelCubeColorTable(2),
                               grays256 = MakeRampColorTable(256, kGrayRamp),
                               grays16 = MakeRampColorTable(16, kGrayRamp),
                               grays4 = MakeRampColorTable(4, kGrayRamp),
                               onFace = Prepared(DisplayKind::onBackground,
                                                 MakeRampColorTable(2, kGrayRamp, true));
    switch (depth) {
        case 8: return gray ? grays256 : cube;
        case 4: return gray ? grays16 : corners;
        case 2: return grays4;
        default: return forOutput ? onFace : MonochromeColorTable();
    }
}

}  // namespace kv
