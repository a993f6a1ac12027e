// The strip of the brushes palette that shows and edits the mode and the percentage of the current tool. It
// keeps no setting of its own.
#include "dialogs/Dialogs.h"
#include "document/Tool.h"
#include "framework/application/Application.h"
#include "paint/Painting.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

constexpr int kPercentTitleList = 1002;  // a percent kind is the index of its title
constexpr int kFirstModeMenu = 800;

// The strip shows the tool's alternate, not always the tool itself: a selection tool, for one,
// hands over the blend control tool.
TTool* ShownTool() {
    return CurrentTool() ? &CurrentTool()->AlternateTool() : nullptr;
}

class TBlendReadout;
// Empty until a readout has completed its setup, and until then RefreshBlendReadout does nothing.
Ref<TBlendReadout>& CurrentReadout() {
    static Ref<TBlendReadout> readout;
    return readout;
}

class TBlendReadout : public TCluster {
public:
    void CompleteSetup() override {
        TCluster::CompleteSetup();
        // Notices that arrive during setup must not get through to the tool: the slider and the
        // list of popups are not ready, and PopupFor needs at least one popup.
        const ScopedValue quiet(following, true);
        title = &Item<TStaticText>(*this, "stit"_cc);
        for (const FourCC key : {"pop0"_cc, "pop1"_cc, "pop2"_cc, "pop3"_cc})
            modePopups.push_back(&Item<TPopup>(*this, key));
        Owned<TPercentSlider> newSlider = New<TPercentSlider>();
        newSlider->InitPercentSlider(Item<TSliderSet>(*this, "slid"_cc), &Item(*this, "perc"_cc), 100);
        slider = &AddSliderToView(std::move(newSlider));
        CurrentReadout() = this;
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        // While the controls follow the tool, this is null and their notices reach only the base
        // class.
        if (TTool* const tool = following ? nullptr : ShownTool()) {
            if (source == slider && (notice == kNoticeSliderSet || notice == kNoticeSliderReleased))
                tool->SetPercent(slider->GetValue());
            // Only the popup that belongs to the tool's menu counts; a notice from one of the
            // others changes nothing in the tool.
            if (TPopup& popup = PopupFor(*tool); source == &popup && notice == kNoticePopup)
                tool->SetModeItem(popup.GetCurrentItem());
        }
        TCluster::RespondToNotice(notice, source, event);
    }

    // Copies the tool's values into the controls, each only where it differs, since this runs at
    // every menu setup.
    void UpdateBlendReadout(TTool& tool) {
        const ScopedValue quiet(following, true);
        UpdatePercentControls(tool);
        UpdateModePopup(tool);
    }

private:
    // Menus 800 to 803 have popups 0 to 3. Any other id falls back to the first: 802 gives index
    // 2, while 900 gives 100, which is out of range, and so 0.
    TPopup& PopupFor(TTool& tool) const {
        const int index = tool.GetModeMenuId() - kFirstModeMenu;
        return *modePopups[index > 0 && index < std::ssize(modePopups) ? index : 0];
    }

    void UpdatePercentControls(TTool& tool) {
        const int kind = tool.GetPercentKind();
        // The kind shown is empty at first, so the first tool sets the title whatever its kind,
        // even 0. After that, title and slider change only with the kind. Kind 0 turns the slider
        // off and leaves its old value standing.
        if (std::exchange(shownPercentKind, kind) != kind) {
            title->SetText(GetIndexedString({kPercentTitleList, kind}));
            slider->EnableSlider(kind != 0);
        }
        if (kind != 0 && slider->GetValue() != tool.GetPercent()) slider->SetValue(tool.GetPercent());
    }

    void UpdateModePopup(TTool& tool) {
        TPopup& wanted = PopupFor(tool);
        for (TPopup* popup : modePopups)
            if (popup->IsShown() != (popup == &wanted)) popup->SetShown(popup == &wanted, true);
        // A tool without a mode menu still has a popup shown, but disabled.
        if (wanted.IsEnabled() != tool.HasModeMenu()) wanted.SetEnabled(tool.HasModeMenu());
        if (wanted.GetCurrentItem() != tool.GetModeItem()) wanted.SetCurrentItem(tool.GetModeItem());
    }

    TStaticText* title = nullptr;
    TPercentSlider* slider = nullptr;
    std::vector<TPopup*> modePopups;  // by menu
    std::optional<int> shownPercentKind;
    // The controls are being set from the tool. Giving their values back would round a float's opacity.
    bool following = false;
};

class TBlendReadoutBehavior : public TBehavior {
public:
    void HandleKey(TToolboxEvent& event) override {
        TTool* const tool = ShownTool();
        const int digit = event.character - '0';
        // Other characters, and digits for a tool that has no percentage, go on to the next
        // handler through the base class.
        if (digit < 0 || digit > 9 || !tool || tool->GetPercentKind() == 0)
            return TBehavior::HandleKey(event);
        // The key 3 gives 30 and 0 gives 100, so 0 percent cannot be typed here.
        const int percent = digit == 0 ? 100 : 10 * digit;
        if (tool->GetPercent() != percent) tool->SetPercent(percent);
        // Moves the slider to the new value with its notices kept back, so the value is not set a
        // second time.
        RefreshBlendReadout();
    }

    void HandleMenuSetup() override {
        TBehavior::HandleMenuSetup();
        const SavedViewFocus savedFocus;
        // Picks up changes to the tool that were made without a call to RefreshBlendReadout.
        RefreshBlendReadout();
    }
};

class CBlendReadoutModule : public CModule {
public:
    CBlendReadoutModule() { RegisterViewClass<TBlendReadout>("TBlendReadout"); }

    void InitializeModule() override {
        Application().AddBehavior(New<TBlendReadoutBehavior>()).SetIdentifier("blen"_cc);
    }
};

}  // namespace

CModule& UBlendReadout() {
    static CBlendReadoutModule module;
    return module;
}

void RefreshBlendReadout() {
    if (CurrentReadout() && ShownTool()) CurrentReadout()->UpdateBlendReadout(*ShownTool());
}

}  // namespace kv
