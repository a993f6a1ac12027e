// TIFF as an entry of the format list, and the options that are kept between runs.
#include <limits>

#include "dialogs/Dialogs.h"
#include "dialogs/Upcalls.h"
#include "document/ImageDocument.h"
#include "engine/suites/FileSuite.h"
#include "formats/ImageResources.h"
#include "formats/tiff/TIFFFormat.h"
#include "framework/core/Module.h"
#include "resources/formats.h"

namespace kv {
namespace {

enum ByteOrderButton { kLittleEndianButton = 1, kBigEndianButton = 2 };

// Holds what outlasts a single image: the choices last made in the dialog and the switch for
// calibrated tags. Each format object has options of its own beside these.
class CTIFFModule : public CModule {
public:
    CTIFFModule() : CModule("tiff"_cc) {}

    void DeclareSettings(SettingsFields& fields) override {
        const TIFFWriteOptions standard;
        // The byte order passes through a flag, as the fields take booleans. It is turned back
        // after the call, so that a value put into the flag reaches lastOptions.
        bool bigEndian = lastOptions.byteOrder == ByteOrder::bigEndian;
        fields.Boolean(bigEndian, standard.byteOrder == ByteOrder::bigEndian);
        lastOptions.byteOrder = bigEndian ? ByteOrder::bigEndian : ByteOrder::littleEndian;
        fields.Boolean(lastOptions.lzw, standard.lzw);
        fields.Boolean(writeCalibratedTags);
    }

    TIFFWriteOptions lastOptions;
    bool writeCalibratedTags = false;
    CKVDialogPoser poser{"tifL"_cc};
};

// The module is made at the first call and stays for the rest of the run, so references to its
// members may be kept.
CTIFFModule& Module() {
    static CTIFFModule module;
    return module;
}

class TTIFFFormat : public TImageFormat {
public:
    TTIFFFormat() { fileType = "TIFF"_cc; }

    std::vector<std::string> Extensions() const override { return {"TIF", "TIFF"}; }
    // PhotometricOf has no case for multichannel and would pass it off as gray, so it has to be
    // turned down here.
    bool CanWrite(const TImageDocument& document) const override {
        return document.Mode() != kModeMultichannel;
    }
    // A plain save would throw the other pages away.
    bool SecondWriteTest(const TImageDocument&) const override { return morePages; }

    Owned<TImageFormat> NewSameFormat() const override { return NewTIFFFormat(); }
    // Resources and morePages are not copied, so the copy does not object to a plain save. The
    // cast needs a copy made by NewSameFormat.
    void CopySettings(TImageFormat& copy) const override {
        static_cast<TTIFFFormat&>(copy).options = options;
    }

    // The dialog proposes what was last chosen in it, however this image's file was written.
    void AskWriteOptions(TImageDocument&) override {
        TIFFWriteOptions& last = Module().lastOptions;
        const ScopedDialog<> dialog(kViewTIFFOptions);
        auto& order = dialog.Item<TRadioCluster>("ordr"_cc);
        auto& lzw = dialog.Item<TCheckBox>("lzw "_cc);
        SelectRadioByIndex(order,
                           last.byteOrder == ByteOrder::bigEndian ? kBigEndianButton : kLittleEndianButton);
        lzw.SetChecked(last.lzw);

        // Nothing is stored before this call, so when it fails both the options and the last
        // choices stay as they were.
        PoseDialogOrFail(*dialog, Module().poser);

        const bool bigEndian = GetSelectedRadioIndex(order) == kBigEndianButton;
        // The first extra sample is not asked for and keeps the meaning read from the file.
        options.byteOrder = last.byteOrder = bigEndian ? ByteOrder::bigEndian : ByteOrder::littleEndian;
        options.lzw = last.lzw = lzw.IsChecked();
    }

    void ReadImage(TImageDocument& document, TReadStream& stream) override {
        // The members change after the whole file has been read, so a failure on the way leaves
        // the earlier ones in place.
        TIFFContents contents = ReadTIFFCore(document, stream);
        options = contents.options;
        resources = std::move(contents.resources);
        morePages = contents.morePages;
    }

    void MeasureWrite(TImageDocument& document) override {
        constexpr int64_t kDirectoryRoom = 256 * 1024;
        const Point size = document.GetImageBounds().Size();
        const int64_t pixels =
            int64_t{size.v} * BytesForPixels(size.h, document.Depth() * document.ChannelCount());
        const int64_t blocks = std::ssize(EncodeImageResources(resources));
        // Plain pixels have a known size, while packed ones may shrink by an unknown amount and so
        // add nothing to the least size. The limit takes the worst case of the packer and room for
        // the directory.
        writeSize = {blocks + (options.lzw ? 0 : pixels),
                     blocks + kDirectoryRoom + (options.lzw ? LZWEncodedLimit(pixels) : pixels)};
        // Offsets in the file have 32 bits. An RGB image of 40000 by 40000 pixels takes 4.8
        // billion bytes and is refused when plain; with LZW it may still fit, so it passes here.
        if (writeSize.least > std::numeric_limits<uint32_t>::max()) RaiseFailure(kErrTooLargeForTIFF);
    }

    void WriteImage(TImageDocument& document, TWriteStream& stream) override {
        // It has fields of its own, which other programs may change.
        TakeImageResource(resources, kResolutionResource);
        WriteTIFFCore(options, stream, document, resources);
    }

private:
    TIFFWriteOptions options;
    bool morePages = false;
};

}  // namespace

CModule& UTIFFFormat() {
    return Module();
}

bool& EmbedProfileTags() {
    return Module().writeCalibratedTags;
}

Owned<TImageFormat> NewTIFFFormat() {
    return New<TTIFFFormat>();
}

}  // namespace kv
