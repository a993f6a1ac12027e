// What the framework needs of the folders above it.
#pragma once

namespace kv {

class TImageView;

// Defined in dialogs

// Whether the current tool has something to do with the modifier keys that are now held.
bool ModifierToolAvailable();

// Defined in document

// The image view that commands act on, or null.
TImageView* CurrentImageView();

}  // namespace kv
