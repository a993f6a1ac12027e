#pragma once

#include "dialogs/Controls.h"

namespace kv {

constexpr int kNoticeRoundnessDragged = 1340;
constexpr int kNoticeAngleDragged = 1341;
constexpr int kNoticeShapeSettled = 1342;  // the pointer has rested or let go since the last change
constexpr int kNoticeRoundnessReleased = 1343;
constexpr int kNoticeAngleReleased = 1344;

// Shows a tip's ellipse. Dragging one of its two handles sets the roundness, and dragging elsewhere the
// angle.
class TShapeEditor : public TBufferedControl {
public:
    int Angle() const { return angle; }
    int Roundness() const { return roundness; }
    void SetAngle(int degrees);
    void SetRoundness(int percent);

    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;

private:
    Point Center() const { return {Size().v / 2, Size().h / 2}; }
    int OuterRadius() const { return Size().h / 2 - 5; }
    int EllipseRadius() const { return OuterRadius() - 8; }
    // From the centre, in the direction of the long axis turned by some degrees.
    Point Offset(double distance, int turn = 0) const;
    Point HandleOffset() const;
    bool IsOnHandle(Point offset) const;
    int RoundnessAt(Point offset, bool snap) const;
    void DrawEllipse() const;
    void DrawOutline() const;

    int angle = 0;
    int roundness = 100;
};

}  // namespace kv
