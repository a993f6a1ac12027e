// Shows an adjustment on the whole screen, by loading the screen's video table with its own colours mapped.
#pragma once

#include <memory>

#include "engine/suites/VideoSuite.h"
#include "platform/base/ImageMode.h"

namespace kv {

class TAdjustCommand;
class TImageView;

// The screen gets its table back when this ends.
class VideoFeedback {
public:
    struct Space {
        ImageMode mode;   // grayscale, RGB, CMYK or Lab
        int channel = 0;  // whose map the grays go through
    };

    // Null when the screen has no such table, or the view shows none of the target channels by itself.
    static std::unique_ptr<VideoFeedback> Start(const TImageView& view);
    VideoFeedback(const TImageView& view, Space space, VideoMethod method);
    VideoFeedback(const VideoFeedback&) = delete;
    ~VideoFeedback();

    // Leaves the command with its maps for the screen. False when the screen refuses the table.
    bool Show(TAdjustCommand& command) const;
    VideoMethod Method() const { return method; }

private:
    using Components = std::array<LookUpTable, 4>;  // of each entry of the table

    void RecordEntry(int entry, const std::array<uint8_t, 3>& shown);
    Components MapComponents(const TAdjustCommand& command) const;
    RGBColor ScreenColorOfEntry(const Components& components, int entry) const;

    const TImageView& view;
    Space space;
    VideoMethod method;
    Components entryComponents{};
};

}  // namespace kv
