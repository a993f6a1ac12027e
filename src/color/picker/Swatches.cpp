/*
 * Keeps lists of colours within kMaxSwatches and moves them between memory, files and resources.
 * Loading goes through ReadChosenFile, which picks the reader by file type, and the result reaches
 * the caller's list only after the whole file has been read. InsertSwatch enforces the limit for
 * the other functions, except for the colour table reader, which checks it in its own loop.
 */
#include "color/picker/Swatches.h"

#include "framework/core/File.h"
#include "framework/core/Streams.h"
#include "framework/utilities/FileChoosing.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Input.h"
#include "resources/color.h"

namespace kv {
namespace {

constexpr FourCC kSwatchesFileType = "Q4CO"_cc;
constexpr FourCC kColorTableFileType = "Q4CT"_cc;
constexpr int kFileVersion = 1;
constexpr int kDefaultSwatchesId = 1000;

// A line of the resource names a model, and goes on with the numbers of any count of colours.
void AppendColorsOfLine(SwatchList& list, const ResourceNode& line) {
    // Word 0 names the model, so the numbers start at word 1.
    size_t word = 1;
    const auto next = [&] { return line.Integer(word++); };
    while (word < line.words.size()) {
        ColorValue color;
        if (line.Word(0) == "cmyk") {
            // A braced list is evaluated from left to right, so the four calls take their numbers
            // in the order of the line. Ordinary function arguments would not guarantee that.
            SetColorValueCMYKPercent(color, {next(), next(), next(), next()});
        } else if (line.Word(0) == "gray") {
            SetColorValueGrayPercent(color, next());
        } else {
            const ColorBytes rgb{uint8_t(next()), uint8_t(next()), uint8_t(next())};
            color = RGBColorValue(rgb[0], rgb[1], rgb[2]);
        }
        AppendSwatch(list, color);
    }
}

SwatchList ReadChosenFile() {
    constexpr FourCC kTypes[] = {kSwatchesFileType, kColorTableFileType};
    const Owned<TFile> file = ChooseFileToOpen(kTypes);
    const Owned<TReadStream> stream = MakeFileReadStream(*file);
    return file->GetFileType() == kSwatchesFileType ? ReadSwatchList(*stream, true)
                                                    : ReadColorTableSwatches(*stream);
}

}  // namespace

void InsertSwatch(SwatchList& list, int index, const ColorValue& color) {
    // An index equal to the size is valid and appends. A larger one is not, and the caller must
    // rule it out.
    if (std::ssize(list) < kMaxSwatches) list.insert(list.begin() + index, color);
}

void AppendSwatch(SwatchList& list, const ColorValue& color) {
    InsertSwatch(list, int(list.size()), color);
}

SwatchList ReadSwatchList(TReadStream& stream, bool withVersion) {
    if (withVersion && stream.ReadShort() != kFileVersion) RaiseFailure(kErrBadData);
    SwatchList list;
    // A count of zero or less gives an empty list. Colours that are not known still use up the
    // count, so the list can be shorter than the file says.
    for (int count = stream.ReadShort(); count > 0; --count)
        if (const std::optional<ColorValue> color = ReadKnownColorValue(stream)) AppendSwatch(list, *color);
    return list;
}

void WriteSwatchList(TWriteStream& stream, const SwatchList& list, bool withVersion) {
    if (withVersion) stream.WriteShort(kFileVersion);
    stream.WriteShort(int(list.size()));
    for (const ColorValue& color : list) WriteColorValue(stream, color);
}

SwatchList ReadColorTableSwatches(TReadStream& stream) {
    SwatchList list;
    do {
        const Bytes rgb = stream.ReadBlock(3);
        // One or two bytes left at the end are ignored: a stream of 8 bytes gives two colours.
        list.push_back(RGBColorValue(rgb[0], rgb[1], rgb[2]));
    } while (stream.BytesLeft() >= 3 && std::ssize(list) < kMaxSwatches);
    return list;
}

SwatchList ReadDefaultSwatches() {
    SwatchList list;
    for (const ResourceNode& line : GetResource("Q4CO", kDefaultSwatchesId).children)
        AppendColorsOfLine(list, line);
    return list;
}

void LoadSwatches(SwatchList& list, bool append) {
    const SwatchList loaded = WithFailureMessage(kStrLoadingSwatchesFailed, ReadChosenFile);
    // An empty result is reported by sound alone, and returns before the list is cleared.
    if (loaded.empty()) return BeepFourTimes();
    if (!append) list.clear();
    // Appending stops taking colours at the limit: a list of 4090 that is given 10 more keeps the
    // first 6 of them.
    for (const ColorValue& color : loaded) AppendSwatch(list, color);
}

void SaveSwatches(const SwatchList& list) {
    WithFailureMessage(kStrSavingSwatchesFailed, [&] {
        SaveToChosenFile(kSwatchesFileType,
                         [&](TWriteStream& stream) { WriteSwatchList(stream, list, true); });
    });
}

}  // namespace kv
