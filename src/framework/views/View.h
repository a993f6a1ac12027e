// Views: the things inside a window that draw and take clicks.
//
// A view's frame is its place in its superview's coordinates. Its extent is the same area in its own, local
// coordinates, and starts at its origin. Once a view is focused, the port's coordinates are its local ones.
// Root coordinates are the window's.
#pragma once

#include <string>

#include "framework/events/EventHandler.h"
#include "framework/views/Adorner.h"

namespace kv {

class Region;
class TDocument;
class TPrintHandler;
class TScroller;
class TWindow;
struct DrawPort;
struct TrackStep;

constexpr int kChangeViewClosed = 28;  // what the dependents of a view hear

// How ComputeFrame finds a view's size along one axis.
enum class SizeRule {
    fillSuperview = 0,
    followSuperview = 1,  // grows and shrinks by as much as the superview does
    variable = 4,         // what GetFrame answers
    fixed = 5,
};

// A view is owned by its superview. One that has a document ends with the document at the latest.
class TView : public TCommandHandler {
public:
    void InitView(TDocument* document, VPoint location, VPoint size, SizeRule horizontal = SizeRule::variable,
                  SizeRule vertical = SizeRule::variable);

    FourCC KindCode() const override { return "view"_cc; }
    // The document, else the window.
    TCommandHandler* GetCommandContext() override;

    // The tree

    // The subview goes in front of the others.
    template <std::derived_from<TView> T>
    T& AddSubview(Owned<T> subview) {
        T& added = *subview;
        AppendSubview(std::move(subview));
        return added;
    }
    Owned<TView> RemoveSubview(const TView* subview);
    TView* Superview() const { return superview; }
    TList<TView> Subviews() const { return Snapshot(subviews); }  // back to front
    TDocument* Document() const { return document; }

    // This view, or else the last match below it; null when there is none.
    TView* FindSubview(FourCC key);
    TView* FindSubviewByControlId(int id);

    virtual TWindow* GetWindow() const;
    virtual DrawPort* GetPlatformWindow() const;
    virtual bool IsWindowActive() const;
    // The nearest scroller above; with directOnly, just the superview if it is one.
    virtual TScroller* GetScroller(bool directOnly = false) const;

    // Life. Each of these is passed down the tree.

    // Runs once, when the whole tree has been built.
    virtual void CompleteSetup();
    virtual void Open();
    virtual void Activate(bool active);
    virtual void Close();

    bool IsShown() const { return shown; }
    // Hiding never redraws: that is up to whatever lies behind.
    virtual void SetShown(bool show, bool redraw);
    void SetEnabled(bool enable) override;
    // This view, or one above it, has been shown, hidden, enabled, disabled or placed. A view that stands
    // for a native control brings the control into line.
    virtual void NativeStateChanged() {}

    // Geometry

    VPoint Location() const { return location; }
    VPoint Size() const { return size; }
    VPoint Origin() const { return origin; }
    VRect GetViewFrame() const { return VRect::At(location, size); }
    VRect GetViewExtent() const { return VRect::At(origin, size); }
    // The frame that the view wants; by default the one it has.
    virtual VRect GetFrame() const { return GetViewFrame(); }
    virtual VRect GetExtent() const { return GetViewExtent(); }
    // The part of the extent that the superviews and the window leave in sight.
    VRect GetVisibleRect() const;
    bool HasVisibleArea() const { return !visibleRect.IsEmpty(); }
    bool ContainsPoint(VPoint point) const { return shown && visibleRect.Contains(point); }

    virtual void SetFrame(const VRect& frame, bool invalidate);
    void SetLocation(VPoint newLocation, bool invalidate);
    void SetOrigin(VPoint newOrigin, bool invalidate);
    void Resize(VPoint newSize, bool invalidate);
    void SetSizeRules(SizeRule horizontal, SizeRule vertical);

    // Gives the frame the size that the rules ask for.
    virtual void ComputeFrame(VRect& frame);
    virtual void AdjustSize();
    virtual void AdjustAndRedrawTree();
    virtual void SuperviewResized(const VRect& oldFrame, const VRect& newFrame, bool invalidate);
    virtual void SubviewFrameChanged(TView& /*subview*/, const VRect& /*oldFrame*/, const VRect& /*newFrame*/,
                                     bool /*invalidate*/) {}

    VPoint LocalToSuperview(VPoint point) const { return point + location - origin; }
    VPoint SuperviewToLocal(VPoint point) const { return point - location + origin; }
    VRect SuperviewRectToLocal(const VRect& rect) const { return rect - (location - origin); }
    VPoint LocalToRoot(VPoint point) const { return point - rootOffset; }
    VPoint RootToLocal(VPoint point) const { return point + rootOffset; }
    VPoint LocalToScreen(VPoint point) const;
    VPoint ScreenToLocal(VPoint point) const;

    // Drawing

    // Makes the window's port current, with this view's origin and clip. False when there is no window.
    virtual bool Focus();
    bool IsFocused() const;

    // The view is focused, and the pen is reset.
    virtual void Draw(const VRect& /*area*/) {}
    virtual void DrawAfterSubviews(Highlight /*from*/, Highlight /*to*/) {}
    // Draws the view, its adorners and its subviews.
    virtual void DrawAll(const VRect& area);
    void RedrawNow() { DrawAll(GetViewExtent()); }

    void InvalidateView();
    void InvalidateViewRect(const VRect& rect);
    // Draws all that is invalid in the window.
    virtual void UpdateNow();

    // The first adorner of a view comes after the shared draw adorner. The view ends this one with itself.
    void AddAdorner(Owned<TAdorner> adorner, bool redraw = false);
    // One of the shared adorners.
    void AddAdorner(TAdorner& shared, bool redraw = false);
    // Takes the adorner out of the list, letting it invalidate the view first if `erase`. Answers it when the
    // view owned it, and null for a shared one.
    Owned<TAdorner> RemoveAdorner(TAdorner& adorner, bool erase = false);
    void RemoveAdornersByCode(FourCC code, bool erase = false);
    TAdorner* FindAdorner(FourCC code) const;
    TList<TAdorner> Adorners() const { return adorners; }  // in the order in which they take part

    // The mouse

    // Gives the click to the frontmost enabled view under the point. True when it was taken.
    virtual bool HandleMouseDown(VPoint point, TToolboxEvent& event);
    // By default posts a tracker, which calls the next three.
    virtual void MouseDownInView(VPoint point, TToolboxEvent& event);
    virtual void ConstrainTrackedPoint(TrackStep& /*step*/) {}
    virtual void DrawTrackingFeedback(const TrackStep& /*step*/) {}
    virtual void TrackMouseMovement(TrackStep& /*step*/) {}

    // Lets the frontmost enabled view under the point set the cursor. False when none could.
    virtual bool AdjustCursor(VPoint point);
    virtual void SetCursorShape(VPoint point);
    // What a tip beside the pointer says while it rests over the view; nothing by default.
    virtual std::string ToolTipText() const { return {}; }
    // The deepest view at the point that has a tip, or null.
    TView* ViewWithToolTipAt(VPoint point);

    // Entry fields

    // True when the whole tree holds acceptable values. Otherwise the first bad one has been reported.
    virtual bool ValidateEntries();
    virtual TView* FindInvalidEntry() { return nullptr; }
    virtual void ReportInvalidEntry(TView& /*entry*/) {}

    // Views that hold the clipboard's data

    virtual bool SupportsClipboardType(FourCC /*type*/) const { return false; }
    virtual void WriteClipboardData() {}

    // Printing

    TPrintHandler* GetPrintHandler() const;
    void AttachPrintHandler(Owned<TPrintHandler> handler);
    Owned<TPrintHandler> DetachPrintHandler();
    virtual void RecomputePages();
    // The same for the whole tree.
    void RecomputePrintLayout();

    int controlId = 0;  // of the native control that stands for this view; 0 for none
    int cursorId = 0;   // 0 is the arrow
    int helpTopic = 0;  // 0 for none
    Highlight highlight = kHighlightOn;

protected:
    void Destroy() override;

private:
    void AppendSubview(Owned<TView> subview);
    void SetSuperview(TView* newSuperview);
    void UpdateViewPlacement();
    bool ApplyComputedFrame(VRect frame, bool invalidate);
    TView* SubviewAt(VPoint point) const;
    void AnnounceNativeState();
    template <class Step>
    void ForEachAdorner(Step&& step);

    Ref<TView> superview;
    TOwningList<TView> subviews;
    Ref<TDocument> document;
    void StartAdorners();

    TList<TAdorner> adorners;
    TOwningList<TAdorner> ownAdorners;  // those of the list that are not shared
    bool adorned = false;               // drawn by its adorners, even if none is left

    VPoint location;
    VPoint size;
    VPoint origin;
    SizeRule sizeRules[2] = {SizeRule::variable, SizeRule::variable};  // by axis
    bool shown = false;

    // Kept current by UpdateViewPlacement, so that focusing needs no walk up the tree.
    VPoint rootOffset;  // the local coordinates of the window's top left pixel
    VRect visibleRect;
};

// Ends the view's document, and so the view; without a document, just the view.
void DisposeViewOrDocument(TView* view) noexcept;

// For code that has changed the port's origin or clip behind the focused view's back.
void ClearViewFocus();

// At the end of the scope, focuses again the view that was focused at its start.
class [[nodiscard]] SavedViewFocus {
public:
    SavedViewFocus();
    SavedViewFocus(const SavedViewFocus&) = delete;
    ~SavedViewFocus();

private:
    Ref<TView> view;
};

}  // namespace kv
