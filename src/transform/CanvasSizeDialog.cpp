// The Canvas Size dialog.
#include "dialogs/Tracking.h"
#include "document/ImageDocument.h"
#include "platform/base/Alerts.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Theme.h"
#include "resources/transform.h"
#include "transform/SizeDialog.h"
#include "transform/UResize.h"

namespace kv {
namespace {

// Nine cells, of which the filled one stands for the old image. A click chooses one, and so do the arrow
// keys while the control has the focus.
class TPlacementIndicator : public TBufferedControl {
public:
    Point GetAnchor() const { return anchor; }
    bool TakesKeyboard() const override { return true; }

    // Answers true for an arrow even at the edge, where the clamp undoes the step and nothing is
    // redrawn; other keys answer false before the anchor is touched.
    bool KeyPressed(TToolboxEvent& event) override {
        Point to = anchor;
        switch (event.character) {
            case kLeftArrowKey: --to.h; break;
            case kRightArrowKey: ++to.h; break;
            case kUpArrowKey: --to.v; break;
            case kDownArrowKey: ++to.v; break;
            default: return false;
        }
        for (const Axis axis : kBothAxes) to[axis] = std::clamp<int>(to[axis], kAnchorStart, kAnchorEnd);
        if (std::exchange(anchor, to) != to) MarkStale();
        return true;
    }

private:
    void Draw(const VRect&) override {
        for (Point cell{kAnchorStart}; cell.v <= kAnchorEnd; ++cell.v) {
            for (cell.h = kAnchorStart; cell.h <= kAnchorEnd; ++cell.h) {
                FillRectWithColor(AnchorCellRect(cell), cell == anchor ? kAccentColor : kFieldColor);
                DrawWellFrame(AnchorCellRect(cell));
            }
        }
    }

    void MouseDownInView(VPoint where, TToolboxEvent&) override {
        FollowPointer(*this, where, [&](VPoint point) {
            // AnchorCellAt does not read the anchor, so the two calls agree in whichever order
            // they run, and the view goes stale only when the pointer enters another cell.
            if (std::exchange(anchor, AnchorCellAt(point)) != AnchorCellAt(point)) MarkStale();
        });
    }

    // Neighbours share their border line.
    int CellSide() const { return (std::min(GetViewExtent().Width(), GetViewExtent().Height()) - 1) / 3; }

    // One pixel more than the side, so that a cell's last line is the next one's first: in a view
    // 49 by 60 the side is (49 - 1) / 3 = 16, and cells 17 wide start at 0, 16 and 32 and end at
    // 49.
    Rect AnchorCellRect(Point cell) const {
        const int side = CellSide();
        return Rect::At({(cell.v - kAnchorStart) * side, (cell.h - kAnchorStart) * side},
                        {side + 1, side + 1});
    }

    Point AnchorCellAt(VPoint point) const {
        const auto cell = [&](int at) {
            // With a side of 16, 20 gives 20 / 16 + 1 = 2. The clamp keeps a drag outside the view
            // on the nearest edge cell.
            return std::clamp<int>(at / CellSide() + 1, kAnchorStart, kAnchorEnd);
        };
        return {cell(point.v), cell(point.h)};
    }

    Point anchor = CanvasSizeRecord{}.anchor;
};

CanvasSizeRecord AskCanvasSize(const TImageDocument& document) {
    const ScopedDialog<TSizeDialog> dialog(kViewCanvasSize);
    dialog->SetUp(document);
    // The anchor does not matter here, as one side shorter than the old is enough to cut: an image
    // 100 high and 200 wide made 150 by 180 clips, although it grows in height.
    const auto clips = [&] { return !VRect::At({}, dialog->NewSize()).Contains(document.GetImageBounds()); };
    do {
        PoseDialogOrFail(*dialog, ResizeModule().canvasSizePoser);
    } while (clips() && RunAlert(kAlertCanvasClips) != kAlertOK);
    return {dialog->NewSize(), dialog.Item<TPlacementIndicator>("plac"_cc).GetAnchor()};
}

}  // namespace

void RegisterCanvasSizeViews() {
    RegisterViewClass<TSizeDialog>("TSizeDialog");
    RegisterViewClass<TPlacementIndicator>("TPlacementIndicator");
}

void RunCanvasSize(TImageView& view) {
    const CanvasSizeRecord record = AskCanvasSize(view.Document());
    // An unchanged size posts nothing, even if another anchor was chosen, since the anchor then
    // has nothing to place.
    if (record.size != view.Document().GetImageBounds().Size())
        PostImageCommand(MakeCanvasSizeCommand(view, record));
}

}  // namespace kv
