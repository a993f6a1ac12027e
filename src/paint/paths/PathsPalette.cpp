/*
 * Draws the current image's paths as rows, turns clicks on them into a change of the path that the
 * view shows, and fits the palette around them. CurrentList is asked anew for counting, measuring
 * and drawing, so no path pointer outlives a call. A click goes through an undoable command when
 * the work path is being left, and otherwise straight to SetViewPath. Closing the palette takes
 * path display from the views and lets go of a path tool.
 */
#include "paint/paths/PathsPalette.h"

#include "dialogs/Pictures.h"
#include "dialogs/ViewClasses.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "framework/application/Application.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/ViewEvents.h"
#include "platform/toolbox/Colors.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Shapes.h"
#include "platform/toolbox/Text.h"
#include "platform/toolbox/Theme.h"
#include "resources/select.h"
#include "select/Overlay.h"
#include "select/PathTools.h"
#include "select/paths/PathChanges.h"
#include "select/paths/PathCommands.h"
#include "select/paths/PathList.h"

namespace kv {
namespace {

constexpr int kRowHeight = TRowListView::kRowHeight;
constexpr VRect kIconColumn{0, 2, kRowHeight, 15};
constexpr int kNameLeft = 18;
constexpr int kRightMargin = 5;
constexpr int kMaxPaletteWidth = 480;

const TPathList* CurrentList() {
    const TImageView* view = CurrentImageView();
    return view ? view->Document().pathList.get() : nullptr;
}

}  // namespace

int TPathsListView::RowCount() const {
    const TPathList* list = CurrentList();
    return list ? list->Count() : 0;
}

// The width is that of the widest name plus 23 for both margins, so a name 100 wide asks for 123.
// Without a list or a focus nothing can be measured, and the width stays 0.
Point TPathsListView::PreferredSize() {
    const SavedViewFocus savedFocus;
    Point size{RowCount() * kRowHeight, 0};
    const TPathList* list = CurrentList();
    if (!list || !Focus()) return size;
    SetPortFont(kSansFont, kDialogTextSize);
    for (int index = 0; index < list->Count(); ++index)
        size.h = std::max(size.h, MeasureStringWidth(list->At(index).Name()) + kNameLeft + kRightMargin);
    return size;
}

void TPathsListView::Draw(const VRect& area) {
    const ScopedPen pen;
    FillRectWithColor(area, kFieldColor);
    const TImageView* view = CurrentImageView();
    const TPathList* list = CurrentList();
    if (!view || !list) return;
    SetPortFont(kSansFont, kDialogTextSize);
    for (int row = 0; row < list->Count(); ++row) {
        const VRect bounds = RowRect(row);
        const bool pressed = row == pressedRow;
        const bool shown = view->shownPath.get() == &list->At(row);
        if (pressed || shown) FillRectWithColor(bounds, pressed ? kAccentColor : kChosenColor);
        if (shown) DrawIcon(PicturePath(kPictureShownPath), kIconColumn + bounds.TopLeft());
        const VRect text{bounds.top, kNameLeft, bounds.bottom, bounds.right - kRightMargin};
        const std::string& name = list->At(row).Name();
        SetPortTextStyle(MeasureStringWidth(name) > text.Width() ? kStyleCondensed : kStylePlain);
        SetPortForeColor(pressed ? kAccentTextColor : kTextColor);
        DrawLabel(name, text);
    }
}

void TPathsListView::MouseDownInView(VPoint point, TToolboxEvent&) {
    const Ref<TImageView> view = CurrentImageView();
    if (!view) return;
    const TPathList& list = PathListOf(view->Document());
    // A point below the last row gives Count or more, which skips the tracking and leaves clicked
    // null.
    const int row = point.v / kRowHeight;
    VPoint released = point;
    if (row < list.Count() && !TrackRow(row, &released)) return;
    // Asked again after the tracking, since list and shownPath below depend on what this reference
    // holds.
    if (!view) return;

    TPath* const clicked = row < list.Count() ? &list.At(row) : nullptr;
    if (clicked && clicked == view->shownPath.get()) {
        // The shown path is hidden only by a release on its mark, taken one pixel larger on each
        // side; elsewhere in its row the shown path stays.
        if ((kIconColumn + RowRect(row).TopLeft()).Inset(-1).Contains(released)) view->SetViewPath(nullptr);
    } else if (view->workPath && view->shownPath.get() == view->workPath.get()) {
        // Leaving the work path can be undone.
        PostImageCommand(NewSetPathCommand(*view, clicked));
    } else if (clicked) {
        // Below the rows a saved path stays shown: only its mark hides it.
        clicked->Deselect();
        view->SetViewPath(clicked);
    }
    MarkMenusDirty();
    InvalidateView();
}

// Half the spare width goes to the left: 200 around a strip of 120 gives 40. A strip wider than
// its surroundings stays at 0. Invalidating before SetFrame covers the place it leaves.
void TPathsToolbox::SuperviewResized(const VRect&, const VRect& newFrame, bool) {
    const VRect frame = GetFrame();
    const int left = std::max((newFrame.Width() - frame.Width()) / 2, 0);
    if (left != frame.left) {
        InvalidateView();
        SetFrame(frame + VPoint{0, left - frame.left}, true);
    }
}

void TPathToolSlot::SetDefaults() {
    TToolSlot::SetDefaults();
    vacantIcon = ToolNumber();
    if (TTool* tool = PathToolOfNumber(ToolNumber())) SetSlotTool(tool, *this);
}

void TPathsPalette::CompleteSetup() {
    TFloatPalette::CompleteSetup();
    // List and GetContentSize use this pointer unchecked, so they need the setup to have run.
    list = &Item<TPathsListView>(*this, "list"_cc);
    SetResizeLimits(Size(), {1000, kMaxPaletteWidth});
}

void TPathsPalette::CommitAndClose() {
    TFloatPalette::CommitAndClose();
    // Closed by its box as when hidden from the menu: no view draws its path while the palette is away.
    if (!Application().IsClosingAllDocuments())
        for (const Ref<TImageView>& view : AllImageViews())
            if (view) view->SetPathDisplay(false);
    if (const TTool* tool = CurrentTool(); tool && tool->IsPathTool()) SelectTool(nullptr);
}

Point TPathsPalette::GetContentSize() const {
    const Point least = TFloatPalette::GetContentSize();
    // The window less the view around the list is a fixed frame. With a window 200 high, 150 of it
    // for that view, and rows that want 180, the height is 180 + 50 + 15 = 245, unless the base
    // asks for more.
    const Point wanted = list->PreferredSize() + Size() - list->Superview()->Size() + Point{15, 0};
    return {std::max(wanted.v, least.v), std::max(wanted.h, least.h)};
}

int TPathsPalette::GetShrunkHeight() const {
    return list->Superview()->GetFrame().top - 1;
}

void RegisterPathsPaletteViews() {
    RegisterViewClass<TPathsPalette>("TPathsPalette");
    RegisterViewClass<TPathsListView>("TPathsListView");
    RegisterViewClass<TPathsToolbox>("TPathsToolbox");
    // The template argument ties a class name to a tool number, so these names must follow the
    // order of the tool numbers.
    RegisterViewClass<TPathToolSlotOf<kFirstPathToolNumber>>("TPathArrowSlot");
    RegisterViewClass<TPathToolSlotOf<kFirstPathToolNumber + 1>>("TPenSlot");
    RegisterViewClass<TPathToolSlotOf<kFirstPathToolNumber + 2>>("TAddKnotSlot");
    RegisterViewClass<TPathToolSlotOf<kFirstPathToolNumber + 3>>("TDeleteKnotSlot");
    RegisterViewClass<TPathToolSlotOf<kFirstPathToolNumber + 4>>("TConvertKnotSlot");
}

}  // namespace kv
