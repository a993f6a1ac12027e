#include <cmath>
#include <ctime>

#include "document/ImageDocument.h"
#include "formats/ImageResources.h"
#include "formats/tiff/TIFFFormat.h"
#include "framework/core/File.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "host/Files.h"
#include "platform/base/Alerts.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Utilities.h"
#include "print/Upcalls.h"
#include "print/eps/EPSFormat.h"
#include "print/postscript/Image.h"
#include "print/postscript/Writer.h"
#include "resources/document.h"
#include "resources/platform.h"
#include "resources/print.h"

namespace kv {
namespace {

constexpr char kPlateExtension[] = ".eps";
constexpr int kBinaryHeaderSize = 30;

struct DataLayout {
    EPSDataMode mode = kEPSGray;
    int channels = 1;
    int padChannels = 0;  // the gray that follows each row of colours
};

DataLayout DataLayoutOf(ImageMode mode) {
    switch (mode) {
        case kModeIndexed:
        case kModeRGB: return {kEPSRGB, 3, 1};
        case kModeCMYK: return {kEPSCMYK, 4, 1};
        case kModeLab: return {kEPSLab, 3, 0};
        default: return {};
    }
}

// A line end in a comment would let the rest of it run as a program.
std::string CommentText(std::string text) {
    std::ranges::replace_if(
        text, [](uint8_t c) { return c < ' ' || c == 127; }, ' ');
    return text;
}

void WriteCreationDate() {
    const std::time_t now = std::time(nullptr);
    WritePostScriptLine("%%CreationDate: ", DateText(now), " ", TimeText(now));
}

void WriteDuotoneColors(const DuotoneRecord& duotone) {
    constexpr std::string_view kProcessNames[] = {" Cyan", " Magenta", " Yellow", " Black"};
    std::string processInks;
    std::vector<const DuotoneInk*> customInks;
    for (int ink = 0; ink < duotone.inkCount; ++ink) {
        if (const int process = FindProcessInk(duotone, ink))
            processInks += kProcessNames[process - 1];
        else
            customInks.push_back(&duotone.inks[ink]);
    }

    if (!processInks.empty()) WritePostScriptLine("%%DocumentProcessColors:", processInks);
    for (const DuotoneInk* ink : customInks)
        WritePostScriptLine(ink == customInks[0] ? "%%DocumentCustomColors: " : "%%+ ",
                            PostScriptLiteral{ink->name});
    for (const DuotoneInk* ink : customInks) {
        WritePostScript("%%CMYKCustomColor: ");
        for (const int percent : GetColorValueCMYKPercent(ink->color).inks) {
            WritePostScriptDecimal(percent, 2, false);
            WritePostScript(" ");
        }
        WritePostScriptLine(PostScriptLiteral{ink->name});
    }
}

// The main file of a set of separations names its plates; the plates describe no colours.
void WriteEPSHeader(const TImageDocument& document, const std::string& path, bool mainFile = true,
                    const std::array<std::string, 4>* plates = nullptr) {
    const EPSBoundingBox box = ComputeEPSBoundingBox(document);
    WritePostScriptLine("%!PS-Adobe-3.0 EPSF-3.0");
    if (const ResourceNode* creator = FindResource("Q4IM", kEPSCreatorResource))
        WritePostScriptLine("%%Creator: ", creator->Name());
    if (!path.empty()) WritePostScriptLine("%%Title: ", CommentText(StripPathDirectory(path)));
    WriteCreationDate();
    // Programs that place the file may clip it to this box, so it is rounded outwards, from the exact box
    // below as that is written.
    const auto enclosing = [](double points) {
        return std::llround(std::ceil(std::round(points * 1e4) / 1e4));
    };
    WritePostScriptLine("%%BoundingBox: 0 0 ", enclosing(box.width), " ", enclosing(box.height));
    WritePostScriptLine("%%HiResBoundingBox: 0 0 ", box.width, " ", box.height);
    WritePostScriptLine("%%SuppressDotGainCompensation");

    if (!mainFile) {
        // A plate is one gray channel.
    } else if (document.Mode() == kModeBitmap || document.Mode() == kModeGrayscale) {
        WritePostScriptLine("%%DocumentProcessColors: Black");
    } else if (document.Mode() == kModeCMYK) {
        WritePostScriptLine("%%DocumentProcessColors: Cyan Magenta Yellow Black");
    } else if (document.Mode() == kModeDuotone) {
        WriteDuotoneColors(document.duotone);
    }
    if (plates) {
        constexpr std::string_view kKeywords[] = {
            "%%CyanPlate: ", "%%MagentaPlate: ", "%%YellowPlate: ", "%%BlackPlate: "};
        for (int plate = 0; plate < 4; ++plate) WritePostScriptLine(kKeywords[plate], (*plates)[plate]);
    }
    WritePostScriptLines("%%EndComments\n%%BeginProlog\n%%EndProlog\n%%BeginSetup\n%%EndSetup");
}

void WriteImageDataComment(const TImageDocument& document, bool binary, bool plate = false) {
    const auto [rows, columns] = document.GetImageBounds().Size();
    const DataLayout layout = plate ? DataLayout() : DataLayoutOf(document.Mode());
    WritePostScriptLine("%ImageData: ", columns, " ", rows, " ", document.Depth(), " ", int(layout.mode), " ",
                        layout.padChannels, " ", BytesForPixels(columns, document.Depth()), " ",
                        int(binary ? kEPSBinary : kEPSHexadecimal), " \"beginimage\"");
}

void WriteDataBlock(const Bytes& resources) {
    WritePostScriptLine("%BeginKelvandor: ", resources.size());
    WritePostScriptHex(resources, true);
    WritePostScriptLine("%EndKelvandor");
}

// The composite of a set of separations fills the same box as the image, at 72 pixels an inch at most, and is
// clipped as its plates are.
void WriteDCSComposite(const TImageDocument& document, bool inColor, bool binary) {
    const ProgressPart part(0.5);
    const EPSBoundingBox box = ComputeEPSBoundingBox(document);
    const Owned<TImageDocument> composite = MakeEPSPreview(document, box.Rounded(), inColor, true);
    const VRect bounds = composite->GetImageBounds();
    composite->pageSetup.resolution = RoundToFixed(bounds.Width() * 72 / box.width);
    WritePostScriptImage(*composite, composite->GetCompositeChannelCode(), bounds,
                         {.binaryData = binary,
                          .transferFunctions = false,
                          .halftoneScreens = false,
                          .clippingPath = true,
                          .clippingPathOf = &document});
}

// Each plate is a file of its own, of one channel as it is stored: no ink is white.
void WritePlate(const TEPSFormat& format, const TImageDocument& document, int plate, TWriteStream& stream) {
    const PostScriptOutput output(stream);
    const EPSOptions& options = format.options;
    WriteEPSHeader(document, format.filePath, false);
    WriteImageDataComment(document, options.binaryEncoding, true);
    WritePostScriptImage(document, plate, document.GetImageBounds(),
                         {.binaryData = options.binaryEncoding,
                          .transferFunctions = options.includeTransfer,
                          .halftoneScreens = options.includeHalftone,
                          .clippingPath = true});
}

void WriteEPSBody(const TEPSFormat& format, const TImageDocument& document, TWriteStream& stream) {
    const PostScriptOutput output(stream);
    const EPSOptions& options = format.options;
    if (const int choice = document.Mode() == kModeCMYK ? options.dcsChoice : 0) {
        const std::array<std::string, 4> plates = PlateFileNames(host::ResolveLinks(format.filePath));
        WriteEPSHeader(document, format.filePath, true, &plates);
        WriteDataBlock(EncodeImageResources(format.resources));
        if (choice >= 2) WriteDCSComposite(document, choice == 3, options.binaryEncoding);
        return;
    }
    WriteEPSHeader(document, format.filePath);
    WriteImageDataComment(document, options.binaryEncoding);
    WriteDataBlock(EncodeImageResources(format.resources));
    WritePostScriptImage(document, document.GetCompositeChannelCode(), document.GetImageBounds(),
                         {.binaryData = options.binaryEncoding,
                          .transferFunctions = options.includeTransfer,
                          .halftoneScreens = options.includeHalftone,
                          .imageMask = options.transparentWhites && document.Mode() == kModeBitmap,
                          .clippingPath = true});
}

void WriteWithPreview(const TEPSFormat& format, const TImageDocument& document, const TImageDocument& preview,
                      TWriteStream& stream) {
    stream.SetByteOrder(ByteOrder::littleEndian);
    stream.WriteBlock(kEPSBinaryMagic);
    stream.WriteZeros(kBinaryHeaderSize - 6);
    stream.WriteShort(0xFFFF);  // no checksum
    WriteTIFFCore({}, stream, preview);
    const int64_t start = stream.GetPosition();
    WriteEPSBody(format, document, stream);
    if (stream.GetLength() > UINT32_MAX) RaiseFailure(kErrImageTooLarge);

    stream.SetByteOrder(ByteOrder::littleEndian);
    stream.SetPosition(kEPSPostScriptField);
    stream.WriteLong(start);
    stream.WriteLong(stream.GetLength() - start);
    stream.SetPosition(kEPSTIFFField);
    stream.WriteLong(kBinaryHeaderSize);
    stream.WriteLong(start - kBinaryHeaderSize);
}

}  // namespace

// The whole name of the main file goes into its plates', so that no two sets share a plate and no plate
// takes the main file's place. What the file system holds is what the comments say.
std::string GetPlateFileName(const std::string& mainPath, int plate) {
    const std::string letters = GetIndexedString(kStrPlateLetters);
    const std::string letter =
        size_t(plate) < letters.size() ? letters.substr(size_t(plate), 1) : std::to_string(plate + 1);
    const std::string name = StripPathDirectory(mainPath);
    const size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return CommentText(base + "_" + letter + kPlateExtension);
}

std::array<std::string, 4> PlateFileNames(const std::string& mainPath) {
    std::array<std::string, 4> names;
    for (int plate = 0; plate < 4; ++plate) names[plate] = GetPlateFileName(mainPath, plate);
    return names;
}

Point EPSBoundingBox::Rounded() const {
    const auto side = [](double points) {
        return int(std::clamp<double>(std::round(points), 1, kMaxImageSide));
    };
    return {side(height), side(width)};
}

EPSBoundingBox ComputeEPSBoundingBox(const TImageDocument& document) {
    const double resolution = FIX2X(document.pageSetup.resolution);
    const VRect bounds = document.GetImageBounds();
    return {bounds.Height() * 72 / resolution, bounds.Width() * 72 / resolution};
}

namespace {

constexpr int64_t kMostText = 204800;

// In lines of 32 bytes that end in CR LF; the lines of the data block start with a "%" too.
int64_t AsHex(int64_t bytes, bool asComments = false) {
    return 2 * bytes + CeilingDivide(bytes, int64_t{32}) * (asComments ? 3 : 2);
}

// The image's pixels as the PostScript carries them.
int64_t ImageDataBytes(const TImageDocument& document, bool binary) {
    const DataLayout layout = DataLayoutOf(document.Mode());
    const int64_t data =
        document.GetImageBounds().Area() * (layout.channels + layout.padChannels) * document.Depth() / 8;
    return binary ? data : AsHex(data);
}

// What a save writes of the pixels: a set of separations has the channels in its plates, without the gray
// that follows each row of colours, and in its main file at most a composite of 72 pixels an inch.
int64_t SavedDataBytes(const TImageDocument& document, const EPSOptions& options) {
    const int choice = document.Mode() == kModeCMYK ? options.dcsChoice : 0;
    if (choice == 0) return ImageDataBytes(document, options.binaryEncoding);
    const Rect box = Rect::At({}, ComputeEPSBoundingBox(document).Rounded());
    const int64_t composite = choice == 1 ? 0 : Overlap(document.GetImageBounds(), box).Area();
    const int64_t data = 4 * document.GetImageBounds().Area() + (choice == 3 ? 5 : 1) * composite;
    return options.binaryEncoding ? data : AsHex(data);
}

// A byte a pixel of colour or gray, or a bit of black and white; an 8-bit preview that carries the clipping
// path has it as a second byte, and then always has the size of the bounding box.
int64_t PreviewBytes(const TImageDocument& document, bool eightBit) {
    const Rect box = Rect::At({}, ComputeEPSBoundingBox(document).Rounded());
    if (!eightBit || document.Mode() == kModeBitmap)
        return Overlap(document.GetImageBounds(), box).Area() / 8;
    if (HasClippingPath(document)) return 2 * box.Area();
    return Overlap(document.GetImageBounds(), box).Area();
}

}  // namespace

void TEPSFormat::MeasureWrite(TImageDocument& document) {
    WriteEPSOptionsResource();
    int64_t total =
        SavedDataBytes(document, options) + AsHex(std::ssize(EncodeImageResources(resources)), true);
    if (options.previewKind == EPSPreview::tiff) total += PreviewBytes(document, options.previewEightBit);
    // The clipping path goes into each file of a set, and into its composite, as PostScript of its own.
    const int choice = document.Mode() == kModeCMYK ? options.dcsChoice : 0;
    const int clippedImages = choice == 0 ? 1 : 4 + (choice >= 2 ? 1 : 0);
    writeSize = {total + 1, total + kMostText + clippedImages * MostClippingPathTextBytes(document)};
}

// The offsets of a binary header have 32 bits; beyond them the file is all PostScript.
bool TEPSFormat::HasRoomForPreview(const TImageDocument& document) const {
    return ImageDataBytes(document, options.binaryEncoding) +
               PreviewBytes(document, options.previewEightBit) + kMostText <
           int64_t{UINT32_MAX};
}

// All five files are whole before any of them has its name: the plates wait beside their old selves until the
// main file has replaced its own, and are given up with it. They are on the disk and closed by then, so that
// they follow the main file at once and nothing but their renames is left to fail: a set stopped or failing
// in between would pair the new main file with old plates. They take their temporary names only once all
// four are written, since a process killed before leaves unnamed ones nowhere. A main file saved through a
// link is written where the link points, so its plates go there too, named after it.
void TEPSFormat::WritePlates(const TImageDocument& document) {
    const std::string mainPath = host::ResolveLinks(filePath);
    const std::string folder = FolderOfPath(mainPath);
    const std::array<std::string, 4> names = PlateFileNames(mainPath);
    for (const std::string& name : names) {
        if (!host::GetFileStatus(folder + "/" + name)) continue;
        SetAlertParams(name);
        if (RunAlert(kAlertReplacePlate) != kAlertOK) RaiseSilentFailure();
        break;
    }
    WithFailureMessage(kStrWritePlates, [&] {
        for (int plate = 0; plate < 4; ++plate) {
            const ProgressPart part(plate, 4);
            Owned<TFile> file = NewFileObject(folder + "/" + names[plate], "EPSF"_cc);
            FailOnError(file->BeginReplacement());
            {
                const Owned<TWriteStream> stream = MakeFileWriteStream(*file);
                WritePlate(*this, document, plate, *stream);
                stream->Flush();
            }
            pendingPlates.push_back(std::move(file));
        }
        for (const Owned<TFile>& plate : pendingPlates) FailOnError(plate->SettleReplacement());
    });
}

void TEPSFormat::FinishWrite(TImageDocument&) {
    const std::vector<Owned<TFile>> plates = std::move(pendingPlates);
    WithFailureMessage(kStrWritePlates, [&] {
        for (const Owned<TFile>& plate : plates) FailOnError(plate->CommitReplacement());
    });
}

void TEPSFormat::WriteImage(TImageDocument& document, TWriteStream& stream) {
    PollAbort();
    pendingPlates.clear();
    WriteEPSOptionsResource();
    const bool separations = document.Mode() == kModeCMYK && options.dcsChoice != 0;
    Owned<TImageDocument> preview;
    if (options.previewKind == EPSPreview::tiff && HasRoomForPreview(document)) {
        const ProgressPart part(0.33);
        preview = MakeEPSPreview(document, ComputeEPSBoundingBox(document).Rounded(), options.previewEightBit,
                                 false);
    }
    {
        const ProgressPart part(separations ? 0.2 : 1.0);
        preview ? WriteWithPreview(*this, document, *preview, stream) : WriteEPSBody(*this, document, stream);
    }
    if (separations) {
        const ProgressPart part(0.8);
        WritePlates(document);
    }
    readState = ReadState::ownFile;
}

}  // namespace kv
