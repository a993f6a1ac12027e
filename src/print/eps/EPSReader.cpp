#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "document/ImageDocument.h"
#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/suites/MemorySuite.h"
#include "formats/ImageResources.h"
#include "formats/StoredImage.h"
#include "formats/tiff/TIFFFormat.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "host/Files.h"
#include "host/Rasterizer.h"
#include "platform/base/Alerts.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "print/eps/DSCReader.h"
#include "print/eps/EPSFormat.h"
#include "resources/print.h"

namespace kv {
namespace {

constexpr int kMostPadChannels = 16;

struct Section {
    int64_t start = 0;
    int64_t length = 0;
};

// Empty for a file that is all PostScript.
std::optional<Section> ReadBinaryHeaderField(TReadStream& stream, int field) {
    stream.SetPosition(0);
    if (stream.BytesLeft() < std::ssize(kEPSBinaryMagic) ||
        !std::ranges::equal(stream.ReadBlock(std::ssize(kEPSBinaryMagic)), kEPSBinaryMagic))
        return std::nullopt;
    stream.SetByteOrder(ByteOrder::littleEndian);
    stream.SetPosition(field);
    return Section{stream.ReadULong(), stream.ReadULong()};
}

// What the %ImageData comment says.
struct ImageData {
    StoredImage image;
    int padChannels = 0;
    bool pixelInterleaved = false;  // or else each row holds a row of each channel
    bool binary = false;
    std::string keyword;  // the line after which the data begins

    int ChannelBytes() const { return BytesForPixels(int(image.columns), image.depth); }
    int Step() const { return int(image.channelCount) + padChannels; }
    int RowBytes() const { return ChannelBytes() * Step(); }
};

void Require(bool holds) {
    if (!holds) RaiseFailure(kErrBadEPSFile);
}

ImageData ParseImageData(DSCReader& reader) {
    const auto number = [&](int lowest, int highest) {
        const int64_t value = reader.ParseDSCInteger();
        Require(value >= lowest && value <= highest);
        return int(value);
    };
    ImageData data;
    StoredImage& image = data.image;
    image.columns = number(1, kMaxImageSide);
    image.rows = number(1, kMaxImageSide);
    image.depth = number(1, 8);
    constexpr ImageMode kModes[] = {kModeGrayscale, kModeLab, kModeRGB, kModeCMYK};
    const ImageMode mode = kModes[number(kEPSGray, kEPSCMYK) - kEPSGray];
    image.mode = image.depth == 1 ? kModeBitmap : mode;
    image.channelCount = ColorChannelCount(mode);
    data.padChannels = number(0, kMostPadChannels);
    Require(image.depth == 8 || (image.depth == 1 && data.Step() == 1));

    const int64_t blockBytes = reader.ParseDSCInteger();
    data.pixelInterleaved = data.Step() > 1 && blockBytes == 1;
    Require(data.Step() == 1 || data.pixelInterleaved || blockBytes == image.columns);
    data.binary = number(kEPSBinary, kEPSHexadecimal) == kEPSBinary;

    reader.SkipDSCBlanks();
    Require(reader.MatchDSCKeyword("\""));
    const size_t length = reader.Rest().find('"');
    Require(length != 0 && length != std::string_view::npos);
    data.keyword = reader.Rest().substr(0, length);
    return data;
}

// Empty for the deferred form, whose values come at the end.
template <class Number>
std::optional<ArtBox> ParseBoundingBox(DSCReader& reader, Number number) {
    reader.SkipDSCBlanks();
    if (reader.Rest().starts_with("(")) return std::nullopt;
    return ArtBox{number(), number(), number(), number()};
}

// The numbers of a box as PostScript reads them, fractions and exponents included, which other programs write
// in a %%BoundingBox too. Empty when the line does not begin with four of them.
std::optional<ArtBox> ParseArtBox(std::string_view values) {
    ArtBox box;
    for (double& corner : box) {
        values.remove_prefix(std::min(values.find_first_not_of(" \t"), values.size()));
        const size_t length = std::min(values.find_first_of(" \t"), values.size());
        std::string_view word = values.substr(0, length);
        // PostScript takes a plus sign before a number as well as a minus.
        if (word.starts_with('+') && !word.substr(1).starts_with('-')) word.remove_prefix(1);
        const std::optional<double> number = ParseReal(word);
        if (!number || !std::isfinite(*number)) return std::nullopt;
        corner = *number;
        values.remove_prefix(length);
    }
    // Sides too large for any number give no size of the art.
    if (!std::isfinite(box[2] - box[0]) || !std::isfinite(box[3] - box[1])) return std::nullopt;
    return box;
}

// The box that a run of comments gives, where a %%HiResBoundingBox wins over a %%BoundingBox.
class BoundingBoxComments {
public:
    // False for a line that gives no box.
    bool Parse(DSCReader& reader) {
        if (reader.MatchDSCKeyword("%%BoundingBox:")) {
            // The art takes it even after a precise box, which may give no numbers, as Ghostscript does.
            Take(
                reader, [&] { return double(reader.ParseDSCInteger()); }, wholeArt, wholeAtEnd,
                !highResolutionSeen);
        } else if (reader.MatchDSCKeyword("%%HiResBoundingBox:")) {
            highResolutionSeen = Take(
                reader, [&] { return reader.ParseDSCReal(); }, preciseArt, preciseAtEnd, true);
        } else {
            return false;
        }
        return true;
    }

    // The comments after it are those of the pages, and of art placed inside, whose boxes are not the art's.
    void EndHeader() { headerEnded = true; }

    // As the rasterizer draws the art of other programs: the first box of each kind that the header gives.
    std::optional<ArtBox> Art() const { return preciseArt ? preciseArt : wholeArt; }

    // A box is deferred to the trailer.
    bool AtEnd() const { return wholeAtEnd || preciseAtEnd; }

    // From the trailer, where the header defers a box: the boxes that the header gives stay, and the whole
    // box of the trailer is taken only where the header defers that kind.
    void TakeDeferred(const BoundingBoxComments& trailer) {
        if (wholeAtEnd && !wholeArt) wholeArt = trailer.wholeArt;
        if (!preciseArt) preciseArt = trailer.preciseArt;
    }

    std::optional<ArtBox> corners;  // as the program's own files give the resolution, in whole points

private:
    // False for the deferred form, which leaves the box as it was, and where the corners are not taken.
    template <class Number>
    bool Take(DSCReader& reader, Number number, std::optional<ArtBox>& art, bool& atEnd, bool takeCorners) {
        reader.SkipDSCBlanks();
        if (reader.Rest().starts_with("(atend)")) {
            atEnd = atEnd || !headerEnded;
            return false;
        }
        if (!art && !headerEnded) art = ParseArtBox(reader.Rest());
        if (!takeCorners) return false;
        corners = ParseBoundingBox(reader, number);
        return corners.has_value();
    }

    std::optional<ArtBox> wholeArt, preciseArt;
    bool wholeAtEnd = false, preciseAtEnd = false;
    bool highResolutionSeen = false;
    bool headerEnded = false;
};

struct Comments {
    BoundingBoxComments box;
    std::optional<ImageData> data;
    std::array<std::string, 4> plates;
    ImageResources resources;
    bool ours = false;      // by its %%Creator line
    bool cutShort = false;  // the PostScript ran out among the comments, before a %%EndComments line
};

void ParsePlateComment(DSCReader& reader, Comments& comments) {
    constexpr std::string_view kKeywords[] = {
        "%%CyanPlate:", "%%MagentaPlate:", "%%YellowPlate:", "%%BlackPlate:"};
    for (size_t plate = 0; plate < comments.plates.size(); ++plate) {
        if (!reader.MatchDSCKeyword(kKeywords[plate])) continue;
        // The name follows one blank or tab, and may start with blanks of its own.
        if (!reader.MatchDSCKeyword(" ")) reader.MatchDSCKeyword("\t");
        const std::string_view rest = reader.Rest();
        if (rest.find_first_not_of(" \t") != rest.npos) comments.plates[plate] = rest;
        return;
    }
}

// Up to and including the first line that is no comment.
Comments ParseDSCComments(DSCReader& reader, TReadStream& stream) {
    Comments comments;
    bool ended = false;  // by its own line
    while (true) {
        if (!reader.ReadDSCLine()) {
            comments.cutShort = !ended;
            break;
        }
        if (!reader.Line().starts_with('%')) break;
        if (reader.MatchDSCKeyword("%%EndComments")) {
            ended = true;
            comments.box.EndHeader();
            continue;
        }
        // Where no line ends the comments, the prolog or the setup does, as Ghostscript finds the box.
        if (reader.Line().starts_with("%%BeginProlog") || reader.Line().starts_with("%%BeginSetup"))
            comments.box.EndHeader();
        if (comments.box.Parse(reader)) continue;
        if (reader.MatchDSCKeyword("%ImageData:")) {
            comments.data = ParseImageData(reader);
        } else if (reader.MatchDSCKeyword("%%Creator:")) {
            reader.SkipDSCBlanks();
            const ResourceNode* creator = FindResource("Q4IM", kEPSCreatorResource);
            comments.ours = creator && reader.Rest() == creator->Name();
        } else if (reader.MatchDSCKeyword("%BeginKelvandor:")) {
            stream.SetHexMode(true);
            comments.resources = ReadImageResources(stream, std::max<int64_t>(reader.ParseDSCInteger(), 0));
            stream.SetHexMode(false);
        } else {
            ParsePlateComment(reader, comments);
        }
    }
    return comments;
}

void TakeResolution(TImageDocument& document, const std::optional<ArtBox>& corners) {
    if (!corners) return;
    const auto [left, bottom, right, top] = *corners;
    const EPSBoundingBox box{std::max(top - bottom, 0.0), std::max(right - left, 0.0)};
    if (box.width <= 0 || box.height <= 0) return;
    const VRect bounds = document.GetImageBounds();
    const double perPoint =
        box.height > box.width ? bounds.Height() / box.height : bounds.Width() / box.width;
    SetStoredResolution(document, 72 * perPoint, kPerInch);
}

// Into the channels from `first` on, whose planes exist.
void ReadEPSImageData(TImageDocument& document, const ImageData& data, TReadStream& stream, int first,
                      bool invert) {
    if (stream.BytesLeft() < data.image.rows * data.RowBytes() * (data.binary ? 1 : 2))
        RaiseFailure(kErrEndOfFile);
    stream.SetHexMode(!data.binary);

    // A band fills its tiles of every channel at once, so that none goes to the scratch disk half written
    // and comes back for the next band.
    const int step = data.pixelInterleaved ? data.Step() : 1;
    std::vector<TVMArray*> planes;
    std::vector<SampleLayout> layouts;
    for (int channel = 0; channel < int(data.image.channelCount); ++channel) {
        planes.push_back(document.GetDocumentPlane(first + channel));
        layouts.push_back(
            {.step = step, .byteOffset = channel * (data.pixelInterleaved ? 1 : data.ChannelBytes())});
    }
    Bytes bytes;
    const int bandRows =
        std::max(RowsPerTransfer(data.RowBytes()), document.GetDocumentPlane(first)->TileHeight());
    for (const Rect& band : Bands(*document.GetDocumentPlane(first), document.GetImageBounds(), bandRows)) {
        PollAbort();
        bytes.resize(size_t(band.Height()) * data.RowBytes());
        stream.ReadBytes(bytes.data(), std::ssize(bytes));
        if (invert) MemorySuite::InvertBytes(bytes.data(), std::ssize(bytes));

        const ConstBlock rows{bytes.data(), band.Height(), band.Width(), data.RowBytes(),
                              document.Depth() * step};
        StoreBlocks(planes, band, rows, layouts);
    }
}

// Up to the first byte of the pixel data.
void FindImageData(DSCReader& reader, TReadStream& stream, const Comments& comments) {
    const ImageData& data = *comments.data;
    while (reader.Line() != data.keyword)
        if (!reader.ReadDSCLine()) RaiseFailure(kErrEndOfFile);
    // Earlier versions of this program put a lone carriage return after the call, also before data whose
    // first byte is a line feed, where PostScript takes the two for one line end. The count, of the call,
    // the one byte after it and the data, tells such a file from one whose lines all end in the pair. Another
    // program's file is read as PostScript reads it, also where its count is one short.
    if (!comments.ours || !data.binary || !reader.EndedInPair()) return;
    constexpr std::string_view kCount = "%%BeginBinary:";
    const std::string_view before = reader.PreviousLine();
    if (!before.starts_with(kCount)) return;
    std::string_view digits = before.substr(kCount.size());
    digits.remove_prefix(std::min(digits.find_first_not_of(' '), digits.size()));
    int64_t counted = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), counted).ec != std::errc()) return;
    const int64_t dataBytes = int64_t{data.image.rows} * data.RowBytes();
    if (counted == stream.GetPosition() - 1 - reader.LineStart() + dataBytes)
        stream.SetPosition(stream.GetPosition() - 1);
}

// A plate comment names a file beside the main file, whatever folders it mentions in the form of any system;
// the name's case may differ on the disk.
std::string PlateFileName(std::string_view comment) {
    comment.remove_prefix(std::min(comment.find_first_not_of(" \t"), comment.size()));
    const size_t slash = comment.find_last_of("/\\:");
    return std::string(slash == std::string_view::npos ? comment : comment.substr(slash + 1));
}

std::optional<std::string> FindBeside(const std::string& folder, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != name.npos) return std::nullopt;
    if (host::GetFileStatus(folder + "/" + name)) return name;
    for (const std::string& other : host::ListFolder(folder))
        if (Uppercase(other) == Uppercase(name)) return other;
    return std::nullopt;
}

// The name of the plate's file beside the main file, or of the one that is missing. The whole comment is
// tried first, as it names the files that this program writes: their names may hold a colon or a backslash,
// or start with a blank.
std::string FindPlateFile(const std::string& folder, std::string_view comment) {
    const std::string whole(comment), name = PlateFileName(comment);
    const std::string missing = whole.find_first_of("/\\:") == whole.npos ? whole : name;
    return FindBeside(folder, whole).value_or(FindBeside(folder, name).value_or(missing));
}

// A failure that does not say what went wrong names the plate, since the user opened the main file.
template <class Work>
void NamingPlateOnFailure(const std::string& plateName, Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        const Failure failure = CurrentFailure();
        if (failure.IsSilent() || !failure.message.IsEmpty()) throw;
        SetAlertParams(GetErrorExplanation(failure.code, Explanation::reason),
                       GetErrorExplanation(failure.code, Explanation::remedy), plateName);
        RaiseFailure(failure.code, kAlertPlateUnread);
    }
}

// The plates of a set of separations, each a gray image of one ink as it is stored. A channel whose plate is
// not named has no ink.
void ReadDCSPlates(TImageDocument& document, const std::string& mainPath,
                   const std::array<std::string, 4>& plates, EPSOptions& options) {
    const int named =
        int(std::ranges::count_if(plates, [](const std::string& name) { return !name.empty(); }));
    const bool blackOnly = named == 1 && !plates[3].empty();  // the fourth is black
    // Plates lie beside the main file itself, not beside a link to it.
    const std::string folder = FolderOfPath(host::ResolveLinks(mainPath));
    bool first = true;
    for (int plate = 0, done = 0; plate < 4; ++plate) {
        if (plates[plate].empty()) continue;
        const ProgressPart part(done++, named);
        const std::string name = FindPlateFile(folder, plates[plate]);
        NamingPlateOnFailure(name, [&] {
            if (name.empty() || name == "." || name == "..") RaiseFailure(kErrFileNotFound);
            ReadStreamFile(folder + "/" + name, [&](TReadStream& stream) {
                DSCReader reader(stream, stream.GetLength());
                Comments comments = ParseDSCComments(reader, stream);
                const std::optional<ImageData>& data = comments.data;
                if (!data || data->image.depth != 8 || data->image.channelCount != 1)
                    RaiseFailure(kErrBadEPSFile);
                if (first) {
                    DescribeStoredImage(document,
                                        {data->image.rows, data->image.columns,
                                         blackOnly ? kModeGrayscale : kModeCMYK, 8, blackOnly ? 1 : 4});
                    MakeStoredPlanes(document);
                    for (int channel = 0; channel < document.ChannelCount(); ++channel)
                        FillArrayRect(*document.GetDocumentPlane(channel), document.GetImageBounds(), 255);
                    first = false;
                } else if (document.GetImageBounds() !=
                           Rect::At({}, {int(data->image.rows), int(data->image.columns)})) {
                    RaiseFailure(kErrBadEPSFile);
                }
                TakeResolution(document, comments.box.corners);
                FindImageData(reader, stream, comments);
                ReadEPSImageData(document, *data, stream, blackOnly ? 0 : plate, false);
                options.binaryEncoding = data->binary;
            });
        });
    }
}

// Programs that write the box once they have drawn put it after a %%Trailer line near the end.
std::optional<BoundingBoxComments> ReadTrailerBox(TReadStream& stream, const Section& text) {
    constexpr int64_t kTrailerReach = 64 << 10;
    const int64_t end = std::min(text.start + text.length, stream.GetLength());  // a header may claim more
    stream.SetPosition(std::max(text.start, end - kTrailerReach));
    DSCReader reader(stream, end);
    std::optional<BoundingBoxComments> trailer;  // after the last %%Trailer line
    while (reader.ReadDSCLine()) {
        if (reader.MatchDSCKeyword("%%Trailer"))
            trailer.emplace();  // an earlier trailer is that of art placed in this one
        else if (trailer)
            trailer->Parse(reader);
    }
    return trailer;
}

// False for a file that does not describe its pixels; its bounding box, if it gives one, is then the art's.
bool ParseEPSFile(TEPSFormat& format, TImageDocument& document, TReadStream& stream,
                  std::optional<ArtBox>& artBox) {
    const Section text =
        ReadBinaryHeaderField(stream, kEPSPostScriptField).value_or(Section{0, stream.GetLength()});
    stream.SetPosition(text.start);
    DSCReader reader(stream, text.start + text.length);
    Comments comments = ParseDSCComments(reader, stream);

    if (comments.plates != Comments().plates) {
        // A main file that ends among its plate comments may have lost some of them, whose inks would be
        // left out, and saving the set would then write blank plates over theirs.
        if (comments.cutShort) RaiseFailure(kErrEndOfFile);
        ReadDCSPlates(document, format.filePath, comments.plates, format.options);
    } else if (const std::optional<ImageData>& data = comments.data) {
        DescribeStoredImage(document, data->image);
        TakeResolution(document, comments.box.corners);
        FindImageData(reader, stream, comments);
        MakeStoredPlanes(document);
        // To PostScript a set bit is white, and an ink's level is its amount.
        ReadEPSImageData(document, *data, stream, 0,
                         document.Mode() == kModeBitmap || document.Mode() == kModeCMYK);
        format.options.binaryEncoding = data->binary;
    } else {
        if (comments.box.AtEnd())
            if (const std::optional<BoundingBoxComments> trailer = ReadTrailerBox(stream, text))
                comments.box.TakeDeferred(*trailer);
        artBox = comments.box.Art();
        return false;
    }
    format.resources = std::move(comments.resources);
    return true;
}

bool ReadTIFFPreview(TImageDocument& document, bool ask, TReadStream& stream, const std::string& path) {
    const Section tiff = ReadBinaryHeaderField(stream, kEPSTIFFField).value_or(Section());
    if (tiff.start == 0 || tiff.length == 0) return false;
    if (ask) {
        // Without Ghostscript the preview is all there is, and the user is told what would open the art.
        SetAlertParams(StripPathDirectory(path), host::PostScriptRasterizerPath().empty()
                                                     ? GetIndexedString(kStrPreviewWithoutRasterizer)
                                                     : std::string());
        if (RunAlert(kAlertOnlyPreview) != kAlertOK) RaiseSilentFailure();
    }
    stream.SetPosition(tiff.start);
    ReadTIFFCore(document, stream);
    return true;
}

// PostScript is text, whose first bytes hold no NUL, as the headers of images of other kinds do. Such a file
// under a PostScript name would only make Ghostscript fail.
bool BeginsAsBinary(TReadStream& stream) {
    constexpr int64_t kLookedAt = 32;
    const Section text =
        ReadBinaryHeaderField(stream, kEPSPostScriptField).value_or(Section{0, stream.GetLength()});
    const int64_t length = std::min({kLookedAt, text.length, stream.GetLength() - text.start});
    if (length <= 0) return false;
    stream.SetPosition(text.start);
    const Bytes bytes = stream.ReadBlock(length);
    return std::ranges::find(bytes, 0) != bytes.end();
}

}  // namespace

void TEPSFormat::ReadImage(TImageDocument& document, TReadStream& stream) {
    PollAbort();
    const bool first = readState == ReadState::notYet;
    // An empty file says nothing of what it was, and the rasterizer would only find that it draws nothing.
    if (stream.GetLength() == 0) RaiseFailure(kErrEndOfFile);
    const auto mayTry = [&](ReadState way) { return first || readState == way; };
    std::optional<ArtBox> artBox;
    if (mayTry(ReadState::ownFile) && ParseEPSFile(*this, document, stream, artBox)) {
        ReadEPSOptionsResource(document.Mode());
        readState = ReadState::ownFile;
    } else if (mayTry(ReadState::rasterized) && !BeginsAsBinary(stream) &&
               RasterizeEPS(*this, document, first, artBox)) {
        readState = ReadState::rasterized;
    } else if (mayTry(ReadState::tiffPreview) && ReadTIFFPreview(document, first, stream, filePath)) {
        readState = ReadState::tiffPreview;
    } else if (!first) {
        // A way that worked before and fails now means that the file was damaged since.
        RaiseFailure(kErrBadEPSFile);
    } else if (BeginsAsBinary(stream)) {
        RaiseFailure(kErrBadData);
    } else {
        // The refusal names the file, which may have been dropped among others.
        SetAlertParams(StripPathDirectory(filePath));
        const bool haveRasterizer = !host::PostScriptRasterizerPath().empty();
        RaiseFailure(kErrForeignPostScript, haveRasterizer ? kAlertArtDrawsNothing : kAlertNeedsRasterizer);
    }
}

}  // namespace kv
