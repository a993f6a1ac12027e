// What the selections need of the feature folders beside them, by the folder that defines it.
#pragma once

#include "framework/core/Object.h"

namespace kv {

class TImageCommand;
class TImageView;

// Defined in color/

// Drops the channel; it is not posted.
Owned<TImageCommand> MakeDeleteChannelCommand(int channel, TImageView& view);

}  // namespace kv
