// Curves: the settings, their files, and the command that applies them.
#pragma once

#include <optional>

#include "adjust/ToneCommand.h"
#include "color/model/CurvesFile.h"
#include "color/model/TransferRecord.h"

namespace kv {

// Each tone both as points and as a table. The one that was not set follows the other.
class CurveSettings {
public:
    CurveSettings();

    const CurveSet& Curves() const { return curves; }
    const ToneTables& Tables() const { return tables; }
    void SetCurve(int tone, CurveRecord curve);
    void SetTable(int tone, const LookUpTable& table);

    bool operator==(const CurveSettings&) const = default;

private:
    CurveSet curves;
    ToneTables tables;
};

// Through nine of the table's entries, unless it is the identity.
CurveRecord CurveFromTable(const LookUpTable& table);
// Moving averages, which leave the two ends where they are.
LookUpTable SmoothCurveTable(LookUpTable table, int radius, int passes);

constexpr FourCC kCurveTablesFileType = "Q4LT"_cc;

// The curve of a dialog that edits a single tone is the first of its files.
CurveSettings LoadCurvesFile(TReadStream& stream, std::optional<int> singleTone);
CurveSettings ReadCurveTablesFile(TReadStream& stream, std::optional<int> singleTone);
CurveSettings LoadTransferAsCurve(const TransferRecord& transfer, std::optional<int> singleTone);
void SaveCurvesFile(TWriteStream& stream, const CurveSettings& settings, std::optional<int> singleTone);
// With `onlyRGB` nothing but red, green and blue is being edited, and three tables may do.
void WriteCurveTablesFile(TWriteStream& stream, const CurveSettings& settings, std::optional<int> singleTone,
                          bool onlyRGB);

class TCurvesCommand : public TToneCommand {
public:
    void SetTables(const ToneTables& newTables) { ChangeSetting(tables, newTables); }
    void BuildMaps(bool forScreen) override;

private:
    Owned<TPreviewCommand> NewSameCommand() override { return NewSame<TCurvesCommand>(); }

    ToneTables tables = CurveSettings().Tables();
};

// Runs the dialog and posts the command.
void DoCurves(TImageView& view);

}  // namespace kv
