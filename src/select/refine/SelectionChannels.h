// Keeping the selection in an alpha channel, taking it back from one, and editing it as a channel for a
// while. What is called Make is not posted.
#pragma once

#include "framework/core/Object.h"

namespace kv {

class TImageCommand;
class TImageDocument;
class TImageView;

// Without `full`, a channel that selects all of the image gives no mask, which also selects all of it.
Owned<TImageCommand> MakeLoadSelection(TImageView& view, int channel, bool full, bool warnIfEmpty);
// Into kNewChannelCode makes a channel from the options that the selection gets as a channel.
Owned<TImageCommand> MakeSaveSelection(TImageView& view, int channel);

// The items of Load Selection and Save Selection, with their channel submenus while there is a choice.
void SetUpSelectionChannelMenus(const TImageDocument& document);
// Those items, and the items of their submenus. False for any other command.
bool DoSelectionChannelCommand(int command, TImageView& view);

// While the selection is edited as a channel, it is the document's last channel, and there is no mask.
void StartEditingSelection(TImageView& view);
void StopEditingSelection(TImageView& view);

}  // namespace kv
