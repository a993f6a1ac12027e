// What the three set-ups of colour share: monitor, printing inks and separation. Each builds on those before.
#pragma once

#include "framework/events/Command.h"
#include "platform/base/Commands.h"

namespace kv {

// The name of a preset, or of the file that settings came from. Preferences give it one byte more.
constexpr int kMaxSetupNameLength = 31;
constexpr int kSetupNameField = kMaxSetupNameLength + 1;

// Rebuilds the tables, and redraws whatever shows colour. The grids of whole images do not depend on the
// monitor, so a change of it keeps them.
void InkOrMonitorChanged(bool keepGrids);
void SeparationSetupChanged(bool keepGrid);

// Gives the application a menu command that is always enabled.
void AddSetupCommand(FourCC identifier, CommandNumber command, void (*run)());

// Exchanges the current settings with its own.
template <class Settings>
class TSetupCommand : public TCommand {
public:
    using Current = const Settings& (*)();
    using Apply = void (*)(const Settings& settings);

    TSetupCommand(const Settings& settings, Current current, Apply apply)
        : other(settings), current(current), apply(apply) {}

    void DoFirstTime() override { apply(std::exchange(other, current())); }
    void Undo() override { DoFirstTime(); }
    void Redo() override { DoFirstTime(); }

private:
    Settings other;  // those that are not current
    Current current;
    Apply apply;
};

void PostSetupCommand(CommandNumber number, Owned<TCommand> command);

}  // namespace kv
