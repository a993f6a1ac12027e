// What the framework needs of the folders above it.
#pragma once

#include <string_view>

namespace kv {

class TImageView;

// Defined in dialogs

// Whether the current tool has something to do with the modifier keys that are now held.
bool ModifierToolAvailable();

// Defined in document

// The image view that commands act on, or null.
TImageView* CurrentImageView();

// Defined in print

// The box that lets the user stop a job, and keeps the rest of the program out of reach meanwhile.
void ShowPrintAbortBox(std::string_view title);
void ClosePrintAbortBox() noexcept;

}  // namespace kv
