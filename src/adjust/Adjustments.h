// The menu commands of the units UMapCmds and UAdjustCmds. Each runs its dialog, if it has one, and posts its
// command.
#pragma once

namespace kv {

class TImageView;

void DoInvert(TImageView& view);
void DoEqualize(TImageView& view);
void DoThreshold(TImageView& view);
void DoPosterize(TImageView& view);

void DoBrightnessContrast(TImageView& view);
void DoColorBalance(TImageView& view);
void DoHueSaturation(TImageView& view);

}  // namespace kv
