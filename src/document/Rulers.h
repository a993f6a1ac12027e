// The rulers of an image window, and the box between them from which their origin is dragged.
#pragma once

#include <optional>

#include "framework/views/View.h"

namespace kv {

class TImageView;

constexpr int kRulerThickness = 16;

// Along its axis a ruler has the coordinates of the image view's superview.
class TRulerView : public TView {
public:
    void InitRulerView(TImageView& measured, Axis measuredAxis);

    // The dotted line that follows the mouse.
    void SetRulerMarker(std::optional<int> position);

    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint, TToolboxEvent&) override {}

private:
    VPoint At(int along, int across) const;
    void DrawLabelAt(int position, int number) const;
    void InvertMarker() const;

    TImageView* imageView = nullptr;
    Axis axis = kHorizontal;
    std::optional<int> marker;
};

class TRulerBox : public TView {
public:
    void InitRulerBox(TImageView& measured);

    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint point, TToolboxEvent& event) override;

private:
    TImageView* imageView = nullptr;
};

// Posts the command, unless the origin is there already. It is in image pixels.
void SetRulerOrigin(TImageView& view, VPoint origin);

}  // namespace kv
