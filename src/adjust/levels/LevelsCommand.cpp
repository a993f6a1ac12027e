/*
 * Builds a lookup table for each tone from its record of levels, then brings the master's levels
 * into the colour tables. When the screen is to show clipping, thresholds take the place of those
 * tables instead. SetLevels only stores the settings; BuildMaps does the work, and both
 * ApplyMaster and BuildClippingMaps rely on the tables it has just filled.
 */
#include "adjust/levels/Levels.h"

namespace kv {

ErrorCode CheckLevelsRecord(const LevelsRecord& record) {
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    // Inputs need only differ by one level here, so 100 and 101 pass although the sliders keep two
    // levels between them.
    const bool valid = within(record.inputBlack, 0, 253) && within(record.inputWhite, 2, 255) &&
                       record.inputBlack < record.inputWhite && within(record.outputBlack, 0, 255) &&
                       within(record.outputWhite, 0, 255) && within(record.gamma, kMinGamma, kMaxGamma);
    return valid ? kNoError : kErrValueOutOfRange;
}

LookUpTable MakeLevelsTable(const LevelsRecord& record) {
    LookUpTable table{};
    FillByteRange(table, 0, record.inputBlack - 1, record.outputBlack);
    BuildLevelsTable(table, record.inputBlack, record.inputWhite, record.outputBlack, record.outputWhite,
                     record.gamma / 100.0);
    FillByteRange(table, record.inputWhite + 1, 255, record.outputWhite);
    return table;
}

void TLevelsCommand::SetLevels(const LevelsSet& newRecords, ClippingDisplay newClipping) {
    ChangeSetting(records, newRecords);
    clipping = newClipping;
}

void TLevelsCommand::BuildMaps(bool forScreen) {
    std::ranges::transform(records, maps.begin(), MakeLevelsTable);
    if (forScreen && clipping.end != ClippingDisplay::none) return BuildClippingMaps();
    ApplyMaster();
    if (forScreen) WidenFlatMaps();
}

void TLevelsCommand::ApplyMaster() {
    const LevelsRecord& master = records[kMasterTone];
    // Where the master is not offered, a black point that a file gave it is not enough to bring it in.
    LevelsRecord unchanged;
    if (CompositeToneCount(Mode()) == 0) unchanged.inputBlack = master.inputBlack;
    if (master == unchanged) return;

    const int colorTones = Mode() == kModeIndexed ? 3 : ColorChannelCount(Mode());
    const bool oneStage = FitsOneStage(colorTones);
    // Tone 0 is left out: it is the master, whose table is applied to the others and stays as it
    // was built.
    for (int tone = 1; tone <= colorTones; ++tone) {
        const LevelsRecord& own = records[tone];
        // In one stage the gammas multiply in hundredths: 200 and 150 give 300, and any fraction
        // is dropped.
        maps[tone] = oneStage ? MakeLevelsTable({own.inputBlack, own.inputWhite, master.outputBlack,
                                                 master.outputWhite, master.gamma * own.gamma / 100})
                              : ComposeTables(maps[tone], maps[kMasterTone]);
    }
}

// One table in place of two rounds only once.
bool TLevelsCommand::FitsOneStage(int colorTones) const {
    // The two stages join only if nothing is cut between them: each colour must put out the full
    // range and the master must take it in. If all the colours are the identity there is no first
    // rounding to save, so the plain composition serves.
    const LevelsRecord& master = records[kMasterTone];
    const auto colors = std::span(records).subspan(1, colorTones);
    const auto joins = [&](const LevelsRecord& own) {
        const int gamma = master.gamma * own.gamma / 100;
        return own.outputBlack == 0 && own.outputWhite == 255 && gamma >= kMinGamma && gamma <= kMaxGamma;
    };
    return master.inputBlack == 0 && master.inputWhite == 255 && std::ranges::all_of(colors, joins) &&
           std::ranges::count(colors, LevelsRecord{}) < colorTones;
}

void TLevelsCommand::BuildClippingMaps() {
    const LevelsRecord& record = records[clipping.tone];
    // Levels below the filled range stay 0. With an input black of 20, levels 0 to 20 show black
    // and the rest 255; for the white end, the input white and all above it show 255.
    LookUpTable threshold{};
    FillByteRange(threshold,
                  clipping.end == ClippingDisplay::black ? record.inputBlack + 1 : record.inputWhite, 255,
                  255);

    // The tables are taken out first because the master's case still needs each channel's own
    // levels ahead of the threshold.
    const ToneTables own = std::exchange(maps, {});
    if (clipping.tone != kMasterTone) {
        maps[clipping.tone] = threshold;
    } else if (CompositeToneCount(Mode()) == 3) {
        for (int tone = 1; tone <= 3; ++tone) {
            maps[tone] = ComposeTables(own[tone], threshold);
            WidenFlatTable(maps[tone]);
        }
    }
}

}  // namespace kv
