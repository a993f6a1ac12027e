/*
 * Runs the tools palette: finds the button for a tool number, puts one or two tools on it, and
 * shows the mask and screen modes of the current view. The mode buttons do not light up by
 * themselves when pressed. A press changes the document or its window, and the refresh methods
 * then show the state found there.
 */
#include "paint/ToolsPalette.h"

#include "color/picker/ColorControls.h"
#include "dialogs/ViewClasses.h"
#include "document/Channels.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Upcalls.h"
#include "framework/application/Application.h"
#include "framework/events/Event.h"
#include "framework/views/Modal.h"
#include "paint/ToolSlot.h"
#include "platform/base/Resources.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Theme.h"
#include "resources/paint.h"
#include "select/MaskEditing.h"

namespace kv {
namespace {

// By tool number, the last letter of the key of the tool's button.
constexpr std::string_view kSlotLetters = "ABCDEGHIJKLMNOPQRSSFTT";

// One of a row of buttons, of which its cluster keeps one on.
class TModeButton : public TPicture {
public:
    void Draw(const VRect&) override {
        Draw3DButtonFrame(GetViewExtent(), on);
        DrawIcon(PicturePath(GetPicture()), GetViewExtent(),
                 IsInactive() ? IconState::dimmed : IconState::normal);
    }

    void SetOn(bool turnOn) {
        // Redraws only on a change, as ShowMode goes through the whole row each time.
        if (std::exchange(on, turnOn) != turnOn) MarkStale();
    }

    std::string ToolTipText() const override {
        static constexpr std::pair<FourCC, IndexedString> kTips[] = {
            {"sele"_cc, kStrTipStandardMode},   {"mask"_cc, kStrTipMaskMode},
            {"norm"_cc, kStrTipStandardScreen}, {"menu"_cc, kStrTipScreenWithMenus},
            {"full"_cc, kStrTipFullScreen},
        };
        for (const auto& [key, tip] : kTips)
            if (key == identifier) return GetIndexedString(tip);
        return {};
    }

private:
    bool on = false;
};

// Its modes count its buttons from 0.
class TModeCluster : public TCluster {
public:
    static constexpr int kNoMode = -1;

    void ShowMode(int newMode) {
        mode = newMode;
        int index = 0;
        // The mode kNoMode is -1 and matches no index, so it turns the whole row off.
        for (TModeButton* button : ItemsOfClass<TModeButton>(*this)) button->SetOn(index++ == mode);
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        const std::vector<TModeButton*> buttons = ItemsOfClass<TModeButton>(*this);
        const auto pressed = std::ranges::find(buttons, source);
        if (notice != kNoticePicture || pressed == buttons.end() || !event)
            return TCluster::RespondToNotice(notice, source, event);
        // The place of the button in the row is its mode, counted in the same order as in
        // ShowMode. A press handled here does not go on to the base class.
        ButtonPressed(int(pressed - buttons.begin()), *event);
    }

protected:
    virtual void ButtonPressed(int which, const TToolboxEvent& event) = 0;

    int mode = kNoMode;
};

class TMaskModeCluster : public TModeCluster {
    void ButtonPressed(int which, const TToolboxEvent& event) override {
        if (!CanEditSelectionAsMask() || ModalDepth() > 0) return;
        TImageView* const view = CurrentImageView();
        // A crop or an effect under way holds a preview of the channels that these would add, delete or turn.
        if (view && view->FindBehavior(kModalViewBehaviorCode)) return Application().SignalRefusal();
        // Alt changes the kind, and a double click opens the options, also without an image, when
        // no mode is on. Either may come with a change of mode: the test below still runs, and
        // button 1 is the one that edits the mask.
        if (ModifierStateFromEvent(event).alt)
            ToggleSelectionChannelKind(view);
        else if (event.clickCount == 2 && (which == mode || mode == kNoMode))
            EditSelectionChannelOptions(view);
        if (view && which != mode) SetMaskEditing(*view, which == 1);
    }
};

class TScreenModeCluster : public TModeCluster {
    void ButtonPressed(int which, const TToolboxEvent&) override {
        const TImageView* const view = CurrentImageView();
        // The index is cast straight to a ScreenMode, so the buttons must stand in the order of
        // that enumeration. A press on the mode that is already on does nothing.
        if (which != mode && view && view->ImageWindow())
            view->ImageWindow()->SetScreenMode(ScreenMode(which));
    }
};

}  // namespace

void TToolsPalette::CompleteSetup() {
    TFloatPalette::CompleteSetup();
    // Ends at the first number beyond the letters. Where two numbers share a button, the lower one
    // supplies the vacant icon: 17 and 18 both have the letter S, and 18 finds the icon already
    // set.
    for (int number = 0; TToolSlot* const slot = SlotOfTool(number); ++number)
        if (slot->vacantIcon == kNoToolNumber) slot->vacantIcon = number;
    Item<TControl>(*this, "mask"_cc).SetEnabled(CanEditSelectionAsMask());
    RefreshMaskMode();
    RefreshScreenMode();
}

TToolSlot* TToolsPalette::SlotOfTool(int number) {
    if (number < 0 || number >= std::ssize(kSlotLetters)) return nullptr;
    // Adds the distance from A to the last character of the key. Tool 7 has the letter I, 8 after
    // A, and so gets 'sltI'.
    return &Item<TToolSlot>(*this, "sltA"_cc + (kSlotLetters[number] - 'A'));
}

void TToolsPalette::RefreshMaskMode() {
    const TImageView* const view = CurrentImageView();
    const bool editing = view && view->Document().editingSelection;
    // While the selection is edited as a mask, its record is that of the last channel. Otherwise
    // the stored options tell which picture to show.
    const ChannelRecord& record = editing
                                      ? view->Document().channelRecords[view->Document().ChannelCount() - 1]
                                      : SelectionChannelOptionsRecord();
    Item<TModeCluster>(*this, "msk!"_cc).ShowMode(view ? editing : TModeCluster::kNoMode);
    Item<TPicture>(*this, "mask"_cc)
        .SetPicture(record.kind == kColorMarksSelected ? kPictureSelectedAreas : kPictureMaskedAreas);
}

void TToolsPalette::RefreshScreenMode() {
    const TImageView* const view = CurrentImageView();
    const TImageWindow* const window = view ? view->ImageWindow() : nullptr;
    Item<TModeCluster>(*this, "mode"_cc)
        .ShowMode(window ? int(window->GetScreenMode()) : TModeCluster::kNoMode);
}

std::optional<ColorValue> TToolsPalette::ColorUnderMouse() {
    auto& selector = Item<TFBSelector>(*this, "frbk"_cc);
    const SavedViewFocus focus;
    // The selector needs the focus before the mouse is read, because the point has to be in its
    // own coordinates for SquareAtPoint.
    if (!IsShown() || !CursorInWindow(FrameHandle()) || !selector.Focus()) return std::nullopt;
    const std::optional<ColorRole> square = selector.SquareAtPoint(GetMouseInPort());
    return square ? std::optional(GetForeOrBackColor(*square)) : std::nullopt;
}

void RegisterToolsPaletteClasses() {
    RegisterViewClass<TToolsPalette>("TToolsPalette");
    RegisterViewClass<TToolSlot>("TToolSlot");
    RegisterViewClass<TModeButton>("TModeButton");
    RegisterViewClass<TMaskModeCluster>("TMaskModeCluster");
    RegisterViewClass<TScreenModeCluster>("TScreenModeCluster");
}

// The first tool to join is the one that shows; the next waits behind it and gets no link to the
// button until a swap. The order of joining therefore matters. The palette must exist by now.
void JoinToolsPalette(TTool& tool) {
    TToolSlot* const slot = ToolsPalette()->SlotOfTool(tool.identity.number);
    if (!slot) return;
    if (slot->Tool())
        slot->otherTool = &tool;
    else
        SetSlotTool(&tool, *slot);
}

void ShowQuickMaskState() {
    if (ToolsPalette()) ToolsPalette()->RefreshMaskMode();
}

void ShowScreenModeButtons() {
    if (ToolsPalette()) ToolsPalette()->RefreshScreenMode();
}

// Leaves color untouched when it returns false.
bool GetPaletteColorUnderMouse(ColorValue& color) {
    const std::optional<ColorValue> found = ToolsPalette() ? ToolsPalette()->ColorUnderMouse() : std::nullopt;
    if (found) color = *found;
    return found.has_value();
}

}  // namespace kv
