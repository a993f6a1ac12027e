/*
 * Turns the item keys and tool numbers of a script into clicks, keystrokes and popup choices. An
 * item is first looked up as an ItemPlace, and DragInItem then turns that into a gesture in screen
 * coordinates, which fields, check boxes, radio buttons and tool buttons all go through. Work that
 * depends on the program's answer to a click is queued with the player and runs in a later step.
 * What cannot be done throws Refusal.
 */
#include "driver/Items.h"

#include "framework/application/Application.h"
#include "host/Controls.h"
#include "paint/ToolSlot.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/DrawPort.h"

namespace kv::driver {
namespace {

namespace automation = host::automation;

constexpr int kToolsPalette = 1320;
constexpr int kPathsPalette = 2090;

// By tool number, the last letter of the key of each tool's button. Blur and sharpen share one, as
// do dodge and burn.
constexpr std::string_view kToolButtons = "ABCDEGHIJKLMNOPQRSSFTT";
// Tool numbers run on from the list above: its 22 letters take 0 to 21, so number 23 is index 1
// here, the letter B.
constexpr std::string_view kPathToolButtons = "ABCDE";

// Looked up afresh for each click, so a palette that was moved or hidden between steps is noticed.
// A slot without a tool comes back as not enabled, which DragInItem refuses.
ItemPlace ToolButton(int paletteId, char letter) {
    for (TWindow* window : Application().Windows()) {
        if (!window || window->viewId != paletteId || !window->IsShown()) continue;
        if (auto* button = dynamic_cast<TToolSlot*>(
                window->FindSubview(CountedStringToCode(std::string("slt") + letter))))
            return {.view = button,
                    .screenRect = Rect::At(button->LocalToScreen(button->Origin()), button->Size()),
                    .enabled = host::IsWindowEnabled(window->FrameHandle()) && button->Tool() &&
                               button->Tool()->IsToolEnabled()};
    }
    throw Refusal("the tool's button is not shown");
}

void TypeInto(const ItemPlace& field, const std::string& text, Player& player) {
    DragInItem(field);
    player.Then([control = field.control, text] {
        if (host::GetFocus() != control) throw Refusal("the field does not take the focus");
        // Everything is selected so that the typed text replaces the old. Empty text would type
        // nothing and leave the old value, hence the backspace.
        host::Edit_SetSel(control, 0, -1);
        if (text.empty()) automation::PressKey("backspace");
        automation::Type(text);
    });
}

}  // namespace

ItemPlace FindItem(const std::string& key) {
    const std::optional<ItemPlace> item =
        key.size() <= 4 ? LocateItem(CountedStringToCode(key)) : std::nullopt;
    if (!item) throw Refusal("there is no item \"" + key + "\"");
    return *item;
}

void DragInItem(const ItemPlace& item, automation::Gesture gesture) {
    if (!item.enabled) throw Refusal("the item is grayed");
    const Rect& place = item.screenRect;
    if (gesture.path.empty()) gesture.path = {{place.Width() / 2, place.Height() / 2}};
    // From the item's corner to the screen: with left at 200, a point at 15 becomes 215.
    for (host::POINT& point : gesture.path) point = {place.left + point.x, place.top + point.y};
    const bool takesClicks = host::IsWindow(item.control) && host::GetClassName(item.control) != "static";
    gesture.aim = takesClicks ? item.control : item.view->GetPlatformWindow()->window;
    automation::Drag(gesture);
}

void SetItem(const std::string& key, const std::string& value, Player& player) {
    const ItemPlace item = FindItem(key);
    if (!item.enabled) throw Refusal("the item is grayed");
    switch (item.kind) {
        case ItemPlace::Kind::field: return TypeInto(item, value, player);
        case ItemPlace::Kind::popup:
            // Scripts count entries from 1 and ChooseEntry from 0, so "3" chooses index 2.
            if (const auto obstacle = automation::ChooseEntry(item.control, NumberOf(value) - 1);
                !obstacle.empty())
                throw Refusal(obstacle);
            return;
        case ItemPlace::Kind::checkBox:
            if (value != "0" && value != "1") throw Refusal("a check box is 0 or 1");
            // A click toggles the box, so one that already has the value is left alone.
            if (item.text != value) DragInItem(item);
            return;
        case ItemPlace::Kind::radios:
            if (const auto radio = LocateRadio(item, NumberOf(value))) return DragInItem(*radio);
            throw Refusal("there is no such radio button");
        default: throw Refusal("the item takes no value");
    }
}

void ChooseTool(int number, int clicks, Player& player) {
    // A negative number becomes a huge index here, so the one range check below refuses it too.
    const size_t index = size_t(number);
    if (index >= kToolButtons.size() + kPathToolButtons.size()) throw Refusal("that tool has no button");
    if (index >= kToolButtons.size()) {
        const char slot = kPathToolButtons[index - kToolButtons.size()];
        DragInItem(ToolButton(kPathsPalette, slot));
        if (clicks > 1) player.Then([=] { DragInItem(ToolButton(kPathsPalette, slot), {.clicks = clicks}); });
        return;
    }

    const char letter = kToolButtons[index];
    const auto click = [=](automation::Gesture gesture) {
        DragInItem(ToolButton(kToolsPalette, letter), gesture);
    };
    click({});
    // S stands at 17 and 18, T at 20 and 21. If the plain click left the button's other tool
    // current, a click with Alt follows.
    if (std::ranges::count(kToolButtons, letter) > 1) {
        player.Then([=] {
            if (CurrentToolHintSource().toolNumber != number) click({.modifiers = host::FALT});
        });
    }
    // Queued after the Alt click, so that the multiple click comes once the tool has been
    // switched.
    if (clicks > 1) player.Then([=] { click({.clicks = clicks}); });
}

std::vector<ToolChoice> ShownTools() {
    std::vector<ToolChoice> tools;
    for (TWindow* window : Application().Windows()) {
        if (!window || !window->floating || !window->IsShown()) continue;
        // A disabled palette makes its tools unavailable, by the same test that ToolButton
        // applies.
        const bool enabled = host::IsWindowEnabled(window->FrameHandle());
        for (const TToolSlot* slot : ItemsOfClass<TToolSlot>(*window)) {
            if (!slot->Tool()) {
                if (slot->vacantIcon != kNoToolNumber) tools.push_back({slot->vacantIcon, false});
                continue;
            }
            for (const TTool* tool : {slot->Tool(), slot->otherTool})
                if (tool) tools.push_back({tool->identity.number, enabled && tool->IsToolEnabled()});
        }
    }
    return tools;
}

}  // namespace kv::driver
