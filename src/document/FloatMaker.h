// Commands whose result is a new floating selection: pasted pixels, type, a transformed selection.
#pragma once

#include "document/ImageCommand.h"
#include "document/Layer.h"
#include "document/Masks.h"

namespace kv {

class TMoveHandsBehavior;

// A subclass builds the float. This class ends the old selection, fits the float to its mask, lays it over
// the image and takes it away again on undo.
class TFloatMaker : public TImageCommand {
public:
    enum class OldSelection { deselect, clear };

    void InitFloatMaker(int number, TImageView& view, OldSelection oldSelection);

    void DoFirstTime() override;
    // It shows that the program is busy, in place of the cursor, until the float is built.
    void SetBusyCursorObject(TMoveHandsBehavior* behavior);

protected:
    // Sets newFloat with its planes and its mask, while the old selection is still there. Without a float,
    // or with a mask that selects nothing of the image, the command only ends the old selection.
    virtual void BuildFloat() {}
    // Fits newFloat to its mask, and answers whether the mask is faint.
    virtual bool ClipFloat();

    // Sets newFloat to one with an empty plane for each target channel, and no mask.
    void MakeEmptyFloat(const VRect& bounds);

    void Prepare() override;
    void DoChange() override;
    void UndoChange() override;
    void RedoChange() override { DoChange(); }
    void Destroy() override;

    Owned<TFloatLayer> newFloat;  // null while the document has it
    ChannelSet targetChannels = 0;

private:
    void RestoreImage(const VRect& area);

    ChannelPlanes otherBackups;  // those that the document does not hold now
    bool faintMask = false;
    bool hasBusyObject = false;
};

// Fills the calculator's mask with the foreground colour. An empty mask ends it with the silent failure.
Owned<TImageCommand> MakeMaskCalculatorFloatMaker(int number, TImageView& view, int opacityPercent,
                                                  BlendMode blendMode, Owned<TMaskCalculator> calculator);

}  // namespace kv
