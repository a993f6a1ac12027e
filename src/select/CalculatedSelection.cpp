#include "select/CalculatedSelection.h"

#include "document/ImageView.h"
#include "engine/ArrayOperations.h"
#include "platform/base/Commands.h"
#include "select/SelectionCommands.h"

namespace kv {
namespace {

class TCalculatedMask : public TMaskCalculator {
public:
    explicit TCalculatedMask(Owned<TVMArray> mask) : mask(std::move(mask)) {}

    VRect GetBounds() override { return mask->Bounds(); }
    void ComputeMask(TVMArray& into) override { CopyArrayRect(into, into.Bounds(), false, *mask); }

private:
    Owned<TVMArray> mask;
};

}  // namespace

void PostCalculatedSelection(TImageView& view, Owned<TVMArray> mask) {
    // Nothing selected is a result like any other, so it only takes the selection away, without the warning
    // that selecting nothing by hand gives.
    if (ArrayBoundsOfNonBackground(*mask).IsEmpty()) return PostDeselect(view);
    PostSelectionCommand(kCmdCalculateMenu, view, SelectionMode::replace,
                         New<TCalculatedMask>(std::move(mask)));
}

}  // namespace kv
