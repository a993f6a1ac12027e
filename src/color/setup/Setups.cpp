/*
 * Carries a change of inks, monitor or separation through to what depends on it, and gives the
 * set-ups their menu commands. InkOrMonitorChanged rebuilds the colour tables and then passes on
 * to SeparationSetupChanged, which recomputes the black tables after them. Both expect the new
 * settings to be current already. Grids are only invalidated here, and not even that when the
 * caller keeps them.
 */
#include "color/setup/Setups.h"

#include "color/model/ActiveColors.h"
#include "color/model/ColorGrids.h"
#include "color/model/ColorTables.h"
#include "color/model/DisplayTables.h"
#include "color/model/Monitor.h"
#include "color/model/Separation.h"
#include "dialogs/Upcalls.h"
#include "document/ImageDocument.h"
#include "document/Info.h"
#include "framework/application/Application.h"
#include "framework/core/Progress.h"
#include "framework/events/Behavior.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Upcalls.h"
#include "resources/color.h"

namespace kv {
namespace {

// Answers one menu command by calling a plain function, and hands other commands on to TBehavior.
class TSetupBehavior : public TBehavior {
public:
    TSetupBehavior(CommandNumber command, void (*run)()) : ownCommand(command), run(run) {}

    void HandleMenuCommand(int command) override {
        if (command == ownCommand) return run();
        TBehavior::HandleMenuCommand(command);
    }

    void HandleMenuSetup() override {
        TBehavior::HandleMenuSetup();
        EnableCommand(ownCommand);
    }

private:
    CommandNumber ownCommand;
    void (*run)();
};

}  // namespace

void InkOrMonitorChanged(bool keepGrids) {
    {
        // The inner block ends the progress scope once the tables are built, before the redrawing
        // starts.
        const ProgressScope progress(GetIndexedString(kStrBuildingColorTables));
        RebuildColorTables();
    }
    if (!keepGrids) InkTableState().Invalidate();
    SeparationSetupChanged(keepGrids);
    ForEachElement(OpenImageDocuments(),
                   [](TImageDocument& document) { document.UpdateDuotoneColorTable(); });
    RefreshAllViewDisplays();
}

void SeparationSetupChanged(bool keepGrid) {
    RecomputeBlackTables();
    if (!keepGrid) SeparationState().Invalidate();
    RefreshColorControls();
    RefreshInfoReadouts();
}

void RebuildScreenTablesAndRedraw() {
    RebuildScreenTables();
    // The tables can be rebuilt before there is an application, when there are no views to redraw.
    if (!ApplicationExists()) return;
    RefreshAllViewDisplays();
    RefreshColorControls();
}

bool InksAllowFastComposites() {
    return IsCMYKDisplayCubeAllowed();
}

void AddSetupCommand(FourCC identifier, CommandNumber command, void (*run)()) {
    Application().AddBehavior(New<TSetupBehavior>(command, run)).SetIdentifier(identifier);
}

void PostSetupCommand(CommandNumber number, Owned<TCommand> command) {
    command->InitCommand(number, &Application(), true, false, nullptr);
    Application().PostCommand(std::move(command));
}

}  // namespace kv
