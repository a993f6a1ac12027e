#pragma once

#include "dialogs/Controls.h"

namespace kv {

// A description writes a separator as "-"; a name that the user gave may be "-" too and stays an item.
struct PopupItem {
    std::string text;
    int command = 0;  // for the owner's use
    bool enabled = true;
    bool separator = false;

    bool IsSeparator() const { return separator; }
};

// A choice among items. They count from 1, separators included.
class TPopup : public TCtlMgr {
public:
    FourCC KindCode() const override { return "popp"_cc; }
    void ControlNotified(int code, TToolboxEvent* event) override;

    // 0 only while there are no items. A number that names none is ignored.
    int GetCurrentItem() const { return current; }
    void SetCurrentItem(int item);

    int CountItems() const { return int(items.size()); }
    const std::vector<PopupItem>& Items() const { return items; }
    std::string GetItemText(int item) const;
    int GetItemCommand(int item) const;
    // Ignores case; 0 when there is none.
    int FindItemByText(std::string_view text, int firstItem = 1) const;

    // These keep the current item if it is still there, and else choose the first.
    void SetItems(std::vector<PopupItem> newItems);
    void AppendItem(std::string_view text, int command = 0);
    void RemoveItemsAfter(int item);
    void SetItemText(int item, std::string_view text);
    void EnableItem(int item, bool enabled);

private:
    bool HasItem(int item) const { return item >= 1 && item <= CountItems(); }
    void AddEntry(const PopupItem& item);
    void LoadCombo();

    std::vector<PopupItem> items;
    int current = 0;
};

}  // namespace kv
