// To RGB, Lab, CMYK and duotone.
#include <algorithm>

#include "color/convert/Conversions.h"
#include "color/convert/ConvertImageMode.h"
#include "document/Channels.h"
#include "document/Upcalls.h"
#include "engine/ForkJoin.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

// The first channels of a multichannel image become the colour channels just as they are, so inks keep the
// range that they were read in.
class TConvertColor : public TConvertImageMode {
protected:
    // Runs only when the image is not multichannel, after ComputeNewState has made a plane for
    // each colour channel of the new mode. The document is still the old image, so its mode picks
    // the conversion.
    virtual void ConvertColors(const TImageDocument& document) = 0;

private:
    void ComputeNewState() override {
        // These planes take the first places, so the channels kept later land behind them. A
        // multichannel image gets none, since its own channels fill those places.
        if (Document().Mode() != kModeMultichannel) return MakePlanes(ColorChannelCount(other.mode));
        if (other.mode == kModeCMYK) other.byteRange = Document().byteRange;
    }

    void ConvertPlanes() override {
        if (Document().Mode() != kModeMultichannel) {
            ConvertColors(Document());
            // The document still has its old mode, so this is the old count. From RGB to CMYK, an
            // alpha channel numbered 3 goes to place 4, behind the four new planes.
            return KeepChannelsFrom(Document().GetColorChannelCount());
        }
        // Channels that become colours leave their records behind and get default ones. Five
        // channels turned to RGB give places 0 to 2 default records, while 3 and 4 bring their own
        // along.
        for (int channel = 0; channel < Document().ChannelCount(); ++channel)
            KeepChannel(channel, channel >= ColorChannelCount(other.mode));
    }
};

// An indexed image and a duotone share a branch because the one plane of each is looked up in the
// document's colour table. Modes not named are read as one gray plane.
class TConvertRGBColor : public TConvertColor {
    void ConvertColors(const TImageDocument& document) override {
        const ResultPlanes<3> rgb = NewPlanes<3>();
        switch (document.Mode()) {
            case kModeLab: return ConvertLabToRGB(OldPlanes<3>(), rgb);
            case kModeCMYK: return ConvertCMYKToRGB(OldPlanes<4>(), rgb, document.byteRange);
            case kModeIndexed:
            case kModeDuotone: return ConvertIndexedToRGB(OldPlane(0), rgb, document.colorTable);
            default: return ConvertGrayToRGB(OldPlane(0), rgb);
        }
    }
};

class TConvertLabColor : public TConvertColor {
    void ConvertColors(const TImageDocument& document) override {
        const ResultPlanes<3> lab = NewPlanes<3>();
        switch (document.Mode()) {
            case kModeRGB: return ConvertRGBToLab(OldPlanes<3>(), lab);
            case kModeCMYK: return ConvertCMYKToLab(OldPlanes<4>(), lab, document.byteRange);
            case kModeIndexed: return ConvertIndexedToLab(OldPlane(0), lab, document.colorTable);
            case kModeDuotone: return ConvertDuotoneToLab(OldPlane(0), lab, document.duotone);
            default: return ConvertGrayToLab(OldPlane(0), lab);
        }
    }
};

// The range passed on is the new image's, whereas the conversions out of CMYK pass the document's.
// For the sources handled here it is still the initial ByteRange, since ComputeNewState copies one
// only from a multichannel image.
class TConvertCMYKColor : public TConvertColor {
    void ConvertColors(const TImageDocument& document) override {
        const ResultPlanes<4> cmyk = NewPlanes<4>();
        switch (document.Mode()) {
            case kModeRGB: return ConvertRGBToCMYK(OldPlanes<3>(), cmyk, other.byteRange);
            case kModeLab: return ConvertLabToCMYK(OldPlanes<3>(), cmyk, other.byteRange);
            case kModeIndexed:
                return ConvertIndexedToCMYK(OldPlane(0), cmyk, document.colorTable, other.byteRange);
            case kModeDuotone:
                return ConvertDuotoneToCMYK(OldPlane(0), cmyk, document.duotone, other.byteRange);
            default: return ConvertGrayToCMYK(OldPlane(0), cmyk, other.byteRange);
        }
    }
};

class TConvertDuotone : public TConvertImageMode {
public:
    explicit TConvertDuotone(DuotoneRecord inks) : inks(std::move(inks)) {}

private:
    // No plane is made: channel 0 is shared as it stands and shown through the inks from then on.
    void ConvertPlanes() override {
        // Has to come before the exchange, which ends by updating the duotone's colour table.
        Document().duotone = inks;
        KeepChannel(0, false);
        KeepChannelsFrom(1);
    }

    DuotoneRecord inks;
};

class TDuotoneOptions : public TImageCommand {
public:
    explicit TDuotoneOptions(DuotoneRecord inks) : otherInks(std::move(inks)) {}

private:
    // The swap is its own inverse: after each call otherInks holds what the document just gave up,
    // so another call restores it. No pixels change, only the table that they are shown through,
    // so that is updated before the views are refreshed.
    void Exchange() override {
        std::swap(Document().duotone, otherInks);
        Document().UpdateDuotoneColorTable();
        ForEachElement(Document().imageViews, [](TImageView& view) {
            view.RetitleViewWindow();
            view.RefreshViewDisplay(true);
        });
        RefreshChannelsPalette();
    }

    DuotoneRecord otherInks;
};

// The printer finds a custom ink's plate by its name, case and all, which the comparison of the inks passes
// over.
bool SameInkNames(const DuotoneRecord& a, const DuotoneRecord& b) {
    // Only the first inkCount names of a are looked at, so the two records need equal counts for
    // the answer to hold.
    return std::equal(a.inks.begin(), a.inks.begin() + a.inkCount, b.inks.begin(),
                      [](const DuotoneInk& p, const DuotoneInk& q) { return p.name == q.name; });
}

}  // namespace

Owned<TImageCommand> MakeConvertRGBCommand(TImageView& view) {
    return NewConversion<TConvertRGBColor>(kModeRGB, view);
}

Owned<TImageCommand> MakeConvertLabCommand(TImageView& view) {
    return NewConversion<TConvertLabColor>(kModeLab, view);
}

Owned<TImageCommand> MakeConvertCMYKCommand(TImageView& view) {
    return NewConversion<TConvertCMYKColor>(kModeCMYK, view);
}

Owned<TImageCommand> MakeConvertDuotoneCommand(TImageView& view) {
    DuotoneRecord inks = CurrentDuotoneInks();
    RunDuotoneDialog(inks);
    return NewConversion<TConvertDuotone>(kModeDuotone, view, inks);
}

Owned<TImageCommand> MakeDuotoneOptionsCommand(TImageView& view) {
    DuotoneRecord inks = view.Document().duotone;
    RunDuotoneDialog(inks);
    const DuotoneRecord& before = view.Document().duotone;
    if (SameDuotone(inks, before) && SameInkNames(inks, before)) return nullptr;
    Owned<TDuotoneOptions> command = New<TDuotoneOptions>(inks);
    command->InitImageCommand(kCmdDuotoneOptions, view);
    return command;
}

// Converts the three planes in place, without a command or a second set of planes. Other modes
// return at once, so a second call does nothing.
void ConvertHSBImageToRGB(TImageDocument& document) {
    if (document.Mode() != kModeHSB && document.Mode() != kModeHSL) return;
    const ProgressSuspension noProgress;
    const bool isHSB = document.Mode() == kModeHSB;
    const auto use = [&](int channel) { return Writing(*document.GetDocumentPlane(channel)); };
    // Each pixel is four bytes, with channel c in byte 1 + c. Channel 2 of pixel 5 thus sits at 5
    // * 4 + 3 = 23, and byte 20 stays zero.
    const auto layoutOf = [](int channel) { return SampleLayout{.step = 4, .byteOffset = 1 + channel}; };

    const auto tiles = TilePieces(*document.GetDocumentPlane(0), document.GetImageBounds());
    ForEachArea(tiles, {use(0), use(1), use(2)}, [&](AreaJob& job) {
        const Block pixels = job.NewBlock(job.area.Size(), 32);
        // The loads leave the first byte of each pixel, which the conversion compares to find runs.
        MemorySuite::FillBlock(pixels, 0);
        for (int channel = 0; channel < 3; ++channel)
            job.Load(channel, job.area, pixels, kRepeatEdges, layoutOf(channel));
        for (int row = 0; row < pixels.rows; ++row) {
            if (isHSB) {
                ConversionSuite::HSBPixelsToRGB(pixels.Row(row), pixels.columns);
            } else {
                ConversionSuite::HSLPixelsToRGB(pixels.Row(row), pixels.columns);
            }
        }
        for (int channel = 0; channel < 3; ++channel) job.Store(channel, job.area, pixels, layoutOf(channel));
    });
    document.RelabelMode(kModeRGB);
}

}  // namespace kv
