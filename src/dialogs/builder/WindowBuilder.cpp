// Gives a blueprint its window, and its items their places and controls.
#include "dialogs/Controls.h"
#include "dialogs/Dialog.h"
#include "dialogs/ItemLookup.h"
#include "dialogs/ViewClasses.h"
#include "dialogs/builder/Blueprint.h"
#include "framework/views/Scroller.h"
#include "host/Controls.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

constexpr int kFirstControlId = 100;

// The view ids of the palettes, in the order of RecordedPalette.
constexpr int kRecordedViewIds[kRecordedPaletteCount] = {1320, 1330, 1310, 1590, 1710, 2090};

// A dialog too wide for the screen takes its buttons out of the column at its right into a row under the
// rest, against the right edge; the rest keeps its places.
void PutButtonsUnder(LayoutBox& root) {
    constexpr int kButtonRowGap = 12;
    LayoutBox& buttons = root.children.back();
    root.kind = LayoutBox::column;
    root.gap = kButtonRowGap;
    buttons.kind = LayoutBox::row;
    buttons.align = LayoutBox::end;
    for (LayoutBox& button : buttons.children) button.fill = false;
}

// A dialog too tall for the screen, as under a family whose lines are taller than most, closes up: its margin
// and the gaps between its rows are halved, and the items keep their sizes.
void CloseUpRows(LayoutBox& box) {
    if (box.kind == LayoutBox::column || box.kind == LayoutBox::grid) box.gap /= 2;
    for (LayoutBox& child : box.children) CloseUpRows(child);
}

void CloseUp(LayoutBox& root) {
    root.insets = {root.insets.top / 2, root.insets.left / 2, root.insets.bottom / 2, root.insets.right / 2};
    CloseUpRows(root);
}

bool Encloses(const TView& holder, const TView& view) {
    for (const TView* above = view.Superview(); above; above = above->Superview())
        if (above == &holder) return true;
    return false;
}

class WindowBuilder {
public:
    explicit WindowBuilder(Blueprint blueprint) : plan(std::move(blueprint)) {}

    Owned<TWindow> Build();

private:
    void MakePlatformWindow();
    void SizePlatformWindow();
    Point FirstPlace() const;
    bool Stretches(const LayoutBox& box) const;
    void Attach(const LayoutBox& box, TView& superview, Point superviewCorner);
    TView& AttachView(const LayoutBox& box, TView& superview, Point location);
    void CreateControl(TControl& view, const HostControl& control);

    Blueprint plan;
    int nextControlId = kFirstControlId;
    const TView* lastRadioHolder = nullptr;
};

Owned<TWindow> WindowBuilder::Build() {
    LayoutBox chosen = plan.root;  // as described, before the layout gives its boxes their sizes
    LayOut(plan.root);
    MakePlatformWindow();
    if (!plan.isPalette && WindowBounds(plan.window->FrameHandle()).Width() > MonitorRect().Width()) {
        LayoutBox under = chosen;
        PutButtonsUnder(under);
        LayoutBox laidOut = under;
        LayOut(laidOut);
        // A row of many buttons can be wider than the rest of the dialog and its column together.
        if (laidOut.size.h < plan.root.size.h) {
            chosen = std::move(under);
            plan.root = std::move(laidOut);
            SizePlatformWindow();
        }
    }
    if (!plan.isPalette && WindowBounds(plan.window->FrameHandle()).Height() > MonitorRect().Height()) {
        CloseUp(chosen);
        LayOut(chosen);
        plan.root = std::move(chosen);
        SizePlatformWindow();
    }
    std::vector<TView*> views;
    for (const PlannedItem& item : plan.items) views.push_back(item.view.get());
    Attach(plan.root, *plan.window, {});
    for (size_t i = 0; i < views.size(); ++i) {
        if (plan.items[i].finish) plan.items[i].finish();
        if (plan.items[i].hidden) views[i]->SetShown(false, false);
        if (plan.items[i].disabled) views[i]->SetEnabled(false);
    }
    return std::move(plan.window);
}

void WindowBuilder::MakePlatformWindow() {
    DocWindowOptions options;
    options.kind = plan.isPalette ? DocWindowOptions::palette : DocWindowOptions::dialog;
    options.verticalBar = plan.hasScrollBar;
    if (plan.sizable) options.paletteStyle |= kPaletteSizable;
    if (!plan.closable) options.paletteStyle &= ~kPaletteCloseBox;
    Owned<DocWindow> platformWindow = New<DocWindow>();
    platformWindow->InitDocWindow(options);
    if (plan.menuId) platformWindow->SetPaletteMenu(GetMenuById(plan.menuId).handle);

    TWindow& window = *plan.window;
    window.InitWindow(nullptr, std::move(platformWindow));
    window.SetTitle(plan.title);
    SizePlatformWindow();
}

void WindowBuilder::SizePlatformWindow() {
    plan.window->SetResizeLimits(plan.root.size, {});
    plan.window->SetFrame(Rect::At(FirstPlace(), plan.root.size), false);
}

// A dialog stands a little above the middle of the screen, on one monitor where the frame lies across two.
Point WindowBuilder::FirstPlace() const {
    const Rect area = plan.isPalette ? ScreenRect() : MonitorRect();
    const Point spare = area.Size() - plan.root.size;
    Point place = plan.place.value_or(Point{std::max(spare.v / 3, 0), std::max(spare.h / 2, 0)});
    for (const Axis axis : kBothAxes)
        if (place[axis] < 0) place[axis] += spare[axis];
    return area.TopLeft() + place;
}

bool WindowBuilder::Stretches(const LayoutBox& box) const {
    return &box == &plan.root || (box.item >= 0 && plan.items[box.item].stretches) ||
           std::ranges::any_of(box.children, [&](const LayoutBox& child) { return Stretches(child); });
}

void WindowBuilder::Attach(const LayoutBox& box, TView& superview, Point superviewCorner) {
    const bool hasView = box.item >= 0;
    TView& holder = hasView ? AttachView(box, superview, box.frame.TopLeft() - superviewCorner) : superview;
    for (const LayoutBox& child : box.children)
        Attach(child, holder, hasView ? box.frame.TopLeft() : superviewCorner);
    if (auto* const scroller = hasView ? dynamic_cast<TScroller*>(&holder) : nullptr)
        scroller->SyncScrollBars();
}

TView& WindowBuilder::AttachView(const LayoutBox& box, TView& superview, Point location) {
    PlannedItem& item = plan.items[box.item];
    const SizeRule rule = Stretches(box) ? SizeRule::followSuperview : SizeRule::variable;
    const bool besideBar = item.stretches && plan.hasScrollBar;
    if (besideBar)
        plan.window->PlatformWindow()->SetScrollBarMargins(box.frame.top,
                                                           plan.root.size.v - box.frame.bottom);
    if (auto* const scroller = dynamic_cast<TScroller*>(item.view.get()))
        scroller->InitScroller(nullptr, location, box.frame.Size(), rule, rule, {.vertical = besideBar});
    else
        item.view->InitView(nullptr, location, box.frame.Size(), rule, rule);

    TView& view = superview.AddSubview(std::move(item.view));
    if (!item.control.className.empty()) {
        CreateControl(static_cast<TCtlMgr&>(view), item.control);
    } else if (auto* const drawn = dynamic_cast<TControl*>(&view); drawn && drawn->TakesKeyboard()) {
        CreateControl(*drawn, {"button", host::BS_OWNERDRAW | host::WS_TABSTOP});
    }
    return view;
}

// The arrow keys move within a group: the radio buttons of one cluster, or any other control alone. A
// field that sits among a cluster's buttons, as beside each of the colour picker's, stays in the group, so
// that the arrows still reach the next button and Tab stops only at the marked one.
void WindowBuilder::CreateControl(TControl& view, const HostControl& control) {
    const TView* const radioHolder = dynamic_cast<TRadio*>(&view) ? view.Superview() : nullptr;
    const bool insideCluster = !radioHolder && lastRadioHolder && Encloses(*lastRadioHolder, view);
    const bool continuesGroup = radioHolder ? radioHolder == lastRadioHolder : insideCluster;
    if (!insideCluster) lastRadioHolder = radioHolder;

    const uint32_t style = control.style | host::WS_CHILD | (continuesGroup ? 0 : uint32_t{host::WS_GROUP});
    const int id = view.identifier == kOKKey ? kControlOK : nextControlId++;
    view.BindControl(
        host::CreateWindow(control.className, control.text, style, {}, plan.window->FrameHandle(), id));
}

const ResourceNode& DescriptionOf(int viewId) {
    const ResourceNode* description = FindResource("dialog", viewId);
    if (!description) description = FindResource("palette", viewId);
    if (!description) RaiseNotImplemented();
    return *description;
}

}  // namespace

Owned<TWindow> BuildWindow(const ResourceNode& description, Fidelity fidelity) {
    Owned<TWindow> window = WindowBuilder(ReadDescription(description, fidelity)).Build();
    // A dialog that previews its change shows it on the image, which the user must be able to look around.
    window->overLiveImage = FindItem<TCheckBox>(*window, kPreviewKey) != nullptr;
    window->CompleteSetup();
    return window;
}

Owned<TWindow> MakeViewsForId(int viewId) {
    Owned<TWindow> window = BuildWindow(DescriptionOf(viewId), Fidelity::real);
    if (const int* const id = std::ranges::find(kRecordedViewIds, viewId); id != std::end(kRecordedViewIds))
        RecordPaletteWindow(RecordedPalette(id - kRecordedViewIds), window->FrameHandle());
    return window;
}

Owned<TWindow> MakeSampleWindow(int viewId) {
    return BuildWindow(DescriptionOf(viewId), Fidelity::sample);
}

}  // namespace kv
