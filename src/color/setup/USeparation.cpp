// Keeps the separation set-up, and the grid that was built from it, in the preferences; and gives the
// application Separation Setup and Separation Tables.
#include "color/model/ColorGrids.h"
#include "color/model/Separation.h"
#include "color/setup/Separations.h"
#include "framework/application/Application.h"
#include "framework/core/Module.h"
#include "framework/core/Streams.h"
#include "framework/events/Behavior.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

// The curve takes the room of the longest. One that claims more points comes back with none.
SeparationSetup ReadSetup(TReadStream& stream) {
    SeparationSetup setup;
    setup.kind = stream.ReadBoolean() ? SeparationKind::GCR : SeparationKind::UCR;
    const size_t count = stream.ReadUShort();
    std::vector<Point>& points = setup.blackGeneration.points;
    points.resize(CurveRecord::kMaxPoints);
    for (Point& point : points) point = stream.ReadPoint();
    points.resize(count <= points.size() ? count : 0);
    setup.blackInkLimit = stream.ReadShort();
    setup.totalInkLimit = stream.ReadShort();
    setup.undercolorAddition = stream.ReadShort();
    return setup;
}

void WriteSetup(TWriteStream& stream, const SeparationSetup& setup) {
    stream.WriteBoolean(setup.kind == SeparationKind::GCR);
    std::vector<Point> points = setup.blackGeneration.points;
    stream.WriteShort(int(points.size()));
    points.resize(CurveRecord::kMaxPoints);
    for (const Point point : points) stream.WritePoint(point);
    for (const int percent : {setup.blackInkLimit, setup.totalInkLimit, setup.undercolorAddition})
        stream.WriteShort(percent);
}

void ReadGrid(TReadStream& stream, ColorGridState& grid) {
    const bool stored = stream.ReadBoolean(), fromFile = stream.ReadBoolean();
    grid.saveBarred = stream.ReadBoolean();
    if (fromFile) grid.tableName = stream.ReadCountedString();
    if (!stored) return;

    grid.store = stream.ReadBlock(kSeparationGridBytes);
    if (std::ssize(grid.store) != kSeparationGridBytes) return grid.store.clear();
    grid.fromFile = fromFile;
    // The inks or the set-up may have fallen back to their defaults.
    grid.built = fromFile || SeparationGridIsCurrent(grid.store);
    if (fromFile) EnsureSeparationGrid();
}

// While the separation grid comes from a file, the set-up has nothing to say.
class TSeparationBehavior : public TBehavior {
public:
    void HandleMenuCommand(int command) override {
        if (command == kCmdSeparationSetup) return DoSeparationSetup();
        if (command == kCmdSeparationTables) return DoSeparationTables();
        TBehavior::HandleMenuCommand(command);
    }

    void HandleMenuSetup() override {
        TBehavior::HandleMenuSetup();
        EnableCommand(kCmdSeparationSetup, !SeparationTablesFromFile());
        EnableCommand(kCmdSeparationTables);
    }
};

class CSeparationModule : public CModule {
public:
    CSeparationModule() : CModule("sepa"_cc, 13) {
        RegisterSeparationViews();
        RegisterSeparationTableViews();
    }

    void InitializeModule() override {
        Application().AddBehavior(New<TSeparationBehavior>()).SetIdentifier(Code());
    }

    // A set-up that does not hold gives way to the default one, which the grid is then checked against.
    void DeclareSettings(SettingsFields& fields) override {
        fields.Part(
            [&](TReadStream* stream) {
                const SeparationSetup setup = stream ? ReadSetup(*stream) : DefaultSeparationSetup();
                SetCurrentSeparationSetup(CheckSeparationSetup(setup) == kNoError ? setup
                                                                                  : DefaultSeparationSetup());
                RecomputeBlackTables();
            },
            [&](TWriteStream& stream) { WriteSetup(stream, CurrentSeparationSetup()); });
        fields.Part(
            [&](TReadStream* stream) {
                SeparationState() = {};
                if (stream) ReadGrid(*stream, SeparationState());
            },
            [&](TWriteStream& stream) {
                const ColorGridState& grid = SeparationState();
                for (const bool flag : {grid.built, grid.fromFile, grid.saveBarred})
                    stream.WriteBoolean(flag);
                if (grid.fromFile) stream.WriteCountedString(grid.tableName);
                if (grid.built) stream.WriteBlock(grid.store);
            });
        fields.Boolean(reservedFlag);
    }

    SeparationPosers posers;

private:
    bool reservedFlag = false;
};

CSeparationModule& Module() {
    static CSeparationModule module;
    return module;
}

}  // namespace

CModule& USeparation() {
    return Module();
}

SeparationPosers& SeparationDialogPosers() {
    return Module().posers;
}

}  // namespace kv
