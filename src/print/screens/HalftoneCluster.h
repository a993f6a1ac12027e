#pragma once

#include "dialogs/Dialogs.h"
#include "document/PageSetup.h"

namespace kv {

// The frequency, the angle and the shape of one screen.
class THalftoneCluster : public TCluster {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

    void SetRecord(const ScreenRecord& screen);
    ScreenRecord GetRecord() const;

    // With the printer's own screens the cluster is blank, and keeps its record for later.
    void SetPrinterDefault(bool on);
    // Takes the custom entry off the popup.
    void OfferOnlyBuiltInShapes();

private:
    void ShowRecord();
    void ShowShape();
    void ShapeChosen();
    bool AllowsCustom() const { return itemsBeforeShapes > 0; }

    TUnitsCluster* frequency = nullptr;
    TFixedPoint* angle = nullptr;
    TPopup* shapes = nullptr;
    int itemsBeforeShapes = 2;  // the custom entry and a separator
    ScreenRecord record;        // its shape is always the one shown
    bool printerDefault = false;
};

// False when the user cancels or leaves the text empty.
bool EditCustomSpotFunction(std::string& text);

}  // namespace kv
