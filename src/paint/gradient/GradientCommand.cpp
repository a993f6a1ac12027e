/*
 * Supplies the content of a fill as a blend between two points; the rest, from selection to undo,
 * is that of TFillCommand. MakeContent builds one ramp of 4097 levels for each channel, and
 * FillChannel has the memory suite lay it over the plane tile by tile. A ramp passes through two
 * stages: BuildGradientProfile turns a position into a progress from 0 to 4096, and BuildRamp
 * turns that progress into a level. InitGradientCommand reads the colours and levels, so it has to
 * run before the command is done.
 */
#include "color/model/ByteRange.h"
#include "color/model/ColorValue.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "engine/ForkJoin.h"
#include "framework/core/Progress.h"
#include "paint/fill/FillCommand.h"
#include "paint/gradient/Gradient.h"
#include "platform/base/Commands.h"
#include "platform/base/Errors.h"
#include "resources/paint.h"

namespace kv {
namespace {

// So that the offset of a pixel from either point fits 16 bits, as the blend routines once needed.
constexpr int kFarthestPoint = 32000;

bool IsHueBlend(GradientSpace space) {
    return space != GradientSpace::straight;
}

// The colour of each step of a blend around the hue circle, in RGB or Lab bytes.
class HueBlend {
public:
    HueBlend(const TImageDocument& image, ColorValue from, ColorValue to, GradientSpace space)
        : lab(image.Mode() == kModeLab) {
        // HSB is worked out from RGB, so inks are first turned into such values. The result is
        // used as the first three inks without turning it back.
        if (image.Mode() == kModeCMYK) {
            from = InksAsRGB(image, from);
            to = InksAsRGB(image, to);
        }
        start = GetColorValueHSB(from);
        const ColorTriple end = GetColorValueHSB(to);
        for (int component = 0; component < 3; ++component)
            change[component] = end[component] - start[component];
        // Equal hues go once around the circle.
        if (space == GradientSpace::hueOneWay && change[0] >= 0) change[0] -= 65536;
        // A full circle is 65536. From hue 10000 to 50000 the change is 40000: this way keeps it,
        // and the way above makes it -25536, which arrives at the same hue from the other side.
        if (space == GradientSpace::hueOtherWay && change[0] <= 0) change[0] += 65536;
    }

    ColorBytes At(int step) const {
        ColorTriple hsb;
        // Adding 2048 rounds the division by 4096, and the mask wraps the hue. With start 10000
        // and change -25536, step 2048 gives 10000 - 12768 = -2768, which wraps to 62768.
        for (int component = 0; component < 3; ++component)
            hsb[component] = (start[component] + ((step * change[component] + 2048) >> 12)) & 0xFFFF;
        ColorValue color;
        SetColorValueHSB(color, hsb);
        return lab ? GetColorValueLabBytes(color) : GetColorValueRGBBytes(color);
    }

private:
    // Cyan, magenta and yellow stand in for red, green and blue.
    static ColorValue InksAsRGB(const TImageDocument& image, const ColorValue& color) {
        // Only the first three inks are read; black takes no part in the hue blend and gets a
        // straight ramp in BuildRamp.
        const auto inks = GetColorValueCMYKHundredths(color).inks;
        ColorValue rgb;
        SetColorValueRGBBytes(rgb, ScaleHundredthsToByte(inks[0], image.byteRange),
                              ScaleHundredthsToByte(inks[1], image.byteRange),
                              ScaleHundredthsToByte(inks[2], image.byteRange));
        return rgb;
    }

    bool lab;
    ColorTriple start{};
    ColorTriple change{};
};

class TGradientCommand : public TFillCommand {
public:
    TGradientCommand(VPoint start, VPoint end, const GradientOptions& options)
        : start(start), end(end), options(options) {}

    void InitGradientCommand(TImageView& view, BlendMode mode, int opacity) {
        // This comes first because Document() is used below. The null calculator leaves the
        // selection as the only limit.
        InitFillCommand(kCmdGradient, view, {opacity, mode, nullptr, kStrUseGradient});
        // Colours are kept for hue blends and levels for straight ones, both as they stand now,
        // whatever is chosen later.
        foregroundColor = ForegroundColor();
        backgroundColor = BackgroundColor();
        for (int channel = 0; channel < kMaxChannels; ++channel) {
            levels[channel] = {view.GetForegroundLevel(channel), view.GetBackgroundLevel(channel)};
            whiteLevels[channel] = Document().GetWhiteLevel(channel);
        }
    }

private:
    ChannelPlanes MakeContent(const VRect& area) override {
        // Both points are tested against opposite edges, before any plane is made. For rows 0 to
        // 1000 the point may lie from -31000 to 31999, so no pixel is more than 31999 rows away.
        for (const VPoint point : {start, end})
            if (!(area.bottom - kFarthestPoint <= point.v && point.v < area.top + kFarthestPoint &&
                  area.right - kFarthestPoint <= point.h && point.h < area.left + kFarthestPoint))
                RaiseFailure(kErrGradientTooFar);

        // Eight bits are enough, as InitFillCommand turns sixteen-bit images away.
        ChannelPlanes planes = MakeChannelPlanes(channels, area, 8);
        const ProgressScope progress(kCmdGradient);
        const int count = CountChannelsInSet(channels);
        ForEachChannelOf(channels, [&](int channel, int place) {
            const ProgressPart part(place, count);
            FillChannel(*planes[channel], area, BuildRamp(channel));
        });
        return planes;
    }

    void FillChannel(TVMArray& plane, const VRect& area, const GradientTable& ramp) const {
        const Point span = end - start;
        // The squares need 64 bits: a span of 60000 already gives 3600000000, beyond a signed
        // 32-bit number.
        const int64_t squaredRadius = int64_t{span.v} * span.v + int64_t{span.h} * span.h;
        ForEachTile(area, {Overwriting(plane)}, [&](const TileJob& job) {
            // The block routines get the points relative to the tile's own corner, so the blend
            // runs on unbroken from tile to tile.
            const Point origin = job.area.TopLeft();
            if (options.shape == GradientShape::linear)
                MemorySuite::LinearGradientBlock(job[0], start - origin, end - origin, ramp);
            else
                MemorySuite::RadialGradientBlock(job[0], start - origin, squaredRadius, ramp);
        });
    }

    GradientTable BuildRamp(int channel) const {
        const TImageDocument& image = Document();
        const GradientProfile profile = BuildGradientProfile(options);
        const ChannelSet colors = CompositeChannelSet(image.Mode()) & channels;
        const bool colorModel =
            image.Mode() == kModeRGB || image.Mode() == kModeLab || image.Mode() == kModeCMYK;
        GradientTable ramp;
        // A hue needs several colour channels at once. A single target channel, the black ink, an
        // extra channel or another mode takes the straight ramp below.
        if (IsHueBlend(options.space) && channel < 3 && CountChannelsInSet(colors) > 1 && colorModel) {
            const HueBlend blend(image, foregroundColor, backgroundColor, options.space);
            for (int step = 0; step <= kGradientSteps; ++step) ramp[step] = blend.At(profile[step])[channel];
            return ramp;
        }
        // When colour channels are filled together with an extra one, the extra one gets its white
        // level throughout, as low and high are then equal. An extra channel that is the first
        // target is blended like a colour.
        const bool painted = ChannelSetHolds(channel, colors) || channel == FirstChannelInSet(channels);
        const int low = painted ? levels[channel][0] : whiteLevels[channel];
        const int high = painted ? levels[channel][1] : whiteLevels[channel];
        // Rounded to the nearest level: from 200 to 50, progress 2048 gives 200 - 75 = 125.
        for (int step = 0; step <= kGradientSteps; ++step)
            ramp[step] = uint8_t(low + ((profile[step] * (high - low) + 2048) >> 12));
        return ramp;
    }

    VPoint start, end;
    GradientOptions options;
    ColorValue foregroundColor, backgroundColor;
    std::array<std::array<uint8_t, 2>, kMaxChannels> levels{};  // foreground and background
    std::array<uint8_t, kMaxChannels> whiteLevels{};
};

}  // namespace

GradientProfile BuildGradientProfile(const GradientOptions& options) {
    // Entries below the offset are never written and stay 0, which is the foreground colour.
    GradientProfile profile{};
    // The midpoint of the curve below lies at skew / 100.
    const double inner = (options.skew * 0.01 - 0.125) * 4.0 / 3.0;
    // An offset of 25 percent becomes step 1024. A linear blend ignores the offset, though the
    // options may still hold one.
    const int offset = options.shape == GradientShape::radial && options.offset != 0
                           ? (options.offset * kGradientSteps + 50) / 100
                           : 0;
    // The limits of skew, 13 and 87, keep inner between 0 and 1. So x never runs backward and
    // stays within the table. With a skew of 75, entry 3072 holds 2048; with 50 the blend is even.
    const int span = kGradientSteps - offset;
    int x0 = offset, y0 = 0;
    // A cubic Bezier curve from (0, 0) to (1, 1) whose inner control points both lie at (inner, 0.5), in
    // twenty straight pieces.
    for (int i = 1; i <= 20; ++i) {
        const double t = i * 0.05;
        const double a = 3 * t * (1 - t);
        const int x = offset + int(span * (a * inner + t * t * t) + 0.5);
        const int y = int(kGradientSteps * (a * 0.5 + t * t * t) + 0.5);
        // A large offset leaves few steps for the twenty pieces: 99 percent leaves 41. A piece may
        // then have no width, and the division below would be by zero.
        if (x == x0) {
            profile[x0] = y;
        } else {
            // Each piece starts on the last entry of the one before and writes the same value
            // there, so no gap is left. The last piece ends at entry 4096 with 4096.
            for (int j = x0; j <= x; ++j) profile[j] = y0 + ((y - y0) * (j - x0) + (x - x0) / 2) / (x - x0);
        }
        x0 = x;
        y0 = y;
    }
    return profile;
}

Owned<TImageCommand> MakeGradientCommand(TImageView& view, BlendMode mode, int opacity, VPoint start,
                                         VPoint end, const GradientOptions& options) {
    // The points are only stored here; MakeContent tests their distance when the command is done.
    Owned<TGradientCommand> command = New<TGradientCommand>(start, end, options);
    command->InitGradientCommand(view, mode, opacity);
    return command;
}

}  // namespace kv
