// The channels of an image as menus list them, and as channel maps need them.
#pragma once

#include "framework/utilities/ChannelMaps.h"

namespace kv {

class TImageDocument;
struct MenuInfoRecord;

// An item for each channel of the set. With splitIndexed, the indexes of an indexed image give three: red,
// green and blue.
void AppendChannelMenuItems(MenuInfoRecord& menu, const TImageDocument& document, ChannelSet channels,
                            bool splitIndexed);

// For MapSourceChannels. Its palette points into the document.
ChannelTarget ChannelTargetOf(const TImageDocument& document, ChannelSet channels);

}  // namespace kv
