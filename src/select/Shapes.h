// Outlines that are drawn over a view and filled into masks. Their geometry is in 1/32 pixel of the image.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/suites/path/Chains.h"
#include "framework/core/Object.h"
#include "platform/toolbox/Region.h"

namespace kv {

class TVMArray;
struct EdgeTable;
struct MaskPort;

class TShape : public TObject {
public:
    virtual VRect GetBounds() const = 0;
    VRect GetPixelBounds() const;
    // The pixels of a view that the outline may touch.
    VRect GetScaledPixelBounds(int magnification) const;
    // By as much as drawing reaches beyond the geometry.
    virtual VRect OutsetBounds(const VRect& viewRect) const { return viewRect.Inset(-1); }

    // Sets the bits of the outline: at least those inside the area.
    virtual void DrawInView(const MaskPort& /*port*/, const VRect& /*area*/) const {}
    // The mask is all 0 beforehand. Only polygons can do without anti-aliasing.
    virtual void FillMask(TVMArray& mask, bool antiAlias) const = 0;
};

// Its outline is dotted, and it fills every pixel that it touches.
class TRectangle : public TShape {
public:
    explicit TRectangle(const VRect& rect = {}) : rect(rect) {}

    void SetRect(const VRect& newRect) { rect = newRect; }
    VRect GetBounds() const override { return rect; }
    void DrawInView(const MaskPort& port, const VRect& area) const override;
    void FillMask(TVMArray& mask, bool antiAlias) const override;

private:
    VRect rect;
};

class TEllipse : public TShape {
public:
    explicit TEllipse(const VRect& wholePixels) : box(wholePixels) {}

    VRect GetBounds() const override;
    void FillMask(TVMArray& mask, bool antiAlias) const override;

private:
    VRect box;
};

enum class FillRule { evenOdd, winding };

class TPolygon : public TShape {
public:
    void SetFillRule(FillRule rule) { fillRule = rule; }
    FillRule GetFillRule() const { return fillRule; }
    void DrawInView(const MaskPort& port, const VRect& area) const override;
    void FillMask(TVMArray& mask, bool antiAlias) const override;

protected:
    virtual void DrawOutline(const MaskPort& port, const VRect& clip) const = 0;
    // Adds the edges to the table. It runs on the workers.
    virtual void DrawOutlineScaled(EdgeTable& edges) const = 0;

private:
    EdgeTable Scan(const VRect& area, Point samples) const;

    FillRule fillRule = FillRule::winding;
};

// Straight lines through a list of points.
class TSimplePolygon : public TPolygon {
public:
    void AppendPoint(VPoint point);
    void SetLastPoint(VPoint point);
    // Needs a point. It repeats the first, until there are three at least.
    void Close();
    // Without the one that closes it.
    int CountPoints() const { return int(points.size()) - closed; }
    std::span<const VPoint> Points() const { return points; }

    VRect GetBounds() const override;

private:
    // Whole chains of the line, as the tracer splits them, with their bounds: a part of a long outline is
    // drawn without walking all of it, and the same as the whole is drawn there. The tracer splits the line
    // scaled to the port, and a scale that divides may make a step steeper than a diagonal of one flatter,
    // so the runs are those of the scale last drawn at.
    struct Run {
        size_t first = 0;  // the last point of the run before
        VRect bounds;
    };

    void DrawOutline(const MaskPort& port, const VRect& clip) const override;
    void DrawOutlineScaled(EdgeTable& edges) const override;
    void TracePoint(size_t index) const;

    std::vector<VPoint> points;
    mutable std::vector<Run> runs;   // the last is open
    mutable ChainSplitter splitter;  // of the last chain
    mutable Point runScale{1, 1};
    bool closed = false;
};

// An edit that has not been made yet, so that the overlay can look at the shape before and after it.
struct CShapeChange {
    TShape* target = nullptr;
    VRect changedBounds;
    std::function<void()> apply;
    bool damages = true;  // false when it changes nothing that is drawn
};

CShapeChange NewRectangleSetRect(TRectangle& target, const VRect& rect);
// There is at least one point, and they outlive the change.
CShapeChange NewSimplePolygonAppendPoints(TSimplePolygon& target, std::span<const VPoint> points);
CShapeChange NewSimplePolygonChangeLastPoint(TSimplePolygon& target, VPoint point);

}  // namespace kv
