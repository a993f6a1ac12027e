/*
 * Computes frames for a tree of boxes in three passes over the same tree. The first widens labels
 * so that fields line up, the second works out sizes from the leaves up, and the third hands
 * rectangles down from the root. Each pass stores its result in the boxes, where the next one
 * finds it. Sizes and points have their vertical part first.
 */
#include "dialogs/builder/Layout.h"

#include <algorithm>
#include <optional>

namespace kv {
namespace {

// Where the label of a box ends, from its left edge; none when it has no label to align.
using LabelEdge = std::optional<int>;

// A centred or end-aligned box is shifted by a distance not known until it is placed, so its
// labels cannot line up with others.
bool SharesLabels(const LayoutBox& box) {
    return box.align != LayoutBox::center && box.align != LayoutBox::end;
}

// The children whose labels are aligned with those outside the box. Groups that stand side by side keep
// their labels to themselves.
std::vector<LayoutBox*> LeadingChildren(LayoutBox& box) {
    std::vector<LayoutBox*> leading;
    if (box.kind == LayoutBox::column || box.kind == LayoutBox::stack) {
        for (LayoutBox& child : box.children)
            if (SharesLabels(child)) leading.push_back(&child);
    } else if (box.kind == LayoutBox::row && !box.children.empty() && !box.children[0].framed) {
        // Only the first child of a row starts at the row's left edge.
        leading.push_back(&box.children[0]);
    }
    return leading;
}

// Returns the furthest label edge below the box, measured from the box's own left side. An empty
// optional compares less than any number, so children without labels do not affect the maximum. A
// label of 40 in a box with a left inset of 10 ends at 50.
LabelEdge FindLabelEdge(LayoutBox& box) {
    LabelEdge edge;
    if (box.kind == LayoutBox::labelled) edge = box.children[0].size.h;
    for (LayoutBox* child : LeadingChildren(box)) edge = std::max(edge, FindLabelEdge(*child));
    return edge ? LabelEdge(*edge + box.insets.left) : edge;
}

// Undoes the insets that FindLabelEdge added and must walk the same children. With an edge of 60,
// a label inside a left inset of 10 becomes 50 wide and one outside it 60. The edge must be no
// less than the one found, or labels would shrink.
void SetLabelEdge(LayoutBox& box, int edge) {
    edge -= box.insets.left;
    if (box.kind == LayoutBox::labelled) box.children[0].size.h = edge;
    for (LayoutBox* child : LeadingChildren(box)) SetLabelEdge(*child, edge);
}

// Each grid column has its own edge, as its cells share a left side. The remainder needs at least
// one column.
void AlignGridLabels(LayoutBox& grid) {
    std::vector<LabelEdge> edges(grid.columns);
    for (size_t i = 0; i < grid.children.size(); ++i)
        edges[i % grid.columns] = std::max(edges[i % grid.columns], FindLabelEdge(grid.children[i]));
    for (size_t i = 0; i < grid.children.size(); ++i)
        if (const LabelEdge edge = edges[i % grid.columns]) SetLabelEdge(grid.children[i], *edge);
}

// Works from the outside in. Boxes reached through LeadingChildren already agree when the
// recursion gets to them and keep their edge; the others, such as later children of a row, get an
// edge of their own here.
void AlignLabels(LayoutBox& box) {
    if (box.kind == LayoutBox::grid) AlignGridLabels(box);
    if (const LabelEdge edge = FindLabelEdge(box)) SetLabelEdge(box, *edge);
    for (LayoutBox& child : box.children) AlignLabels(child);
}

struct GridLines {
    std::vector<int> heights;
    std::vector<int> widths;
};

// The number of rows is rounded up: five children in two columns need (5 + 2 - 1) / 2 = 3 rows.
// The children must have been measured.
GridLines MeasureGrid(const LayoutBox& grid) {
    GridLines lines{std::vector<int>((grid.children.size() + grid.columns - 1) / grid.columns),
                    std::vector<int>(grid.columns)};
    for (size_t i = 0; i < grid.children.size(); ++i) {
        int& height = lines.heights[i / grid.columns];
        int& width = lines.widths[i % grid.columns];
        height = std::max(height, grid.children[i].size.v);
        width = std::max(width, grid.children[i].size.h);
    }
    return lines;
}

// Gaps lie only between lengths: 10, 20 and 30 with a gap of 5 give 75 - 5 = 70. With no lengths
// the total would be -gap, hence the lower bound of 0.
int Span(const std::vector<int>& lengths, int gap) {
    int total = 0;
    for (const int length : lengths) total += length + gap;
    return std::max(0, total - gap);
}

int SpanOfChildren(const LayoutBox& box, Axis axis) {
    std::vector<int> lengths;
    for (const LayoutBox& child : box.children) lengths.push_back(child.size[axis]);
    return Span(lengths, box.gap);
}

// Children come first, since a container's size depends on theirs. Content starts as the largest
// child on both axes, which is already right for a stack; the other containers then replace the
// axis along which they add up. The size set beforehand acts as a minimum.
void Measure(LayoutBox& box) {
    Point content;
    for (LayoutBox& child : box.children) {
        Measure(child);
        for (const Axis axis : kBothAxes) content[axis] = std::max(content[axis], child.size[axis]);
    }
    if (box.kind == LayoutBox::column) {
        content.v = SpanOfChildren(box, kVertical);
    } else if (box.kind == LayoutBox::row || box.kind == LayoutBox::labelled) {
        content.h = SpanOfChildren(box, kHorizontal);
    } else if (box.kind == LayoutBox::grid) {
        const GridLines lines = MeasureGrid(box);
        content = {Span(lines.heights, box.gap), Span(lines.widths, box.gap)};
    }
    content += box.insets.TopLeft() + box.insets.BottomRight();
    for (const Axis axis : kBothAxes) box.size[axis] = std::max(box.size[axis], content[axis]);
}

int Offset(LayoutBox::Align align, int spare) {
    return align == LayoutBox::center ? spare / 2 : align == LayoutBox::end ? spare : 0;
}

// A container takes the width it is offered, so that groups end flush; an item only when it asks.
Rect FitWidth(const LayoutBox& box, Rect cell) {
    if (box.fill || (box.kind != LayoutBox::leaf && box.align == LayoutBox::natural)) return cell;
    // The left side moves first, and the right side follows from it. A box of 60 aligned to the
    // end of a cell of 100 moves by 40.
    cell.left += Offset(box.align, cell.Width() - box.size.h);
    cell.right = cell.left + box.size.h;
    return cell;
}

// Items are centred on their line, and columns hang from its top.
Rect FitHeight(const LayoutBox& box, LayoutBox::Align align, Rect cell) {
    // An explicit alignment also holds for a framed box, which then keeps its own height.
    if (align == LayoutBox::natural) {
        if (box.framed) return cell;
        const bool hangs = box.kind == LayoutBox::column || box.kind == LayoutBox::grid;
        align = hangs ? LayoutBox::start : LayoutBox::center;
    }
    cell.top += Offset(align, cell.Height() - box.size.v);
    cell.bottom = cell.top + box.size.v;
    return cell;
}

// Declared here because the functions for each kind call it for their children.
void Place(LayoutBox& box, const Rect& frame);

// Children keep their measured heights, and height left over stays empty at the bottom.
void PlaceColumn(LayoutBox& box, const Rect& inside) {
    int top = inside.top;
    for (LayoutBox& child : box.children) {
        Place(child, FitWidth(child, {top, inside.left, top + child.size.v, inside.right}));
        top += child.size.v + box.gap;
    }
}

// Spare width goes to the children that ask to fill or, when none does, to the framed ones. With
// neither it is left at the right end.
void PlaceRow(LayoutBox& box, const Rect& inside) {
    const bool anyFills = std::ranges::any_of(box.children, &LayoutBox::fill);
    const auto grows = [&](const LayoutBox& child) { return anyFills ? child.fill : child.framed; };
    int growing = int(std::ranges::count_if(box.children, grows));
    int spare = inside.Width() - SpanOfChildren(box, kHorizontal);
    int left = inside.left;
    for (LayoutBox& child : box.children) {
        // Dividing what remains by the children still to grow leaves no rounding gap: 10 shared by
        // three gives 3, 3 and 4.
        const int extra = grows(child) ? spare / growing-- : 0;
        const int right = left + child.size.h + extra;
        Place(child, FitHeight(child, child.align, {inside.top, left, inside.bottom, right}));
        spare -= extra;
        left = right + box.gap;
    }
}

// Cells keep their measured sizes, so spare width is not shared out. In a grid a child's alignment
// acts on its width, and its height follows the natural rule.
void PlaceGrid(LayoutBox& box, const Rect& inside) {
    const GridLines lines = MeasureGrid(box);
    Point at = inside.TopLeft();
    for (size_t i = 0; i < box.children.size(); ++i) {
        LayoutBox& child = box.children[i];
        const Point cell{lines.heights[i / box.columns], lines.widths[i % box.columns]};
        Place(child, FitHeight(child, LayoutBox::natural, FitWidth(child, Rect::At(at, cell))));
        const bool lastInRow = (i + 1) % box.columns == 0;
        at = lastInRow ? Point{at.v + cell.v + box.gap, inside.left} : Point{at.v, at.h + cell.h + box.gap};
    }
}

// The frame includes the insets and the children get what is inside them, matching the insets that
// Measure added.
void Place(LayoutBox& box, const Rect& frame) {
    box.frame = frame;
    const Rect inside{frame.top + box.insets.top, frame.left + box.insets.left,
                      frame.bottom - box.insets.bottom, frame.right - box.insets.right};
    switch (box.kind) {
        case LayoutBox::leaf: break;
        case LayoutBox::column: PlaceColumn(box, inside); break;
        case LayoutBox::row:
        case LayoutBox::labelled: PlaceRow(box, inside); break;
        case LayoutBox::grid: PlaceGrid(box, inside); break;
        // The children of a stack all get the same area and lie over one another.
        case LayoutBox::stack:
            for (LayoutBox& child : box.children)
                Place(child, FitHeight(child, LayoutBox::natural, FitWidth(child, inside)));
            break;
    }
}

}  // namespace

// The order is fixed: label widths must be final before they are added up, and placing needs the
// sizes. Measured sizes stay in the tree, so in a second run they count as least sizes and boxes
// can grow but not shrink.
void LayOut(LayoutBox& root) {
    AlignLabels(root);
    Measure(root);
    Place(root, Rect::At({}, root.size));
}

}  // namespace kv
