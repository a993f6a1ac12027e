// The button of a tool, on the tools palette or in a dialog. Button and tool point at each other.
#pragma once

#include "dialogs/Controls.h"
#include "document/Tool.h"

namespace kv {

class TToolSlot : public TBufferedControl {
public:
    FourCC KindCode() const override { return "tslt"_cc; }
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;
    std::string ToolTipText() const override;

    TTool* Tool() const { return tool; }
    // Brings the other of its two tools onto the button, if it has two.
    void SwapTools();
    void ShowStateNow();

    TTool* otherTool = nullptr;
    int vacantIcon = kNoToolNumber;  // the number of the tool whose icon it shows, dimmed, while it has none

protected:
    void Destroy() override;

private:
    friend void SetSlotTool(TTool* tool, TToolSlot& slot);

    TTool* tool = nullptr;
};

void SetSlotTool(TTool* tool, TToolSlot& slot);

}  // namespace kv
