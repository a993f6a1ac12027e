// A scroller shows part of its subviews, and scrolls them by changing its own origin.
#pragma once

#include "framework/views/View.h"

namespace kv {

// When an image view draws what has become invalid.
enum class DrawingMode { atOnce = 0, normal = 1, atIdle = 2 };
inline DrawingMode imageDrawingMode = DrawingMode::normal;

// Which of the window's native scroll bars a scroller drives.
struct ScrollBars {
    bool vertical = false;
    bool horizontal = false;
};

class TScroller : public TView {
public:
    void InitScroller(TDocument* document, VPoint location, VPoint size, SizeRule horizontal,
                      SizeRule vertical, ScrollBars bars = {});

    FourCC KindCode() const override { return "scrl"_cc; }
    TScroller* GetScroller(bool directOnly = false) const override;
    void SetFrame(const VRect& frame, bool invalidate) override;
    void SubviewFrameChanged(TView& subview, const VRect& oldFrame, const VRect& newFrame,
                             bool invalidate) override;

    // The subviews together decide how far the scroller can scroll.
    template <std::derived_from<TView> T>
    T& AttachScrolledView(Owned<T> view) {
        T& added = AddSubview(std::move(view));
        SyncScrollBars();
        return added;
    }
    // Takes the limits from the scrolled views again, and shows them in the scroll bars.
    void SyncScrollBars();

    // The largest origin.
    VPoint ScrollLimit() const;
    bool HasScrollBar(Axis axis) const { return axis == kVertical ? bars.vertical : bars.horizontal; }

    // Both scroll by an amount, as far as the limits allow; what comes into sight is invalidated.
    // ScrollBy is the one for the user's scrolling: it also chooses the image drawing mode.
    virtual void ScrollTo(VPoint amount, bool redraw);
    virtual void ScrollBy(VPoint amount, bool redraw);
    // Scrolls as little as will bring the point into sight.
    virtual void RevealPoint(VPoint point, bool redraw);
    // How far the point lies outside the visible rectangle; negative above and to the left.
    VPoint ConstrainScroll(VPoint point) const;

private:
    VPoint ClampOrigin(VPoint wanted) const;
    void KeepWithinLimits();
    void ShowScrollPosition();
    void ScrollPixels(VPoint amount);

    VPoint scrolledSize;
    ScrollBars bars;
};

class TSecondaryScroller : public TScroller {};

// A scroller that others follow, as the rulers follow the image.
class TPrimaryScroller : public TScroller {
public:
    // The secondary scrolls by the primary's amounts times the factors. It is not owned.
    void AddSecondaryScroller(TSecondaryScroller& secondary, int horizontalFactor, int verticalFactor);

    void ScrollTo(VPoint amount, bool redraw) override;

private:
    struct Follower {
        Ref<TSecondaryScroller> scroller;
        Point factors;
    };

    std::vector<Follower> followers;
};

}  // namespace kv
