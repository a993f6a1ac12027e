// Type: text laid out in an installed font and set as a floating selection of the foreground colour.
#pragma once

#include <string>

#include "framework/core/Object.h"
#include "platform/base/Geometry.h"

namespace kv {

class TImageDocument;
class TMaskCalculator;

// Style bits, as the type settings store them.
enum TypeStyle : int {
    kTypeBold = 1,
    kTypeItalic = 2,
    kTypeUnderline = 4,
    kTypeOutline = 8,
    kTypeShadow = 16
};
enum TypeAlignment : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = -1 };

// Sizes in image pixels; the spacing between characters in 16.16 pixels.
struct TypeLayout {
    std::string text;  // UTF-8; lines end at a carriage return or a line feed
    std::string fontName;
    int size = 12;
    int leading = 0;  // 0 for the font's own line height
    int32_t spacing = 0;
    int style = 0;
    int alignment = kAlignLeft;
    VPoint location;  // of the start of the first line's baseline, in 1/32 pixel
    bool antiAlias = true;
};

// Raises the silent failure when nothing can be laid out, or when nothing of it marks the image.
Owned<TMaskCalculator> NewTypeMaskCalculator(const TImageDocument& document, const TypeLayout& layout);

}  // namespace kv
