// Modal dialogs, and posing them where the user left them.
#pragma once

#include <optional>
#include <string>

#include "dialogs/Controls.h"
#include "dialogs/ViewClasses.h"
#include "framework/core/Module.h"

namespace kv {

constexpr FourCC kLoadKey = "load"_cc;
constexpr FourCC kSaveKey = "save"_cc;
constexpr FourCC kPreviewKey = "prev"_cc;
constexpr FourCC kHelpKey = "help"_cc;

// The content view of a described window: everything else lies in it.
class TDialogView : public TView {
public:
    // Erases, so that an item that has been hidden leaves nothing behind.
    void Draw(const VRect& area) override;
};

class TKVDialog : public TWindow {
public:
    // Sets the items up. A subclass calls it first and then looks its items up.
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;
    void IdleWork(IdlePhase phase) override;
    // A key that the control with the focus takes, as an arrow in one that the program draws, goes no
    // further.
    void ProcessKey(TToolboxEvent& event) override;
    void Open() override;
    // Answers the key of the button that closed the dialog; Escape and the close box count as Cancel.
    FourCC RunModal() override;

    // Raises kErrMemoryFull when there is none. Item<T> answers it with its class.
    TView& GetItem(FourCC key) { return Item(*this, key); }

    // From now on Cancel is Reset while Alt is held, and the dialog has idle time every 6 ticks.
    void EnableReset();
    virtual void ResetValues() {}
    // The dialog was cancelled, and is still on the screen.
    virtual void CancelChanges() {}

    // Called whenever Alt goes down or up.
    virtual void ShowResetCaption(bool altHeld);
    void UpdateAltState();
    bool AltHeld() const { return altHeld; }

    // For a dialog that shows colours, on a screen with a palette.
    void UseStandardPalette();

    // Ends the dialog below its lowest shown item, where items hidden at the bottom would leave it empty.
    // Called again after others are shown, it grows as far as they need.
    void FitToShownItems();

    // Takes the keyboard when the dialog opens; by default the first field does.
    Ref<TControl> firstFocus;

protected:
    static constexpr int kAltPollTicks = 6;

private:
    TButton* cancelButton = nullptr;
    std::string cancelCaption;
    FourCC dismisser = 0;
    bool allowsReset = false;
    bool altHeld = false;
    int laidOutHeight = 0;  // with every item shown
};

// A dialog with Load and Save buttons. With Alt they stand for the unit's default settings.
class TLSDDialog : public TKVDialog {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;
    void ShowResetCaption(bool altHeld) override;

    // While this is off, the subclass handles the two buttons as any others. With defaults, Alt makes them
    // get and set the unit's default set, and their captions say so while Alt is held; the choice is taken
    // when it is turned on.
    void EnableLoadSave(bool on, bool withDefaults = true);
    virtual void Load(bool /*altHeld*/) {}
    // Only called when the entries are valid.
    virtual void Save(bool /*altHeld*/) {}

private:
    TButton* loadButton = nullptr;
    TButton* saveButton = nullptr;
    std::string loadCaption;
    std::string saveCaption;
    bool loadSaveEnabled = false;
    bool altGivesDefaults = false;
};

// Keeps a dialog's place in the preferences file. Make it a member of the unit's module.
class CKVDialogPoser : public CPrefsObject {
public:
    explicit CKVDialogPoser(FourCC code, int version = 1) : CPrefsObject(code, version) {}

    void DeclareSettings(SettingsFields& fields) override;

    std::optional<Point> position;  // of the window's frame; none until it was first posed
};

class TFixedPoint;

// Gives the field the range that the record declares for the setting that it edits, so that what the
// dialog takes and what the preferences file keeps agree.
void LimitToSetting(TFixedPoint& field, CPrefsObject& record, const void* setting);

// Runs the dialog and answers the key of the item that closed it. Its items can still be read afterwards.
FourCC PoseDialog(TKVDialog& dialog, CKVDialogPoser& poser);
// Any close but OK raises the silent failure.
void PoseDialogOrFail(TKVDialog& dialog, CKVDialogPoser& poser);

// Makes the dialog of a view id, and closes it when the scope is left.
template <class T = TKVDialog>
class ScopedDialog {
public:
    explicit ScopedDialog(int viewId) : dialog(MakeWindow<T>(viewId)) {}
    ScopedDialog(const ScopedDialog&) = delete;
    ~ScopedDialog() {
        if (dialog) CatchFailure([&] { dialog->CloseByUser(); });
    }

    T& operator*() const { return *dialog; }
    T* operator->() const { return dialog.get(); }

    template <class ItemClass = TView>
    ItemClass& Item(FourCC key) const {
        return kv::Item<ItemClass>(*dialog, key);
    }

private:
    Owned<T> dialog;
};

}  // namespace kv
