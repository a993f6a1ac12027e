// The saved paths of a document, ordered by name without regard to case, and its choice of clipping path.
// The document owns the list and the list its paths. The work paths belong to the views.
#pragma once

#include <string_view>

#include "select/paths/Path.h"

namespace kv {

enum ClipFillRule : int { kClipRuleUnset = 0, kClipEvenOdd = 1, kClipWinding = 2 };
constexpr Fixed kClipFlatnessUnset = -1;  // 0 leaves the device's own
constexpr size_t kLongestPathName = 255;  // bytes, as a file keeps a name

class TPathList : public TObject {
public:
    int Count() const { return int(paths.size()); }
    TPath& At(int index) const { return *paths[size_t(index)]; }
    // Fails with kErrPathListFull when the list holds 998 paths. Answers the place.
    int Add(Owned<TPath> path);
    bool HasRoomFor(int more) const { return Count() + more <= kMaxSavedPaths; }
    int IndexOf(const TPath* path) const;  // -1 when absent
    TPath* FindByName(std::string_view name) const;
    // The path leaves the list, and the clipping choice when it was the clipping path.
    Owned<TPath> Remove(TPath& path);
    void ReleaseAll();

    TPath* ClippingPath() const { return clippingPath; }
    // The document's values, or else the last ones chosen for any document.
    Fixed ClipFlatness() const;
    int ClipFillRule() const;
    // The flatness and the rule change only when they are given.
    void SetClippingPath(TPath* path, Fixed flatness, int rule);
    Fixed StoredClipFlatness() const { return clipFlatness; }
    int StoredClipFillRule() const { return clipFillRule; }

protected:
    void Destroy() override;

private:
    std::vector<Owned<TPath>> paths;
    TPath* clippingPath = nullptr;  // one of the paths
    Fixed clipFlatness = kClipFlatnessUnset;
    int clipFillRule = kClipRuleUnset;
};

TPathList& PathListOf(const TImageDocument& document);

// The values that a new document's clipping path starts from. The paths palette keeps them in its settings.
Fixed DefaultClipFlatness();
int DefaultClipFillRule();
void SetClipDefaults(Fixed flatness, int rule);

// Names compare without regard to case.
int ComparePathNames(std::string_view a, std::string_view b);

// Keeps the paths and the clipping choice in image resources 2000 to 2999 of every format that has them.
void RegisterPathResources();

}  // namespace kv
