// The two earlier states of an image that can be painted and filled from: its snapshot, and its file.
#pragma once

#include "framework/utilities/ChannelSets.h"

namespace kv {

class TImageView;

// The target channels that the snapshot has. It raises when there are none.
ChannelSet RequireSnapshot(const TImageView& view);

enum class UnchangedImage { accept, refuse };

// Makes sure that the document's revert planes hold the saved version, and that they fit the image and its
// target channels. True when it had to read the file.
bool BuildRevertSource(TImageView& view, UnchangedImage unchanged);

}  // namespace kv
