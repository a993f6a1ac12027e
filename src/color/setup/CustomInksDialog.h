// The dialog for the nine measured colours of the inks.
#pragma once

#include "color/model/InkModel.h"
#include "dialogs/Dialogs.h"

namespace kv {

// Shows an ink on the monitor, which may not reach it: the colour is drawn toward a gray until it fits.
// Going back undoes the same squeeze, so that a colour can be adjusted by eye.
class InkPatchFit {
public:
    ColorBytes ShowInkPatch(const InkColors& colors, int patch);
    InkColor PickInkPatchColor(const InkColors& colors, const ColorBytes& shown) const;

private:
    Vector3 Stretch(Vector3 rgb, double factor) const;

    double scale = 1;
    double pivot = 1;  // of the way from the least component to the greatest
};

class TCustomInksDialog : public TKVDialog {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

    void SetColors(const InkColors& newColors);
    const InkColors& Colors() const { return colors; }
    // The x field of the first color whose x and y add up to more than 1, as no color's can.
    TFixedPoint* ImpossibleColor() const;

private:
    struct Row {
        std::array<TFixedPoint*, 3> fields{};  // x, y and Y
        TColorPatch* patch = nullptr;          // the paper and the black ink have none
        InkPatchFit fit;
    };

    void ShowFields(int patch);
    void ReadFields(int patch);
    void ShowPatches(int changed);

    std::array<Row, kInkPatchCount> rows;
    InkColors colors{};
};

}  // namespace kv
