/*
 * Keeps a document's saved paths sorted by name, and moves them and the clipping choice in and out
 * of image resources. Add and FindByName rely on the order that ComparePathNames defines. Clip
 * values that a document has not set fall back to defaults shared by all documents. When resources
 * are read, the paths come first and the clipping path is then looked up by name, since the choice
 * can only fall on a path in the list.
 */
#include "select/paths/PathList.h"

#include "document/ImageDocument.h"
#include "formats/ImageResources.h"
#include "framework/core/Streams.h"
#include "platform/base/Strings.h"
#include "select/paths/PathRecords.h"

namespace kv {
namespace {

constexpr int kFirstPathResource = 2000;
constexpr int kLastPathResource = 2997;
constexpr int kOldClipResource = 2998;  // read only
constexpr int kClipResource = 2999;

Fixed defaultClipFlatness = 0;
int defaultClipFillRule = kClipEvenOdd;

bool NameBefore(std::string_view a, std::string_view b) {
    return ComparePathNames(a, b) < 0;
}

}  // namespace

// Compares byte by byte as unsigned values, so digits do not count as numbers: "Path 10" comes
// before "Path 2". When one name begins the other, the shorter comes first.
int ComparePathNames(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t index = 0; index < common; ++index) {
        const int x = static_cast<unsigned char>(LowercaseLetter(a[index]));
        const int y = static_cast<unsigned char>(LowercaseLetter(b[index]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

Fixed DefaultClipFlatness() {
    return defaultClipFlatness;
}

int DefaultClipFillRule() {
    return defaultClipFillRule;
}

void SetClipDefaults(Fixed flatness, int rule) {
    defaultClipFlatness = std::max(flatness, Fixed{0});
    defaultClipFillRule = rule == kClipWinding ? kClipWinding : kClipEvenOdd;
}

int TPathList::Add(Owned<TPath> path) {
    if (!HasRoomFor(1)) RaiseFailure(kErrPathListFull);
    // The upper bound puts a path after those whose names compare equal, so equal names keep the
    // order in which they were added.
    const auto place = std::upper_bound(
        paths.begin(), paths.end(), path->Name(),
        [](const std::string& name, const Owned<TPath>& each) { return NameBefore(name, each->Name()); });
    const int index = int(place - paths.begin());
    paths.insert(place, std::move(path));
    return index;
}

int TPathList::IndexOf(const TPath* path) const {
    const auto place = std::find(paths.begin(), paths.end(), path);
    return place == paths.end() || !path ? -1 : int(place - paths.begin());
}

// Answers the first of several equal names. The binary search needs the list in order, so a name
// changed while its path is in the list can make paths impossible to find.
TPath* TPathList::FindByName(std::string_view name) const {
    const auto place = std::lower_bound(
        paths.begin(), paths.end(), name,
        [](const Owned<TPath>& each, std::string_view key) { return NameBefore(each->Name(), key); });
    return place != paths.end() && ComparePathNames((*place)->Name(), name) == 0 ? place->get() : nullptr;
}

// Hands the path to the caller, or null when the list does not hold it. The stored flatness and
// rule stay even when the clipping path goes.
Owned<TPath> TPathList::Remove(TPath& path) {
    const int index = IndexOf(&path);
    if (index < 0) return nullptr;
    if (clippingPath == &path) clippingPath = nullptr;
    Owned<TPath> taken = std::move(paths[size_t(index)]);
    paths.erase(paths.begin() + index);
    return taken;
}

void TPathList::ReleaseAll() {
    // Cleared first, as it points at a path that the next line frees.
    clippingPath = nullptr;
    paths.clear();
}

void TPathList::Destroy() {
    ReleaseAll();
    TObject::Destroy();
}

// Only -1 counts as unset; a stored 0 is a real value and does not give way to the default.
Fixed TPathList::ClipFlatness() const {
    return clipFlatness == kClipFlatnessUnset ? defaultClipFlatness : clipFlatness;
}

int TPathList::ClipFillRule() const {
    return clipFillRule == kClipRuleUnset ? defaultClipFillRule : clipFillRule;
}

// A path that is not in the list counts as none, so the choice is one of the list's own paths or
// null. A given value also becomes the shared default, even when the call comes from reading a
// file.
void TPathList::SetClippingPath(TPath* path, Fixed flatness, int rule) {
    clippingPath = IndexOf(path) >= 0 ? path : nullptr;
    if (flatness != kClipFlatnessUnset) {
        clipFlatness = std::max(flatness, Fixed{0});
        defaultClipFlatness = clipFlatness;
    }
    if (rule != kClipRuleUnset) {
        clipFillRule = rule == kClipWinding ? kClipWinding : kClipEvenOdd;
        defaultClipFillRule = clipFillRule;
    }
}

TPathList& PathListOf(const TImageDocument& document) {
    return *document.pathList;
}

namespace {

class CPathResources final : public CImageResourceHandler {
    void ReadResources(TImageDocument& document, ImageResources& resources) override {
        TPathList& list = PathListOf(document);
        list.SetClippingPath(nullptr, kClipFlatnessUnset, kClipRuleUnset);
        try {
            ReadPaths(document, resources);
        } catch (...) {
            // The image is worth more than its paths: it opens with those read before the damaged one.
            TakePathBlocks(resources);
            TakeImageResource(resources, kOldClipResource);
            TakeImageResource(resources, kClipResource);
            return;
        }
        Fixed flatness = kClipFlatnessUnset;
        int rule = kClipRuleUnset;
        // These values reach the list only through the block below, which replaces those that it
        // holds itself.
        if (const std::optional<ImageResourceBlock> block = TakeImageResource(resources, kOldClipResource)) {
            CatchFailure([&] {
                const Owned<TReadStream> stream = MakeHandleReadStream(block->data);
                const Fixed readFlatness = stream->ReadLong();
                flatness = readFlatness;
                rule = stream->ReadShort();
            });
        }
        if (const std::optional<ImageResourceBlock> block = TakeImageResource(resources, kClipResource)) {
            CatchFailure([&] {
                const Owned<TReadStream> stream = MakeHandleReadStream(block->data);
                const std::string name = stream->ReadCountedString();
                // The block may end after the name or the flatness; what is missing keeps the
                // value from the older block, or stays unset.
                if (stream->BytesLeft() >= 4) flatness = stream->ReadLong();
                if (stream->BytesLeft() >= 2) rule = stream->ReadShort();
                // Turns other negatives into unset, since SetClippingPath would raise them to 0:
                // -5 becomes -1 here.
                if (flatness < kClipFlatnessUnset) flatness = kClipFlatnessUnset;
                if (rule != kClipEvenOdd && rule != kClipWinding) rule = kClipRuleUnset;
                list.SetClippingPath(list.FindByName(name), flatness, rule);
            });
        }
    }

    // Blocks after a gap are not read, and must not come back under the ids of paths saved later.
    static void TakePathBlocks(ImageResources& resources) {
        std::erase_if(resources, [](const ImageResourceBlock& block) {
            return block.signature == kImageResourceSignature && block.id >= kFirstPathResource &&
                   block.id <= kLastPathResource;
        });
    }

    static void ReadPaths(TImageDocument& document, ImageResources& resources) {
        TPathList& list = PathListOf(document);
        // The first missing id ends the reading: with 2000, 2001 and 2003 present, two paths are
        // read and 2003 is dropped by TakePathBlocks.
        for (int id = kFirstPathResource; id <= kLastPathResource; ++id) {
            const std::optional<ImageResourceBlock> block = TakeImageResource(resources, id);
            if (!block) break;
            Owned<TPath> path = NewPath(block->name.substr(0, 255));
            ReadPathRecords(block->data, document.GetImageBounds(), *path);
            list.Add(std::move(path));
        }
        TakePathBlocks(resources);
    }

    void WriteResources(const TImageDocument& document, ImageResources& resources) override {
        if (!document.pathList) return;
        const TPathList& list = PathListOf(document);
        for (int index = 0; index < list.Count() && kFirstPathResource + index <= kLastPathResource;
             ++index) {
            const TPath& path = list.At(index);
            // Ids follow the list order without gaps, as ReadPaths stops at a gap.
            AddImageResource(resources, kFirstPathResource + index,
                             WritePathRecords(path, document.GetImageBounds()), path.Name());
        }
        if (const TPath* clip = list.ClippingPath()) {
            AddImageResource(resources, kClipResource, WriteToBlock([&](TWriteStream& stream) {
                                 stream.WriteCountedString(clip->Name());
                                 // Writes the values in force, so an unset flatness or rule is
                                 // stored as the current default.
                                 stream.WriteLong(list.ClipFlatness());
                                 stream.WriteShort(list.ClipFillRule());
                             }));
        }
    }
};

}  // namespace

void RegisterPathResources() {
    static CPathResources handler;
    RegisterImageResourceHandler(handler);
}

}  // namespace kv
