/*
 * Carries the fade-out and pen options of the painting tools into dialog items and back again.
 * Both posing functions fill the dialog, run it and only then store; since Cancel leaves by a
 * failure, it leaves the tools as they were. The pair dialog shows one of two tools at a time and
 * makes the chosen one current at the end.
 */
#include "paint/ToolOptions.h"

#include "dialogs/Dialogs.h"
#include "engine/suites/PressureSuite.h"
#include "paint/Painting.h"
#include "paint/PaintingTools.h"

namespace kv {
namespace {

// Showing and reading both walk this table, so a dialog may lack some of the boxes, and the
// options behind those keep their values.
constexpr struct {
    FourCC key;
    bool PressureOptions::*option;
} kPressureItems[] = {{"size"_cc, &PressureOptions::size},
                      {"colo"_cc, &PressureOptions::color},
                      {"opac"_cc, &PressureOptions::opacity},
                      {"pres"_cc, &PressureOptions::pressure}};

void ShowPressureOptions(TView& dialog, const PressureOptions& options) {
    Item(dialog, "vary"_cc).SetEnabled(PressureSuite::PressureAvailable());
    for (const auto& [key, option] : kPressureItems)
        if (TCheckBox* const box = FindItem<TCheckBox>(dialog, key)) box->SetChecked(options.*option);
}

void ReadPressureOptions(TView& dialog, PressureOptions& options) {
    for (const auto& [key, option] : kPressureItems)
        if (const TCheckBox* const box = FindItem<TCheckBox>(dialog, key)) options.*option = box->IsChecked();
}

// A distance, and what the stroke fades to. Without a distance neither button is on.
class TFadeoutCluster : public TRadioCluster {
public:
    // The sign of a fade tells what it goes to, and its size is the distance: -20 shows as 20 with
    // the background button on.
    void SetFade(int fade) {
        if (fade != 0) Distance().SetValue(std::abs(fade));
        choice = fade < 0 ? kToBackground : kToTransparent;
        FollowDistance();
    }

    int GetFade() {
        return GetSelectedRadioIndex(*this) == kToBackground ? -Distance().GetValue() : Distance().GetValue();
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticeTextEdited) {
            // Index 0 means that neither button is on, and then the earlier choice stays. Someone
            // who picks the background, sets the distance to 0 and then types 30 gets the
            // background button back, and GetFade returns -30.
            if (const int selected = GetSelectedRadioIndex(*this)) choice = selected;
            FollowDistance();
        }
        TRadioCluster::RespondToNotice(notice, source, event);
    }

private:
    static constexpr int kToTransparent = 1;
    static constexpr int kToBackground = 2;

    TFixedPoint& Distance() { return Item<TFixedPoint>(*this, "dist"_cc); }

    void FollowDistance() {
        const bool fades = Distance().GetValue() != 0;
        SetButtonsEnabled(fades);
        SelectRadioByIndex(*this, fades ? choice : 0);
    }

    int choice = kToTransparent;
};

class TToolPairDialog : public TKVDialog {
public:
    void SetTools(TPaintingTool& first, TPaintingTool& second) {
        tools = {&first, &second};
        // Popup items count from 1 and the array from 0. Unless the second tool is current, the
        // dialog opens on the first.
        Popup().SetCurrentItem(CurrentTool() == &second ? 2 : 1);
        ShowPressureOptions(*this, ChosenTool().pressureVaries);
    }

    TPaintingTool& ChosenTool() { return *tools[Popup().GetCurrentItem() - 1]; }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        // The boxes change over to the stored options of the tool now chosen. Ticks made for the
        // other one are not kept, as only the final choice is read back.
        if (notice == kNoticePopup) ShowPressureOptions(*this, ChosenTool().pressureVaries);
        TKVDialog::RespondToNotice(notice, source, event);
    }

private:
    TPopup& Popup() { return Item<TPopup>(*this, "tool"_cc); }

    std::array<TPaintingTool*, 2> tools{};
};

}  // namespace

void PosePaintingOptions(TKVDialog& dialog, CKVDialogPoser& poser, TPaintingTool& tool) {
    TFadeoutCluster* const fadeOut = FindItem<TFadeoutCluster>(dialog, "fade"_cc);
    if (fadeOut) fadeOut->SetFade(tool.fade);
    ShowPressureOptions(dialog, tool.pressureVaries);

    PoseDialogOrFail(dialog, poser);

    // Comes before the options change, so that no later stroke goes on from one made with the old
    // ones.
    EndPaintContinuation();
    if (fadeOut) tool.fade = fadeOut->GetFade();
    ReadPressureOptions(dialog, tool.pressureVaries);
}

void PoseToolPairOptions(int viewId, CKVDialogPoser& poser, TPaintingTool& first, TPaintingTool& second) {
    const ScopedDialog<TToolPairDialog> dialog(viewId);
    dialog->SetTools(first, second);

    PoseDialogOrFail(*dialog, poser);

    TPaintingTool& chosen = dialog->ChosenTool();
    ReadPressureOptions(*dialog, chosen.pressureVaries);
    // Also brings the chosen tool onto the shared button, if it was the hidden one, and ends the
    // paint continuation by way of SelectTool.
    ReplaceCurrentTool(chosen);
}

void RegisterToolOptionClasses() {
    RegisterViewClass<TFadeoutCluster>("TFadeoutCluster");
    RegisterViewClass<TToolPairDialog>("TToolPairDialog");
}

}  // namespace kv
