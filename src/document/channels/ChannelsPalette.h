// The palette that lists the channels of the current image, and chooses which are shown and edited.
#pragma once

#include <optional>
#include <vector>

#include "framework/views/BufferedView.h"
#include "framework/views/FloatPalette.h"

namespace kv {

class TImageView;

class TChannelListView : public TBufferedView {
public:
    void Refresh();
    // What it takes to show every row whole.
    Point ChannelListContentSize();

    void CompleteSetup() override;
    VRect GetFrame() const override;
    void SuperviewResized(const VRect& oldFrame, const VRect& newFrame, bool invalidate) override;
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint point, TToolboxEvent& event) override;

private:
    VRect RowRect(int row) const;
    void DrawRow(const TImageView& view, int code, const VRect& bounds, bool pressed);
    bool TrackRow(int row);

    std::optional<int> lastClickedRow;  // a double click needs both on one row
    std::optional<int> pressedRow;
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
