// The palette that lists the saved paths of the current image, shows which one its view shows, and carries
// the buttons of the path tools. It holds no paths: it reads the current view's document each time.
#pragma once

#include "framework/views/FloatPalette.h"
#include "framework/views/RowListView.h"
#include "paint/ToolSlot.h"

namespace kv {

class TImageView;
class TPath;

class TPathsListView : public TRowListView {
public:
    Point PreferredSize();

    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint point, TToolboxEvent& event) override;

private:
    int RowCount() const override;
};

// The strip of tool buttons, which keeps itself in the middle.
class TPathsToolbox : public TCluster {
public:
    void SuperviewResized(const VRect& oldFrame, const VRect& newFrame, bool invalidate) override;
};

// Each button belongs to one path tool, and shows it dimmed while there is none.
class TPathToolSlot : public TToolSlot {
public:
    void SetDefaults() override;

protected:
    virtual int ToolNumber() const = 0;
};

template <int number>
class TPathToolSlotOf : public TPathToolSlot {
    int ToolNumber() const override { return number; }
};

class TPathsPalette : public TFloatPalette {
public:
    TPathsListView& List() const { return *list; }

    void CompleteSetup() override;
    void CommitAndClose() override;
    Point GetContentSize() const override;
    int GetShrunkHeight() const override;

private:
    TPathsListView* list = nullptr;
};

void RegisterPathsPaletteViews();

}  // namespace kv
