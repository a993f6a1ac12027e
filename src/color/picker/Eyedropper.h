// What the eyedropper tools do while the button is down. Both functions post their tracker.
#pragma once

namespace kv {

class TImageView;
class TToolboxEvent;

// Sets the active colour, or with Alt the other one. An eyedropper that is only borrowed from another tool,
// through a modifier key, always sets the foreground colour.
void MakeEyedropperTracker(bool borrowed, TImageView& view, const TToolboxEvent& press);

enum class TonePoint { black, gray, white };

// Sets the foreground colour, and in the end hands it to the open adjustment dialog as that point.
void MakePointTracker(TonePoint point, TImageView& view, const TToolboxEvent& press);

}  // namespace kv
