// What the Filter menu runs. The filter command (UFilters.cpp) gives every filter its target channels, the
// selection, floats, progress and undo, so a filter only turns source planes into result planes.
#pragma once

#include <string>
#include <vector>

#include "document/Layer.h"

namespace kv {

class TImageCommand;
class TImageView;

struct FilterRequest {
    PlaneRefs source{};  // unchanged pixels, also around the area; null for the channels that take no part
    PlaneRefs result{};  // to be written over all of the area
    TVMArray* mask = nullptr;
    VRect area;  // all that is filtered, or a part of it
    bool worksOnFloat = false;
    bool masked = false;  // a filter that applies the mask itself clears this
};

class TFilter : public TObject {
public:
    // Without a category a filter goes into the last submenu. "Map" and "Adjust" are in the Image menu.
    virtual std::string GetCategoryName() const { return {}; }
    // With closing dots if it has a dialog.
    virtual std::string GetFilterName() const { return {}; }
    virtual bool CanFilter(TImageView& /*view*/) const { return false; }
    virtual bool ShowsProgress() const { return true; }

    // Cancelling raises the silent failure. Repeating the last filter skips this.
    virtual void RequestParameters() {}
    // EndFiltering follows whenever BeginFiltering has returned. The size is that of the whole area.
    virtual void BeginFiltering(Point /*size*/) {}
    virtual void ApplyFilter(FilterRequest& /*request*/) {}
    virtual void EndFiltering() {}

    int command = 0;             // of its menu item
    bool allLabChannels = true;  // otherwise a and b are left alone when the lightness is filtered
    Ref<TImageView> view;        // set before each run
};

// With the options that the filter has now. It is not posted.
Owned<TImageCommand> MakeFilterCommand(TFilter& filter, TImageView& view);

// In any order: the unit sorts it. It lasts until the program ends.
using TFilterList = std::vector<Owned<TFilter>>;

void MakeBuiltInFilters(TFilterList& list);
// Defined in formats/.
void MakePlugInFilters(TFilterList& list);

}  // namespace kv
