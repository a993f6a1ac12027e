// The base of the tools of the paths palette. It tests a press, or the pointer, against the view's shown path
// and hands it on by what was hit: an anchor, a handle, a segment, or nothing.
//
// The tools are made once, at start-up, by the path tools' unit, and live for the whole run.
#pragma once

#include <initializer_list>
#include <memory>

#include "document/Tool.h"
#include "select/paths/Path.h"

namespace kv {

class TToolboxEvent;

class TPathTool : public TSelectionTool {
public:
    explicit TPathTool(const ToolIdentity& identity) : TSelectionTool(identity) {}

    // The five tools of the palette; not those that stand in for them.
    bool IsPathTool() const override { return identity.code != kBlankCode; }

    void MouseDownInImage(TImageView& view, VPoint point, TToolboxEvent& event) override;
    TTool& ToolAtPoint(TImageView& view, VPoint point) override;

    // Each builds a tracker or a command and posts it.
    virtual void PressOnAnchor(TImageView& /*view*/, TToolboxEvent& /*event*/, const PathHit& /*hit*/) {}
    virtual void PressOnHandle(TImageView& /*view*/, TToolboxEvent& /*event*/, const PathHit& /*hit*/) {}
    virtual void PressOnSegment(TImageView& /*view*/, TToolboxEvent& /*event*/, const PathHit& /*hit*/) {}
    virtual void PressOffPath(TImageView& /*view*/, TToolboxEvent& /*event*/) {}
    // The tool that acts there; by default the path arrow.
    virtual TTool& ToolOverAnchor(TImageView& view, VPoint point, const PathHit& hit);
    virtual TTool& ToolOverHandle(TImageView& view, VPoint point, const PathHit& hit);
    virtual TTool& ToolOverSegment(TImageView& view, VPoint point, const PathHit& hit);
    // Over a selection in a view without a path, the move tool; else the path arrow.
    virtual TTool& ToolOffPath(TImageView& view, VPoint point);
};

// About five screen pixels, in 1/32 pixel of the image, at the view's magnification.
int PathHitTolerance(const TImageView& view);
// Tests the view's shown path under a point of the view, through the cache that pointing and a press share.
// False when the view shows no path or the point is near none of it.
bool HitTestAtViewPoint(TImageView& view, VPoint viewPoint, PathHit& hit);

// Hands changes of what the view's path shows to its overlay, applied from the last to the first.
void ShowPathChanges(TImageView& view, std::initializer_list<CShapeChange> changes);

TPathTool& GetPathArrowTool();
TPathTool& GetAddKnotTool();
TPathTool& GetDeleteKnotTool();
TPathTool& GetConvertKnotTool();
// With the path arrow current, Control and Alt: anchors delete and segments add knots.
TPathTool& GetAddDeleteKnotTool();

// For the unit's start-up, which makes each tool once.
std::unique_ptr<TPathTool> NewPathArrowTool();
std::unique_ptr<TPathTool> NewAddKnotTool();
std::unique_ptr<TPathTool> NewDeleteKnotTool();
std::unique_ptr<TPathTool> NewConvertKnotTool();
std::unique_ptr<TPathTool> NewAddDeleteKnotTool();

}  // namespace kv
