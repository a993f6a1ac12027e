/*
 * Carries a modal dialog from setup to its answer. CompleteSetup looks up the special buttons and
 * keeps their captions, Open places the focus, and RunModal runs the loop while RespondToNotice
 * decides which notices may end it. The state of Alt is shared by both dialog classes: idle time
 * and button presses refresh it, and each change goes through the virtual ShowResetCaption.
 * PoseDialog wraps a run, putting the window at the poser's position first and recording where it
 * ended up, and DeclareSettings carries that position to and from the preferences.
 */
#include "dialogs/Dialog.h"

#include <algorithm>

#include "dialogs/Fields.h"
#include "dialogs/Help.h"
#include "framework/application/Preferences.h"
#include "framework/core/Streams.h"
#include "framework/views/Modal.h"
#include "platform/base/Resources.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"
#include "resources/dialogs.h"

namespace kv {
namespace {

// Stands in the preferences for a position that is not set, since the stored setting is a plain
// Point.
constexpr Point kNeverPlaced{30000, 30000};  // as stored

// The first field; without one, the first control that takes the keyboard.
TControl* DefaultFocus(TView& dialog) {
    // Remembers the best control that is not a field while the search goes on, as a field further
    // down still wins. A radio counts only if it is on. The result is null when nothing qualifies.
    TControl* first = nullptr;
    for (TControl* control : ItemsOfClass<TControl>(dialog)) {
        if (!control->IsTabStop() || !IsViewVisible(*control) || !IsViewOperable(*control)) continue;
        if (dynamic_cast<TEditText*>(control)) return control;
        const auto* const radio = dynamic_cast<TRadio*>(control);
        if (!first && (!radio || radio->IsOn())) first = control;
    }
    return first;
}

}  // namespace

void TDialogView::Draw(const VRect& area) {
    FillRectWithBackColor(area);
}

void TKVDialog::CompleteSetup() {
    TWindow::CompleteSetup();
    cancelButton = FindItem<TButton>(*this, kCancelKey);
    if (cancelButton) cancelCaption = cancelButton->GetText();
}

void TKVDialog::Open() {
    TWindow::Open();
    // A firstFocus that is hidden or disabled by now is passed over in favour of the default.
    const bool usable = firstFocus && IsViewVisible(*firstFocus) && IsViewOperable(*firstFocus);
    TControl* const control = usable ? firstFocus.get() : DefaultFocus(*this);
    if (auto* const field = dynamic_cast<TEditText*>(control))
        field->SelectAll();
    else if (control)
        control->TakeFocus();
}

FourCC TKVDialog::RunModal() {
    // Cleared for each run, so that a dialog run twice does not answer with the key of its earlier
    // run.
    dismisser = 0;
    const FourCC answer = TWindow::RunModal();
    // A window destroyed during its loop answers as cancelled, but without the call to
    // CancelChanges.
    if (IsDestroyed()) return kCancelKey;
    if (answer == kCancelKey) CancelChanges();
    // EndModal is called without a key, so the button that passed validation is remembered in
    // dismisser. It is 0 when the loop ended in another way, and then the loop's own answer
    // counts.
    return dismisser ? dismisser : answer;
}

void TKVDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    const FourCC key = source ? source->identifier : 0;
    if (notice == kNoticeButton && key == kCancelKey) {
        // Alt is polled only every few ticks, so it is read afresh here. A quick Alt-click would
        // otherwise act on the old state. Reset leaves the dialog open.
        UpdateAltState();
        if (allowsReset && altHeld)
            ResetValues();
        else
            EndModalLoop(kModalCancel);
    } else if (notice == kNoticeButton && key == kHelpKey) {
        OpenHelp(helpTopic);
    } else if (notice == kNoticeEndModal && key != kCancelKey) {
        // Dropping the notice keeps the loop running, so a bad entry holds the dialog open. Cancel
        // never comes this way and needs no valid entries.
        if (!ValidateEntries()) return;
        dismisser = key;
        EndModal();
    } else {
        TWindow::RespondToNotice(notice, source, event);
    }
}

void TKVDialog::IdleWork(IdlePhase phase) {
    if (phase != kIdleEnd) UpdateAltState();
    TWindow::IdleWork(phase);
}

void TKVDialog::ProcessKey(TToolboxEvent& event) {
    for (TControl* control : ItemsOfClass<TControl>(*this))
        if (control->HasFocus()) {
            // Only the control with the focus is offered the key. One that it declines goes on to
            // the window's own handling.
            if (control->KeyPressed(event)) return;
            break;
        }
    TWindow::ProcessKey(event);
}

void TKVDialog::EnableReset() {
    allowsReset = true;
    SetIdleInterval(kAltPollTicks);
}

void TKVDialog::ShowResetCaption(bool alt) {
    if (allowsReset && cancelButton) cancelButton->SetText(alt ? GetIndexedString(kStrReset) : cancelCaption);
}

void TKVDialog::UpdateAltState() {
    const bool alt = IsAltKeyDown();
    // The new state is stored before the captions are set, so an override of ShowResetCaption
    // already finds it in AltHeld. Without a change nothing is redrawn.
    if (std::exchange(altHeld, alt) != alt) ShowResetCaption(alt);
}

void TKVDialog::UseStandardPalette() {
    const PaletteRecord palette = MakePaletteRecordById(kStandardPalette);
    SetPortPaletteRecord(GetPlatformWindow(), &palette);
}

void TKVDialog::FitToShownItems() {
    // Measured at the first call, before anything has been cut off; 0 means not yet. Later calls
    // start from this height and not from the current one, which is how the dialog can grow again.
    if (laidOutHeight == 0) laidOutHeight = Size().v;
    int bottom = 0, shownBottom = 0;
    for (const TView* item : GetItem("dlog"_cc).Subviews()) {
        bottom = std::max(bottom, item->GetViewFrame().bottom);
        if (item->IsShown()) shownBottom = std::max(shownBottom, item->GetViewFrame().bottom);
    }
    // Takes off the height between the lowest item and the lowest shown one, which keeps the
    // margin at the bottom. With a height of 300, items down to 280 and shown ones down to 200,
    // the result is 300 - 80 = 220.
    const Point size{laidOutHeight - (bottom - shownBottom), Size().h};
    if (size == Size()) return;
    SetResizeLimits(size, {});
    SetFrame(VRect::At(Location(), size), false);
}

void TLSDDialog::CompleteSetup() {
    TKVDialog::CompleteSetup();
    loadButton = FindItem<TButton>(*this, kLoadKey);
    saveButton = FindItem<TButton>(*this, kSaveKey);
    if (loadButton) loadCaption = loadButton->GetText();
    if (saveButton) saveCaption = saveButton->GetText();
}

void TLSDDialog::EnableLoadSave(bool on, bool withDefaults) {
    // Repeating the current state changes nothing, not even the choice of defaults.
    if (on == loadSaveEnabled) return;
    if (on) {
        altGivesDefaults = withDefaults;
        SetIdleInterval(kAltPollTicks);
    } else {
        // Must come before loadSaveEnabled is cleared, since ShowResetCaption leaves the two
        // captions alone once it is off.
        ShowResetCaption(false);
    }
    loadSaveEnabled = on;
}

void TLSDDialog::ShowResetCaption(bool alt) {
    TKVDialog::ShowResetCaption(alt);
    if (!loadSaveEnabled || !altGivesDefaults) return;
    if (loadButton) loadButton->SetText(alt ? GetIndexedString(kStrLoadDefault) : loadCaption);
    if (saveButton) saveButton->SetText(alt ? GetIndexedString(kStrSaveDefault) : saveCaption);
}

void TLSDDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    // The test of source matters: a missing button is a null pointer, which a notice without a
    // source would otherwise match.
    if (loadSaveEnabled && notice == kNoticeButton && source &&
        (source == loadButton || source == saveButton)) {
        UpdateAltState();
        if (source == loadButton)
            Load(AltHeld());
        else if (ValidateEntries())
            Save(AltHeld());
    }
    // The base class gets the notice in any case, also after a Load, a Save or a refused entry.
    TKVDialog::RespondToNotice(notice, source, event);
}

void CKVDialogPoser::DeclareSettings(SettingsFields& fields) {
    // One function serves both directions: an unset position is written as the mark, and the mark
    // is turned back into an unset one on reading. With keepPositions off, a stored place is
    // ignored.
    Point stored = position.value_or(kNeverPlaced);
    fields.Point(stored, kNeverPlaced);
    if (fields.IsReading())
        position = keepPositions && stored != kNeverPlaced ? std::optional(stored) : std::nullopt;
}

void LimitToSetting(TFixedPoint& field, CPrefsObject& record, const void* setting) {
    // A setting without declared limits leaves the field's range as it was.
    if (const std::optional<SettingLimits> limits = FindSettingLimits(record, setting))
        field.SetLimits(int(limits->minimum), int(limits->maximum));
}

FourCC PoseDialog(TKVDialog& dialog, CKVDialogPoser& poser) {
    const host::HWND frame = dialog.FrameHandle();
    // A remembered corner that is off the screen, as after a change of monitors, is not used, and
    // the window stays where it was created.
    if (poser.position && ScreenRect().Contains(*poser.position)) MoveWindowTo(frame, *poser.position);
    KeepWindowOnScreen(frame, true);
    const FourCC key = dialog.RunModal();
    // The place is kept whichever button closed the dialog, Cancel included. A destroyed window
    // has no bounds to read.
    if (!dialog.IsDestroyed()) poser.position = WindowBounds(frame).TopLeft();
    return key;
}

void PoseDialogOrFail(TKVDialog& dialog, CKVDialogPoser& poser) {
    if (PoseDialog(dialog, poser) != kOKKey) RaiseSilentFailure();
}

}  // namespace kv
