// The dialogs that ask for the operands of a channel calculation, and its parameters.
#pragma once

#include "adjust/calculate/Calculation.h"

namespace kv {

// The open images that can take part with the view's: of its size, 8 bits deep and not indexed.
TList<TImageDocument> CalculationCandidates(const TImageView& view);

// Cancel raises the silent failure. On OK the operands are consistent: composites of one mode, and a
// destination that takes as many planes as the sources give.
void RunCalculateDialog(int command, TImageView& view, CalculationOperands& operands,
                        CalculationParameters& parameters);

void RegisterCalculateDialogs();

}  // namespace kv
