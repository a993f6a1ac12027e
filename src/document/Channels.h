// The commands that add, name, split and merge channels, and the channels palette.
#pragma once

#include "document/ChannelRecord.h"
#include "document/ImageCommand.h"

namespace kv {

// Each runs its dialogs, if it has any, and posts its command.
void NewChannel(TImageView& view);
void ChannelOptions(TImageView& view, int channel);
void VideoAlpha(TImageView& view);
void SplitChannels(TImageView& view);
void MergeChannels(TImageView& view);

// The number that the next new channel gets: after the others, but before a selection being edited.
int NewChannelIndex(const TImageDocument& document);
// Drops a float and adds a white channel. With `select`, the current view then shows and edits only that.
Owned<TImageCommand> MakeNewChannelCommand(TImageView& view, const ChannelRecord& record, bool select);

// For the mask-mode buttons of the tools palette. They change the options of the view's selection while it is
// edited as a channel, and always those for next time. The view may be null.
void EditSelectionChannelOptions(TImageView* view);
void ToggleSelectionChannelKind(TImageView* view);

// What a click on a row of the palette means.
struct ChannelClick {
    bool eye = false;     // in the column of the channels shown
    bool pencil = false;  // in the column of the channels edited
    bool alt = false;
    bool shift = false;
};
void ClickChannel(TImageView& view, int code, ChannelClick click);
inline void ChooseViewChannel(TImageView& view, int code) {
    ClickChannel(view, code, {});
}

// Shows the palette, or hides it.
void OpenChannelsPalette();
bool IsChannelsPaletteShown();
// After any change of the current view, its choice of channels or its document's channels.
void RefreshChannelsPalette();

}  // namespace kv
