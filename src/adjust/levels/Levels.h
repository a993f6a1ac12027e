// Levels: the settings, their file, and the command that applies them.
#pragma once

#include <optional>

#include "adjust/LevelTables.h"
#include "adjust/ToneCommand.h"

namespace kv {

class TReadStream;
class TWriteStream;

// It starts as the identity.
struct LevelsRecord {
    int inputBlack = 0;
    int inputWhite = 255;
    int outputBlack = 0;
    int outputWhite = 255;  // below the black for a negative
    int gamma = kNeutralGamma;

    bool operator==(const LevelsRecord&) const = default;
};

using LevelsSet = std::array<LevelsRecord, kToneCount>;

ErrorCode CheckLevelsRecord(const LevelsRecord& record);
LookUpTable MakeLevelsTable(const LevelsRecord& record);

constexpr FourCC kLevelsFileType = "Q4LS"_cc;

// The levels of a dialog that edits a single tone are the file's master levels.
LevelsSet ReadLevelsFile(TReadStream& stream, std::optional<int> singleTone);
void WriteLevelsFile(TWriteStream& stream, LevelsSet records, std::optional<int> singleTone);

// Has the screen's video table show only which pixels an input level clips.
struct ClippingDisplay {
    enum End { none, black, white };
    End end = none;
    int tone = kMasterTone;

    bool operator==(const ClippingDisplay&) const = default;
};

class TLevelsCommand : public TToneCommand {
public:
    void SetLevels(const LevelsSet& newRecords, ClippingDisplay newClipping = {});
    void BuildMaps(bool forScreen) override;

private:
    Owned<TPreviewCommand> NewSameCommand() override { return NewSame<TLevelsCommand>(); }

    void ApplyMaster();
    bool FitsOneStage(int colorTones) const;
    void BuildClippingMaps();

    LevelsSet records;
    ClippingDisplay clipping;
};

// Runs the dialog and posts the command.
void DoLevels(TImageView& view);

}  // namespace kv
