// Dragging out a rectangle or an ellipse, with a marching outline.
#pragma once

#include "document/ImageTracker.h"
#include "platform/toolbox/Pattern.h"

namespace kv {

class SettingsFields;
class TKVDialog;

// In the order of the dialog's radio buttons.
enum class MarqueeStyle { normal = 1, constrainedAspect, fixedSize, singleRow, singleColumn };

struct MarqueeOptions {
    MarqueeStyle style = MarqueeStyle::normal;
    Point aspect{1000, 1000};  // thousandths
    Point fixedSize{64, 64};
};

// As fields of a tool's settings, whose dialog offers the styles up to the last one given. Without a stored
// record they keep their values.
void DeclareMarqueeOptions(SettingsFields& fields, MarqueeOptions& options, MarqueeStyle lastStyle);

void RegisterMarqueeDialog();
void SetMarqueeDialogFields(const MarqueeOptions& options, TKVDialog& dialog);
MarqueeOptions GetMarqueeDialogFields(TKVDialog& dialog);

struct MarqueeRules {
    MarqueeOptions options;
    bool mayConstrain = false;  // Shift makes it square
    bool mayCenter = false;     // Alt centres it on the press
    bool clipToImage = false;
    double fixedRatio = 0;  // of width to height, in place of the options' own; 0 for none
    Point sizeCap;          // zeros for none
};

// The rectangle for a drag from one pixel to another, both of which it includes.
VRect ComputeMarqueeRect(const MarqueeRules& rules, const VRect& image, VPoint anchor, VPoint point,
                         const ModifierState& keys);

class TMarqueeTracker : public TImageTracker {
public:
    // Set the rules first.
    void InitMarqueeTracker(TImageView& view, const TrackingPoint& press);

    void BeginFeedback(const TrackingPoint& anchor) override;
    void ShowFeedback(const TrackingPoint& anchor, const TrackingPoint& point) override;
    void HideFeedback(const TrackingPoint& anchor, const TrackingPoint& point) override;
    void IdleFeedback(const TrackingPoint& anchor, const TrackingPoint& point) override;

    MarqueeRules rules;

protected:
    // In image pixels; empty until the mouse has moved.
    VRect ComputeMarquee(const TrackingPoint& anchor, const TrackingPoint& point) const;
    // With the present pen, in view coordinates.
    virtual void DrawMarquee(const VRect& rect) const = 0;

private:
    bool AdvanceMarqueePhase();
    void DrawMarqueeWithPattern(const Pattern& pattern) const;

    VRect shownRect;
    int phase = 0;
    uint32_t nextPhaseTime = 0;
};

class TRectangleTracker : public TMarqueeTracker {
    void DrawMarquee(const VRect& rect) const override;
};

class TEllipseTracker : public TMarqueeTracker {
    void DrawMarquee(const VRect& rect) const override;
};

}  // namespace kv
