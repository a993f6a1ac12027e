/*
 * Builds and runs the window that shows an image: a scroller holds a background view, which holds
 * the image view, with two rulers alongside that scroll with it and start hidden. Sizing goes
 * through IdealSize, which adds scroll bars and rulers to the image at its present magnification
 * and caps the sum to the room on the screen. Changes of rulers or screen mode return the window
 * to that size. The window keeps a plain pointer to its image view, which belongs to the
 * background view once BuildViews has run. The functions for the shell check a window's kind
 * before casting it.
 */
#include "dialogs/Placement.h"
#include "dialogs/Upcalls.h"
#include "document/ImageDocument.h"
#include "document/ImageScroller.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Info.h"
#include "document/Rulers.h"
#include "document/Upcalls.h"
#include "framework/Upcalls.h"
#include "framework/application/Application.h"
#include "framework/core/Streams.h"
#include "host/Messages.h"
#include "host/Windows.h"
#include "platform/base/Commands.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/Modifiers.h"
#include "platform/shell/Upcalls.h"
#include "platform/shell/ViewEvents.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Offscreen.h"
#include "resources/document.h"

namespace kv {
namespace {

constexpr Point kScrollBarSpace{kScrollBarAllowance, kScrollBarAllowance};
// Points are written vertical first, so this is 79 high and 143 wide.
constexpr Point kSmallestContent{79, 143};
constexpr int kStaggerStep = 8;
constexpr RGBColor kSurroundColor = MakeRGBColor(176, 176, 176);

// Not owned. TImageWindow::Destroy clears it when the preview window itself goes, so that
// PreviewWindow does not return a destroyed window.
constinit TImageWindow* previewWindow = nullptr;

constexpr Point LargerOf(Point a, Point b) {
    return {std::max(a.v, b.v), std::max(a.h, b.h)};
}

// Where the content of a document window may lie.
Rect ContentRoom() {
    const Rect room = DefaultDocumentRect();
    // On a cramped screen the smallest content size wins, and the room then reaches past the
    // default rectangle at the bottom or right. IdealSize depends on this: a cap at the room can't
    // go below kSmallestContent.
    return Rect::At(room.TopLeft(), LargerOf(room.Size(), kSmallestContent));
}

// Pulls the rectangle back by what hangs over at the bottom right, then pushes it forward by what
// is missing at the top left. With a room of 0 to 100, 30 to 120 becomes 10 to 100. The top left
// comes last and so wins when the rectangle is larger than the room, which keeps the title end in
// reach.
Rect MovedInside(Rect rect, const Rect& room) {
    rect -= LargerOf({}, rect.BottomRight() - room.BottomRight());
    return rect + LargerOf({}, room.TopLeft() - rect.TopLeft());
}

// Fills the scroller, and keeps a smaller image in its middle. Tools work on it as on the image.
class TBackgroundView : public TView {
public:
    void InitBackgroundView(Owned<TImageView> view) {
        // The size is read before the view is moved away on the next line. After that the image
        // pointer refers to a subview that this view owns.
        InitView(nullptr, {}, view->Size());
        image = &AddSubview(std::move(view));
    }

    void AdjustSize() override {
        // At least as large as the scroller in both directions, and larger where the image is. An
        // image 100 wide in a scroller 300 wide gets 200 to spare and starts at 100; a larger
        // image has nothing to spare and starts at 0.
        const VPoint wanted = LargerOf(image->Size(), Superview()->Size());
        const VPoint spare = wanted - image->Size();
        image->SetLocation({spare.v / 2, spare.h / 2}, false);
        if (wanted != Size()) Resize(wanted, false);
        // Needed even when the size stays the same, since the image may have moved within it.
        GetWindow()->InvalidateView();
    }
    void SuperviewResized(const VRect&, const VRect&, bool) override { AdjustSize(); }
    void SubviewFrameChanged(TView&, const VRect&, const VRect&, bool) override { AdjustSize(); }

    void Draw(const VRect& area) override {
        const VRect frame = image->GetViewFrame();
        const bool dark = image->ImageWindow()->GetScreenMode() == ScreenMode::fullWithoutMenuBar;
        // Inset(-1) grows the frame by one pixel. The surround is painted outside the grown frame,
        // and the next line paints the ring between the two frames black, so the image itself is
        // not painted over here.
        FillRegionWithColor(Region(area) - frame.Inset(-1), dark ? kBlackColor : kSurroundColor);
        FillRegionWithColor((Region(area) & frame.Inset(-1)) - frame, kBlackColor);
    }

    void MouseDownInView(VPoint point, TToolboxEvent& event) override {
        // A press on the surround goes to the image view in its own coordinates, so the point can
        // be negative or lie beyond the image.
        if (image->Focus()) image->MouseDownInView(image->SuperviewToLocal(point), event);
    }
    void SetCursorShape(VPoint point) override { image->SetCursorShape(image->SuperviewToLocal(point)); }

private:
    TImageView* image = nullptr;
};

class CImageWindowModule : public CModule {
public:
    CImageWindowModule() : CModule("wind"_cc, 1) {}

    // The screen on which new windows are placed. There is only one to find again.
    void DeclareSettings(SettingsFields& fields) override { fields.WrittenRect(ScreenRect()); }
};

}  // namespace

CModule& UImageWindow() {
    static CImageWindowModule module;
    return module;
}

TImageWindow& MakeImageWindow(Owned<TImageView> view) {
    // Owned until setup has succeeded, so a failure in InitImageWindow frees the window. After
    // release the caller gets a plain reference.
    Owned<TImageWindow> window = New<TImageWindow>();
    window->InitImageWindow(std::move(view));
    return *window.release();
}

// Callers use this as the check before a static_cast to TImageWindow. Null gives false.
bool IsImageWindow(const TObject* object) {
    return object && object->KindCode() == "kviw"_cc;
}

void BringForwardToAsk(TWindow& window) {
    window.AfterActivate();
    for (TWindow* each : Application().Windows()) each->UpdateNow();
}

TImageWindow* PreviewWindow() {
    return previewWindow;
}

void SetPreviewWindow(TImageWindow* window) {
    previewWindow = window;
}

Point GetMaxImageArea() {
    return ContentRoom().Size() - kScrollBarSpace;
}

void TImageWindow::InitImageWindow(Owned<TImageView> view) {
    // Taken before the view is moved into BuildViews. PlaceNewWindow and the steps after it work
    // through this pointer, and placing needs the image's size.
    imageView = view.get();
    InitWindow(&view->Document(), TApplication::MakeWindowForId(kDocumentWindowId));
    SetResizeLimits(kSmallestContent, {});
    BuildViews(std::move(view));
    PlaceNewWindow();
    SetTarget(imageView);
    imageView->RetitleViewWindow();
    imageView->PrepareViewDisplay(true);
}

void TImageWindow::Destroy() {
    if (previewWindow == this) previewWindow = nullptr;
    TWindow::Destroy();
}

void TImageWindow::BuildViews(Owned<TImageView> view) {
    using enum SizeRule;
    const Point room = Size() - kScrollBarSpace;
    scroller = &AddSubview(New<TImageScroller>());
    scroller->InitScroller(nullptr, {}, room, followSuperview, followSuperview, {true, true});

    TRulerBox& box = AddSubview(New<TRulerBox>());
    // The rulers and their corner box take a reference to the view, so they are made before the
    // view is moved into the background at the end.
    box.InitRulerBox(*view);
    box.SetShown(false, false);
    rulerBox = &box;

    for (const Axis axis : kBothAxes) {
        const bool vertical = axis == kVertical;
        Point location;
        Point size{kRulerThickness, kRulerThickness};
        // The vertical ruler starts one thickness down, is one thickness wide and follows the
        // window's height; the horizontal one is the same with the axes exchanged. Both leave the
        // corner to the ruler box.
        location[axis] = kRulerThickness;
        size[axis] = room[axis] - kRulerThickness;

        TSecondaryScroller& follower = AddSubview(New<TSecondaryScroller>());
        follower.InitScroller(nullptr, location, size, vertical ? fixed : followSuperview,
                              vertical ? followSuperview : fixed);
        follower.SetShown(false, false);
        Owned<TRulerView> ruler = New<TRulerView>();
        ruler->InitRulerView(*view, axis);
        // Only the ruler is remembered. Its superview is the follower, which is how SetRulersShown
        // reaches the scroller to show or hide.
        rulers[axis] = &follower.AttachScrolledView(std::move(ruler));
        scroller->AddSecondaryScroller(follower, !vertical, vertical);
    }

    Owned<TBackgroundView> background = New<TBackgroundView>();
    background->InitBackgroundView(std::move(view));
    // AdjustSize reads the superview's size, so it can run only after the background has been
    // attached.
    scroller->AttachScrolledView(std::move(background)).AdjustSize();
}

// Size and place

void TImageWindow::PlaceNewWindow() {
    static int stagger = 0;
    // The stagger starts again when no other document window is counted. Windows then step 8
    // pixels down and right: 0, 8, 16 and so on. MovedInside stops them at the edge of the room,
    // and a window as large as the room stays at its top left.
    if (CountDocumentWindows() <= 1) stagger = 0;
    const int step = kStaggerStep * stagger++;
    const Rect room = ContentRoom();
    SetFrame(MovedInside(Rect::At(room.TopLeft() + Point{step, step}, IdealSize()), room), false);
}

Point TImageWindow::RulerSpace() const {
    return rulersShown ? Point{kRulerThickness, kRulerThickness} : Point{};
}

// The image with scroll bars and rulers, not below the smallest content and not above the room.
// The result depends on rulersShown, so it changes as soon as that flag does.
Point TImageWindow::IdealSize() const {
    const Point room = ContentRoom().Size();
    const Point size =
        LargerOf(imageView->GetImageSizeInView() + kScrollBarSpace + RulerSpace(), kSmallestContent);
    return {std::min(size.v, room.v), std::min(size.h, room.h)};
}

VRect TImageWindow::ComputeIdealWindowRect() const {
    return MovedInside(VRect::At(Location(), IdealSize()), ContentRoom());
}

// Outside the standard mode the answer is true, whatever the size. Callers may then ask for a
// resize, which ResizeToIdeal ignores until the standard mode is back.
bool TImageWindow::IsWindowAtIdealSize() const {
    return GetScreenMode() != ScreenMode::standard || Size() == IdealSize();
}

void TImageWindow::ResizeToIdeal() {
    if (GetScreenMode() != ScreenMode::standard || host::IsIconic(FrameHandle())) return;
    if (const VRect ideal = ComputeIdealWindowRect(); ideal != GetViewFrame()) SetFrame(ideal, true);
}

Point TImageWindow::GetVisibleImageArea() const {
    return scroller->Size();
}

Point TImageWindow::GetGrowableImageArea() const {
    // A window already stretched beyond the usual room keeps its present area, so the result is
    // never smaller than what is visible now.
    return LargerOf(GetMaxImageArea() - RulerSpace(), GetVisibleImageArea());
}

ScreenMode TImageWindow::GetScreenMode() const {
    return PlatformWindow()->screenMode;
}

void TImageWindow::SetScreenMode(ScreenMode mode) {
    // The mode function below takes no window, so this one is activated first. The kv:: prefix is
    // needed, as the plain name would find this member again.
    AfterActivate();
    kv::SetScreenMode(mode);
    // The magnification may have changed while the window filled the screen.
    if (mode == ScreenMode::standard) ResizeToIdeal();
    InvalidateView();
    ShowScreenModeButtons();
}

// Rulers

void TImageWindow::SetRulersShown(bool show) {
    if (show == rulersShown) return;
    // Must be read before rulersShown changes: the ideal size includes the ruler space, so a
    // window that fitted before would no longer compare as equal.
    const bool wasIdeal = IsWindowAtIdealSize();
    rulersShown = show;
    rulerBox->SetShown(show, false);
    for (TRulerView* ruler : rulers) ruler->Superview()->SetShown(show, false);
    scroller->SetFrame(VRect::FromCorners(RulerSpace(), Size() - kScrollBarSpace), false);
    if (wasIdeal) ResizeToIdeal();
    InvalidateView();
}

void TImageWindow::RefreshRulers() {
    if (rulersShown)
        for (TRulerView* ruler : rulers) ruler->InvalidateView();
}

void TImageWindow::ReportPointInfo(bool report) {
    const SavedViewFocus savedFocus;
    const host::POINT mouse = host::GetCursorPos();
    const VPoint point = imageView->ScreenToLocal(FromHost(mouse));
    // The scroller moves the background view, not the image view directly, so its visible
    // rectangle is compared in the background's coordinates. The surround therefore counts as
    // inside.
    const VPoint around = imageView->LocalToSuperview(point);
    // Another window over this one hides the point, except while this view has captured the mouse,
    // as in a drag.
    const bool inside = scroller->GetVisibleRect().Contains(around) &&
                        (ViewHasMouseCapture() || host::WindowFromPoint(mouse) == ViewHandle());

    // The markers are updated even when nothing is reported, and an empty value takes them away.
    for (const Axis axis : kBothAxes)
        rulers[axis]->SetRulerMarker(inside ? std::optional(around[axis]) : std::nullopt);
    if (!report || !InfoPaletteShown()) return;
    if (inside)
        ShowToolPointInfo(*imageView, point);
    else
        ShowNoPointInfo();
}

// Commands

void TImageWindow::AfterActivate() {
    if (!passThrough) TWindow::AfterActivate();
}

void TImageWindow::CommitAndClose() {
    // Asks before the base class begins to close. The question is left out when the document is
    // closing for the user; a window without a document does ask.
    if (!Document() || !Document()->IsClosingForUser()) ConfirmClose();
    TWindow::CommitAndClose();
}

void TImageWindow::ConfirmClose() {
    ConfirmDiscardWorkPath(*imageView);
}

void TImageWindow::ProcessMenuSetup() {
    TWindow::ProcessMenuSetup();
    EnableCommand(kCmdToggleRulers);
    ChooseCommandItemText(kCmdToggleRulers, kStrShowRulers, kStrHideRulers, rulersShown);
}

void TImageWindow::ProcessMenuCommand(int command) {
    if (command == kCmdToggleRulers)
        SetRulersShown(!rulersShown);
    else
        TWindow::ProcessMenuCommand(command);
}

// For the shell and the dialogs

OwnedPort MakeWindowThumbnail(TWindow& window, int size) {
    if (!IsImageWindow(&window)) return nullptr;
    TImageView& view = static_cast<TImageWindow&>(window).ImageView();
    const VRect bounds = view.Document().GetImageBounds();
    const int longer = std::max(bounds.Height(), bounds.Width());
    // Positive values enlarge and negative ones reduce, both rounded so that the longer side fits.
    // For a size of 32, a side of 10 gives 3 and 30 pixels; a side of 100 gives -4 and 25 pixels.
    const int magnification = longer <= size ? size / longer : -((longer + size - 1) / size);
    const VRect shown = ImageToViewRect(bounds, magnification);

    OwnedPort port = CreateOffscreenDrawPort(ScreenDepth(), {0, 0, size, size});
    const ScopedPort current(port.get());
    FillRectWithColor(port->portRect, kSurroundColor);
    // The offset is negative where the image is smaller than the thumbnail, which centres it: 25
    // pixels in 32 give -7 / 2, or -3.
    view.DrawImageInto(port->pixelMap, shown, {(shown.Height() - size) / 2, (shown.Width() - size) / 2},
                       magnification);
    return port;
}

void WindowMinimising(TWindow& window) {
    if (IsImageWindow(&window)) static_cast<TImageWindow&>(window).ImageView().ForgetPendingArea();
}

bool EffectiveToolSamplesColor(host::HWND window) {
    // An empty handle asks about the modifiers alone, wherever the pointer is.
    return ChooseActingTool(ReadModifierState()) == ToolPurpose::samplingColor &&
           (window == host::HWND{} || CursorInWindow(window));
}

bool ModifierToolAvailable() {
    return ChooseActingTool(ReadModifierState()) != ToolPurpose::editing;
}

void RefreshAllViewDisplays() {
    ForEachElement(AllImageViews(), [](TImageView& view) { view.RefreshViewDisplay(true); });
    // The colours palette's scratch pad is an image too, of no open document.
    if (TImageView* pad = ScratchPadView()) pad->RefreshViewDisplay(true);
}

}  // namespace kv
