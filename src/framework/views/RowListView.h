// The list of a palette: rows of one height, as tall as its rows or as its superview, whichever is more, and
// as wide as the superview. A subclass says how many rows there are and draws them.
#pragma once

#include <optional>

#include "framework/views/BufferedView.h"

namespace kv {

class TRowListView : public TBufferedView {
public:
    static constexpr int kRowHeight = 16;

    // After the rows have changed.
    void Refresh();

    void CompleteSetup() override;
    VRect GetFrame() const override;
    void SuperviewResized(const VRect& oldFrame, const VRect& newFrame, bool invalidate) override;

protected:
    virtual int RowCount() const = 0;
    VRect RowRect(int row) const;
    // Shows the row pressed while the button is down and the mouse is on it. True when the button comes up
    // inside the row; `released` is where.
    bool TrackRow(int row, VPoint* released = nullptr);

    std::optional<int> pressedRow;  // drawn as pressed
};

}  // namespace kv
