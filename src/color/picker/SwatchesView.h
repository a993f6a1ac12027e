#pragma once

#include <optional>

#include "color/picker/Swatches.h"
#include "framework/views/BufferedView.h"

namespace kv {

// The view asks its palette to do whatever involves the active colour.
constexpr int kNoticeSwatchPicked = 1592;
constexpr int kNoticeReplaceSwatch = 1593;
constexpr int kNoticeAddSwatch = 1594;

// The grid of swatches, which it owns. It is at least as tall as its scroller.
class TColorListView : public TDeepBufferedView {
public:
    VRect GetFrame() const override;
    void SuperviewResized(const VRect& oldFrame, const VRect& newFrame, bool invalidate) override;
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;
    void SetCursorShape(VPoint where) override;

    const SwatchList& Swatches() const { return swatches; }
    void SetSwatchList(SwatchList list);
    // Of the rows that are in use.
    VPoint ContentSize() const;
    std::optional<ColorValue> SwatchAtPoint(VPoint where) const;

    // The hovered swatch is the one that the notice is about. A colour is added before it, or with none at
    // the end.
    ColorValue HoveredSwatch() const { return swatches.at(hovered.value()); }
    void AddSwatch(const ColorValue& color);
    void ReplaceHoveredSwatch(const ColorValue& color);

private:
    std::optional<int> SwatchIndexAtPoint(VPoint where) const;
    void TrackPicks(VPoint start, TToolboxEvent& event);
    void ListChanged();

    SwatchList swatches;
    std::optional<int> hovered;
};

}  // namespace kv
