// The channels of an image as channel maps need them.
#pragma once

#include "framework/utilities/ChannelMaps.h"

namespace kv {

class TImageDocument;

// For MapSourceChannels. Its palette points into the document.
ChannelTarget ChannelTargetOf(const TImageDocument& document, ChannelSet channels);

}  // namespace kv
