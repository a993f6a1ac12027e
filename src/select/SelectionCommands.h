// The commands that change the selection. They can be undone, and leave the document counted as saved.
// What is called Make is not posted.
#pragma once

#include "document/ImageCommand.h"
#include "document/Masks.h"

namespace kv {

enum class SelectionMode { replace, add, subtract, intersect };

// The base of those that put another mask in the selection's place. A subclass makes that mask in Prepare,
// when the old selection is still there.
class TNewSelection : public TImageCommand {
public:
    // With `warnIfEmpty` the user is told when nothing ends up selected.
    void InitNewSelection(int number, TImageView& view, bool warnIfEmpty);

protected:
    void DoChange() override;
    void UndoChange() override;
    void RedoChange() override;
    void Destroy() override;

    Owned<TVMArray> newMask;  // null selects nothing. The document has it while the command is done.
    bool faint = false;       // no level of it reaches 128

private:
    bool warn = false;
};

// Drops a float into the image, then ends the selection.
Owned<TImageCommand> MakeDeselectCommand(int number, TImageView& view);
Owned<TImageCommand> MakeSelectRectCommand(int number, TImageView& view, const VRect& rect);
Owned<TImageCommand> MakeSelectInverseCommand(TImageView& view);
// Combines the calculator's mask with the selection.
Owned<TImageCommand> MakeMaskCommand(int number, TImageView& view, SelectionMode mode,
                                     Owned<TMaskCalculator> calculator);
// Subtracts from the float, or intersects it. What is cut off vanishes, or with `drop` stays in the image.
Owned<TImageCommand> MakeTrimFloatCommand(int number, TImageView& view, SelectionMode mode,
                                          Owned<TMaskCalculator> calculator, bool drop);

// One of the last two: a float of the view's target channels is trimmed. The extra command is chained.
void PostSelectionCommand(int number, TImageView& view, SelectionMode mode, Owned<TMaskCalculator> calculator,
                          Owned<TImageCommand> extra = nullptr, bool drop = false);
// Does nothing without a selection.
void PostDeselect(TImageView& view);

// The calculator's mask over an area of the image, computed as far beyond it as the image and the calculator
// need, so that a soft edge just outside the area still reaches into it.
Owned<TVMArray> ComputeMaskOver(TMaskCalculator& calculator, const VRect& area, const TImageDocument& image);

// Combines a shape with the selection where both lie, and compacts the result, which takes the shape's place.
// Answers whether it is faint.
bool CombineMasks(const TVMArray* selection, Owned<TVMArray>& shape, SelectionMode mode);

}  // namespace kv
