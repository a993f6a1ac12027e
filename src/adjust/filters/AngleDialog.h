// The dialog whose dial and angle field follow each other, for Emboss and Motion Blur.
#pragma once

#include "dialogs/Dialog.h"

namespace kv {

class TAngleDial;
class TFixedPoint;

class TAngleDialog : public TKVDialog {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

    // A line has no sense, so its dial turns through half a circle (-90 to 90) only. The field shows the
    // angle as given, and the dial the same direction within its range.
    void SetDialogAngle(bool lineMode, int degrees);
    int GetDialogAngle() const;

private:
    TAngleDial* dial = nullptr;
    TFixedPoint* field = nullptr;
    bool lineMode = false;
};

void RegisterAngleDialog();

}  // namespace kv
