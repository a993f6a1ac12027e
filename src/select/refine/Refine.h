// Feather, Border and Defringe: each asks for its width and posts its command. The width is the setting
// that the dialog shows and keeps.
#pragma once

#include "framework/core/Object.h"

namespace kv {

class CKVDialogPoser;
class TImageCommand;
class TImageView;

struct RefineSetting {
    int& value;
    CKVDialogPoser& poser;
};

void PostFeather(TImageView& view, RefineSetting radius);
void PostBorder(TImageView& view, RefineSetting width);
void PostDefringe(TImageView& view, RefineSetting width);

// Not posted. The width and the radius are pixels.
Owned<TImageCommand> MakeFeatherCommand(TImageView& view, int radius);
Owned<TImageCommand> MakeBorderCommand(TImageView& view, int width);
Owned<TImageCommand> MakeDefringeCommand(TImageView& view, int width);

// The limits of the dialogs, to which a stored setting is held.
constexpr int kMaxFeatherRadius = 250;
constexpr int kMaxBorderWidth = 64;
constexpr int kMaxDefringeWidth = 64;

}  // namespace kv
