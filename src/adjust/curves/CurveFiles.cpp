/*
 * Reads and writes curve settings as files of points or of plain tables, and turns a transfer
 * function into a curve. The readers collect all tones first and then set them one by one in a
 * CurveSettings, which derives the other form of each. When a single tone is edited, the file's
 * master curve moves to that tone on loading, and only that tone is written on saving.
 */
#include <cmath>

#include "adjust/LevelTables.h"
#include "adjust/curves/Curves.h"
#include "engine/suites/ConversionSuite.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

constexpr int kTableSize = 256;
constexpr int kMinWrittenTones = 5;

CurveSettings SettingsFromCurves(CurveSet curves, std::optional<int> singleTone) {
    // An identity master says nothing, so the file's own curve for the tone is then kept.
    // Otherwise the master moves and leaves an identity behind, or it would apply twice.
    if (singleTone && !IsIdentityCurve(curves[kMasterTone]))
        curves[*singleTone] = std::exchange(curves[kMasterTone], {});
    CurveSettings settings;
    for (int tone = 0; tone < kToneCount; ++tone) settings.SetCurve(tone, curves[tone]);
    return settings;
}

// Of the unchanged tones at the end, only the first is written.
template <class Tone>
std::span<const Tone> TonesToWrite(const std::array<Tone, kToneCount>& tones, const Tone& identity,
                                   std::optional<int> singleTone) {
    if (singleTone) return {&tones[*singleTone], 1};
    // Never falls below kMinWrittenTones, even if no tone has changed.
    size_t count = kToneCount;
    while (count > kMinWrittenTones && tones[count - 1] == identity && tones[count - 2] == identity) --count;
    return {tones.data(), count};
}

// From tenths of a percent of ink.
int LevelOfInk(int tenths) {
    // No ink is level 255 and 1000 tenths is level 0. Half, 500, gives 255 - 128 = 127.
    return 255 - int(std::lround(255 * tenths / 1000.0));
}

}  // namespace

CurveSettings LoadCurvesFile(TReadStream& stream, std::optional<int> singleTone) {
    return SettingsFromCurves(ReadCurvesFile(stream), singleTone);
}

void SaveCurvesFile(TWriteStream& stream, const CurveSettings& settings, std::optional<int> singleTone) {
    WriteCurvesFile(stream, TonesToWrite(settings.Curves(), CurveRecord{}, singleTone));
}

CurveSettings ReadCurveTablesFile(TReadStream& stream, std::optional<int> singleTone) {
    const int64_t count = stream.GetLength() / kTableSize;
    // The file has no header, so its length alone tells how many tables it holds. An empty file or
    // a partial table fails before anything is read.
    if (count == 0 || stream.GetLength() % kTableSize) RaiseFailure(kErrEndOfFile);
    if (count > kToneCount) RaiseFailure(kErrBadData);

    // Three tables are red, green and blue and go to tones 1 to 3. Any other count starts at the
    // master, and tones the file lacks stay identities.
    const bool onlyRGB = count == 3;
    ToneTables tables;
    tables.fill(kIdentityLevels);
    for (LookUpTable& table : std::span(tables).subspan(onlyRGB ? 1 : 0, count))
        stream.ReadBytes(table.data(), kTableSize);

    // A single tone cannot take three tables, so they are reduced to one gray table in the master,
    // which the next step moves to the tone being edited.
    if (singleTone && onlyRGB) {
        const auto row = [&](int tone) { return PackedBlock(tables[tone].data(), {1, kTableSize}); };
        ConversionSuite::RGBPlanesToGray({row(1), row(2), row(3)}, row(kMasterTone));
        std::fill_n(tables.begin() + 1, 3, kIdentityLevels);
    }
    if (singleTone && tables[kMasterTone] != kIdentityLevels)
        tables[*singleTone] = std::exchange(tables[kMasterTone], kIdentityLevels);

    CurveSettings settings;
    for (int tone = 0; tone < kToneCount; ++tone) settings.SetTable(tone, tables[tone]);
    return settings;
}

void WriteCurveTablesFile(TWriteStream& stream, const CurveSettings& settings, std::optional<int> singleTone,
                          bool onlyRGB) {
    const ToneTables& tables = settings.Tables();
    // Three tables have no place for the master, so one that has been changed forces the longer
    // form.
    const bool three = onlyRGB && tables[kMasterTone] == kIdentityLevels;
    for (const LookUpTable& table : three ? std::span<const LookUpTable>(&tables[1], 3)
                                          : TonesToWrite(tables, kIdentityLevels, singleTone))
        stream.WriteBlock(table);
}

CurveSettings LoadTransferAsCurve(const TransferRecord& transfer, std::optional<int> singleTone) {
    CurveSet curves;
    std::vector<Point>& points = curves[kMasterTone].points;
    points.clear();
    // Goes from the last point to the first, because more ink means a lower level and the curve's
    // input levels must rise. Unset points are skipped, so the check below must pass before a
    // table is built.
    for (int point = TransferRecord::kPointCount - 1; point >= 0; --point)
        if (transfer.points[point] != TransferRecord::kUnset)
            points.push_back({LevelOfInk(transfer.points[point]), LevelOfInk(TransferPointPosition(point))});
    FailOnError(CheckCurveRecord(curves[kMasterTone]));
    return SettingsFromCurves(curves, singleTone);
}

}  // namespace kv
