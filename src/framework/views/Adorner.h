// Adorners take part in the drawing of a view. A view that has any is drawn by them alone, in the order in
// which they were added; the first is the draw adorner, which calls the view's Draw.
//
// Most adorners belong to the view they adorn, which ends them with itself. The four shared ones (draw,
// erase, selection and print) serve every view, last the whole run, and are never freed with a view.
#pragma once

#include "framework/core/Object.h"
#include "platform/base/Geometry.h"

namespace kv {

class TView;

enum Highlight { kHighlightOff = 1, kHighlightDim = 2, kHighlightOn = 4 };

constexpr FourCC kDrawAdornerCode = "draw"_cc;
constexpr FourCC kFrameAdornerCode = "fram"_cc;
constexpr FourCC kEraseAdornerCode = "eras"_cc;
constexpr FourCC kSelectionAdornerCode = "sele"_cc;
constexpr FourCC kPrintAdornerCode = "prnt"_cc;

// The pen is put back after each step.
class TAdorner : public TObject {
public:
    explicit TAdorner(FourCC identifier) : identifier(identifier) {}

    FourCC KindCode() const override { return identifier; }

    virtual bool AppliesTo(const TView& /*view*/) const { return true; }
    // Before the subviews are drawn.
    virtual void DrawAdornment(TView& /*view*/, const VRect& /*area*/) {}
    // After them.
    virtual void HighlightAdornment(TView& /*view*/, const VRect& /*area*/, Highlight /*from*/,
                                    Highlight /*to*/) {}
    virtual void InvalidateView(TView& view);

private:
    FourCC identifier;
};

// Resets the pen, and calls the view's Draw.
class TDrawAdorner : public TAdorner {
public:
    TDrawAdorner() : TAdorner(kDrawAdornerCode) {}

    void DrawAdornment(TView& view, const VRect& area) override;
};

// Calls the view's Draw with the pen as the adorners before it left it. Every window has it after its draw
// adorner; a palette takes it off.
class TEraseAdorner : public TAdorner {
public:
    TEraseAdorner() : TAdorner(kEraseAdornerCode) {}

    void DrawAdornment(TView& view, const VRect& area) override;
};

// Marks a view that has a print handler; it draws nothing.
class TPrintAdorner : public TAdorner {
public:
    TPrintAdorner() : TAdorner(kPrintAdornerCode) {}
};

// A frame just outside the view.
class TFrameAdorner : public TAdorner {
public:
    explicit TFrameAdorner(Point penSize = {1, 1}) : TAdorner(kFrameAdornerCode), penSize(penSize) {}

    void DrawAdornment(TView& view, const VRect& area) override;
    void InvalidateView(TView& view) override;

private:
    Point penSize;
};

enum ViewEdge : unsigned { kTopEdge = 1, kLeftEdge = 2, kBottomEdge = 4, kRightEdge = 8 };

// Lines just inside some of the view's edges.
class TCompatibilityAdorner : public TAdorner {
public:
    explicit TCompatibilityAdorner(unsigned edges) : TAdorner("comp"_cc), edges(edges) {}

    void DrawAdornment(TView& view, const VRect& area) override;

private:
    unsigned edges;
};

// Hands the highlight step to the view's DrawAfterSubviews.
class TSelectionAdorner : public TAdorner {
public:
    TSelectionAdorner() : TAdorner(kSelectionAdornerCode) {}

    void HighlightAdornment(TView& view, const VRect& area, Highlight from, Highlight to) override;
};

// The shared adorners, made on first use.
TDrawAdorner& SharedDrawAdorner();
TEraseAdorner& SharedEraseAdorner();
TPrintAdorner& SharedPrintAdorner();

}  // namespace kv
