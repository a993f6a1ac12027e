// Channel calculations: a channel, a composite, the selection or a new image computed from channels of open
// images of the same size. What is chosen in the dialogs, and the command that does it.
#pragma once

#include <array>

#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "framework/utilities/ChannelSets.h"

namespace kv {

class TImageView;

constexpr int kChannelSelection = -6;

// A channel code of a document. For the destination a null document is a new one, and a code equal to the
// document's channel count a new channel; for a source a null document is none.
struct CalculationOperand {
    Ref<TImageDocument> document;
    int code = kChannelNone;
};

struct CalculationOperands {
    enum Role { kSource1, kSource2, kSource3, kDestination };
    std::array<CalculationOperand, 4> operands;

    CalculationOperand& operator[](int role) { return operands[role]; }
    const CalculationOperand& operator[](int role) const { return operands[role]; }
};

struct CalculationParameters {
    bool invert = false;  // duplicate
    int level = 0;        // constant
    int percent = 50;     // blend: of source 2
    int scale = 1000;     // add and subtract, in thousandths
    int offset = 0;
};

// The command number is that of the calculation's menu item. The result view shows the result; it is the
// view itself unless the destination is another open image.
Owned<TImageCommand> MakeCalculateCommand(int command, TImageView& view, TImageView& resultView,
                                          const CalculationOperands& operands,
                                          const CalculationParameters& parameters);

// Of the operands' documents, the view where the result is best shown.
TImageView& FindResultView(TImageDocument& destination, int code, TImageView& view);

// The operands of the last calculation, for the next of its family: the two-source operations share theirs,
// while composite, constant and duplicate each keep their own. Empty when one of its images has closed.
CalculationOperands RecallCalculation(int command);

}  // namespace kv
