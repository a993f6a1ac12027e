// Opens PostScript that another program wrote, by having the rasterizer render it at a size, resolution and
// mode that the user chooses.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "color/model/ConversionKernels.h"
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "engine/AreaBuffer.h"
#include "engine/suites/MemorySuite.h"
#include "formats/StoredImage.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "host/Rasterizer.h"
#include "platform/base/Alerts.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "print/eps/EPSFormat.h"
#include "resources/print.h"

namespace kv {
namespace {

constexpr ImageMode kModes[] = {kModeGrayscale, kModeRGB, kModeCMYK, kModeLab};  // as the popup has them
constexpr int kLeadingUnits = 2;                                                 // percent and pixels
constexpr int kWaitMilliseconds = 20;
constexpr double kPointsPerInch = 72;

int RoundedSide(double pixels) {
    return int(std::clamp(std::round(pixels), 1.0, double(kMaxImageSide)));
}

double ArtWidth(const ArtBox& box) {
    return box[2] - box[0];
}

double ArtHeight(const ArtBox& box) {
    return box[3] - box[1];
}

class TRasterizeDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        sides[kHorizontal] = &Item<TImageSizeUnit>(*this, "colU"_cc);
        sides[kVertical] = &Item<TImageSizeUnit>(*this, "rowU"_cc);
        resolutionUnits = &Item<TImageResUnit>(*this, "resU"_cc);
        mode = &Item<TPopup>(*this, "mode"_cc);
        antiAliased = &Item<TCheckBox>(*this, "anti"_cc);
        proportions = &Item<TCheckBox>(*this, "prop"_cc);
        size = &Item<TSizeText>(*this, "size"_cc);
        proportions->SetChecked(true);
    }

    void SetUp(const ArtBox& box, const RasterizeSettings& settings, int modeItem) {
        art[kVertical] = ArtHeight(box);
        art[kHorizontal] = ArtWidth(box);
        resolutionUnits->SetUnit(settings.unit);
        resolutionUnits->SetFieldFixed(settings.resolution);
        ReadResolution();
        for (const Axis axis : kBothAxes) {
            sides[axis]->SetUnit(RulerUnits() + kLeadingUnits);
            inches[axis] = art[axis] / kPointsPerInch;
            ShowSide(axis);
        }
        mode->SetCurrentItem(modeItem);
        antiAliased->SetChecked(settings.antiAliased);
        ShowSize();
    }

    struct Choice {
        RasterizeSettings settings;
        Point pixels;
    };

    Choice GetChoice() {
        ReadResolution();
        for (const Axis axis : kBothAxes) ReadSide(axis);
        Choice choice;
        choice.settings = {kModes[mode->GetCurrentItem() - 1], antiAliased->IsChecked(),
                           RoundToFixed(resolution), resolutionUnits->GetUnit()};
        choice.pixels = {RoundedSide(inches[kVertical] * resolution),
                         RoundedSide(inches[kHorizontal] * resolution)};
        return choice;
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TKVDialog::RespondToNotice(notice, source, event);
        const bool fromResolution = source == resolutionUnits || source == &resolutionUnits->Field();
        if ((notice == kNoticeNumberChanged || notice == kNoticeUnitChanged) && fromResolution) {
            ResolutionChanged(notice == kNoticeUnitChanged);
        }
        for (const Axis axis : kBothAxes) {
            if (notice == kNoticeUnitChanged && source == sides[axis]) {
                ShowSide(axis);
                sides[axis]->Field().SelectAll();
                sides[axis]->Field().TakeFocus();
            } else if (notice == kNoticeNumberChanged && source == &sides[axis]->Field() && ReadSide(axis)) {
                Follow(axis);
            }
        }
        if (notice == kNoticeCheckBox && source == proportions && proportions->IsChecked()) {
            for (const Axis axis : kBothAxes) {
                inches[axis] = art[axis] / kPointsPerInch;
                ShowSide(axis);
            }
            resolutionUnits->Field().SelectAll();
            resolutionUnits->Field().TakeFocus();
        }
        if (notice == kNoticeNumberChanged || notice == kNoticeUnitChanged || notice == kNoticeCheckBox ||
            notice == kNoticePopup)
            ShowSize();
    }

    // A side of more pixels than an image may have is refused at OK, where cutting it to the most would
    // change the art's proportions. One that its field refuses by itself is reported here too, so that it is
    // told the same most.
    TView* FindInvalidEntry() override {
        if (TView* const invalid = TKVDialog::FindInvalidEntry()) return invalid;
        if (!ReadResolution()) return nullptr;
        for (const Axis axis : kBothAxes)
            if (sides[axis]->Field().FindInvalidEntry()) return &sides[axis]->Field();
        return FindOversizedSide(sides,
                                 [&](Axis axis) { return ReadSide(axis) ? inches[axis] * resolution : 0; });
    }

    // Percent and pixels are their own base units, as lengths have the inch.
    void ReportInvalidEntry(TView& entry) override {
        const auto greatest = [&](Axis axis) {
            const double most = kMaxImageSide / resolution;  // inches
            switch (KindOf(axis)) {
                case TImageSizeUnit::kPercent: return most / art[axis] * 100 * kPointsPerInch;
                case TImageSizeUnit::kPixels: return double(kMaxImageSide);
                default: return most;
            }
        };
        if (!ReportOversizedSide(entry, sides, greatest)) TKVDialog::ReportInvalidEntry(entry);
    }

private:
    TImageSizeUnit::Kind KindOf(Axis axis) const { return sides[axis]->KindOfUnit(sides[axis]->GetUnit()); }

    // A hundred percent is the art's own size, so the pixels that it makes, to the fraction, and with them
    // the limits of percent, follow the resolution. They are taken as no more than an image may have, so
    // that the field can always show the art's own size, which OK refuses as it does any side too large.
    bool ReadResolution() {
        if (!resolutionUnits->Field().ParseText() || resolutionUnits->Field().IsBlank()) return false;
        resolution = std::max(resolutionUnits->GetFieldValue(), 1.0);
        for (const Axis axis : kBothAxes)
            sides[axis]->SetPercentReference(
                std::min(art[axis] / kPointsPerInch * resolution, double(kMaxImageSide)));
        return true;
    }

    bool ReadSide(Axis axis) {
        TImageSizeUnit& side = *sides[axis];
        if (!side.Field().ParseText() || side.Field().IsBlank()) return false;
        const double value = side.GetFieldValue();
        switch (KindOf(axis)) {
            case TImageSizeUnit::kPercent: inches[axis] = value * art[axis] / (100 * kPointsPerInch); break;
            case TImageSizeUnit::kPixels: inches[axis] = value / resolution; break;
            default: inches[axis] = value; break;
        }
        return true;
    }

    void ShowSide(Axis axis) {
        switch (KindOf(axis)) {
            case TImageSizeUnit::kPercent:
                sides[axis]->SetFieldValue(inches[axis] / art[axis] * 100 * kPointsPerInch);
                break;
            case TImageSizeUnit::kPixels: sides[axis]->SetFieldValue(inches[axis] * resolution); break;
            default: sides[axis]->SetFieldValue(inches[axis]); break;
        }
    }

    // With constrained proportions the other side keeps the art's.
    void Follow(Axis changed) {
        if (!proportions->IsChecked()) return;
        const Axis other = changed == kHorizontal ? kVertical : kHorizontal;
        inches[other] = inches[changed] * art[other] / art[changed];
        ShowSide(other);
    }

    // A side in pixels keeps its pixels, and so changes its length. A side in percent whose text the
    // resolution now lets through, as 40000 percent of art two inches wide typed at 72 pixels an inch and
    // then 1, is taken at last, and the other side follows it as it would have followed the typing.
    void ResolutionChanged(bool unitChosen) {
        std::array<bool, 2> taken{};
        for (const Axis axis : kBothAxes) taken[axis] = sides[axis]->Field().ParseText();
        if (!ReadResolution()) return;
        int inPixels = 0;
        Axis pixelSide = kHorizontal;
        for (const Axis axis : kBothAxes)
            if (KindOf(axis) == TImageSizeUnit::kPixels && ReadSide(axis)) {
                ++inPixels;
                pixelSide = axis;
            }
        if (inPixels == 1) {
            Follow(pixelSide);
        } else {
            for (const Axis axis : kBothAxes)
                if (KindOf(axis) == TImageSizeUnit::kPercent && !taken[axis] && ReadSide(axis)) {
                    Follow(axis);
                    break;
                }
        }
        if (unitChosen) {
            resolutionUnits->Field().SelectAll();
            resolutionUnits->Field().TakeFocus();
        }
    }

    void ShowSize() {
        static constexpr int kBytesPerPixel[] = {1, 3, 4, 3};
        const Choice choice = GetChoice();
        const int64_t bytes =
            int64_t{choice.pixels.v} * choice.pixels.h * kBytesPerPixel[mode->GetCurrentItem() - 1];
        if (bytes != shownSize) size->SetSize(bytes);
        shownSize = bytes;
    }

    TImageSizeUnit* sides[2] = {};
    TImageResUnit* resolutionUnits = nullptr;
    TPopup* mode = nullptr;
    TCheckBox* antiAliased = nullptr;
    TCheckBox* proportions = nullptr;
    TSizeText* size = nullptr;
    std::array<double, 2> art{};     // by axis, in points
    std::array<double, 2> inches{};  // of the image, by axis
    double resolution = 72;          // pixels an inch
    int64_t shownSize = -1;
};

void AskRasterizeSettings(const ArtBox& box, TEPSFormat& format) {
    RasterizeSettings& remembered = RememberedRasterizeSettings();
    const int modeItem = int(std::ranges::find(kModes, ImageMode(remembered.mode)) - kModes) + 1;
    const ScopedDialog<TRasterizeDialog> dialog(kViewRasterize);
    dialog->SetUp(box, remembered, std::min(modeItem, int(std::size(kModes))));
    PoseDialogOrFail(*dialog, RasterizePoser());
    const TRasterizeDialog::Choice choice = dialog->GetChoice();
    remembered = choice.settings;
    format.rasterize = choice.settings;
    format.rasterizedSize = choice.pixels;
}

// A program that could not be started for want of descriptors, memory or processes says nothing of the art.
void FailOnStartError(const host::RasterizeJob& job) {
    const host::FileError error = job.StartError();
    if (error != host::FileError::none && error != host::FileError::other) RaiseFailure(MapFileError(error));
}

// A rasterizer found at start-up that cannot be started now, as one taken away since, is as good as none.
[[noreturn]] void FailOnRasterizerFailure(const host::RasterizeJob& job, const std::string& path) {
    if (job.NotStarted()) {
        SetAlertParams(StripPathDirectory(path));
        RaiseFailure(kErrForeignPostScript, kAlertNeedsRasterizer);
    }
    RaiseFailure(kErrPostScriptFailed);
}

// The art's box as the rasterizer finds it, for PostScript that does not say.
std::optional<ArtBox> MeasureArt(const std::string& path) {
    host::RasterizeJob job;
    std::string reason;
    if (!job.Start({.path = path, .kind = host::RasterKind::measure}, reason)) {
        FailOnStartError(job);
        return std::nullopt;
    }
    uint8_t nothing[1];
    while (job.Read(nothing, 1, kWaitMilliseconds) >= 0) PollAbort();
    if (!job.Succeeded()) FailOnRasterizerFailure(job, path);
    for (const std::string_view keyword : {"%%HiResBoundingBox:", "%%BoundingBox:"}) {
        // The program says it after anything that the art prints, with full stops whatever the locale.
        const size_t at = job.Messages().rfind(keyword);
        if (at == std::string::npos) continue;
        std::istringstream numbers(job.Messages().substr(at + keyword.size()));
        ArtBox box;
        std::string word;
        int found = 0;
        for (; found < 4 && numbers >> word; ++found) {
            const std::optional<double> value = ParseReal(word);
            if (!value) break;
            box[found] = *value;
        }
        if (found == 4) return box;
    }
    return std::nullopt;
}

// Rows come as whole pixels, their channels side by side.
void ReadRaster(host::RasterizeJob& job, const std::string& path, TImageDocument& document, int samples,
                bool inks) {
    const VRect bounds = document.GetImageBounds();
    const int rowBytes = bounds.Width() * samples;
    // A band fills its tiles of every channel at once, so that none goes to the scratch disk half written
    // and comes back for the next band.
    const int bandRows = std::max(RowsPerTransfer(rowBytes), document.GetDocumentPlane(0)->TileHeight());
    std::vector<TVMArray*> planes;
    std::vector<SampleLayout> layouts;
    for (int channel = 0; channel < samples; ++channel) {
        planes.push_back(document.GetDocumentPlane(channel));
        layouts.push_back({.step = samples, .byteOffset = channel});
    }
    Bytes band;
    for (const Rect& rows : CutIntoBands(bounds, bandRows)) {
        band.resize(size_t(rows.Height()) * rowBytes);
        for (int64_t filled = 0; filled < std::ssize(band);) {
            PollAbort();
            const int64_t got = job.Read(band.data() + filled, std::ssize(band) - filled, kWaitMilliseconds);
            if (got < 0) FailOnRasterizerFailure(job, path);
            filled += got;
        }
        UpdateProgress(rows.bottom, bounds.bottom);
        // The rasterizer gives amounts of ink, which an image keeps the other way up.
        if (inks) MemorySuite::InvertBytes(band.data(), std::ssize(band));
        const ConstBlock block{band.data(), rows.Height(), rows.Width(), rowBytes, 8 * samples};
        StoreBlocks(planes, rows, block, layouts);
    }
}

}  // namespace

void RegisterRasterizeDialog() {
    RegisterViewClass<TRasterizeDialog>("TRasterizeDialog");
}

bool RasterizeEPS(TEPSFormat& format, TImageDocument& document, bool ask, std::optional<ArtBox> box) {
    if (host::PostScriptRasterizerPath().empty() || format.filePath.empty()) return false;
    const auto hasArea = [](const std::optional<ArtBox>& art) {
        return art && ArtWidth(*art) > 0 && ArtHeight(*art) > 0;
    };
    // Revert renders the same art again. A box of no size, turned over or not in numbers says nothing of
    // the art, which may still draw something.
    if (!ask) box = format.artBox;
    if (!hasArea(box)) box = MeasureArt(format.filePath);
    if (!hasArea(box)) return false;
    if (ask) {
        AskRasterizeSettings(*box, format);
        format.artBox = box;
    }

    const RasterizeSettings& settings = format.rasterize;
    const ImageMode mode = ImageMode(settings.mode);
    const Point pixels = format.rasterizedSize;
    DescribeStoredImage(document, {pixels.v, pixels.h, mode, 8, ColorChannelCount(mode)});
    SetStoredResolution(document, double(settings.resolution) / kFixedOne, ResolutionUnit(settings.unit));
    MakeStoredPlanes(document);

    // Lab is rendered as RGB, and converted.
    const host::RasterKind kind = mode == kModeGrayscale ? host::RasterKind::gray
                                  : mode == kModeCMYK    ? host::RasterKind::cmyk
                                                         : host::RasterKind::rgb;
    host::RasterizeJob job;
    std::string reason;
    if (!job.Start({format.filePath, *box, pixels.h, pixels.v, kind, settings.antiAliased}, reason)) {
        FailOnStartError(job);
        RaiseFailure(kErrPostScriptFailed);
    }
    {
        const ProgressPart part(mode == kModeLab ? 0.8 : 1.0);
        ReadRaster(job, format.filePath, document,
                   ColorChannelCount(kind == host::RasterKind::gray ? kModeGrayscale : mode),
                   kind == host::RasterKind::cmyk);
    }
    job.Stop();
    if (mode == kModeLab) {
        const ProgressPart part(0.2);
        const auto plane = [&](int channel) { return document.GetDocumentPlane(channel); };
        ConvertRGBToLab({plane(0), plane(1), plane(2)}, {plane(0), plane(1), plane(2)});
    }
    return true;
}

}  // namespace kv
