// The unit of the paths palette: its menu commands and keys, the option dialogs behind them, and their
// settings.
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Upcalls.h"
#include "framework/core/Module.h"
#include "framework/core/SettingsFields.h"
#include "framework/core/Streams.h"
#include "paint/Painting.h"
#include "paint/PaintingTools.h"
#include "paint/fill/FillCommand.h"
#include "paint/move/MoveCommand.h"
#include "paint/paths/PathsPalette.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "platform/shell/Modifiers.h"
#include "platform/toolbox/Menus.h"
#include "resources/document.h"
#include "resources/select.h"
#include "select/MaskCalculators.h"
#include "select/Overlay.h"
#include "select/PathTools.h"
#include "select/SelectionCommands.h"
#include "select/paths/MakePath.h"
#include "select/paths/PathChanges.h"
#include "select/paths/PathClipboard.h"
#include "select/paths/PathCommands.h"
#include "select/paths/PathDialogs.h"
#include "select/paths/PathList.h"

namespace kv {
namespace {

// The initial values double as the defaults that DeclareSettings falls back on, through a freshly
// made PathSettings.
struct PathSettings {
    int selectionFeather = 0;  // pixels
    bool selectionAntiAlias = true;
    int selectionOperation = 1;  // 1 new, 2 add, 3 subtract, 4 intersect
    int fillOpacity = 100;
    int fillMode = 0;      // the mode popup's item, less one
    int fillContents = 1;  // a FillSource
    bool fillAntiAlias = true;
    int fillFeather = 0;
    int strokeTool = 1;      // a stroking tool's index
    int pathTolerance = 20;  // tenths of a pixel
};

// What a view shows, seen as the commands of the palette see it.
struct ViewPathState {
    TPath* shown = nullptr;     // the work path counts only while it holds anything
    TPath* nonEmpty = nullptr;  // shown, with knots
    TPath* saved = nullptr;     // shown, and not the work path
    TPath* usable = nullptr;    // with knots, and something to stroke
    TPath* target = nullptr;    // what cut, copy, clear and fill act on
};

// Works out the roles of the shown path for menu, commands and keys alike. An empty saved path
// gives shown and saved but no nonEmpty; without a selection it is still the target, so it can be
// cleared. An empty work path is dropped first and leaves every role null.
ViewPathState GetViewPathState(const TImageView& view) {
    ViewPathState state;
    TPath* path = view.shownPath.get();
    const bool isWork = path && path == view.workPath.get();
    if (path && isWork && path->IsEmpty()) path = nullptr;
    state.shown = path;
    state.nonEmpty = path && !path->IsEmpty() ? path : nullptr;
    state.saved = path && !isWork ? path : nullptr;
    state.usable = state.nonEmpty && state.nonEmpty->CanBeStroked() ? state.nonEmpty : nullptr;
    // Shown subpaths make the path the target even beside a selection. Without them a selection
    // comes first: the target is null, and DoViewCommand passes cut, copy and clear on.
    if (state.nonEmpty && state.nonEmpty->AnySubPathShown())
        state.target = state.nonEmpty;
    else if (state.shown && !view.Document().HasSelection())
        state.target = state.nonEmpty ? state.nonEmpty : state.saved;
    return state;
}

bool IsStrokingTool(const TTool* tool) {
    return tool && StrokeIndexOfTool(*tool) > 0;
}

class CPathsPaletteModule : public CImageViewBehavior {
public:
    CPathsPaletteModule() : CImageViewBehavior("patp"_cc, 16, 15) {
        RegisterPathsPaletteViews();
        RegisterClippingPathDialog();
    }

    // The window exists from here to TerminateModule; outside that span palette is null, which the
    // public functions below check for.
    void InitializeModule() override { palette = MakeWindow<TPathsPalette>(kViewPathsPalette); }
    void TerminateModule() override { palette.reset(); }

    void DeclareSettings(SettingsFields& fields) override;
    void SettingsRead() override { RefreshPathsPalette(); }

    void EnableViewCommands(TImageView& view) override;
    bool DoViewCommand(int command, TImageView& view) override;
    bool DoViewKey(TToolboxEvent& key, TImageView& view) override;

    Owned<TPathsPalette> palette;
    PathSettings settings;
    CKVDialogPoser selectionPoser{"phsL"_cc};
    CKVDialogPoser savePoser{"svpL"_cc};
    CKVDialogPoser fillPoser{"fphL"_cc};
    CKVDialogPoser strokePoser{"skpL"_cc};
    CKVDialogPoser clipPoser{"clpL"_cc};
    CKVDialogPoser makePathPoser{"s2pL"_cc};
};

// Built on the first call, which also registers the view classes before InitializeModule makes the
// window from them.
CPathsPaletteModule& Module() {
    static CPathsPaletteModule module;
    return module;
}

// One list of fields serves reading and writing, so ranges and defaults are stated once. The
// palette's state comes first, through callbacks that use palette unchecked, so the window must
// exist by then.
void CPathsPaletteModule::DeclareSettings(SettingsFields& fields) {
    fields.Part([&](TReadStream* stream) { palette->ReadState(stream); },
                [&](TWriteStream& stream) { palette->WriteState(stream); });
    Fixed flatness = DefaultClipFlatness();
    int rule = DefaultClipFillRule();
    fields.Long(flatness, 0, 100 << 16, 0);
    fields.Short(rule, kClipEvenOdd, kClipWinding, kClipEvenOdd);
    // The clipping defaults are kept elsewhere: the locals carry them into the record, and only a
    // read carries them back.
    if (fields.IsReading()) SetClipDefaults(flatness, rule);
    const PathSettings standard;
    fields.Short(settings.selectionFeather, 0, 250, standard.selectionFeather);
    fields.Boolean(settings.selectionAntiAlias, standard.selectionAntiAlias);
    fields.Short(settings.selectionOperation, 1, 4, standard.selectionOperation);
    fields.Short(settings.fillOpacity, 1, 100, standard.fillOpacity);
    fields.Short(settings.fillMode, 0, kBlendDissolve, standard.fillMode);
    fields.Short(settings.fillContents, kFillForeground, kFillSnapshot, standard.fillContents);
    fields.Boolean(settings.fillAntiAlias, standard.fillAntiAlias);
    fields.Short(settings.strokeTool, 1, kStrokingToolCount, standard.strokeTool);
    // In tenths, so 0.5 to 10 pixels, with 2 as the default.
    fields.Short(settings.pathTolerance, 5, 100, standard.pathTolerance);
    // Records of the version before have no feather for fills.
    if (fields.Source() && VersionFound() < 16)
        settings.fillFeather = standard.fillFeather;
    else
        fields.Short(settings.fillFeather, 0, 250, standard.fillFeather);
}

// The dialogs

std::string DialogTitleOf(int command) {
    // EnableViewCommands has set the menu text to name the path, a subpath or subpaths, and the
    // title follows it: "Fill &Path…" would become "Fill Path".
    std::string text = GetCommandItemText(command);
    for (const std::string_view ellipsis : {"…", "..."})
        if (text.ends_with(ellipsis)) text.resize(text.size() - ellipsis.size());
    std::erase(text, '&');
    return text;
}

void SavePathDialog(TImageView& view) {
    const ViewPathState state = GetViewPathState(view);
    // An empty saved path can be saved under another name too; an empty work path cannot.
    TPath* const source = state.nonEmpty ? state.nonEmpty : state.saved;
    if (!source) return;
    const TPathList& list = PathListOf(view.Document());
    // With three paths the suggestion ends in 4. That name may be taken already, after a deletion,
    // and then meets the question below like one typed in.
    std::string name = GetIndexedString(kStrPathNamePrefix) + std::to_string(list.Count() + 1);
    TPath* replaced = nullptr;
    {
        const ScopedDialog<> dialog(kViewSavePath);
        auto& field = dialog.Item<TEditText>("name"_cc);
        field.SetText(name);
        field.SelectAll();
        while (true) {
            PoseDialogOrFail(*dialog, Module().savePoser);
            // The field holds no more bytes than a file keeps; a name cut to another's is seen to replace it.
            name = std::string(CutToBytes(field.GetText(), kLongestPathName));
            if (name.empty()) {
                ShowAlert(kAlertNoPathName);
                continue;
            }
            replaced = list.FindByName(name);
            if (!replaced) break;
            SetAlertParams(replaced->Name());
            // Another answer goes round the loop, and the dialog comes up again with the field as
            // it was left.
            if (ShowAlert(kAlertReplacePath) == kAlertOK) break;
        }
    }
    // Saved over itself by its own name, the path would only be replaced by a copy of itself: a change of
    // nothing, which would still take the change before it from Undo. By its name in other letters it is
    // renamed.
    if (replaced == source && replaced->Name() == name) return;
    Owned<TPath> copy = source->Copy(name);
    copy->SetFillRule(source->GetFillRule());
    PostImageCommand(NewSaveDeletePathCommand(kCmdSavePath, view, std::move(copy), replaced));
}

void MakeSelectionDialog(TImageView& view, PathSettings& settings) {
    const bool hasSelection = view.Document().HasSelection();
    const ScopedDialog<> dialog(kViewMakeSelection);
    auto& radius = dialog.Item<TFixedPoint>("rad "_cc);
    auto& antiAlias = dialog.Item<TCheckBox>("anti"_cc);
    TView& operation = dialog.Item("oper"_cc);
    radius.SetValue(settings.selectionFeather);
    antiAlias.SetChecked(settings.selectionAntiAlias);
    // With no selection there is nothing to combine with, so the choice shows as new and the other
    // three are disabled.
    SelectRadioByIndex(operation, hasSelection ? settings.selectionOperation : 1);
    for (const FourCC key : {"add "_cc, "sub "_cc, "int "_cc}) dialog.Item(key).SetEnabled(hasSelection);

    PoseDialogOrFail(*dialog, Module().selectionPoser);

    settings.selectionFeather = radius.GetValue();
    settings.selectionAntiAlias = antiAlias.IsChecked();
    // Without a selection the radio showed 1 by force, so the remembered operation, say 3, is left
    // for the next time.
    if (hasSelection) settings.selectionOperation = GetSelectedRadioIndex(operation);
}

// Lone knots enclose nothing, and a shape may lie wholly beyond the image.
bool CoversNoPixel(const TImageView& view, const TPath& path, TMaskCalculator& shape) {
    // The bounds decide, not the pixels: a shape whose bounds meet the image counts as covering
    // some of it.
    return !path.CanBeStroked() || view.Document().ClipToImageBounds(shape.GetBounds()).IsEmpty();
}

// Quick is the Enter key's way: it replaces the selection, without feather, though edges still
// follow selectionAntiAlias. Otherwise the dialog's settings hold and the path must be the target,
// so it gives way to a selection unless subpaths are shown.
void MakeSelectionFromPath(TImageView& view, const PathSettings& settings, bool quick) {
    const ViewPathState state = GetViewPathState(view);
    TPath* const path = quick ? state.nonEmpty : state.target;
    if (!path) return;
    const bool combine = view.Document().HasSelection() && !quick;
    // Unless only some subpaths are meant, the path is hidden in the same step.
    Owned<TImageCommand> hide = path->AnySubPathShown() ? nullptr : NewSetPathCommand(view, nullptr);
    // Whole pixels become 16.16 fixed point: a feather of 3 is passed on as 196608.
    const Fixed feather = quick ? 0 : settings.selectionFeather << 16;
    Owned<TMaskCalculator> shape = NewShapeMaskCalculator(*path, settings.selectionAntiAlias, feather);
    // A shape that covers no pixel of the image selects nothing, and with no selection to lose, a command
    // that only said so would still take the one before it from Undo.
    if (!view.Document().HasSelection() && CoversNoPixel(view, *path, *shape)) {
        ShowAlert(kAlertNothingSelected);
        return;
    }
    // The setting counts from 1 and SelectionMode from 0, so subtract, stored as 3, is passed as
    // 2.
    PostSelectionCommand(kCmdPathSelection, view,
                         combine ? SelectionMode(settings.selectionOperation - 1) : SelectionMode::replace,
                         std::move(shape), std::move(hide));
}

// Pixels of these modes are black or white, or numbers into a colour table, and cannot hold the
// mixed shades of a soft edge.
bool AntiAliasAllowed(const TImageView& view) {
    return view.Document().Mode() != kModeBitmap && view.Document().Mode() != kModeIndexed;
}

// The command numbers for the whole path, one subpath and several must follow one another: with
// one subpath shown, kCmdFillWholePath leads to kCmdFillWholePath + 1.
int NumberForShownSubPaths(const TPath& path, int none) {
    return none + path.CountShownSubPaths();
}

// The dialog only edits the settings, and the fill is then made from them, so without the dialog
// it uses the values last kept.
void FillPathAction(TImageView& view, bool withDialog, PathSettings& settings) {
    TPath* const path = GetViewPathState(view).target;
    if (!path) return;
    const int number = NumberForShownSubPaths(*path, kCmdFillWholePath);
    const bool antiAliasAllowed = AntiAliasAllowed(view);
    if (withDialog) {
        const ScopedDialog<> dialog(kViewFillPath);
        dialog->SetTitle(DialogTitleOf(kCmdFillPath));
        auto& opacity = dialog.Item<TFixedPoint>("opac"_cc);
        auto& mode = dialog.Item<TPopup>("mode"_cc);
        auto& source = dialog.Item<TPopup>("src "_cc);
        auto& radius = dialog.Item<TFixedPoint>("rad "_cc);
        auto& antiAlias = dialog.Item<TCheckBox>("anti"_cc);
        opacity.SetValue(settings.fillOpacity);
        // Popup items count from 1 and modes from 0; reading back below takes the one off again.
        mode.SetCurrentItem(settings.fillMode + 1);
        FillSourceAvailability(source, view, FillSource(settings.fillContents));
        radius.SetValue(settings.fillFeather);
        // Where soft edges are not possible the box is off and disabled, but the stored choice
        // survives, since it is read back only when allowed.
        antiAlias.SetChecked(antiAliasAllowed && settings.fillAntiAlias);
        antiAlias.SetEnabled(antiAliasAllowed);

        PoseDialogOrFail(*dialog, Module().fillPoser);

        settings.fillOpacity = opacity.GetValue();
        settings.fillMode = mode.GetCurrentItem() - 1;
        settings.fillContents = source.GetCurrentItem();
        settings.fillFeather = radius.GetValue();
        if (antiAliasAllowed) settings.fillAntiAlias = antiAlias.IsChecked();
    }
    Owned<TMaskCalculator> shape =
        NewShapeMaskCalculator(*path, antiAliasAllowed && settings.fillAntiAlias, settings.fillFeather << 16);
    // A fill that finds no pixel of the image to cover would fail, and still take the command before it from
    // Undo.
    if (!view.Document().GetFloat() && CoversNoPixel(view, *path, *shape)) return;
    PostImageCommand(MakeFillForSource(
        number, view, FillSource(settings.fillContents),
        {settings.fillOpacity, BlendMode(settings.fillMode), std::move(shape), kStrFillPathFailed}));
}

// The tool is the current one if it strokes, else the one picked in the dialog, else the one
// remembered. A current tool that strokes is remembered as well and spares the dialog. The path is
// nonEmpty, not target, so a selection does not stand in the way.
void StrokePathAction(TImageView& view, bool withDialog, PathSettings& settings) {
    TPath* const path = GetViewPathState(view).nonEmpty;
    if (!path) return;
    const int number = NumberForShownSubPaths(*path, kCmdStrokeWholePath);
    if (const TTool* current = CurrentTool(); IsStrokingTool(current)) {
        settings.strokeTool = StrokeIndexOfTool(*current);
    } else if (withDialog) {
        const ScopedDialog<> dialog(kViewStrokePath);
        dialog->SetTitle(DialogTitleOf(kCmdStrokePath));
        auto& tool = dialog.Item<TPopup>("tool"_cc);
        tool.SetCurrentItem(settings.strokeTool);
        PoseDialogOrFail(*dialog, Module().strokePoser);
        settings.strokeTool = tool.GetCurrentItem();
    }
    TPaintingTool* const tool = ToolOfStrokeIndex(settings.strokeTool);
    if (!tool) return;
    // The tool need not be the current one, so it is handed the selected brush before it strokes.
    PassSelectedBrush(*tool);
    tool->StrokePath(number, view, *path);
}

void MakeWorkPathDialog(PathSettings& settings) {
    const ScopedDialog<> dialog(kViewMakeWorkPath);
    auto& tolerance = dialog.Item<TFixedPoint>("tolr"_cc);
    tolerance.SetValue(settings.pathTolerance);
    PoseDialogOrFail(*dialog, Module().makePathPoser);
    settings.pathTolerance = tolerance.GetValue();
}

// Path display is set from the palette's real state after the toggle, because TogglePathsPalette
// does nothing when there is no palette.
void ShowPaletteIfHidden() {
    if (IsPathsPaletteShown()) return;
    TogglePathsPalette();
    for (const Ref<TImageView>& view : AllImageViews())
        if (view) view->SetPathDisplay(IsPathsPaletteShown());
}

// The actions of the menu and the keys

void CutPath(TImageView& view, TPath& path, bool whole) {
    const bool isWork = &path == view.workPath.get();
    // The last argument is false just for a whole saved path, which the chained command deletes
    // from the list. A whole work path is not in the list, so its chained command shows no path
    // instead.
    Owned<TImageCommand> cut = NewCutPathCommand(view, path, whole, !(whole && !isWork));
    if (whole)
        cut->ChainImageCommand(isWork ? NewSetPathCommand(view, nullptr)
                                      : NewSaveDeletePathCommand(kCmdCut, view, nullptr, &path));
    PostImageCommand(std::move(cut));
}

// A whole work path is cleared by showing none, a whole saved path by deleting it from the list;
// otherwise only a part is deleted and the path stays.
void ClearPath(TImageView& view, TPath& path, bool whole) {
    if (whole && &path == view.workPath.get())
        PostImageCommand(NewSetPathCommand(view, nullptr, kCmdClear));
    else if (whole)
        PostImageCommand(NewSaveDeletePathCommand(kCmdClear, view, nullptr, &path));
    else
        PostImageCommand(NewDeleteFromPathCommand(kCmdClear, view, path, false));
}

void PastePath(TImageView& view) {
    // With no path shown the paste goes into the work path, which is emptied first so that nothing
    // hidden is mixed with it.
    TPath* target = view.shownPath.get();
    if (!target) {
        target = view.workPath.get();
        target->RemoveAllSubPaths();
    }
    std::string name;
    TPath* existing = nullptr;
    bool named = false;
    // A named path on the clipboard can become a saved path of its own, but only if the target is
    // an empty work path; other targets take the paste into themselves.
    if (target == view.workPath.get() && target->IsEmpty() && ClipboardPathName(name)) {
        existing = PathListOf(view.Document()).FindByName(name);
        if (existing) {
            SetAlertParams(existing->Name());
            named = ShowAlert(kAlertPasteOverName) != kAlertYes;
        } else {
            named = true;
        }
    }
    if (named) {
        PostImageCommand(
            NewSaveDeletePathCommand(kCmdPaste, view, TransformedClipboardPath(view, name), existing));
        return;
    }
    Owned<TImageCommand> paste = NewPastePathCommand(view, *target);
    paste->ChainImageCommand(NewSetPathCommand(view, target));
    view.overlay->ShapeChanged(NewDropPathSelection(*target));
    PostImageCommand(std::move(paste));
}

// Paste, clipping path and make path work without path display; the rest act on a path that must
// be seen, so they wait for it. Paste is switched on here but not off, so that an enabling made
// elsewhere stands.
void CPathsPaletteModule::EnableViewCommands(TImageView& view) {
    const TPathList& list = PathListOf(view.Document());
    if (ClipboardHoldsPath()) EnableCommand(kCmdPaste, true);
    EnableCommand(kCmdClippingPath, list.Count() > 0);
    EnableCommand(kCmdMakePath, view.Document().HasSelection());
    if (!view.PathDisplayOn()) return;

    const ViewPathState state = GetViewPathState(view);
    // Used as an index into three texts below, so the count must stay within 0 to 2.
    const int shown = state.nonEmpty ? state.nonEmpty->CountShownSubPaths() : 0;
    const bool stroking = IsStrokingTool(CurrentTool());
    static constexpr IndexedString kStrokeTexts[3][2] = {{kStrStrokePath, kStrStrokePathAtOnce},
                                                         {kStrStrokeSubPath, kStrStrokeSubPathAtOnce},
                                                         {kStrStrokeSubPaths, kStrStrokeSubPathsAtOnce}};
    static constexpr IndexedString kFillTexts[3] = {kStrFillPath, kStrFillSubPath, kStrFillSubPaths};
    // The second text is for a current tool that strokes, with which StrokePathAction asks
    // nothing.
    SetCommandItemTextFromList(kCmdStrokePath, kStrokeTexts[shown][stroking ? 1 : 0]);
    SetCommandItemTextFromList(kCmdFillPath, kFillTexts[shown]);
    const bool allShown = state.nonEmpty && state.nonEmpty->AllSubPathsShown();
    SetCommandItemTextFromList(kCmdReverseSubPaths,
                               shown == 2 && !allShown ? kStrReverseSubPaths : kStrReversePath);

    EnableCommand(kCmdSavePath, (state.nonEmpty || state.saved) && list.HasRoomFor(1));
    EnableCommand(kCmdDeletePath, state.saved != nullptr);
    // At a depth of 16 the three commands are left as they are, and DoViewKey likewise ignores
    // Enter.
    if (view.Document().Depth() != 16) {
        EnableCommand(kCmdMakeSelection, state.target != nullptr);
        EnableCommand(kCmdFillPath, state.target != nullptr);
        EnableCommand(kCmdStrokePath, state.nonEmpty != nullptr);
    }
    EnableCommand(kCmdReverseSubPaths, shown > 0 && !allShown);
    if (state.usable) {
        EnableCommand(kCmdCut, true);
        EnableCommand(kCmdCopy, true);
        EnableCommand(kCmdClear, true);
    }
}

bool CPathsPaletteModule::DoViewCommand(int command, TImageView& view) {
    // Holding Alt skips the dialogs, and the commands run with the remembered settings.
    const bool withDialog = !CurrentModifiers().alt;
    const ViewPathState state = GetViewPathState(view);
    switch (command) {
        case kCmdPaste:
            // False hands the command on, so that contents other than a path can still be pasted
            // elsewhere.
            if (!ClipboardHoldsPath()) return false;
            PastePath(view);
            ShowPaletteIfHidden();
            return true;
        case kCmdCut:
        case kCmdCopy:
        case kCmdClear: {
            // Without a target these commands are not for the path, and false leaves them to
            // others.
            if (!state.target) return false;
            const bool whole = !state.target->AnySubPathShown();
            if (command == kCmdCut) CutPath(view, *state.target, whole);
            if (command == kCmdCopy) PostImageCommand(NewCopyPathCommand(view, *state.target, whole));
            if (command == kCmdClear) ClearPath(view, *state.target, whole);
            return true;
        }
        case kCmdSavePath: SavePathDialog(view); return true;
        case kCmdDeletePath:
            if (state.saved)
                PostImageCommand(NewSaveDeletePathCommand(kCmdDeletePath, view, nullptr, state.saved));
            return true;
        case kCmdMakePath:
            if (withDialog) MakeWorkPathDialog(settings);
            PostImageCommand(MakePathFromSelection(view, settings.pathTolerance));
            ShowPaletteIfHidden();
            return true;
        case kCmdMakeSelection:
            if (withDialog) MakeSelectionDialog(view, settings);
            MakeSelectionFromPath(view, settings, false);
            return true;
        case kCmdFillPath: FillPathAction(view, withDialog, settings); return true;
        case kCmdStrokePath: StrokePathAction(view, withDialog, settings); return true;
        case kCmdReverseSubPaths:
            if (state.shown) PostImageCommand(NewReverseSubPathsCommand(view, *state.shown));
            return true;
        case kCmdClippingPath: ClippingPathDialog(view, clipPoser); return true;
        default: return false;
    }
}

bool CPathsPaletteModule::DoViewKey(TToolboxEvent& key, TImageView& view) {
    // A path hidden with the palette takes no keys, as its commands are grayed: it cannot be seen to change.
    if (!view.shownPath || !view.PathDisplayOn()) return false;
    const ViewPathState state = GetViewPathState(view);
    if (key.character == kBackspaceKey) {
        if (!state.target) return false;
        if (view.Document().HasSelection() && !view.shownPath->AnySubPathShown()) return false;
        ClearPath(view, *state.target, !state.target->AnySubPathShown());
        return true;
    }
    // A pixel of the screen, as the move tool's nudge, but not rounded to pixels of the image.
    if (key.character >= kLeftArrowKey && key.character <= kDownArrowKey && state.nonEmpty &&
        state.nonEmpty->CountSelectedKnots() > 0)
        return NudgeSelectedKnots(view, *state.nonEmpty, CollectNudge(view, key, true));
    // Enter strokes with a stroking tool, without the dialog, and otherwise turns the path into a
    // selection. It counts as handled even if the path is empty.
    if (key.character == kEnterKey && view.Document().Depth() != 16) {
        if (IsStrokingTool(CurrentTool())) {
            StrokePathAction(view, false, settings);
        } else if (state.nonEmpty) {
            // Dropped first, so that no subpath is singled out and MakeSelectionFromPath also
            // hides the path.
            view.overlay->ShapeChanged(NewDropPathSelection(*state.nonEmpty));
            // Without this test a path of lone knots would bring up the alert, or replace a
            // selection with nothing.
            if (state.nonEmpty->CanBeStroked()) MakeSelectionFromPath(view, settings, true);
        }
        return true;
    }
    return false;
}

}  // namespace

CModule& UPathsPalette() {
    return Module();
}

bool HasPathsPalette() {
    return Module().palette != nullptr;
}

bool IsPathsPaletteShown() {
    return Module().palette && Module().palette->IsShown();
}

// The tool is checked after the toggle, on the new state: a path tool is let go once the palette
// is hidden, since its button went with it. The views' path display is not set here;
// ShowPaletteIfHidden does that itself.
void TogglePathsPalette() {
    if (!Module().palette) return;
    ToggleFloatPalette(*Module().palette);
    RefreshPathsPalette();
    if (const TTool* tool = CurrentTool(); !IsPathsPaletteShown() && tool && tool->IsPathTool())
        SelectTool(nullptr);
}

void RefreshPathsPalette() {
    if (Module().palette) Module().palette->List().Refresh();
}

// Returns normally if there is nothing to lose or the loss is accepted; otherwise the silent
// failure stops the caller's action. A work path that is not shown, or holds nothing, is not asked
// about.
void ConfirmDiscardWorkPath(TImageView& view) {
    if (!view.workPath || view.shownPath.get() != view.workPath.get() || view.workPath->IsEmpty()) return;
    // The question names no image: quitting asks it about an image that may lie behind another.
    if (TWindow* window = view.GetWindow()) BringForwardToAsk(*window);
    if (ShowAlert(kAlertDiscardWorkPath) != kAlertOK) RaiseSilentFailure();
}

}  // namespace kv
