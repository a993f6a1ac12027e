/*
 * Keeps a tree of views placed, sized, drawn and clicked. Each change of superview, location,
 * origin or size runs UpdateViewPlacement, which caches a view's offset from the window and its
 * visible part, then does the same for its subviews. Drawing, hit testing and invalidation read
 * those cached values, and Focus turns them into the port's origin and clip. One shared record
 * names the focused view, so it must be cleared whenever the port may no longer match. Subviews
 * are kept back to front, so drawing runs forwards through the list and the mouse is offered
 * backwards.
 */
#include "framework/views/View.h"

#include <ranges>

#include "framework/application/Application.h"
#include "framework/documents/Document.h"
#include "framework/documents/PrintHandler.h"
#include "framework/events/Tracker.h"
#include "framework/views/Scroller.h"
#include "framework/views/Window.h"
#include "host/CommonDialogs.h"
#include "host/Windows.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {
namespace {

// The view for which its window's port is set up.
Ref<TView>& FocusedView() {
    static Ref<TView> view;
    return view;
}

host::HWND NativeWindowOf(const TView& view) {
    const TWindow* window = view.GetWindow();
    return window ? window->ViewHandle() : host::HWND{};
}

// Tries the view itself, then its subviews from the front, each with its whole subtree. A deep
// match in the front subview therefore beats a direct match in one behind it, while a parent beats
// its own descendants.
template <class Matches>
TView* FindLast(TView& view, const Matches& matches) {
    if (matches(view)) return &view;
    const TList<TView> subviews = view.Subviews();
    for (TView* subview : subviews | std::views::reverse)
        if (TView* found = FindLast(*subview, matches)) return found;
    return nullptr;
}

// The point is converted first because ContainsPoint works in local coordinates. It also tests for
// being shown and for the visible part, so a clipped or hidden area lets the pointer through to
// what lies behind.
bool TakesPointer(const TView& subview, VPoint inSuperview) {
    return subview.IsEnabled() && subview.ContainsPoint(subview.SuperviewToLocal(inSuperview));
}

}  // namespace

void TView::InitView(TDocument* owningDocument, VPoint where, VPoint viewSize, SizeRule horizontal,
                     SizeRule vertical) {
    document = owningDocument;
    // Destroy takes this entry out again.
    if (document) document->views.emplace_back(this);
    location = where;
    size = viewSize;
    shown = true;
    SetSizeRules(horizontal, vertical);
    // The superview stays the same, but the document, location and size are new, so the event
    // handler chain and the cached placement have to be worked out again.
    SetSuperview(superview);
}

void TView::Destroy() {
    if (IsTarget()) Application().SetTarget(nullptr);
    ReleaseListObjects(subviews);
    // This list merely refers to the adorners, so it is emptied before the owned ones are
    // released.
    adorners.clear();
    ReleaseListObjects(ownAdorners);
    if (superview) TakeFromList(superview->subviews, this);
    if (document) std::erase(document->views, this);
    TCommandHandler::Destroy();
}

void DisposeViewOrDocument(TView* view) noexcept {
    if (view && view->Document())
        ReleaseObject(view->Document());
    else
        ReleaseObject(view);
}

TCommandHandler* TView::GetCommandContext() {
    if (document) return document;
    if (TWindow* window = GetWindow()) return window;
    return this;
}

// The tree

void TView::AppendSubview(Owned<TView> subview) {
    subviews.emplace_back(std::move(subview))->SetSuperview(this);
}

Owned<TView> TView::RemoveSubview(const TView* subview) {
    // Ownership passes to the caller. The removed view becomes the root of its own tree, and its
    // whole extent counts as visible again.
    Owned<TView> removed = TakeFromList(subviews, subview);
    if (removed) removed->SetSuperview(nullptr);
    return removed;
}

// Events that the view does not handle go on to the superview if there is one, else to the
// document, else to the application. The placement is updated last, since it depends on the new
// superview.
void TView::SetSuperview(TView* newSuperview) {
    superview = newSuperview;
    if (superview)
        InitEventHandler(superview);
    else if (document)
        InitEventHandler(document);
    else
        InitEventHandler(ApplicationExists() ? &Application() : nullptr);
    UpdateViewPlacement();
}

TView* TView::FindSubview(FourCC key) {
    return FindLast(*this, [&](const TView& view) { return view.identifier == key; });
}

TView* TView::FindSubviewByControlId(int id) {
    return FindLast(*this, [&](const TView& view) { return view.controlId == id; });
}

TWindow* TView::GetWindow() const {
    return superview ? superview->GetWindow() : nullptr;
}

DrawPort* TView::GetPlatformWindow() const {
    return superview ? superview->GetPlatformWindow() : nullptr;
}

bool TView::IsWindowActive() const {
    return superview && superview->IsWindowActive();
}

TScroller* TView::GetScroller(bool directOnly) const {
    if (!superview) return nullptr;
    TScroller* scroller = superview->GetScroller(directOnly);
    // The superview may have answered with a scroller further up. For a view in a plain view in a
    // scroller, the plain view answers its own superview, the scroller; that is not this view's
    // superview, so the direct answer is null.
    return !directOnly || scroller == superview ? scroller : nullptr;
}

// Life

void TView::CompleteSetup() {
    // Setup may add or remove subviews, so the loop runs over a snapshot. Null entries are
    // skipped, and subviews added meanwhile are not visited by this loop.
    const TList<TView> snapshot = Subviews();
    for (TView* subview : snapshot | std::views::reverse)
        if (subview) subview->CompleteSetup();
}

void TView::Open() {
    ForEachElement(subviews, [](TView& subview) { subview.Open(); });
}

void TView::Activate(bool active) {
    if (active && shown) ForEachElement(subviews, [](TView& subview) { subview.Activate(true); });
}

void TView::Close() {
    // Dependents are told before the subviews are closed.
    NotifyDependents(kChangeViewClosed, this);
    ForEachElement(subviews, [](TView& subview) { subview.Close(); });
}

void TView::SetShown(bool show, bool redraw) {
    // The flag has to change before InvalidateView, which does nothing for a hidden view.
    const bool wasShown = std::exchange(shown, show);
    if (!wasShown && redraw) InvalidateView();
    AnnounceNativeState();
}

void TView::SetEnabled(bool enable) {
    TCommandHandler::SetEnabled(enable);
    AnnounceNativeState();
}

void TView::AnnounceNativeState() {
    NativeStateChanged();
    ForEachElement(subviews, [](TView& subview) { subview.AnnounceNativeState(); });
}

// Geometry

void TView::UpdateViewPlacement() {
    if (superview) {
        // Relies on the superview's values being current already, which is why the walk goes from
        // the top down. With a superview offset of 0, a location of 30 and an origin of 100, the
        // offset is 0 - 30 + 100 = 70, so local 100, the view's top, is 30 in the window.
        rootOffset = SuperviewToLocal(superview->rootOffset);
        const VRect inSight = Overlap(superview->visibleRect, GetViewFrame());
        visibleRect = inSight.IsEmpty() ? VRect{} : SuperviewRectToLocal(inSight);
    } else {
        rootOffset = {};
        visibleRect = GetViewExtent();
    }
    // The port still has the old origin and clip. Without this, Focus would take its early return
    // and drawing would land in the old place.
    if (IsFocused()) ClearViewFocus();
    NativeStateChanged();
    ForEachElement(subviews, [](TView& subview) { subview.UpdateViewPlacement(); });
}

VRect TView::GetVisibleRect() const {
    const host::HWND window = NativeWindowOf(*this);
    if (window == host::HWND{}) return visibleRect;
    // The cached rectangle is cut by the superviews alone. The window's client area is added here,
    // moved from window to local coordinates by the offset.
    return Overlap(visibleRect, FromHost(host::GetClientRect(window)) + rootOffset);
}

VPoint TView::LocalToScreen(VPoint point) const {
    return FromHost(host::ClientToScreen(NativeWindowOf(*this), ToHost(LocalToRoot(point))));
}

VPoint TView::ScreenToLocal(VPoint point) const {
    // The two systems differ by a shift, so the screen position of local zero is enough. If that
    // is 240, screen 250 is local 10.
    return point - LocalToScreen({});
}

void TView::SetFrame(const VRect& frame, bool invalidate) {
    if (frame == GetViewFrame()) return;
    // Set directly rather than through SetLocation, because Resize updates the placement once for
    // both location and size.
    location = frame.TopLeft();
    Resize(frame.Size(), invalidate);
}

void TView::SetLocation(VPoint newLocation, bool invalidate) {
    if (std::exchange(location, newLocation) == newLocation) return;
    UpdateViewPlacement();
    if (invalidate) InvalidateView();
}

void TView::SetOrigin(VPoint newOrigin, bool invalidate) {
    // The frame is unaffected by the origin, so neither the superview nor the subviews are told of
    // a resize.
    if (std::exchange(origin, newOrigin) == newOrigin) return;
    UpdateViewPlacement();
    if (invalidate) InvalidateView();
}

void TView::Resize(VPoint newSize, bool invalidate) {
    const VRect oldFrame = GetViewFrame();
    size = newSize;
    const VRect newFrame = GetViewFrame();
    // The placement comes before the notices, so that whoever hears them reads current values. The
    // superview hears first, then the subviews, and either may change further frames in response.
    UpdateViewPlacement();
    if (superview) superview->SubviewFrameChanged(*this, oldFrame, newFrame, invalidate);
    ForEachElement(subviews,
                   [&](TView& subview) { subview.SuperviewResized(oldFrame, newFrame, invalidate); });
    if (invalidate) InvalidateView();
}

void TView::SetSizeRules(SizeRule horizontal, SizeRule vertical) {
    sizeRules[kHorizontal] = horizontal;
    sizeRules[kVertical] = vertical;
}

// Changes the size alone and keeps the top left corner. The followSuperview rule trusts the extent
// passed in, which SuperviewResized has already adjusted; fixed ignores it and keeps the present
// size.
void TView::ComputeFrame(VRect& frame) {
    const VPoint wanted = GetFrame().Size();
    VPoint computed;
    for (const Axis axis : kBothAxes) {
        switch (sizeRules[axis]) {
            case SizeRule::fillSuperview:
                // Takes the superview's full size, whatever this view's location is.
                computed[axis] = (superview ? superview->size : wanted)[axis];
                break;
            case SizeRule::followSuperview: computed[axis] = frame.Extent(axis); break;
            case SizeRule::variable: computed[axis] = wanted[axis]; break;
            case SizeRule::fixed: computed[axis] = size[axis]; break;
        }
    }
    frame = VRect::At(frame.TopLeft(), computed);
}

// False when the rules leave the view as it is.
bool TView::ApplyComputedFrame(VRect frame, bool invalidate) {
    ComputeFrame(frame);
    if (frame == GetViewFrame()) return false;
    SetFrame(frame, invalidate);
    if (TPrintHandler* handler = GetPrintHandler()) handler->ViewSizeChanged();
    return true;
}

void TView::AdjustSize() {
    // When the frame does change, the subviews hear of it through Resize and SuperviewResized. An
    // unchanged view has to pass the request down itself.
    if (!ApplyComputedFrame(GetViewFrame(), true))
        ForEachElement(subviews, [](TView& subview) { subview.AdjustSize(); });
}

void TView::AdjustAndRedrawTree() {
    AdjustSize();
    InvalidateView();
    ForEachElement(subviews, [](TView& subview) { subview.AdjustAndRedrawTree(); });
}

void TView::SuperviewResized(const VRect& oldFrame, const VRect& newFrame, bool invalidate) {
    if (oldFrame == newFrame) return;
    VPoint followed = size;
    for (const Axis axis : kBothAxes)
        if (sizeRules[axis] == SizeRule::followSuperview)
            followed[axis] += newFrame.Extent(axis) - oldFrame.Extent(axis);
    ApplyComputedFrame(VRect::At(location, followed), invalidate);
}

// Drawing

bool TView::Focus() {
    // While this view is being printed, its handler sets up the printer's port instead of the
    // window's.
    if (TPrintHandler* printing = PrintingFocus::Handler(); printing && printing->View() == this)
        return printing->FocusOnPrinter();
    DrawPort* port = GetPlatformWindow();
    if (!port || IsDestroyed()) return false;
    // Being the recorded view is not enough, since other code may have selected another port in
    // the meantime.
    if (IsFocused() && &GetCurrentDrawPort() == port) return true;
    SelectDrawPort(port);
    // The origin goes first: the clip is given in local coordinates, which the port understands
    // once its origin is set.
    SetDrawPortOrigin(rootOffset);
    ClipDrawPortToRect(visibleRect);
    FocusedView() = this;
    return true;
}

bool TView::IsFocused() const {
    return FocusedView() == this;
}

void ClearViewFocus() {
    FocusedView() = nullptr;
}

SavedViewFocus::SavedViewFocus() : view(FocusedView()) {}

SavedViewFocus::~SavedViewFocus() {
    // Forgetting the focused view makes Focus set the port up afresh instead of returning early.
    ClearViewFocus();
    // A failure must not leave a destructor, so refocusing runs inside CatchFailure. If there was
    // no view, or it cannot be focused, no port stays selected.
    CatchFailure([&] {
        if (!view || !view->Focus()) SelectDrawPort(nullptr);
    });
}

template <class Step>
void TView::ForEachAdorner(Step&& step) {
    ForEachElement(adorners, [&](TAdorner& adorner) {
        // Focuses again for each adorner, since the one before may have moved the focus. The pen
        // is restored after each, so one adorner's settings do not reach the next.
        if (!adorner.AppliesTo(*this) || !Focus()) return;
        const ScopedPen restore;
        step(adorner);
    });
}

void TView::DrawAll(const VRect& area) {
    const DeferredDeletion deferred;
    // The area is in local coordinates. Cutting it to the visible part also ends the walk early
    // for subtrees that lie wholly outside it.
    const VRect inSight = Overlap(area, visibleRect);
    if (!shown || inSight.IsEmpty() || !Focus()) return;
    ResetPen();
    // Once adorned, a view no longer gets Draw from here. The shared draw adorner holds its place
    // in the list, so the order of the list decides what lies beneath what.
    if (adorned)
        ForEachAdorner([&](TAdorner& adorner) { adorner.DrawAdornment(*this, inSight); });
    else
        Draw(inSight);
    ForEachElement(subviews, [&](TView& subview) { subview.DrawAll(subview.SuperviewRectToLocal(inSight)); });
    ForEachAdorner(
        [&](TAdorner& adorner) { adorner.HighlightAdornment(*this, inSight, highlight, highlight); });
    // Drawing the subviews has moved the focus to them, so this view needs it back.
    if (Focus()) DrawAfterSubviews(kHighlightOff, highlight);
}

void TView::InvalidateView() {
    if (shown) InvalidateViewRect(visibleRect);
}

void TView::InvalidateViewRect(const VRect& rect) {
    if (rect.IsEmpty()) return;
    // Converts from local to window coordinates. The final argument of the host call below leaves
    // the background unerased.
    const host::RECT inWindow = ToHost(rect - rootOffset);
    host::InvalidateRect(NativeWindowOf(*this), &inWindow, false);
}

void TView::UpdateNow() {
    host::UpdateWindow(NativeWindowOf(*this));
}

void TView::StartAdorners() {
    // The exchange adds the draw adorner just once. The flag is not cleared when adorners are
    // removed, so a draw adorner taken out later is not put back.
    if (!std::exchange(adorned, true)) adorners.emplace_back(&SharedDrawAdorner());
}

void TView::AddAdorner(Owned<TAdorner> adorner, bool redraw) {
    // The list entry is made while the pointer still holds the adorner; after the move it would be
    // null.
    AddAdorner(*adorner, redraw);
    ownAdorners.push_back(std::move(adorner));
}

void TView::AddAdorner(TAdorner& adorner, bool redraw) {
    StartAdorners();
    adorners.emplace_back(&adorner);
    if (redraw) adorner.InvalidateView(*this);
}

Owned<TAdorner> TView::RemoveAdorner(TAdorner& adorner, bool erase) {
    const auto found = std::ranges::find(adorners, &adorner, &Ref<TAdorner>::get);
    if (found == adorners.end()) return nullptr;
    // The adorner invalidates the view while it still belongs to it. Just one entry is erased,
    // even if the same shared adorner was added twice.
    if (erase) adorner.InvalidateView(*this);
    adorners.erase(found);
    return TakeFromList(ownAdorners, &adorner);
}

// Each pass takes out one entry, so the loop ends when no match is left. The answers of
// RemoveAdorner are dropped, which ends the adorners that the view owned.
void TView::RemoveAdornersByCode(FourCC code, bool erase) {
    while (TAdorner* const adorner = FindAdorner(code)) RemoveAdorner(*adorner, erase);
}

TAdorner* TView::FindAdorner(FourCC code) const {
    for (const Ref<TAdorner>& adorner : adorners)
        if (adorner && adorner->KindCode() == code) return adorner.get();
    return nullptr;
}

// The mouse

bool TView::HandleMouseDown(VPoint point, TToolboxEvent& event) {
    const DeferredDeletion deferred;
    const TList<TView> snapshot = Subviews();
    // A subview that declines the click leaves it to the next one behind. The snapshot keeps the
    // loop valid if handling a click changes the tree.
    for (const Ref<TView>& subview : snapshot | std::views::reverse)
        if (subview && TakesPointer(*subview, point) &&
            subview->HandleMouseDown(subview->SuperviewToLocal(point), event))
            return true;

    if (!ContextHelpMode()) {
        // The click has reached the view that takes it. Focusing first puts the port into this
        // view's coordinates for whatever MouseDownInView draws.
        Focus();
        MouseDownInView(point, event);
        return true;
    }
    // A part without a page of its own, as the readouts of a palette, is told by the page of what holds it.
    for (const TView* view = this; view; view = view->Superview())
        if (view->helpTopic != 0) {
            // Help mode ends once a topic is found. If no view up to the root has one, the click
            // is still taken and the mode stays on.
            SetContextHelpMode(false);
            host::WinHelp(host::HELP_CONTEXT, view->helpTopic);
            break;
        }
    return true;
}

void TView::MouseDownInView(VPoint point, TToolboxEvent&) {
    Owned<TTracker> tracker = New<TTracker>();
    tracker->InitTracker(kCmdTrackView, this, false, false, nullptr, this, nullptr, point);
    PostCommand(std::move(tracker));
}

TView* TView::SubviewAt(VPoint point) const {
    for (const Owned<TView>& subview : subviews | std::views::reverse)
        if (TakesPointer(*subview, point)) return subview.get();
    return nullptr;
}

// Asks just the frontmost subview under the point. If that declines, this view sets the cursor
// itself, without trying subviews further back as HandleMouseDown does.
bool TView::AdjustCursor(VPoint point) {
    if (TView* subview = SubviewAt(point); subview && subview->AdjustCursor(subview->SuperviewToLocal(point)))
        return true;
    if (!Focus()) return false;
    SetCursorShape(point);
    return true;
}

TView* TView::ViewWithToolTipAt(VPoint point) {
    if (TView* subview = SubviewAt(point))
        if (TView* found = subview->ViewWithToolTipAt(subview->SuperviewToLocal(point))) return found;
    // Reached when no subview under the point has a tip, so a part without one shows the tip of
    // the view that holds it.
    return ToolTipText().empty() ? nullptr : this;
}

void TView::SetCursorShape(VPoint) {
    SetCursorById(cursorId);
}

// Entry fields

bool TView::ValidateEntries() {
    if (TView* entry = FindInvalidEntry()) {
        ReportInvalidEntry(*entry);
        return false;
    }
    // The view's own entries have passed by now. all_of stops at the first subtree that fails, so
    // a later one does not report a second entry.
    return std::ranges::all_of(Subviews(),
                               [](TView* subview) { return !subview || subview->ValidateEntries(); });
}

// Printing

TPrintHandler* TView::GetPrintHandler() const {
    // The cast is unchecked: a behavior filed under this code has to be a TPrintHandler.
    return static_cast<TPrintHandler*>(FindBehavior(kPrintHandlerCode));
}

void TView::AttachPrintHandler(Owned<TPrintHandler> handler) {
    AddAdorner(SharedPrintAdorner());
    AddBehavior(std::move(handler));
    // Must follow AddBehavior, because RecomputePages looks the handler up among the behaviors.
    RecomputePages();
}

Owned<TPrintHandler> TView::DetachPrintHandler() {
    RemoveAdorner(SharedPrintAdorner());
    // The caller receives ownership of the handler.
    return OwnedCast<TPrintHandler>(RemoveBehavior(GetPrintHandler()));
}

void TView::RecomputePages() {
    // Does nothing without a handler, so RecomputePrintLayout can call it on each view of the
    // tree.
    if (TPrintHandler* handler = GetPrintHandler()) handler->RecomputePages();
}

void TView::RecomputePrintLayout() {
    RecomputePages();
    ForEachElement(subviews, [](TView& subview) { subview.RecomputePrintLayout(); });
}

}  // namespace kv
