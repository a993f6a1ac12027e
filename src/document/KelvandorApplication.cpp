/*
 * Runs the program around the image views: startup and shutdown, menus, idle drawing, and the
 * routing of keys, mouse presses and cursor tracking. StartApplication builds the application
 * object under a failure catch, then gives control to Run. The overrides add their own step before
 * or after the inherited one, and several depend on that order. A press or a cursor pass marks
 * image windows through PassThrough for just as long as it lasts.
 */
#include "document/KelvandorApplication.h"

#include "dialogs/UPreferences.h"
#include "document/Channels.h"
#include "document/ImageDocument.h"
#include "document/ImageUpdates.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Info.h"
#include "document/Upcalls.h"
#include "framework/core/EntryGuard.h"
#include "framework/core/File.h"
#include "framework/views/FloatPalette.h"
#include "framework/views/Modal.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/Settings.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Modifiers.h"
#include "platform/shell/Splash.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/Menus.h"
#include "resources/document.h"

namespace kv {
namespace {

// Items whose text follows the image go back to their usual one; a view changes them again.
void ResetChangingItems() {
    SetCommandItemTextFromList(kCmdChannelOptions, kStrChannelOptions);
    SetCommandItemTextFromList(kCmdToggleEdges, kStrHideEdges);
    SetCommandItemTextFromList(kCmdToggleRulers, kStrShowRulers);
    SetCommandItemTextFromList(kCmdStrokePath, kStrStrokePath);
    SetCommandItemTextFromList(kCmdFillPath, kStrFillPath);
    SetCommandItemTextFromList(kCmdReverseSubPaths, kStrReversePath);
    // The text is copied from the plain float item as it stands in the menu, not from a string
    // list.
    SetCommandItemText(kCmdFloatOrDefloat, GetCommandItemText(kCmdFloat));
    // As holders of a channel menu these were enabled as such; the image enables them again.
    for (const int command : {kCmdLoadSelection, kCmdSaveSelection}) {
        MenuItemPlace place;
        if (MenuInfoRecord* menu = GetCommandMenuRecord(command, place))
            SetMenuItemKeyCode(*menu, place.item, 0);
        // Disabled whether or not a menu record was found; the key code above can be cleared only
        // where there is one.
        EnableCommand(command, false);
    }
}

// While it lasts, a tool that only looks at an image works in these windows without activating them.
class [[nodiscard]] PassThrough {
public:
    // With an editing tool neither branch applies, so no window is marked and the destructor has
    // nothing to undo.
    explicit PassThrough(const ModifierState& modifiers) {
        const ToolPurpose purpose = ChooseActingTool(modifiers);
        if (purpose == ToolPurpose::samplingColor) {
            for (const TImageView* view : AllImageViews()) Mark(view->ImageWindow());
        } else if (purpose == ToolPurpose::viewing) {
            Mark(PreviewWindow());
        }
    }
    PassThrough(const PassThrough&) = delete;
    ~PassThrough() {
        for (TImageWindow* window : marked)
            if (window) window->passThrough = false;
    }

private:
    // A window that already has the flag is not recorded. If one PassThrough starts inside
    // another, the inner one therefore leaves the flag alone and the outer one clears it at its
    // own end.
    void Mark(TImageWindow* window) {
        if (window && !std::exchange(window->passThrough, true)) marked.push_back(window);
    }

    TList<TImageWindow> marked;
};

}  // namespace

bool StartApplication() {
    Owned<TKelvandorApplication> application;
    {
        // Lasts for the startup block and ends before Run, while the application object, declared
        // outside, lives on.
        const DeferredDeletion deferred;
        const std::optional<Failure> failure = CatchFailure([&] {
            InitFramework();
            application = New<TKelvandorApplication>();
            application->InitKelvandorApplication();
        });
        if (failure) {
            // ReadyToRun, which otherwise takes the splash down, is not reached when startup is
            // given up, and the failure should not be reported behind it.
            CloseSplash();
            DeliverFailure(*failure);
            // A silent failure ends startup only if the application was never constructed. One
            // thrown from InitKelvandorApplication still goes on to Run; any other code terminates
            // the modules and answers false.
            if (!application || failure->code != kErrSilent) {
                TerminateModules();
                return false;
            }
        }
    }
    application->Run();
    return true;
}

void TKelvandorApplication::InitKelvandorApplication() {
    InitApplication();
    ShowStartupSplash();
    LoadPreferences();
    SetUpMenus();
}

void TKelvandorApplication::ReadyToRun() {
    FlushSettingWrites();
    CloseSplash();
    TApplication::ReadyToRun();
}

// Preferences are saved after the inherited closing returns, so a failure thrown out of it skips
// the save.
void TKelvandorApplication::CloseAllDocuments() {
    TApplication::CloseAllDocuments();
    SavePreferences();
}

void TKelvandorApplication::ShutDown() {
    TerminateModules();
    TApplication::ShutDown();
}

// StepSelectionEdges tests IsApplicationActive. If that is not yet true here, it sets
// outlineDeferred, and the next marching step draws the outline in full instead of inverting one
// that is not there.
void TKelvandorApplication::ActivateApplication() {
    if (TImageView* view = CurrentImageView()) view->StepSelectionEdges(false);
    TApplication::ActivateApplication();
}

void TKelvandorApplication::DeactivateApplication() {
    TApplication::DeactivateApplication();
    // Erased at once, not at idle time. Erasing also sets outlineDeferred, so the first step after
    // the return draws in full.
    if (TImageView* view = CurrentImageView()) view->EraseSelectionEdges(true);
}

// Open As takes the chosen format over whatever the file suggests. Without a file, other commands
// keep kNoFormat. The file's specification is read before the file is moved away.
Owned<TDocument> TKelvandorApplication::MakeDocument(int command, Owned<TFile> file) {
    int format = kNoFormat;
    if (command == kCmdOpenAs)
        format = ChosenOpenFormat();
    else if (file)
        format = FindFormatForFile(kBlankCode, kBlankCode, file->GetSpecification());
    return MakeImageDocument(format, std::move(file));
}

// When the inherited answer is the application itself, the front document window's target stands
// in for it, if it has one. HandleKey and TrackCursor rely on this to find the image view.
TEventHandler* TKelvandorApplication::GetTarget() {
    TEventHandler* const target = TApplication::GetTarget();
    const TWindow* const front = target == this ? FrontDocumentWindow() : nullptr;
    return front && front->Target() ? front->Target() : target;
}

// Tab toggles the palettes only when the target is an image view or the application; with another
// target, such as a text field, it goes the usual way.
void TKelvandorApplication::HandleKey(TToolboxEvent& event) {
    if (event.character == kTabKey && (GetTarget() == this || IsImageView(GetTarget())))
        TogglePalettesHidden();
    else
        TApplication::HandleKey(event);
}

void TKelvandorApplication::ProcessMenuCommand(int command) {
    switch (command) {
        case kCmdGeneralPreferences: GeneralPreferencesDialog(); break;
        case kCmdUnitsPreferences: UnitsPreferencesDialog(); break;
        case kCmdScratchPreferences: ScratchDiskPreferencesDialog(); break;
        case kCmdPlugInFolder: ChoosePluginFolder(); break;
        case kCmdChannelsPalette: OpenChannelsPalette(); break;
        case kCmdPathsPalette:
            // Toggled first, because the views are then set from the palette's new state.
            TogglePathsPalette();
            ForEachElement(AllImageViews(),
                           [](TImageView& view) { view.SetPathDisplay(IsPathsPaletteShown()); });
            break;
        default: TApplication::ProcessMenuCommand(command);
    }
}

void TKelvandorApplication::ProcessMenuSetup() {
    TApplication::ProcessMenuSetup();
    ResetChangingItems();
    ChooseCommandItemText(kCmdChannelsPalette, kStrShowChannels, kStrHideChannels, IsChannelsPaletteShown());
    ChooseCommandItemText(kCmdPathsPalette, kStrShowPaths, kStrHidePaths, IsPathsPaletteShown());
    for (const int command : {kCmdOpenAs, kCmdPreferencesMenu, kCmdGeneralPreferences, kCmdUnitsPreferences,
                              kCmdScratchPreferences, kCmdPlugInFolder, kCmdChannelsPalette})
        EnableCommand(command);
    EnableCommand(kCmdPathsPalette, HasPathsPalette());
}

// The answer of DrawPendingImageAreas can be dropped: it has already set the idle interval, to 0
// while anything is pending.
void TKelvandorApplication::IdleWork(IdlePhase phase) {
    if (phase != kIdleEnd) DrawPendingImageAreas();
}

// An editing press under a dialog is swallowed. Otherwise the PassThrough covers the whole
// inherited call, including any tracking done inside it.
void TKelvandorApplication::HandleMouseDownEvent(TWindow& window, TToolboxEvent& event) {
    if (!IsImageWindow(&window)) return TApplication::HandleMouseDownEvent(window, event);

    // An image that a dialog previews on is not in a state to be edited.
    if (ModalDepth() > 0 && ChooseActingTool(ModifierStateFromEvent(event)) == ToolPurpose::editing) return;

    // The press goes to the tool that the cursor shows, so the cursor must be that of this press.
    const PassThrough passThrough(ModifierStateFromEvent(event));
    if (window.Focus()) window.AdjustCursor(window.ScreenToLocal(event.record.where));
    TApplication::HandleMouseDownEvent(window, event);
}

void TKelvandorApplication::TrackCursor(Point where) {
    if (!IsApplicationActive()) return TApplication::TrackCursor(where);

    // While a dialog holds the target, the readouts come from the window it previews; with
    // neither, the info palette is told there is no point.
    if (IsImageView(GetTarget()))
        static_cast<TImageView*>(GetTarget())->UpdateViewReadouts();
    else if (TImageWindow* previewed = PreviewWindow())
        previewed->ReportPointInfo(true);
    else
        ShowNoPointInfo();

    BeginToolIdlePass();
    {
        // The inner block clears the window flags before the tool idle pass ends.
        const PassThrough passThrough(ReadModifierState());
        TApplication::TrackCursor(where);
    }
    EndToolIdlePass();
}

void TKelvandorApplication::PaletteHook() {
    RefreshModifiers();
}

void TKelvandorApplication::ImportClipboard() {
    EnsureClipboardManager();
    TApplication::ImportClipboard();
}

Owned<TView> TKelvandorApplication::MakeClipboardView() {
    Owned<TView> paths;
    // A failed import is caught here and leaves paths null, so the ordinary clipboard view is made
    // instead.
    CatchFailure([&] { paths = ImportPathsFromClipboard(); });
    return paths ? std::move(paths) : NewClipboardView();
}

}  // namespace kv
