// The palette that lists the channels of the current image, and chooses which are shown and edited.
#pragma once

#include <optional>
#include <vector>

#include "framework/views/FloatPalette.h"
#include "framework/views/RowListView.h"

namespace kv {

class TImageView;

class TChannelListView : public TRowListView {
public:
    // What it takes to show every row whole.
    Point ChannelListContentSize();

    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint point, TToolboxEvent& event) override;

private:
    int RowCount() const override;
    void DrawRow(const TImageView& view, int code, const VRect& bounds, bool pressed);

    std::optional<int> lastClickedRow;  // a double click needs both on one row
};

class TChannelsPalette : public TFloatPalette {
public:
    TChannelListView& List() const { return *list; }

    void CompleteSetup() override;
    Point GetContentSize() const override;

private:
    TChannelListView* list = nullptr;
};

}  // namespace kv
