// The unit of paths: the fill rule that new paths take, and what documents and views need of paths.
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "framework/core/Module.h"
#include "framework/core/SettingsFields.h"
#include "select/Overlay.h"
#include "select/paths/PathList.h"

namespace kv {
namespace {

class CPathsModule : public CModule {
public:
    CPathsModule() : CModule("path"_cc, 7, 0) {}

    void InitializeModule() override { RegisterPathResources(); }

    // An older record may end before the flag.
    void DeclareSettings(SettingsFields& fields) override {
        fields.Part(
            [](TReadStream* stream) {
                // No stream, or a record that ends early, sets the default to false.
                SetDefaultWindingFill(stream && stream->BytesLeft() > 0 && stream->ReadBoolean());
            },
            [](TWriteStream& stream) { stream.WriteBoolean(DefaultWindingFill()); });
    }
};

}  // namespace

// The module is built on the first call, and later calls return the same one.
CModule& UPaths() {
    static CPathsModule module;
    return module;
}

Owned<TPathList> NewPathList() {
    return New<TPathList>();
}

Owned<TPath> NewWorkPath() {
    return NewPath({});
}

bool HoldsSubPaths(const TPath& path) {
    return !path.IsEmpty();
}

void CopySavedPaths(const TImageDocument& from, TImageDocument& to) {
    const TPathList& source = PathListOf(from);
    TPathList& target = PathListOf(to);
    for (int index = 0; index < source.Count(); ++index) {
        const TPath& path = source.At(index);
        // A name the target already has is left as it is there, and its clipping setting is not
        // carried over either.
        if (target.FindByName(path.Name())) continue;
        Owned<TPath> copy = path.Copy(path.Name());
        copy->SetFillRule(path.GetFillRule());
        // Taken before the move, which empties the owning pointer while the path itself stays
        // where it is.
        TPath& added = *copy;
        target.Add(std::move(copy));
        // The target's own clipping path wins. The flatness and fill rule are handed over as
        // stored, together with the path they belong to.
        if (&path == source.ClippingPath() && !target.ClippingPath())
            target.SetClippingPath(&added, source.StoredClipFlatness(), source.StoredClipFillRule());
    }
}

void SetOverlayPath(TImageView& view, TPath* path) {
    // A view without an overlay is left alone.
    if (view.overlay) view.overlay->SetPathShape(path);
}

}  // namespace kv
