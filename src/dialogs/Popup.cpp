/*
 * Keeps a vector of items and a combo box in step, so that item n stands at index n - 1 in both.
 * Edits change the vector first and then the box, by one entry or by a full reload. A choice made
 * in the box comes back through ControlNotified, which accepts or undoes it before telling the
 * owner.
 */
#include "dialogs/Popup.h"

#include "host/Controls.h"
#include "platform/base/Strings.h"

namespace kv {

void TPopup::ControlNotified(int code, TToolboxEvent* event) {
    if (code != host::CBN_SELCHANGE) return;
    const int chosen = host::ComboBox_GetCurSel(ControlWindow()) + 1;
    const bool allowed = HasItem(chosen) && items[chosen - 1].enabled && !items[chosen - 1].IsSeparator();
    // The box already shows the new choice here. Selecting the old item again puts it back when
    // the user took a separator or a disabled item, and no notice goes out.
    SetCurrentItem(allowed ? chosen : current);
    if (allowed) DeliverNotice(kNoticePopup, this, event);
}

void TPopup::SetCurrentItem(int item) {
    if (!HasItem(item)) return;
    current = item;
    host::ComboBox_SetCurSel(ControlWindow(), item - 1);
}

std::string TPopup::GetItemText(int item) const {
    return HasItem(item) ? items[item - 1].text : std::string();
}

int TPopup::GetItemCommand(int item) const {
    return HasItem(item) ? items[item - 1].command : 0;
}

int TPopup::FindItemByText(std::string_view text, int firstItem) const {
    for (int item = std::max(firstItem, 1); item <= CountItems(); ++item)
        if (EqualIgnoringCase(items[item - 1].text, text)) return item;
    return 0;
}

void TPopup::SetItems(std::vector<PopupItem> newItems) {
    items = std::move(newItems);
    LoadCombo();
}

void TPopup::AppendItem(std::string_view text, int command) {
    items.push_back({std::string(text), command});
    AddEntry(items.back());
    // The first item appended turns 0 into 1; later ones only select the current item again.
    SetCurrentItem(std::max(current, 1));
}

void TPopup::RemoveItemsAfter(int item) {
    items.resize(std::clamp(item, 0, CountItems()));
    LoadCombo();
}

void TPopup::SetItemText(int item, std::string_view text) {
    if (!HasItem(item)) return;
    items[item - 1].text = text;
    LoadCombo();
}

void TPopup::EnableItem(int item, bool enabled) {
    if (!HasItem(item)) return;
    items[item - 1].enabled = enabled;
    host::ComboBox_EnableItem(ControlWindow(), item - 1, enabled);
}

void TPopup::AddEntry(const PopupItem& item) {
    if (item.IsSeparator())
        host::ComboBox_AddSeparator(ControlWindow());
    else
        host::ComboBox_EnableItem(ControlWindow(), host::ComboBox_AddString(ControlWindow(), item.text),
                                  item.enabled);
}

void TPopup::LoadCombo() {
    host::ComboBox_ResetContent(ControlWindow());
    for (const PopupItem& item : items) AddEntry(item);
    // The current item is kept by number, not by text. With item 4 chosen, RemoveItemsAfter(2)
    // leaves no item 4, so 1 is chosen, or 0 when the list is empty.
    if (!HasItem(current)) current = std::min(CountItems(), 1);
    SetCurrentItem(current);
}

}  // namespace kv
