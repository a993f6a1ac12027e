// What the marquees and the lasso do from the press on. Each function posts its tracker.
#pragma once

#include "platform/base/Fixed.h"
#include "resources/select.h"
#include "select/Marquee.h"
#include "select/SelectionCommands.h"

namespace kv {

// Shift adds, Control subtracts and both intersect. Raises for an image of 16 bits.
SelectionMode SelectionModeForEvent(const TToolboxEvent& press, const TImageView& view);

enum class MarqueeShape { rectangle, ellipse };
void StartMarquee(TImageView& view, const TToolboxEvent& press, MarqueeShape shape,
                  const MarqueeOptions& options, Fixed feather);

struct LassoOptions {
    Fixed feather = 0;
    bool antiAliased = false;
    bool drop = false;  // what it cuts off a float stays in the image
};
void StartLasso(TImageView& view, const TToolboxEvent& press, const LassoOptions& options);

}  // namespace kv
