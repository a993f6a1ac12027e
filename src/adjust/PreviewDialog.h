// The base of the dialogs that show their command's result on the image while they are open.
//
// The image can meanwhile be scrolled, zoomed and sampled with the eyedropper, because the description has
// the check box "prev" (`buttons preview`). Sliders and number fields restart the preview by themselves;
// after any other change call ValuesChanged.
#pragma once

#include "adjust/PreviewCommand.h"
#include "dialogs/Dialog.h"
#include "document/ImageView.h"

namespace kv {

class TTool;

class TPreviewDialog : public TLSDDialog {
public:
    // Runs the dialog, and leaves its settings in the command. `previewOn` is the state of the check box,
    // before and after. Cancel, and OK with settings that change nothing, raise the silent failure.
    void Run(TPreviewCommand& command, CKVDialogPoser& poser, bool& previewOn);

    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;
    void IdleWork(IdlePhase phase) override;
    void Open() override;
    void Close() override;
    void Activate(bool activate) override;

protected:
    // Copies the settings into a command of the class that the dialog was run with. With `remember`, which
    // comes with OK, they are also kept for the next time.
    virtual void StoreValues(TPreviewCommand& command, bool remember) = 0;
    virtual bool ChangesSomething() const { return true; }
    // Once, before the dialog opens, when Command() and TargetView() are known. Call the base's first.
    virtual void SetPreviewTarget(TImageView& /*view*/) {}
    // Reset, which is Cancel with Alt. Put the items back, then call the base's.
    virtual void RestoreDefaultValues() { ValuesChanged(); }

    // The preview follows after a short delay.
    virtual void ValuesChanged() { MarkPreviewStale(); }
    virtual void TurnPreviewOn() { previewOn = true; }
    virtual void TurnPreviewOff() { previewOn = false; }

    void MarkPreviewStale();
    // Idle time does not come during a drag: this does what is due, and draws it.
    void PreviewDuringDrag();
    // The preview follows now.
    void FinishPendingPreview();
    // For work that reads the image, which holds the preview wherever it has been drawn.
    void WithoutPreview(const std::function<void()>& work);
    // Makes the eyedropper the current tool.
    void SelectSamplingTool();

    TPreviewCommand& Command() const { return *command; }
    TImageView& TargetView() const { return *targetView; }
    bool HasCommand() const { return command && targetView; }
    bool IsPreviewOn() const { return previewOn; }

    void Destroy() override;

private:
    class Hook;

    void ResetValues() override { RestoreDefaultValues(); }
    void CancelChanges() override { HidePreview(); }

    void SetPreviewShown(bool shown);
    void HidePreview();
    void PreviewValuesChanged();
    void RefreshIfDue();
    void Unregister();

    Ref<TPreviewCommand> command;
    Owned<TPreviewCommand> workingCopy;  // while the view is reduced
    Ref<TImageView> targetView;
    Owned<TPreviewHook> hook;  // while the dialog is open
    TCheckBox* previewBox = nullptr;
    TTool* savedTool = nullptr;
    bool previewOn = false;
    bool stale = true;
    uint32_t lastChange = 0;     // ticks
    int shownMagnification = 1;  // of the view, when the preview was last refreshed
};

// Runs the dialog of the view id, whose class is a TPreviewDialog, and after OK posts the command.
void RunPreviewDialog(Owned<TPreviewCommand> command, int viewId, CKVDialogPoser& poser, bool& previewOn);

}  // namespace kv
