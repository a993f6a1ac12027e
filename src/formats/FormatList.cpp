/*
 * Keeps the list of formats and runs documents through them. The list puts in its first two
 * formats on first use, and a format's index is its position there. Resource blocks travel in the
 * format's own `resources` field: a read empties it, calls ReadImage and hands what is there to
 * the document, while measuring and writing fill it from the document before they call the format.
 */
#include "formats/FormatList.h"

#include "document/ImageDocument.h"
#include "formats/ImageResources.h"
#include "formats/NativeFormat.h"
#include "formats/tiff/TIFFFormat.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "platform/base/Alerts.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/Strings.h"
#include "platform/shell/Upcalls.h"
#include "resources/formats.h"

namespace kv {
namespace {

struct ListedFormat {
    Owned<TImageFormat> format;
    std::string name;
};

// The index is taken from the size before the push, so the first entry gets 0. The result refers
// to the format object, not to the list entry, and so survives growth of the vector.
TImageFormat& Append(std::vector<ListedFormat>& list, Owned<TImageFormat> format, std::string name) {
    format->index = int(list.size());
    list.push_back({std::move(format), std::move(name)});
    return *list.back().format;
}

// Never freed: objects do not end after the framework has.
std::vector<ListedFormat>& Formats() {
    // Filled inside the accessor, so that even a RegisterImageFormat call that comes first finds
    // the native format at 0 and TIFF at 1, as kTIFFFormat requires.
    static auto& list = *new std::vector<ListedFormat>;
    if (list.empty()) {
        Append(list, NewNativeFormat(), GetIndexedString(kStrNativeFormat));
        Append(list, NewTIFFFormat(), GetIndexedString(kStrTIFFFormat));
    }
    return list;
}

bool IsListed(int index) {
    return index >= 0 && index < std::ssize(Formats());
}

// Where several formats pass the test, the one listed first wins.
template <class Test>
int FindFormat(Test test) {
    for (const ListedFormat& listed : Formats())
        if (test(*listed.format)) return listed.format->index;
    return kNoFormat;
}

std::string ProgressTitle(IndexedString text, const TImageFormat& format) {
    return ReplaceAll(GetIndexedString(text), "^0", StripPathDirectory(format.filePath));
}

}  // namespace

TImageFormat& RegisterImageFormat(Owned<TImageFormat> format, std::string name) {
    return Append(Formats(), std::move(format), std::move(name));
}

TImageFormat* GetFormat(int index) {
    return IsListed(index) ? Formats()[index].format.get() : nullptr;
}

std::string GetFormatName(int index) {
    return IsListed(index) ? Formats()[index].name : std::string();
}

int FindFormatByName(std::string_view name) {
    return FindFormat(
        [&](const TImageFormat& format) { return EqualIgnoringCase(GetFormatName(format.index), name); });
}

int FindFormatForFile(FourCC type, FourCC creator, const std::string& path) {
    // Up to three passes over the list: by file type, by the format's own test of the name, then
    // by extension. A match by type thus beats an extension match of a format listed earlier.
    int index = kNoFormat;
    if (type != kBlankCode)
        index = FindFormat([&](const TImageFormat& format) { return format.AcceptsFileType(type, creator); });
    if (index == kNoFormat)
        index = FindFormat(
            [&](const TImageFormat& format) { return format.AcceptsFileName(StripPathDirectory(path)); });
    if (index == kNoFormat) {
        index = FindFormat([&](const TImageFormat& format) {
            return FileFilter{{}, format.Extensions()}.Holds(ExtensionOfPath(path));
        });
    }
    return index;
}

std::vector<ImageFormatEntry> ListImageFormats(TDocument* toSave) {
    std::vector<ImageFormatEntry> entries;
    for (const ListedFormat& listed : Formats()) {
        const TImageFormat& format = *listed.format;
        // A format that is not offered still gets its entry, so that positions in the result equal
        // format indexes.
        const bool offered =
            format.IsUsable() && (!toSave || format.CanWrite(static_cast<TImageDocument&>(*toSave)));
        entries.push_back({{listed.name, format.Extensions()}, offered});
    }
    return entries;
}

void ReadDocumentFromStream(TImageFormat& format, TImageDocument& document, TReadStream& stream) {
    // MeasureDocumentWrite leaves its blocks in the format, and they must not reach this document.
    format.resources.clear();
    format.ReadImage(document, stream);
    if (!document.ValidateImageParameters()) RaiseFailure(kErrBadData);
    ApplyImageResources(document, std::exchange(format.resources, {}));
    // Comes after the handlers, which may just have turned a gray image into a duotone.
    if (document.Mode() == kModeDuotone) document.UpdateDuotoneColorTable();
}

void ReadDocumentWithFormat(TImageFormat& format, TImageDocument& document, TFile& file) {
    const ProgressScope progress(ProgressTitle(kStrReading, format));
    ReadDocumentFromStream(format, document, *MakeFileReadStream(file));
}

void ConfirmChannelsLeftOut(const TImageFormat& format, const TImageDocument& document) {
    if (format.ChannelsToWrite(document) < document.ChannelCount()) {
        SetAlertParams(GetFormatName(format.index));
        if (RunAlert(kAlertChannelsLeftOut) != kAlertOK) RaiseSilentFailure();
    }
}

void MeasureDocumentWrite(TImageFormat& format, TImageDocument& document) {
    format.resources = CollectImageResources(document);
    format.MeasureWrite(document);
}

void WriteDocumentWithFormat(TImageFormat& format, TImageDocument& document, TFile& file) {
    const ProgressScope progress(ProgressTitle(kStrWriting, format));
    // The format outlives the write, so its blocks are dropped on failure too.
    const OnExit release([&] { format.resources.clear(); });
    format.resources = CollectImageResources(document);
    const Owned<TWriteStream> stream = MakeFileWriteStream(file);
    format.WriteImage(document, *stream);
    stream->Flush();
}

}  // namespace kv
