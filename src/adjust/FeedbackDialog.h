// The base of the adjustments' dialogs, whose command is a TAdjustCommand. Beside the preview it shows what
// becomes of a sampled colour and, with the preview off, the adjustment through the screen's video table.
#pragma once

#include <memory>
#include <optional>

#include "adjust/AdjustCommand.h"
#include "adjust/PreviewDialog.h"
#include "color/model/ByteRange.h"

namespace kv {

class VideoFeedback;

class TFeedbackDialog : public TPreviewDialog {
public:
    TFeedbackDialog();
    ~TFeedbackDialog() override;

    void Open() override;
    void Activate(bool activate) override;
    // A moved dialog starts its video-table feedback afresh.
    void SetPlacement() override;

    // The eyedroppers' clicks in the image. The colours are those before the adjustment.
    virtual void SetSampleColor(const ColorValue& color);
    virtual void SetEndPointFromSample(bool /*black*/, const ColorValue& /*color*/) {}
    virtual void SetGrayPointFromSample(const ColorValue& /*color*/) {}

protected:
    void SetPreviewTarget(TImageView& view) override;
    // MarkPreviewStale and UpdateVideoFeedback.
    void ValuesChanged() override;
    void TurnPreviewOn() override;
    void TurnPreviewOff() override;

    // Stores the settings in the command, builds its maps, and updates both kinds of feedback.
    void UpdateVideoFeedback();
    // With the maps as they were last built. A colour in a space that images do not have stays as it is.
    ColorValue MapColorThroughCommand(const ColorValue& color) const;
    // Of a CMYK colour, as a sample of the image holds them: the levels of its pixel, whose inks the image's
    // range measured, also beyond 0 to 100 %.
    std::array<uint8_t, 4> InkLevelsOf(const ColorValue& color) const;
    // False while the video table changes the colours of this dialog and of the palettes too.
    bool ShowsOneColor() const;

    void Destroy() override;

    ImageMode imageMode = kModeRGB;
    ByteRange inkRange;   // of the image's levels, through which a sample of it measured its inks
    int grayChannel = 0;  // the first of the target
    std::optional<ColorValue> sample;

private:
    TAdjustCommand& FeedbackCommand() const;
    void ShowColorFeedback();

    std::unique_ptr<VideoFeedback> video;  // while the screen's table is ours
};

}  // namespace kv
