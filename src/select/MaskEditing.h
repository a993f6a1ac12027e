// Editing the selection as a channel, which the two mask buttons of the tools palette switch.
#pragma once

namespace kv {

class TImageView;

// False grays the mask button.
bool CanEditSelectionAsMask();
// Posts the command that starts or ends it.
void SetMaskEditing(TImageView& view, bool editing);

}  // namespace kv
