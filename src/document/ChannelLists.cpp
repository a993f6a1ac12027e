#include "document/ChannelLists.h"

#include "document/ImageDocument.h"
#include "framework/utilities/MenuItems.h"
#include "platform/toolbox/Menus.h"

namespace kv {

void AppendChannelMenuItems(MenuInfoRecord& menu, const TImageDocument& document, ChannelSet channels,
                            bool splitIndexed) {
    int key = '1';
    const auto append = [&](const std::string& name) {
        const int item = CountItemsInMenu(menu) + 1;
        InsertMenuItemText(menu, item, name);
        if (key <= '9') SetMenuItemKeyCode(menu, item, key++);
    };
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (!ChannelSetHolds(channel, channels)) continue;
        if (splitIndexed && channel == 0 && document.Mode() == kModeIndexed)
            for (const int color : {0, 1, 2}) append(StandardChannelName(kModeRGB, color));
        else
            append(document.GetChannelName(channel));
    }
}

ChannelTarget ChannelTargetOf(const TImageDocument& document, ChannelSet channels) {
    const ByteSpan palette(reinterpret_cast<const uint8_t*>(&document.colorTable),
                           sizeof document.colorTable);
    ChannelTarget target{document.Mode(), channels, palette};
    for (int channel = 0; channel < document.ChannelCount(); ++channel)
        if (document.GetChannelColorKind(channel) == kColorMarksSelected)
            target.zeroKindChannels |= ChannelSetOf(channel);
    return target;
}

}  // namespace kv
