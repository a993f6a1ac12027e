#pragma once

#include "dialogs/Controls.h"

namespace kv {

// An angle in degrees, counter-clockwise from the right. A drag sends kNoticeDialMoved and, at its end,
// kNoticeDialReleased.
class TAngleDial : public TBufferedControl {
public:
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;

    void AngleDialSetRange(int lowest, int highest);
    // A line has no head: its angle lies within -90 to 90.
    void AngleDialSetLineMode(bool on);
    // Wraps into the range.
    void AngleDialSetAngle(int degrees);
    int AngleDialGetAngle() const;

private:
    int minimum = -180;
    int maximum = 180;
    int angle = 0;
    bool lineMode = false;
};

}  // namespace kv
