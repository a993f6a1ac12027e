// Counts the levels of the selected pixels, and shows the counts as a graph.
#pragma once

#include <vector>

#include "engine/suites/SelectionSuite.h"
#include "framework/utilities/ChannelSets.h"
#include "framework/views/BufferedView.h"

namespace kv {

class TImageView;

// What comes first when all the colour channels of an indexed, RGB or CMYK image are counted: their
// luminosity, unless only the sum is asked for. For other channels it is the sum, or nothing.
struct HistogramOptions {
    bool preferLuminosity = false;
    bool sumComposite = false;
};

struct Histograms {
    const LevelCounts& operator[](int slot) const { return slots[slot]; }

    // The composite, if there is one, then the channels in their order. An index channel has three: the
    // red, green and blue of its colours.
    std::vector<LevelCounts> slots;
    bool hasComposite = false;  // other than a sum of channels
};

// Reports progress, and can be cancelled. A pixel counts when it is at least half selected.
Histograms CountHistogram(TImageView& view, ChannelSet channels, HistogramOptions options);

constexpr int kNoticeHistogramRange = 2050;
constexpr int kNoticeHistogramReleased = 2051;

// One column for each level, inside a frame: `view @hist size=258x102 class=THistogramView`. While it is
// enabled the user can drag over a range of levels; describe it `+disabled` where that means nothing.
class THistogramView : public TBufferedView {
public:
    void SetHistogramBars(const LevelCounts& counts);

    void Draw(const VRect& area) override;
    void SetCursorShape(VPoint where) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;

    int rangeLow = -1;  // of the last drag
    int rangeHigh = -1;

private:
    std::array<int, 256> bars{};
    bool dragging = false;
};

// In pixels. A few tall bars are cut off, so that they do not flatten the rest.
std::array<int, 256> ScaleHistogramBars(const LevelCounts& counts, int height);

}  // namespace kv
