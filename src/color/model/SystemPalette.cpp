/*
 * Unpacks a colour table resource into separate red, green and blue arrays, the fixed palette
 * being one such resource.
 */
#include "color/model/SystemPalette.h"

#include "platform/base/Resources.h"

namespace kv {

DisplayColorTable LoadSystemPalette() {
    constexpr int kSystemPalette = 1;
    return ColorTableOfResource(GetResource("PLUT", kSystemPalette));
}

DisplayColorTable ColorTableOfResource(const ResourceNode& resource) {
    DisplayColorTable palette{};
    size_t entry = 0;
    // The entry index runs on from line to line, so how the words are divided among lines does not
    // matter.
    for (const ResourceNode& line : resource.children) {
        for (size_t word = 0; word < line.words.size(); ++word, ++entry) {
            const int color = line.Integer(word);
            palette.red.at(entry) = uint8_t(color >> 16);
            palette.green.at(entry) = uint8_t(color >> 8);
            palette.blue.at(entry) = uint8_t(color);
        }
    }
    return palette;
}

}  // namespace kv
