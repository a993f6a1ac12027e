// Scale, Skew, Perspective, Distort and Free Rotate of the selection: a temporary tool shows the selection's
// outline with four handles, each drag of a handle shows a quick preview, and a click inside, Enter or
// another tool applies the effect as one command, while a click outside or Escape leaves the image as it was.
#pragma once

namespace kv {

class TImageView;

enum class EffectKind { scale, skew, perspective, distort, freeRotate };

// The document has 8 bits a channel and a selection.
void StartEffect(TImageView& view, EffectKind kind);

}  // namespace kv
