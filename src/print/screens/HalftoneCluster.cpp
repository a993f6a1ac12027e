/*
 * Keeps the controls for one halftone screen in step with a ScreenRecord. A shape goes into the
 * record as soon as it is chosen, while frequency, unit and angle stay in their controls until
 * GetRecord merges them into a copy. CompleteSetup finds the controls, so it must run before the
 * other methods.
 */
#include "print/screens/HalftoneCluster.h"

#include <cmath>

namespace kv {
namespace {

constexpr int kCustomItem = 1;
// From Fixed degrees to the field's integer: 45 degrees become 450000.
constexpr double kAngleScale = 10000.0 / kFixedOne;  // the field has four decimals

}  // namespace

void THalftoneCluster::CompleteSetup() {
    TCluster::CompleteSetup();
    frequency = &Item<TUnitsCluster>(*this, "freU"_cc);
    angle = &Item<TFixedPoint>(*this, "angl"_cc);
    shapes = &Item<TPopup>(*this, "shap"_cc);
}

// Call this before a custom record is set, as SetRecord replaces a custom shape only once the
// count is 0. A second call removes nothing.
void THalftoneCluster::OfferOnlyBuiltInShapes() {
    shapes->SetItems({shapes->Items().begin() + std::exchange(itemsBeforeShapes, 0), shapes->Items().end()});
}

void THalftoneCluster::SetRecord(const ScreenRecord& screen) {
    record = screen;
    if (record.shape == SpotShape::custom && !AllowsCustom()) {
        record.shape = ScreenRecord().shape;
        record.customText.clear();
    }
    ShowRecord();
}

ScreenRecord THalftoneCluster::GetRecord() const {
    ScreenRecord screen = record;
    if (printerDefault) return screen;
    screen.unit = ResolutionUnit(frequency->GetUnit());
    // Text that doesn't parse leaves the record's old value.
    if (frequency->Field().ParseText()) screen.frequency = frequency->GetFieldFixed();
    // An untouched angle is not read back, since four decimals are coarser than Fixed: 1/65536
    // would return as 0.
    if (angle->IsChanged() && angle->ParseText())
        screen.angle = Fixed(std::lround(angle->GetValue() / kAngleScale));
    return screen;
}

void THalftoneCluster::SetPrinterDefault(bool on) {
    // Must precede the change of the flag: switching on saves what was typed before the fields go
    // blank, and switching off gets the kept record instead of blanks.
    record = GetRecord();
    printerDefault = on;
    SetEnabled(!on);
    ShowRecord();
}

void THalftoneCluster::ShowRecord() {
    frequency->SetUnit(record.unit);
    frequency->SetFieldFixed(record.frequency);
    angle->SetValue(int(std::lround(record.angle * kAngleScale)));
    ShowShape();
    if (printerDefault) {
        frequency->Field().SetBlank();
        angle->SetBlank();
    }
}

void THalftoneCluster::ShowShape() {
    shapes->SetCurrentItem(record.shape == SpotShape::custom ? kCustomItem
                                                             : itemsBeforeShapes + int(record.shape));
}

void THalftoneCluster::ShapeChosen() {
    const int item = shapes->GetCurrentItem();
    // Built-in shapes count from 1, so with two items in front the first is item 3.
    if (item > itemsBeforeShapes) {
        record.shape = SpotShape(item - itemsBeforeShapes);
        record.customText.clear();
    } else if (EditCustomSpotFunction(record.customText)) {
        record.shape = SpotShape::custom;
    }
    // After a cancelled edit this moves the popup back to the shape still in the record.
    ShowShape();
}

void THalftoneCluster::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    if (notice == kNoticePopup && source == shapes) ShapeChosen();
    TCluster::RespondToNotice(notice, source, event);
}

}  // namespace kv
