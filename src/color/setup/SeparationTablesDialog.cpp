// Separation Tables: conversions to and from CMYK through tables from a file, in place of the set-ups.
#include "color/model/ColorGrids.h"
#include "color/setup/SeparationFiles.h"
#include "color/setup/Separations.h"
#include "color/setup/Setups.h"
#include "dialogs/Dialogs.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "framework/utilities/Texts.h"
#include "platform/base/Alerts.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/Strings.h"
#include "platform/shell/FileDialogs.h"
#include "resources/color.h"

namespace kv {
namespace {

constexpr int kFileTableTexts = 1860;

constexpr size_t kMaxTableName = 63;
enum TableButton { kBuiltInButton = 1, kFileButton };

// One direction of conversion: to CMYK through the separation grid, or from CMYK through the ink table.
struct TableChoice {
    bool useFile = false;
    // While a table with this mark is selected, EnableSave turns the Save button off.
    bool saveBarred = false;
    std::string name;
    Bytes store;  // a table from a file that is not yet in use; empty when there is none
};

// The values also index the arrays of two choices.
enum Direction { kToCMYK, kFromCMYK };

// Gives the live state by reference, as BuiltInGrid and TSepTableCommand change it in place.
ColorGridState& StateOf(Direction direction) {
    return direction == kToCMYK ? SeparationState() : InkTableState();
}

void EnsureGrid(Direction direction) {
    direction == kToCMYK ? EnsureSeparationGrid() : EnsureCMYKToLabGrid();
}

// The grid that the set-ups give, also while a table from a file takes its place.
Bytes BuiltInGrid(Direction direction) {
    ColorGridState& state = StateOf(direction);
    if (!state.fromFile) {
        EnsureGrid(direction);
        return state.store;
    }
    // The file's table is moved aside and the state reset, so that EnsureGrid builds from the
    // set-ups instead of keeping what is there.
    ColorGridState fromFile = std::exchange(state, {});
    // Runs on a failure too, so the file's table comes back either way. A failure of the second
    // EnsureGrid is caught, since it must not escape from a destructor.
    const OnExit restore([&] {
        state = std::move(fromFile);
        CatchFailure([&] { EnsureGrid(direction); });
    });
    EnsureGrid(direction);
    // The grid is copied into the result before the guard puts the file's table back into the
    // state.
    return state.store;
}

// Takes the tables that it holds in and out of use. Undo and redo are the same exchange.
class TSepTableCommand : public TCommand {
public:
    explicit TSepTableCommand(std::array<TableChoice, 2> choices) : choices(std::move(choices)) {}

    void DoFirstTime() override { Exchange(); }
    void Undo() override { Exchange(); }
    void Redo() override { Exchange(); }

private:
    // True when the direction changed.
    bool ExchangeDirection(Direction direction) {
        ColorGridState& state = StateOf(direction);
        TableChoice& other = choices[direction];
        // Exchanged even when the test below finds nothing else to do; the next exchange swaps it
        // back.
        std::swap(state.saveBarred, other.saveBarred);
        // The same source with no table waiting means no change. Going from file A to file B has
        // useFile and fromFile both true, but B's store is not empty, so the swap goes on.
        // Afterwards the command holds A, and Undo passes this test in the same way.
        if (other.useFile == state.fromFile && other.store.empty()) return false;
        std::swap(state.fromFile, other.useFile);
        std::swap(state.tableName, other.name);
        std::swap(state.store, other.store);
        // A table from a file is whole; one of the set-ups is built again when it is next needed.
        state.built = state.fromFile;
        return true;
    }

    // Each direction is exchanged and announced by itself, so one that stays as it was sets off no
    // recomputation here.
    void Exchange() {
        PollAbort();
        if (ExchangeDirection(kToCMYK)) {
            if (SeparationTablesFromFile()) EnsureSeparationGrid();
            SeparationSetupChanged(false);
        }
        if (ExchangeDirection(kFromCMYK)) {
            EnsureCMYKToLabGrid();
            InkOrMonitorChanged(true);
        }
    }

    // Before the command is done these are the new tables, afterwards the ones they replaced.
    std::array<TableChoice, 2> choices;
};

// Collects choices without putting them to use: loaded tables wait in `choices` until TakeChoices
// hands them over for the command. An empty store beside a selected file button stands for the
// file's table already in use.
class TSepTableDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        for (const Direction direction : {kToCMYK, kFromCMYK}) {
            const ColorGridState& state = StateOf(direction);
            TableChoice& choice = choices[direction];
            // Set before ShowName, which picks the button's text by it.
            choice.saveBarred = state.saveBarred;
            if (state.fromFile) {
                SelectRadioByIndex(Radios(direction), kFileButton);
                ShowName(direction, state.tableName);
            } else {
                SelectRadioByIndex(Radios(direction), kBuiltInButton);
                // With no file's table in use there is nothing to select until Load brings one.
                FileRadio(direction).SetEnabled(false);
            }
        }
        EnableSave();
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TKVDialog::RespondToNotice(notice, source, event);
        if (notice == kNoticeRadio) EnableSave();
        if (notice != kNoticeButton) return;
        if (source->identifier == kLoadKey) WithFailureMessage(kStrLoadSeparationTables, [&] { Load(); });
        if (source->identifier == kSaveKey) WithFailureMessage(kStrSaveSeparationTables, [&] { Save(); });
    }

    bool UsesFile(Direction direction) { return GetSelectedRadioIndex(Radios(direction)) == kFileButton; }

    // Empty when nothing would change.
    std::optional<std::array<TableChoice, 2>> TakeChoices() {
        std::array<TableChoice, 2> taken;
        bool changes = false;
        for (const Direction direction : {kToCMYK, kFromCMYK}) {
            TableChoice& choice = taken[direction];
            choice.useFile = UsesFile(direction);
            // The bar belongs to a file's table, so it is dropped with the choice of the built-in
            // one.
            choice.saveBarred = choices[direction].saveBarred && choice.useFile;
            // A table that was loaded but then passed over for the built-in one is left behind and
            // does not count as a change.
            if (choice.useFile) {
                choice.name = choices[direction].name;
                // Moved out, not copied, so the choices can be taken only once.
                choice.store = std::move(choices[direction].store);
            }
            // The store counts as well as the button: loading a second file while a first is in
            // use leaves the button where it was, yet changes the table.
            changes = changes || choice.useFile != StateOf(direction).fromFile || !choice.store.empty();
        }
        if (!changes) return std::nullopt;
        return taken;
    }

private:
    TView& Radios(Direction direction) { return GetItem(direction == kToCMYK ? "to  "_cc : "from"_cc); }
    TRadio& FileRadio(Direction direction) {
        return Item<TRadio>(*this, direction == kToCMYK ? "tab1"_cc : "tab2"_cc);
    }

    void ShowName(Direction direction, std::string_view name) {
        TableChoice& choice = choices[direction];
        choice.name = CutToBytes(name, kMaxTableName);
        auto& text = Item<TStaticText>(*this, direction == kToCMYK ? "nam1"_cc : "nam2"_cc);
        // Only the text on screen is shortened to fit; choice.name keeps up to 63 bytes.
        text.SetText(TruncateTextToWidth(choice.name, text.GetExtent().Width() - 5));
        FileRadio(direction).SetText(GetIndexedString({kFileTableTexts, choice.saveBarred ? 2 : 1}));
    }

    void EnableSave() {
        bool allowed = true;
        // A barred table blocks saving only while its file button is selected, as GridToSave
        // otherwise takes the built-in grid.
        for (const Direction direction : {kToCMYK, kFromCMYK})
            allowed = allowed && !(UsesFile(direction) && choices[direction].saveBarred);
        GetItem(kSaveKey).SetEnabled(allowed);
    }

    void Load() {
        constexpr FourCC kTypes[] = {kSeparationTablesFileType};
        const auto reply = GetFile(kTypes);
        if (!reply) return;
        // Read in full before any choice is touched, so a file that fails leaves the dialog as it
        // was.
        SeparationTables tables;
        ReadStreamFile(reply->path, [&](TReadStream& stream) { tables = ReadSeparationTablesFile(stream); });
        const std::string name = StripPathDirectory(reply->path);
        for (const auto& [direction, store] :
             {std::pair{kToCMYK, &tables.separation}, {kFromCMYK, &tables.inks}}) {
            // A file may hold one direction only; the other keeps its table, name and button.
            if (store->empty()) continue;
            TableChoice& choice = choices[direction];
            choice.store = std::move(*store);
            choice.saveBarred = false;
            ShowName(direction, name);
            FileRadio(direction).SetEnabled(true);
            SelectRadioByIndex(Radios(direction), kFileButton);
        }
        EnableSave();
    }

    // The file button can be selected only if a table was loaded here or one is in use already. So
    // when the waiting store is empty, the live state holds the file's table.
    Bytes GridToSave(Direction direction) {
        if (!UsesFile(direction)) return BuiltInGrid(direction);
        return choices[direction].store.empty() ? StateOf(direction).store : choices[direction].store;
    }

    void Save() {
        // Both grids are made ready before a path is asked for, so a failure to build one comes
        // before any file is chosen.
        const SeparationTables tables{GridToSave(kToCMYK), GridToSave(kFromCMYK)};
        const auto path = PutFile(kSeparationTablesFileType);
        if (!path) return;
        WriteStreamFile(*path, [&](TWriteStream& stream) { WriteSeparationTablesFile(stream, tables); });
    }

    std::array<TableChoice, 2> choices;  // as the dialog shows them
};

}  // namespace

void RegisterSeparationTableViews() {
    RegisterViewClass<TSepTableDialog>("TSepTableDialog");
}

void DoSeparationTables() {
    std::optional<std::array<TableChoice, 2>> choices;
    {
        // The block closes the dialog before the command is posted; the choices outlive it because
        // they were moved out.
        const ScopedDialog<TSepTableDialog> dialog(kViewSeparationTables);
        PoseDialogOrFail(*dialog, SeparationDialogPosers().tables);
        choices = dialog->TakeChoices();
    }
    if (!choices) return;
    // Worked out before the choices are moved into the command. It holds when colours go to CMYK
    // through a file's table but come back through the built-in inks.
    const bool warn = (*choices)[kToCMYK].useFile && !(*choices)[kFromCMYK].useFile;
    PostSetupCommand(kCmdSeparationTables, New<TSepTableCommand>(std::move(*choices)));
    if (warn) RunAlert(kAlertInksStayBuiltIn);
}

}  // namespace kv
