// Encapsulated PostScript. The program's own files reopen without loss: a comment describes the pixel data,
// and further comments hold the image resources. Of other files only the preview can be opened.
#pragma once

#include <array>
#include <optional>

#include "document/ImageFormat.h"
#include "document/PageSetup.h"
#include "framework/core/File.h"
#include "platform/base/Geometry.h"
#include "platform/base/ImageMode.h"
#include "resources/errors.h"

namespace kv {

enum class EPSPreview { none, tiff };

struct EPSOptions {
    EPSPreview previewKind = EPSPreview::tiff;
    bool previewEightBit = false;
    bool binaryEncoding = false;
    bool includeTransfer = false;
    bool includeHalftone = false;
    bool transparentWhites = false;  // of a bitmap
    int dcsChoice = 0;               // of a CMYK image: 0 is one file, 1 to 3 are the kinds of five

    bool operator==(const EPSOptions&) const = default;
};

// How PostScript from other programs is turned into pixels: what the Rasterize dialog asked last, and what
// a document that was opened so keeps for Revert.
struct RasterizeSettings {
    int mode = kModeCMYK;  // grayscale, RGB, CMYK or Lab
    bool antiAliased = true;
    Fixed resolution = 72 * kFixedOne;
    int unit = kPerInch;
};

RasterizeSettings& RememberedRasterizeSettings();
class CKVDialogPoser;
CKVDialogPoser& RasterizePoser();
void RegisterRasterizeDialog();

// Left, bottom, right and top, in points.
using ArtBox = std::array<double, 4>;

// A file with a TIFF preview starts with these bytes, then with where its sections lie, little-endian.
constexpr std::array<uint8_t, 4> kEPSBinaryMagic{0xC5, 0xD0, 0xD3, 0xC6};
constexpr int kEPSPostScriptField = 4;
constexpr int kEPSTIFFField = 20;

// The Q4IM resource whose name the program writes on the %%Creator line of its files.
constexpr int kEPSCreatorResource = 128;

// The modes of the %ImageData comment.
enum EPSDataMode { kEPSGray = 1, kEPSLab, kEPSRGB, kEPSCMYK };
enum EPSEncoding { kEPSBinary = 1, kEPSHexadecimal };

// In points.
struct EPSBoundingBox {
    double height = 0;
    double width = 0;

    // The size in pixels at 72 an inch.
    Point Rounded() const;
};

EPSBoundingBox ComputeEPSBoundingBox(const TImageDocument& document);

class TEPSFormat : public TImageFormat {
public:
    TEPSFormat() { fileType = "EPSF"_cc; }

    bool AcceptsFileType(FourCC type, FourCC) const override { return type == fileType || type == "EPSP"_cc; }
    std::vector<std::string> Extensions() const override { return {"eps", "vx"}; }

    bool CanWrite(const TImageDocument& document) const override;
    // A preview never replaces the file that it came from.
    bool SecondWriteTest(const TImageDocument&) const override { return readState != ReadState::ownFile; }
    void AskWriteOptions(TImageDocument& document) override;

    Owned<TImageFormat> NewSameFormat() const override { return New<TEPSFormat>(); }
    void CopySettings(TImageFormat& copy) const override { static_cast<TEPSFormat&>(copy).options = options; }

    void ReadImage(TImageDocument& document, TReadStream& stream) override;

    int ChannelsToWrite(const TImageDocument& document) const override;
    // An indexed color image is written, and read back, as RGB.
    bool KeepsMode(const TImageDocument& document) const override;
    void MeasureWrite(TImageDocument& document) override;
    void WriteImage(TImageDocument& document, TWriteStream& stream) override;
    // Gives the plates of a set of separations their names.
    void FinishWrite(TImageDocument& document) override;
    // Plates that a failed save left waiting go at once, and their temporary names with them.
    void Destroy() override {
        pendingPlates.clear();
        TImageFormat::Destroy();
    }

    EPSOptions options;
    RasterizeSettings rasterize;   // of the document that was rasterized
    Point rasterizedSize;          // rows and columns
    std::optional<ArtBox> artBox;  // that was rasterized

private:
    // Reading the file again goes the way that worked, and asks nothing.
    enum class ReadState { notYet, ownFile, rasterized, tiffPreview };

    void WriteEPSOptionsResource();
    bool HasRoomForPreview(const TImageDocument& document) const;
    void WritePlates(const TImageDocument& document);
    void ReadEPSOptionsResource(ImageMode mode);

    ReadState readState = ReadState::notYet;
    std::vector<Owned<TFile>> pendingPlates;  // written, and waiting for the main file
};

// The file of a plate (cyan, magenta, yellow, black) beside the main file of a set of separations.
std::string GetPlateFileName(const std::string& mainPath, int plate);
std::array<std::string, 4> PlateFileNames(const std::string& mainPath);

// False when there is no rasterizer, or the art has no size. Asks for the size, resolution and mode first.
bool RasterizeEPS(TEPSFormat& format, TImageDocument& document, bool ask, std::optional<ArtBox> box);

// The document at most `size` (rows and columns at 72 pixels an inch): for the preview of a file, 8-bit
// (`kind`) or 1-bit; for the composite of a set of separations, CMYK (`kind`) or gray.
Owned<TImageDocument> MakeEPSPreview(const TImageDocument& document, Point size, bool kind, bool composite);

}  // namespace kv
