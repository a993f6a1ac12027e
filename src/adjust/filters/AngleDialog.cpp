/*
 * Keeps a dial and a number field on the same angle by passing each change in one on to the other
 * as notices arrive. CompleteSetup has to run first, since it finds the two views that the other
 * methods use. A caller then sets the angle, and afterwards gets the result from the dial, not
 * from the field.
 */
#include "adjust/filters/AngleDialog.h"

#include "dialogs/AngleDial.h"
#include "dialogs/Fields.h"
#include "dialogs/Notices.h"
#include "dialogs/ViewClasses.h"

namespace kv {

void TAngleDialog::CompleteSetup() {
    TKVDialog::CompleteSetup();
    dial = &Item<TAngleDial>(*this, "apkr"_cc);
    field = &Item<TFixedPoint>(*this, "angl"_cc);
    field->SetDecimals(0);
    field->SetLimits(-360, 360);
    field->SetRequired(true);
}

void TAngleDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    if (notice == kNoticeDialMoved && source == dial) {
        field->SetValue(dial->AngleDialGetAngle());
    } else if (notice == kNoticeDialReleased && source == dial) {
        field->SelectAll();
    } else if (notice == kNoticeNumberChanged && source == field) {
        dial->AngleDialSetAngle(field->GetValue());
        dial->UpdateNow();
        field->TakeFocus();
    }
    TKVDialog::RespondToNotice(notice, source, event);
}

void TAngleDialog::SetDialogAngle(bool line, int degrees) {
    lineMode = line;
    dial->AngleDialSetLineMode(line);
    line ? dial->AngleDialSetRange(-90, 90) : dial->AngleDialSetRange(-180, 180);
    dial->AngleDialSetAngle(degrees);
    field->SetValue(degrees);
}

int TAngleDialog::GetDialogAngle() const {
    const int degrees = dial->AngleDialGetAngle();
    // Opposite directions are the same line, so an angle outside -90 to 90 is turned by half a
    // circle: 120 gives -60, and -135 gives 45.
    if (lineMode && degrees < -90) return degrees + 180;
    if (lineMode && degrees > 90) return degrees - 180;
    return degrees;
}

void RegisterAngleDialog() {
    RegisterViewClass<TAngleDialog>("TAngleDialog");
}

}  // namespace kv
