/*
 * Keeps a command's preview in step with the items of an open dialog. A change marks the preview
 * stale, and idle time, a resting slider or its release then hands the settings to the command and
 * to a reduced working copy, if there is one. No pixels are computed at that point: the views ask
 * for them through the hook as they draw, and the eyedropper does so as it samples. Run has to set
 * the command before the dialog opens, because Open installs the hook only when there is one.
 * Close and Destroy both undo what Open did.
 */
#include "adjust/PreviewDialog.h"

#include "document/ImageDocument.h"
#include "document/ImageUpdates.h"
#include "document/ImageWindow.h"
#include "document/Tool.h"
#include "framework/core/EntryGuard.h"
#include "framework/core/Progress.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

constexpr uint32_t kPreviewDelayTicks = 15;

// For a point outside the area: the larger of the rectangle's parts that lie beside it and above or below.
VRect PartOutside(const VRect& rect, const VRect& area, VPoint point) {
    // With an area of 0 to 100 both ways, a rectangle from row 95 to 105 and column 97 to 107, and
    // the point at row 100, column 102, beside is 10 by 7 and beyond 5 by 10, so beside is
    // returned. If the point is off on one side only, the other part stays empty and loses.
    VRect beside;
    if (point.h < area.left) beside = {rect.top, rect.left, rect.bottom, std::min(rect.right, area.left)};
    if (point.h >= area.right) beside = {rect.top, std::max(rect.left, area.right), rect.bottom, rect.right};
    VRect beyond;
    if (point.v < area.top) beyond = {rect.top, rect.left, std::min(rect.bottom, area.top), rect.right};
    if (point.v >= area.bottom)
        beyond = {std::max(rect.top, area.bottom), rect.left, rect.bottom, rect.right};
    return beside.Area() > beyond.Area() ? beside : beyond;
}

}  // namespace

// Brings what the views draw and sample up to date.
class TPreviewDialog::Hook : public TPreviewHook {
public:
    explicit Hook(TPreviewDialog& dialog) : dialog(dialog) {}

    void UpdatePreviewRect(const VRect& viewRect, bool useCopy, int magnification) override {
        const CancelBlock block;
        // useCopy may be true only while the dialog holds a working copy.
        TPreviewCommand& shown = useCopy ? *dialog.workingCopy : *dialog.command;
        shown.UpdatePreviewArea(ViewToImageRect(viewRect, magnification));
    }

    Sample<ColorValue> SampleColorsWithPreview(TImageView& view, const VRect& area, VPoint point) override {
        return TakeSample<ColorValue>(area, point, [&](const TLayer& layer, const VRect& rect) {
            return layer.AverageLayerColor(rect, view.TargetChannels());
        });
    }

    Sample<ChannelLevels> SampleLevelsWithPreview(TImageView& view, const VRect& area,
                                                  VPoint point) override {
        return TakeSample<ChannelLevels>(area, point, [&](const TLayer& layer, const VRect& rect) {
            ChannelLevels levels{};
            for (int channel = 0; channel < kMaxChannels; ++channel)
                if (layer.planes[channel] && view.IsTargetChannel(channel))
                    levels[channel] = AverageChannelLevel(*layer.planes[channel], rect);
            return levels;
        });
    }

private:
    struct Source {
        TPreviewCommand& command;
        VRect rect;
    };

    // Never the reduced working copy that a reduced view shows: it keeps one pixel of each block, and the
    // sample is the mean of all the pixels under the pointer, as it is without the dialog.
    Source ChoosePreviewSource(const VRect& area) const {
        return {*dialog.command, Overlap(area, dialog.command->Area())};
    }

    template <class Value, class Read>
    Sample<Value> TakeSample(const VRect& area, VPoint point, Read read) {
        const TPreviewCommand& real = *dialog.command;
        // The command changes nothing out here, so one reading serves as both values. Leaving out
        // the part inside the area keeps previewed pixels out of the mean.
        if (!real.Area().Contains(point)) {
            const Value value = read(real.DocumentLayer(), PartOutside(area, real.Area(), point));
            return {value, value};
        }
        const CancelBlock block;
        const Source source = ChoosePreviewSource(area);
        // The sample does not wait for the delay. The stale mark stays, so the views are still
        // refreshed when their time comes.
        if (dialog.stale) dialog.StoreValues(source.command, false);
        Sample<Value> sample;
        source.command.ReadBeforeAndAfter(source.rect, [&](bool adjusted) {
            (adjusted ? sample.adjusted.emplace() : sample.value) =
                read(source.command.DocumentLayer(), source.rect);
        });
        return sample;
    }

    TPreviewDialog& dialog;
};

void TPreviewDialog::CompleteSetup() {
    TLSDDialog::CompleteSetup();
    EnableReset();
    previewBox = &Item<TCheckBox>(*this, kPreviewKey);
}

void TPreviewDialog::Run(TPreviewCommand& edited, CKVDialogPoser& poser, bool& rememberedPreview) {
    // Done before the dialog is posed, so that a failure to make the buffer comes before anything
    // is shown.
    edited.EnsurePreviewBuffer();
    command = &edited;
    targetView = &edited.View();
    SetPreviewTarget(*targetView);
    previewBox->SetChecked(rememberedPreview);
    SetPreviewShown(rememberedPreview);

    const FourCC answer = PoseDialog(*this, poser);
    // The check box is remembered after Cancel too, hence before the answer is looked at.
    rememberedPreview = previewOn;
    if (answer != kOKKey) RaiseSilentFailure();
    StoreValues(edited, true);
    if (!ChangesSomething()) RaiseSilentFailure();
}

void TPreviewDialog::Open() {
    TLSDDialog::Open();
    if (!command || hook) return;
    // The hook also marks the dialog as open: SelectSamplingTool does nothing without it, so it
    // must exist before the tool is chosen.
    hook = New<Hook>(*this);
    command->Document().previewHook = hook.get();
    savedTool = CurrentTool();
    SelectSamplingTool();
}

void TPreviewDialog::Unregister() {
    // Destroying the working copy takes it out of the document, so it goes while the command is
    // still there. After Close, the call from Destroy finds no hook and leaves the tool alone.
    workingCopy.reset();
    if (!hook) return;
    hook.reset();
    SetPreviewWindow(nullptr);
    SelectTool(savedTool);
}

void TPreviewDialog::Close() {
    Unregister();
    TLSDDialog::Close();
}

void TPreviewDialog::Destroy() {
    CatchFailure([&] { Unregister(); });
    TLSDDialog::Destroy();
}

void TPreviewDialog::Activate(bool activate) {
    if (hook && targetView) SetPreviewWindow(activate ? targetView->ImageWindow() : nullptr);
    TLSDDialog::Activate(activate);
}

void TPreviewDialog::SelectSamplingTool() {
    if (hook && CurrentTool() != &EyedropperTool()) SelectTool(&EyedropperTool());
}

void TPreviewDialog::SetPreviewShown(bool shown) {
    if (shown) {
        if (!previewOn) TurnPreviewOn();
        PreviewValuesChanged();
    } else {
        HidePreview();
        if (previewOn) TurnPreviewOff();
    }
}

void TPreviewDialog::HidePreview() {
    workingCopy.reset();
    if (command && targetView) RunEntryGuarded([&] { command->RefreshPreview(false); });
}

void TPreviewDialog::WithoutPreview(const std::function<void()>& work) {
    // Runs when the work fails as well, so the preview comes back either way.
    const OnExit showAgain([&] {
        if (previewOn) PreviewValuesChanged();
    });
    command->WithdrawPreview();
    work();
}

// A failure is reported, and the dialog goes on.
void TPreviewDialog::PreviewValuesChanged() {
    // Cleared before the work, so that a failing preview is not tried again at each idle call, but
    // only after the next change.
    stale = false;
    shownMagnification = targetView->Magnification();
    SetIdleInterval(kAltPollTicks);
    RunEntryGuarded([&] {
        CommitLastCommand();
        // A copy fits one magnification. Going from -2 to -4 replaces it, and at -1 or above
        // MakeReducedCopy returns null and the command works alone.
        if (workingCopy && workingCopy->Reduction() != shownMagnification) workingCopy.reset();
        if (!workingCopy) workingCopy = command->MakeReducedCopy(shownMagnification);
        // The real command needs the settings even when there is a copy, because unreduced views
        // and the eyedropper use it.
        for (TPreviewCommand* const previewed : {workingCopy.get(), command.get()}) {
            if (!previewed) continue;
            StoreValues(*previewed, false);
            previewed->RefreshPreview(true);
        }
    });
}

void TPreviewDialog::MarkPreviewStale() {
    stale = true;
    // Each change starts the delay again: after changes at ticks 1000 and 1010 the refresh is due
    // at 1025.
    lastChange = GetTicks();
    if (previewOn) SetIdleInterval(0);
}

void TPreviewDialog::RefreshIfDue() {
    if (!previewOn || !targetView) {
        SetIdleInterval(kAltPollTicks);
    } else if (stale ? GetTicks() - lastChange >= kPreviewDelayTicks
                     : targetView->Magnification() != shownMagnification) {
        PreviewValuesChanged();
    }
}

void TPreviewDialog::FinishPendingPreview() {
    if (previewOn && stale) PreviewValuesChanged();
}

void TPreviewDialog::PreviewDuringDrag() {
    if (!previewOn) return;
    RefreshIfDue();
    DrawPendingImageAreas();
}

void TPreviewDialog::IdleWork(IdlePhase phase) {
    if (phase != kIdleEnd) RefreshIfDue();
    TLSDDialog::IdleWork(phase);
}

void TPreviewDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    // Notices that come before Run has set the command go to the base class alone, since there is
    // nothing to preview.
    if (command) {
        switch (notice) {
            case kNoticeCheckBox:
                if (source == previewBox) SetPreviewShown(previewBox->IsChecked());
                break;
            case kNoticeSliderChanged:
            case kNoticeNumberChanged: ValuesChanged(); break;
            case kNoticeSliderRested:
            case kNoticeSliderResting: PreviewDuringDrag(); break;
            case kNoticeSliderReleased: FinishPendingPreview(); break;
        }
    }
    TLSDDialog::RespondToNotice(notice, source, event);
}

void RunPreviewDialog(Owned<TPreviewCommand> command, int viewId, CKVDialogPoser& poser, bool& previewOn) {
    // Cancel leaves Run by a failure, so the command is posted only after OK.
    ScopedDialog<TPreviewDialog>(viewId)->Run(*command, poser, previewOn);
    PostImageCommand(std::move(command));
}

}  // namespace kv
