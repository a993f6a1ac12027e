// The info palette, its options dialog and the unit's state that they share.
#pragma once

#include "dialogs/Dialogs.h"
#include "document/info/InfoRecord.h"
#include "framework/views/FloatPalette.h"

namespace kv {

// The unit is the rulers'. Setting the options shows the last record anew, and the rulers if need be.
InfoOptions GetInfoOptions();
void SetInfoOptions(const InfoOptions& options);
void ShowInfoRecord(const InfoRecord& record);
const InfoDisplay& ShownInfoDisplay();

// In the order of the popups and menus that choose one.
constexpr ReadoutMode kReadoutChoices[] = {kReadoutActual, kReadoutGray, kReadoutRGB,
                                           kReadoutHSB,    kReadoutCMYK, kReadoutLab};

// A click on the icon of a colour readout or of the position pops up the menu of its modes or units.
class TInfoView : public TView {
public:
    const InfoDisplay& Display() const { return display; }
    void SetDisplay(InfoDisplay newDisplay);

    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint point, TToolboxEvent& event) override;

private:
    // The frame of each group, from the top down.
    std::vector<Rect> GroupRects() const;

    InfoDisplay display;
};

// It is as tall as its lines need.
class TInfoPalette : public TFloatPalette {
public:
    void CompleteSetup() override;
    void Open() override;
    Point GetContentSize() const override;
    Point GetLargestContentSize() const override;
    void NoteFolded(bool folded) override;

    const InfoDisplay& Display() const { return infoView->Display(); }
    void SetDisplay(InfoDisplay display);

private:
    TInfoView* infoView = nullptr;
};

// Every change shows at once; Cancel takes them all back.
class TInfoOptionsDialog : public TKVDialog {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

private:
    struct Row {
        TCheckBox* box = nullptr;
        TPopup* popup = nullptr;
    };

    InfoOptions ReadItems() const;
    void DimItems();

    std::array<Row, 3> rows;  // the two readouts, then the position
};

}  // namespace kv
