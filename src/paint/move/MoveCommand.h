// Moving the selection, by dragging or with the arrow keys.
#pragma once

#include "platform/base/Failure.h"
#include "platform/base/Geometry.h"
#include "platform/shell/Modifiers.h"

namespace kv {

class TImageView;

enum class MoveKind {
    pixels,   // they float, and leave the background colour behind
    copy,     // a copy of them floats
    outline,  // they stay
};

constexpr MoveKind MoveKindForKeys(bool alt, bool control) {
    return !alt ? MoveKind::pixels : control ? MoveKind::outline : MoveKind::copy;
}

IndexedString MoveFailureText(MoveKind kind);

// Posts a move, or adds to the last one, so that a series is undone together. With `drawNow` it is drawn
// before the next event, for a key that repeats.
void MoveSelectionBy(TImageView& view, VPoint offset, MoveKind kind, bool drawNow);

// What an arrow key moves by: a pixel of the screen, or with Shift the document's large step. It is in pixels
// of the image, or in 1/32 of them.
VPoint CollectNudge(const TImageView& view, const TToolboxEvent& key, bool subPixels);

}  // namespace kv
