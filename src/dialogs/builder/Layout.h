// Turns a tree of boxes into rectangles. It knows nothing of what the boxes hold.
#pragma once

#include <vector>

#include "platform/base/Geometry.h"

namespace kv {

struct LayoutBox {
    // A labelled box is a row whose first child is a label. The labels of a column get one width.
    enum Kind { leaf, column, row, labelled, grid, stack };
    // Across the direction of the parent.
    enum Align { natural, start, center, end };

    Kind kind = leaf;
    Point size = {};  // of a leaf; the least size of any other box
    std::vector<LayoutBox> children = {};
    Rect insets = {};
    int gap = 0;
    int columns = 1;  // of a grid
    Align align = natural;
    bool fill = false;    // takes spare width
    bool framed = false;  // as high as its row, and set off from its neighbours
    int item = -1;        // for the builder's use

    Rect frame = {};  // the result, in the coordinates of the root
};

// Gives every box its frame, the root's at 0, 0.
void LayOut(LayoutBox& root);

}  // namespace kv
