// The small controls that show and change the foreground and the background colour. They follow the colours
// by themselves; a palette only has to name them:
//
//     view @frbk size=43x43 class=TFBSelector
//     picture @swap id=1596 class=TFBSwapper
//     picture @rese id=1597 class=TFBReset
#pragma once

#include <optional>

#include "color/model/ActiveColors.h"
#include "dialogs/Pictures.h"

namespace kv {

constexpr int kNoticeActiveSquareChanged = 1590;

// The colour as the current image view would show it, if it were painted there.
RGBColor ScreenColorForView(const ColorValue& color);

// Two overlapping squares. A press on one opens the colour picker.
class TFBSelector : public TDeepBufferedControl {
public:
    void CompleteSetup() override;
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;
    std::string ToolTipText() const override;

    std::optional<ColorRole> SquareAtPoint(VPoint where) const;

    // A selector that has an active square marks it. A press on the other one then only makes that active,
    // and sends kNoticeActiveSquareChanged.
    void SetActiveSquare(ColorRole role);
    std::optional<ColorRole> ActiveSquare() const { return activeSquare; }

private:
    void DrawSquare(ColorRole role);

    std::optional<ColorRole> activeSquare;
};

// Redraws every selector.
void RefreshColorSelectors(Redraw redraw);

class TFBSwapper : public TPicture {
public:
    void MouseDownInView(VPoint, TToolboxEvent&) override { SwapColors(); }
    std::string ToolTipText() const override;
};

class TFBReset : public TPicture {
public:
    void MouseDownInView(VPoint, TToolboxEvent&) override { ResetDefaultColors(); }
    std::string ToolTipText() const override;
};

}  // namespace kv
