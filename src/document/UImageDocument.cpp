// New images, and the settings of the document unit.
#include "document/UImageDocument.h"

#include <cmath>

#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/Upcalls.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "framework/events/Command.h"
#include "host/System.h"
#include "platform/shell/Modifiers.h"
#include "resources/document.h"

namespace kv {
namespace {

constexpr int kMaxResolution = 9999;                    // pixels per inch
// 4000 per centimetre times 2.54 is 10160 pixels per inch. This limit lies above kMaxResolution,
// so a metric entry must not be clamped to 9999.
constexpr int kMaxMetricResolution = 4000 * 254 / 100;  // the same, when it is typed per centimetre
constexpr int kPixelsUnit = 1;
// The order is that of the mode popup: its item 1 is the first entry here. An entry added or moved
// needs the same change in the popup, and SetValues falls back on item 3.
constexpr ImageMode kOfferedModes[] = {kModeBitmap, kModeGrayscale, kModeRGB, kModeCMYK, kModeLab};

enum NewImageFill { kFillWhite = 1, kFillBackground = 2 };

// The size is in pixels, and the units only choose how the dialog shows it. At 72 pixels per inch,
// 360 by 504 make 5 by 7 inches.
struct NewImageRecord {
    ImageMode mode = kModeRGB;
    Point size{360, 504};
    Point units{kPixelsUnit, kPixelsUnit};
    double resolution = 72;  // pixels per inch
    ResolutionUnit resolutionUnit = kPerInch;
    NewImageFill fill = kFillWhite;

    bool operator==(const NewImageRecord&) const = default;
};

// The resolution is not passed on, so RevertWithoutFile puts it into the page setup itself.
NewImage ImageOfRecord(const NewImageRecord& record) {
    return {.size = record.size,
            .mode = record.mode,
            .depth = record.mode == kModeBitmap ? 1 : 8,
            .channelCount = ColorChannelCount(record.mode),
            .useBackgroundColor = record.fill == kFillBackground};
}

void DescribeNewImage(TImageDocument& document, const NewImage& image) {
    document.DescribeImage({.mode = image.mode, .depth = image.depth, .channelCount = image.channelCount},
                           VRect::At({}, image.size));
}

// The clamp comes before the rounding, so a huge typed number cannot overflow the int. A value of
// 0.3 with a lowest of 1 gives 1.
int RoundInto(double value, int lowest, int highest) {
    return int(std::lround(std::clamp<double>(value, lowest, highest)));
}

// The record holds pixels and pixels per inch, and the fields show it in the chosen units.
// SetValues must come before the other calls, since ReadItems writes to the document that it is
// given.
class TNewImageDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        sides[kVertical] = &Item<TImageSizeUnit>(*this, "rowU"_cc);
        sides[kHorizontal] = &Item<TImageSizeUnit>(*this, "colU"_cc);
        resolution = &Item<TImageResUnit>(*this, "resU"_cc);
        mode = &Item<TPopup>(*this, "mode"_cc);
        fill = &Item<TRadioCluster>(*this, "fill"_cc);
    }

    void SetValues(const NewImageRecord& values, TImageDocument& newDocument) {
        document = &newDocument;
        record = values;
        const auto offered = std::ranges::find(kOfferedModes, record.mode);
        // A mode that the popup lacks, which the settings may hold, shows as item 3, RGB.
        mode->SetCurrentItem(offered == std::end(kOfferedModes) ? 3 : int(offered - kOfferedModes) + 1);
        resolution->SetUnit(record.resolutionUnit);
        resolution->SetFieldValue(record.resolution);
        for (const Axis axis : kBothAxes) {
            sides[axis]->SetUnit(record.units[axis]);
            ShowSide(axis);
        }
        SelectRadioByIndex(*fill, record.fill);
        ReadItems();
    }

    const NewImageRecord& GetValues() {
        ReadItems();
        return record;
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        for (const Axis axis : kBothAxes) {
            if (notice == kNoticeTextEdited && source == &sides[axis]->Field()) typed[axis] = true;
            if (notice == kNoticeUnitChanged && source == sides[axis]) {
                // A typed number is meant in the unit chosen after it; any other is converted.
                if (!std::exchange(typed[axis], false)) ShowSide(axis);
            }
        }
        // ReadItems must follow the conversion above. Were it first, a side of 360 pixels switched
        // to inches would be read as 360 inches. Converted first, at 72 per inch, it shows 5 and
        // reads back as 360 pixels.
        if (notice == kNoticeTextEdited || notice == kNoticeUnitChanged || notice == kNoticePopup)
            ReadItems();
        TKVDialog::RespondToNotice(notice, source, event);
    }

    // A side of more pixels than an image may have is refused at OK, where it was made the most there may be.
    // One that its field refuses by itself is reported here too, so that it is told the same most.
    TView* FindInvalidEntry() override {
        if (TView* const invalid = TKVDialog::FindInvalidEntry()) return invalid;
        // Without a resolution the pixels of a length are not known, so each field tells its own range.
        if (!resolution->Field().ParseText()) return nullptr;
        for (const Axis axis : kBothAxes)
            if (sides[axis]->Field().FindInvalidEntry()) return &sides[axis]->Field();
        return FindOversizedSide(
            sides, [&](Axis axis) { return sides[axis]->GetFieldValue() * PixelsPerBaseUnit(axis); });
    }

    void ReportInvalidEntry(TView& entry) override {
        if (!ReportOversizedSide(entry, sides,
                                 [&](Axis axis) { return kMaxImageSide / PixelsPerBaseUnit(axis); }))
            TKVDialog::ReportInvalidEntry(entry);
    }

private:
    // For a unit other than pixels the field's value counts inches, whatever unit it displays, so
    // pixels per inch is the factor.
    double PixelsPerBaseUnit(Axis axis) const {
        return sides[axis]->GetUnit() == kPixelsUnit ? 1 : record.resolution;
    }

    void ShowSide(Axis axis) { sides[axis]->SetFieldValue(record.size[axis] / PixelsPerBaseUnit(axis)); }

    // A field that does not parse leaves the record's last value in place. The resolution must be
    // read before the sides, since their conversion uses it: 5 inches give 360 pixels at 72 and
    // 720 at 144.
    void ReadItems() {
        record.mode = kOfferedModes[mode->GetCurrentItem() - 1];
        record.fill = NewImageFill(GetSelectedRadioIndex(*fill));
        record.resolutionUnit = ResolutionUnit(resolution->GetUnit());
        if (resolution->Field().ParseText()) {
            // Whole pixels per inch; per centimetre the number is kept as it is, since a whole one seldom
            // makes whole pixels per inch, and rounding those would change the pixels of every length.
            const double pixelsPerInch = resolution->GetFieldValue();
            // Say 30 per centimetre, which is 76.2 per inch: 10 centimetres make 300 pixels, but
            // would make 299 if it were rounded to 76.
            record.resolution = record.resolutionUnit == kPerInch
                                    ? RoundInto(pixelsPerInch, 1, kMaxResolution)
                                    : std::clamp<double>(pixelsPerInch, 1, kMaxMetricResolution);
        }
        for (const Axis axis : kBothAxes) {
            record.units[axis] = sides[axis]->GetUnit();
            if (sides[axis]->Field().ParseText())
                record.size[axis] =
                    RoundInto(sides[axis]->GetFieldValue() * PixelsPerBaseUnit(axis), 1, kMaxImageSide);
        }
        DescribeNewImage(*document, ImageOfRecord(record));
        Item<TSizeText>(*this, "size"_cc).SetSize(document->GetImageByteSize());
    }

    TImageDocument* document = nullptr;
    NewImageRecord record;
    bool typed[2] = {};  // by axis: since the unit was chosen
    TImageSizeUnit* sides[2] = {};
    TImageResUnit* resolution = nullptr;
    TPopup* mode = nullptr;
    TRadioCluster* fill = nullptr;
};

class CImageDocumentModule : public CModule {
public:
    CImageDocumentModule() : CModule("imgd"_cc, 6, 5) {
        RegisterViewClass<TNewImageDialog>("TNewImageDialog");
    }

    // The order of the declarations is the layout of the stored record, so a field added or moved
    // needs a new version and a test for it, as the fill has.
    void DeclareSettings(SettingsFields& fields) override {
        const ChannelRecord plain;
        NewImageRecord standard;
        if (host::GetNumberFormat().metric) {
            // At 72 pixels per inch this is about 12 by 16 centimetres.
            standard.size = {340, 454};
            standard.resolutionUnit = kPerCentimetre;
        }
        ColorSetting(fields, channel.color, plain.color);
        fields.Short(channel.opacity, 1, 100, plain.opacity);
        fields.Choice(channel.kind, {kColorMarksSelected, kColorMarksMasked}, plain.kind, kColorMarksMasked);
        for (const Axis axis : {kHorizontal, kVertical}) {
            fields.Whole(newImage.size[axis], 1, kMaxImageSide, standard.size[axis]);
            fields.Short(newImage.units[axis], INT16_MIN, INT16_MAX, standard.units[axis]);
        }
        fields.FixedReal(newImage.resolution, 1, kMaxMetricResolution, standard.resolution);
        fields.Choice(newImage.resolutionUnit, {kPerInch, kPerCentimetre}, standard.resolutionUnit, kPerInch);
        fields.Short(newImage.mode, INT16_MIN, INT16_MAX, standard.mode);
        // Before version 6 the record ended with the format.
        fields.Part(
            [&](TReadStream* stream) {
                // The version is tested before the read. An older record has no fill, and a short
                // read here would take the first bytes of the format name. A value other than
                // kFillBackground gives the standard fill.
                newImage.fill = stream && VersionFound() > 5 && stream->ReadShort() == kFillBackground
                                    ? kFillBackground
                                    : standard.fill;
            },
            [&](TWriteStream& stream) { stream.WriteShort(newImage.fill); });
        // The format is kept by name, not by index, so a change in the list of formats does not
        // alter the choice.
        fields.Part(
            [&](TReadStream* stream) { saveFormatName = stream ? stream->ReadCountedString() : ""; },
            [&](TWriteStream& stream) { stream.WriteCountedString(GetFormatName(DefaultSaveFormat())); });
    }

    ChannelRecord channel;
    NewImageRecord newImage;
    std::string saveFormatName;  // the formats may be listed after it is read
    CKVDialogPoser poser{"newL"_cc};
};

CImageDocumentModule& Module() {
    static CImageDocumentModule module;
    return module;
}

void ProposeClipboardImage(NewImageRecord& record, const ClipboardImageInfo& image) {
    record.size = image.size;
    // As the dialog reads them: whole pixels per inch, and per centimetre the number as it is.
    const double pixelsPerInch = FIX2X(image.resolution);
    // The record's own resolution unit decides the rounding, not the clipboard's, because it is
    // the one that the dialog shows. The size is in pixels and does not depend on it.
    record.resolution = record.resolutionUnit == kPerInch
                            ? RoundInto(pixelsPerInch, 1, kMaxResolution)
                            : std::clamp<double>(pixelsPerInch, 1, kMaxMetricResolution);
    const int unit = kPixelsUnit + (image.unit == kPerInch ? kRulerInches : kRulerCentimeters);
    record.units = {unit, unit};
    // Indexed colour becomes RGB, and multichannel and duotone become grayscale, since the dialog
    // offers none of them. HSL and HSB leave the mode that was chosen last.
    switch (image.mode) {
        case kModeIndexed: record.mode = kModeRGB; break;
        case kModeMultichannel:
        case kModeDuotone: record.mode = kModeGrayscale; break;
        case kModeHSL:
        case kModeHSB: break;
        default: record.mode = image.mode;
    }
}

NewImageRecord AskForNewImage(TImageDocument& document) {
    NewImageRecord proposed = Module().newImage;
    proposed.units = {kPixelsUnit + RulerUnits(), kPixelsUnit + RulerUnits()};
    const auto clipboard = CurrentModifiers().alt ? std::nullopt : GetClipboardImageInfo();
    if (clipboard) ProposeClipboardImage(proposed, *clipboard);

    const ScopedDialog<TNewImageDialog> dialog(kViewNewImage);
    dialog->SetValues(proposed, document);
    PoseDialogOrFail(*dialog, Module().poser);

    const NewImageRecord chosen = dialog->GetValues();
    // A clipboard proposal accepted as it stands is not remembered, or its size would come up
    // again once the clipboard has changed. With any edit the whole record is kept.
    if (!clipboard || chosen != proposed) Module().newImage = chosen;
    return chosen;
}

}  // namespace

CModule& UImageDocument() {
    return Module();
}

ChannelRecord& DefaultChannelRecord() {
    return Module().channel;
}

// An index below kNativeFormat is raised to it, so a lookup that fails with a lower number still
// names a format.
int DefaultSaveFormat() {
    return std::max(FindFormatByName(Module().saveFormatName), kNativeFormat);
}

void SetDefaultSaveFormat(int index) {
    Module().saveFormatName = GetFormatName(index);
}

// The question comes before the commit, so a dialog that ends in a failure leaves the last command
// uncommitted.
void TImageDocument::RevertWithoutFile() {
    const NewImageRecord record = AskForNewImage(*this);
    CommitLastCommand();
    pageSetup.resolution = X2FIX(record.resolution);
    pageSetup.resolutionUnit = record.resolutionUnit;
    InitNewImage(ImageOfRecord(record));
}

void TImageDocument::InitNewImage(const NewImage& image, ErrorCode invalidCode) {
    DescribeNewImage(*this, image);
    // Outside 1 to 9999 pixels per inch the image's resolution is ignored, and the page setup
    // keeps what it has.
    if (image.resolution >= kFixedOne && image.resolution <= kMaxResolution * kFixedOne)
        pageSetup.resolution = image.resolution;
    // Checked before MakeDescribedPlanes, so parameters that are refused fail before any plane is
    // made.
    if (!ValidateImageParameters()) RaiseFailure(invalidCode);

    MakeDescribedPlanes();
    for (int channel = 0; channel < channelCount; ++channel) {
        layer->planes[channel]->FillPagesWithValue(
            image.useBackgroundColor ? PaintColorLevel(false, CompositeChannelSet(mode), channel)
                                     : GetWhiteLevel(channel));
    }
}

}  // namespace kv
