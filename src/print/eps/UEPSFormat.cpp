// The EPS format's options: their dialog, and how files and the preferences keep them.
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "formats/FormatList.h"
#include "formats/ImageResources.h"
#include "framework/core/Streams.h"
#include "host/Rasterizer.h"
#include "platform/base/Resources.h"
#include "print/eps/EPSFormat.h"
#include "resources/print.h"

namespace kv {
namespace {

constexpr int kEPSOptionsResource = 1021;
constexpr int kLastDCSChoice = 3;

// Another platform's kind of preview becomes a TIFF of one bit.
void ReadPreviewChoice(TReadStream& stream, EPSOptions& options) {
    // Both values are read before the kind is judged. With the operands of && swapped, a kind
    // above tiff would leave the boolean in the stream and shift the reads that follow.
    const int kind = stream.ReadByte();
    options.previewKind = kind == int(EPSPreview::none) ? EPSPreview::none : EPSPreview::tiff;
    options.previewEightBit = stream.ReadBoolean() && kind <= int(EPSPreview::tiff);
}

void WritePreviewChoice(TWriteStream& stream, const EPSOptions& options) {
    stream.WriteByte(int(options.previewKind));
    stream.WriteBoolean(options.previewEightBit);
}

int ReadDCSChoice(TReadStream& stream) {
    // A stored 7 becomes 3, so the radio button shown for it, the choice plus one, is at most the
    // fourth.
    return std::min<int>(stream.ReadByte(), kLastDCSChoice);
}

// Settings from an older run, or another program, may hold anything.
RasterizeSettings CheckedRasterizeSettings(const RasterizeSettings& stored) {
    // The record stands or falls as a whole: a good mode with a resolution of 0 still comes back
    // as the defaults. The bounds are 16.16 fixed-point numbers, and 30000 times 65536 is
    // 1,966,080,000, which still fits a signed 32-bit integer.
    const bool valid = (stored.mode == kModeGrayscale || stored.mode == kModeRGB ||
                        stored.mode == kModeCMYK || stored.mode == kModeLab) &&
                       stored.resolution >= kFixedOne / 16 && stored.resolution <= 30000 * kFixedOne &&
                       (stored.unit == kPerInch || stored.unit == kPerCentimetre);
    return valid ? stored : RasterizeSettings{};
}

// Registers the format, declares its settings and holds a poser for each dialog. The export
// options themselves live in DefaultFormat(); of the settings, the module holds only those for
// rasterizing.
class CEPSFormatModule : public CModule {
public:
    CEPSFormatModule() : CModule("epsf"_cc, 6) { RegisterRasterizeDialog(); }

    void InitializeModule() override {
        host::FindPostScriptRasterizer();
        // The list gets the very object that DefaultFormat() returns and owns it from here on, so
        // this must run only once: a second call would give one object two owners.
        RegisterImageFormat(Owned<TEPSFormat>(&DefaultFormat()), GetIndexedString(kStrEPSFormat));
    }

    void DeclareSettings(SettingsFields& fields) override {
        EPSOptions& options = DefaultFormat().options;
        // Reading starts from fresh options because the flags and the DCS choice below pass their
        // present value as their own default. Without the reset, the options last used would serve
        // as the defaults.
        if (fields.IsReading()) options = {};
        const RasterizeSettings standard;
        fields.Byte(rasterize.mode, 0, UINT8_MAX, standard.mode);
        fields.Boolean(rasterize.antiAliased, standard.antiAliased);
        fields.Long(rasterize.resolution, INT32_MIN, INT32_MAX, standard.resolution);
        fields.Short(rasterize.unit, INT16_MIN, INT16_MAX, standard.unit);
        if (fields.Source()) rasterize = CheckedRasterizeSettings(rasterize);
        fields.Part(
            [&](TReadStream* stream) {
                // The stream may be null, and then the preview keeps the defaults set above.
                if (stream) ReadPreviewChoice(*stream, options);
            },
            [&](TWriteStream& stream) { WritePreviewChoice(stream, options); });
        for (bool* flag : StoredFlags()) fields.Boolean(*flag, *flag);
        fields.Byte(options.dcsChoice, 0, kLastDCSChoice, options.dcsChoice);
    }

    // It holds the options last used, and belongs to the format list.
    static TEPSFormat& DefaultFormat() {
        // Released from its owner at creation, so this static never frees what the format list
        // owns.
        static TEPSFormat& format = *New<TEPSFormat>().release();
        return format;
    }

    // Bitmap, grayscale and CMYK have dialogs of their own, and the other modes share the colour
    // one. The poser is returned by reference and stays the module's.
    std::pair<int, CKVDialogPoser&> DialogForMode(ImageMode mode) {
        if (mode == kModeBitmap) return {kViewBitmapOptions, bitmapPoser};
        if (mode == kModeGrayscale) return {kViewGrayOptions, grayPoser};
        if (mode == kModeCMYK) return {kViewCMYKOptions, cmykPoser};
        return {kViewColorOptions, colorPoser};
    }

    RasterizeSettings rasterize;
    CKVDialogPoser rasterizePoser{"rasL"_cc};

private:
    // DeclareSettings goes through the flags in this order, so a change here changes the layout of
    // the preferences. The image resource has its own order, halftone before transfer, and leaves
    // out binaryEncoding.
    static std::array<bool*, 4> StoredFlags() {
        EPSOptions& options = DefaultFormat().options;
        return {&options.binaryEncoding, &options.includeTransfer, &options.includeHalftone,
                &options.transparentWhites};
    }

    CKVDialogPoser bitmapPoser{"eps1"_cc};
    CKVDialogPoser grayPoser{"eps2"_cc};
    CKVDialogPoser colorPoser{"eps3"_cc};
    CKVDialogPoser cmykPoser{"eps4"_cc};
};

CEPSFormatModule& Module() {
    static CEPSFormatModule module;
    return module;
}

// The items that a mode's dialog lacks are passed over.
class EPSDialogItems {
public:
    explicit EPSDialogItems(TKVDialog& dialog) : dialog(dialog) {}

    void Show(const EPSOptions& options) {
        // Eight bits count only where the dialog has that button; elsewhere a TIFF preview shows
        // as one bit even if the flag is set.
        const bool eightBit =
            options.previewEightBit && GetRadioByIndex(dialog.GetItem(kPreviewKey), kEightBitButton);
        Choose(kPreviewKey, options.previewKind == EPSPreview::none ? kNoneButton
                            : eightBit                              ? kEightBitButton
                                                                    : kOneBitButton);
        Choose(kEncodingKey, options.binaryEncoding ? 2 : 1);
        Choose(kDCSKey, options.dcsChoice + 1);
        for (const auto& [key, flag] : kFlags)
            if (TCheckBox* const box = FindItem<TCheckBox>(dialog, key)) box->SetChecked(options.*flag);
    }

    void Read(EPSOptions& options) {
        TView& previews = dialog.GetItem(kPreviewKey);
        options.previewKind =
            GetSelectedRadioIndex(previews) == kNoneButton ? EPSPreview::none : EPSPreview::tiff;
        // A dialog without an eight-bit button can't express the flag, so the old value stays.
        // Where the button exists, choosing no preview sets the flag too, since only the one-bit
        // button clears it.
        if (GetRadioByIndex(previews, kEightBitButton))
            options.previewEightBit = GetSelectedRadioIndex(previews) != kOneBitButton;
        options.binaryEncoding = GetSelectedRadioIndex(dialog.GetItem(kEncodingKey)) == 2;
        if (TView* const dcs = FindItem(dialog, kDCSKey)) options.dcsChoice = GetSelectedRadioIndex(*dcs) - 1;
        for (const auto& [key, flag] : kFlags)
            if (const TCheckBox* const box = FindItem<TCheckBox>(dialog, key))
                options.*flag = box->IsChecked();
    }

private:
    enum PreviewButton { kNoneButton = 1, kOneBitButton, kEightBitButton };
    static constexpr FourCC kEncodingKey = "code"_cc;
    static constexpr FourCC kDCSKey = "dcs "_cc;
    static constexpr std::pair<FourCC, bool EPSOptions::*> kFlags[] = {
        {"half"_cc, &EPSOptions::includeHalftone},
        {"tran"_cc, &EPSOptions::includeTransfer},
        {"whit"_cc, &EPSOptions::transparentWhites}};

    // The first button stands in for a grayed one.
    void Choose(FourCC key, int button) {
        if (TView* const radios = FindItem(dialog, key))
            SelectRadioByIndex(*radios, GetRadioByIndex(*radios, button)->IsEnabled() ? button : 1);
    }

    TKVDialog& dialog;
};

}  // namespace

CModule& UEPSFormat() {
    return Module();
}

RasterizeSettings& RememberedRasterizeSettings() {
    return Module().rasterize;
}

CKVDialogPoser& RasterizePoser() {
    return Module().rasterizePoser;
}

bool TEPSFormat::CanWrite(const TImageDocument& document) const {
    return document.Depth() <= 8 && document.GetColorChannelCount() > 0;
}

int TEPSFormat::ChannelsToWrite(const TImageDocument& document) const {
    return document.GetColorChannelCount();
}

bool TEPSFormat::KeepsMode(const TImageDocument& document) const {
    return document.Mode() != kModeIndexed;
}

void TEPSFormat::AskWriteOptions(TImageDocument& document) {
    const auto [viewId, poser] = Module().DialogForMode(document.Mode());
    const ScopedDialog<> dialog(viewId);
    EPSDialogItems items(*dialog);
    items.Show(options);
    PoseDialogOrFail(*dialog, poser);
    // The answers go to this format for the write at hand, and to the default one, whose options
    // DeclareSettings stores. Both reads follow the posing, so if that throws, neither set
    // changes.
    items.Read(options);
    items.Read(Module().DefaultFormat().options);
}

void TEPSFormat::WriteEPSOptionsResource() {
    // ReadEPSOptionsResource reads these values by position alone, so the two must change
    // together. The DCS byte is written for every mode but comes last, so that readers of other
    // modes can leave it unread.
    AddImageResource(resources, kEPSOptionsResource, WriteToBlock([&](TWriteStream& stream) {
                         WritePreviewChoice(stream, options);
                         stream.WriteBoolean(options.includeHalftone);
                         stream.WriteBoolean(options.includeTransfer);
                         stream.WriteBoolean(options.transparentWhites);
                         stream.WriteByte(options.dcsChoice);
                     }));
}

// Only the options that the mode has are taken.
void TEPSFormat::ReadEPSOptionsResource(ImageMode mode) {
    const std::optional<ImageResourceBlock> block = TakeImageResource(resources, kEPSOptionsResource);
    if (!block) return;
    const Owned<TReadStream> stream = MakeHandleReadStream(block->data);
    EPSOptions stored;
    ReadPreviewChoice(*stream, stored);
    stored.includeHalftone = stream->ReadBoolean();
    stored.includeTransfer = stream->ReadBoolean();
    stored.transparentWhites = stream->ReadBoolean();

    options.previewKind = stored.previewKind;
    // What a mode skips keeps its present value, not a default: a bitmap leaves the eight-bit flag
    // and the halftone and transfer choices as they were.
    if (mode == kModeBitmap) {
        options.transparentWhites = stored.transparentWhites;
    } else {
        options.previewEightBit = stored.previewEightBit;
        options.includeHalftone = stored.includeHalftone;
        options.includeTransfer = stored.includeTransfer;
    }
    if (mode == kModeCMYK) options.dcsChoice = ReadDCSChoice(*stream);
}

}  // namespace kv
