#pragma once

namespace kv {

class TImageView;
class TPaintingTool;
class TToolboxEvent;

// Posts the tracker that paints with the tool until the button is released.
void StartPainting(TImageView& view, const TToolboxEvent& press, TPaintingTool& tool);

}  // namespace kv
