#include "framework/views/FloatPalette.h"

#include <algorithm>
#include <span>
#include <vector>

#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/core/Streams.h"
#include "host/Windows.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

constexpr int kScreenMargin = 2;
constexpr int kBoxesKept = 4;  // of a caption's height each: its boxes and a little to hold it by

bool palettesHidden = false;

TList<TFloatPalette>& Palettes() {
    static TList<TFloatPalette> palettes;
    return palettes;
}

VRect WithHeight(const VRect& frame, int height) {
    return VRect::At(frame.TopLeft(), {height, frame.Width()});
}

// The least that the user can size it to by its edges, which shows the caption whole.
Point SmallestSize(const DocWindow& window) {
    const Rect borders = GetWindowBorders(window.Handle());
    host::MINMAXINFO limits{{host::GetSystemMetrics(host::SM_CXMINTRACK), borders.top + borders.bottom}, {}};
    host::SendMessage(window.Handle(), host::WM_GETMINMAXINFO, 0, host::LPARAM(&limits));
    return FromHost(limits.minTrackSize);
}

// Only a palette that the user can size takes the stored size: any other is as large as its contents, or
// as high as it was shrunk to. A stored size too small to show the caption, or the title strip of a palette
// without one, is of a damaged file.
void PlaceWindow(DocWindow& window, const Rect& bounds, uint8_t zoomed) {
    if (window.IsFolded()) window.ToggleFolded();
    MoveWindowTo(window.Handle(), bounds.TopLeft());
    Point size = window.GetSize();
    const Rect borders = GetWindowBorders(window.Handle());
    const int shrunkAtLeast = borders.top + borders.bottom + (window.HasCaption() ? 0 : kPaletteTitleHeight);
    if (window.GetPaletteStyle() & kPaletteSizable) {
        const Point smallest = SmallestSize(window);
        size = {std::max(bounds.Height(), smallest.v), std::max(bounds.Width(), smallest.h)};
    }
    if (zoomed & TFloatPalette::kZoomShrunk) size.v = std::max(bounds.Height(), shrunkAtLeast);
    const Rect screen = ScreenRect();
    if (size != window.GetSize())
        SizeWindow(window.Handle(), {std::min(size.v, screen.Height()), std::min(size.h, screen.Width())});
    if (zoomed & TFloatPalette::kZoomFolded) window.ToggleFolded();
    KeepWindowOnScreen(window.Handle(), true);
}

// Its bounds on the screen, as far down as it grows by itself: grown so, it covers no more than it was
// kept clear of.
Rect LargestBounds(const TFloatPalette& palette) {
    Rect bounds = WindowBounds(palette.FrameHandle());
    bounds.bottom += std::max(palette.GetLargestContentSize().v - palette.GetContentSize().v, 0);
    return bounds;
}

// The places that the descriptions give the palettes leave them apart on a screen of a usual size; on a
// small one a palette that is shown for the first time may stand over another, as the brushes over the
// lower half of the tools. The tools stay where they are, and are kept clear of even before they show.
// Where the screen has no room clear of them all, the palette still leaves their captions to be seen, by
// which they are moved and closed, or at least the boxes at their right ends, or as many captions as the
// screen has room for. A palette that grows, as the info palette does below its place, is kept clear of at
// its largest.
void KeepClearOfOtherPalettes(TFloatPalette& palette) {
    const host::HWND tools = RecordedPaletteWindow(RecordedPalette::tools);
    const host::HWND handle = palette.FrameHandle();
    if (handle == tools) return;
    std::vector<Rect> largest, placed, captions, boxes;
    ForEachElement(Palettes(), [&](TFloatPalette& other) {
        if (&other != &palette && (other.IsShown() || other.FrameHandle() == tools)) {
            const Rect bounds = WindowBounds(other.FrameHandle());
            largest.push_back(LargestBounds(other));
            placed.push_back(bounds);
            const int caption = GetWindowBorders(other.FrameHandle()).top;
            // The tools are in use all the time, and stand above the others, so they are kept clear of whole.
            const bool whole = other.FrameHandle() == tools;
            captions.push_back(whole ? bounds
                                     : Rect{bounds.top, bounds.left, bounds.top + caption, bounds.right});
            boxes.push_back(whole
                                ? bounds
                                : Rect{bounds.top, std::max(bounds.left, bounds.right - kBoxesKept * caption),
                                       bounds.top + caption, bounds.right});
        }
    });
    const auto covers = [](const Rect& rect, std::span<const Rect> others) {
        return std::ranges::any_of(others,
                                   [&](const Rect& other) { return !Overlap(rect, other).IsEmpty(); });
    };
    // A small screen may have no room for it at its largest clear of them, nor of their captions, and then
    // it may still have room clear of them as it is. Placed as it is, it still keeps the room below to grow
    // into where the screen is high enough, or what it grows by would lie below the bottom, out of sight.
    const Rect area = ScreenRect().Inset(kScreenMargin);
    const Rect bounds = WindowBounds(handle);
    const Rect grown = LargestBounds(palette);
    const Rect roomAsIs =
        grown.Height() <= area.Height() ? area + Rect{0, 0, bounds.Height() - grown.Height(), 0} : area;
    Point place = PlaceClearOf(area, grown, largest);
    if (place == bounds.TopLeft() && covers(grown, largest)) place = PlaceClearOf(area, grown, captions);
    // Over the left of a caption, the rest of it still holds the boxes and room to drag it by.
    if (place == bounds.TopLeft() && covers(grown, captions)) place = PlaceClearOf(area, grown, boxes);
    if (place == bounds.TopLeft() && covers(grown, boxes)) {
        place = PlaceClearOf(roomAsIs, bounds, placed);
        if (place == bounds.TopLeft()) place = PlaceClearOf(roomAsIs, bounds, boxes);
        if (place == bounds.TopLeft() && covers(bounds, boxes))
            place = PlaceCoveringFewest(roomAsIs, bounds, captions);
    }
    // Left where it is, as covering no more there than elsewhere, it may still stand too low to grow.
    place.v = std::min(place.v, std::max(roomAsIs.bottom - bounds.Height(), area.top));
    if (place != bounds.TopLeft()) MoveWindowTo(handle, place);
}

}  // namespace

void TFloatPalette::CompleteSetup() {
    TFloatWindow::CompleteSetup();
    RemoveAdornersByCode(kEraseAdornerCode);
    contentSize = Size();
    Palettes().emplace_back(this);
}

void TFloatPalette::CommitAndClose() {
    if (!Application().IsClosingAllDocuments()) wanted = false;  // quitting keeps it for the next run
    TFloatWindow::CommitAndClose();
}

void TFloatPalette::SetPlacement() {
    rememberedFrame = {};
}

// Views draw differently at another depth, so a change of it is drawn everywhere.
void TFloatPalette::DrawUpdate(const VRect& area) {
    placed = true;
    if (const DisplayMode now = GetPortDepth(this); now != displayMode) {
        const bool first = displayMode == DisplayMode{};
        displayMode = now;
        if (!first) InvalidateView();
    }
    TFloatWindow::DrawUpdate(area);
}

// The title sends it on a double click: the palette shrinks to what lies above its list, or with Alt to the
// title strip.
void TFloatPalette::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    if (notice == kNoticeToggleZoom) ToggleZoom();
    TFloatWindow::RespondToNotice(notice, source, event);
}

// A shrunk or folded palette keeps its size: its edges do not size it then.
int TFloatPalette::PartAtPoint(Point onScreen, int part) const {
    if (zoomed && part >= host::HTLEFT && part <= host::HTBOTTOMRIGHT) return host::HTBORDER;
    return TFloatWindow::PartAtPoint(onScreen, part);
}

void TFloatPalette::NoteFolded(bool folded) {
    zoomed = folded ? zoomed | kZoomFolded : zoomed & ~kZoomFolded;
}

int TFloatPalette::TitleHeight() const {
    return PlatformWindow() && PlatformWindow()->HasCaption() ? 0 : kPaletteTitleHeight;
}

VRect TFloatPalette::ComputeStandardFrame() const {
    const Rect borders = GetWindowBorders(FrameHandle());
    const Rect room =
        ScreenRect().Inset(kScreenMargin) + Rect{borders.top, borders.left, -borders.bottom, -borders.right};
    Point place = Location();
    Point extent = GetContentSize();
    for (const Axis axis : kBothAxes) {
        extent[axis] = std::min(extent[axis], room.Extent(axis));
        place[axis] = std::clamp(place[axis], room.TopLeft()[axis], room.BottomRight()[axis] - extent[axis]);
    }
    return VRect::At(place, extent);
}

void TFloatPalette::ZoomPalette(bool toTitle) {
    const VRect current = GetViewFrame();
    const VRect standard = ComputeStandardFrame();
    const int shrunkHeight = GetShrunkHeight();
    const bool shrinksFurther = toTitle && shrunkHeight != TitleHeight() && current.Height() > TitleHeight();

    if (current != standard && !shrinksFurther) {
        if (IsShrunk()) {
            rememberedFrame = standard;
            alternateFrame = WithHeight(current, shrunkHeight);
        }
        zoomed &= ~kZoomShrunk;
        SetFrame(standard, true);
        return;
    }

    zoomed |= kZoomShrunk;
    if (!shrinksFurther && rememberedFrame == standard)
        SetFrame(alternateFrame, true);
    else
        SetFrame(WithHeight(rememberedFrame.IsEmpty() ? standard : alternateFrame,
                            toTitle ? TitleHeight() : shrunkHeight),
                 true);
}

void TFloatPalette::ToggleZoom() {
    ZoomPalette(IsAltKeyDown());
}

void TFloatPalette::WriteState(TWriteStream& stream) const {
    stream.WriteBoolean(wanted);
    stream.WriteByte(zoomed);
    stream.WriteRect(placed && PlatformWindow() ? PlatformWindow()->UnfoldedBounds() : Rect{});
    stream.WriteRect(rememberedFrame);
    stream.WriteRect(alternateFrame);
}

void TFloatPalette::ReadState(TReadStream* stream) {
    if (!stream) return;
    const bool wasWanted = stream->ReadBoolean();
    const uint8_t wasZoomed = stream->ReadByte() & (kZoomFolded | kZoomShrunk);
    const Rect bounds = stream->ReadRect();
    const Rect remembered = stream->ReadRect();
    const Rect alternate = stream->ReadRect();
    if (bounds.IsEmpty()) return;
    if (!keepPositions) {
        // On another screen the palette takes its first place there, but one that was left open opens again.
        if (wasWanted && Preferences().rememberLocations && !IsShown()) ToggleFloatPalette(*this);
        return;
    }

    PlaceWindow(*PlatformWindow(), bounds, wasZoomed);
    placed = true;
    zoomed = wasZoomed;
    rememberedFrame = alternate.IsEmpty() ? Rect{} : remembered;
    alternateFrame = alternate;
    wanted = wasWanted;
    if (wanted)
        Reveal();
    else if (IsShown())
        Close();
}

void TFloatPalette::Reveal() {
    Open();
    AfterActivate();
    wanted = placed = true;
}

void ToggleFloatPalette(TFloatPalette& palette) {
    if (palette.IsShown()) {
        palette.wanted = false;
        palette.Close();
    } else {
        palette.SetFrame(palette.ComputeStandardFrame(), false);
        if (!palette.placed) KeepClearOfOtherPalettes(palette);
        palette.zoomed = 0;
        palette.Reveal();
    }
}

bool TogglePalettesHidden() {
    palettesHidden = !palettesHidden;
    ForEachElement(Palettes(), [](TFloatPalette& palette) {
        if (palettesHidden ? palette.IsShown() : palette.wanted) palette.SetShown(!palettesHidden, true);
    });
    if (!palettesHidden) RefreshPaletteColorsWithoutDocuments();
    return palettesHidden;
}

bool ArePalettesHidden() {
    return palettesHidden;
}

void RefreshWindowPalette(TWindow& window) {
    if (window.IsShown()) SetPortPaletteRecord(window.GetPlatformWindow(), nullptr);
}

void RefreshPaletteColorsWithoutDocuments() {
    if (Application().FrontDocumentWindow()) return;
    if (const DocWindow* tools = DocWindow::FromHandle(RecordedPaletteWindow(RecordedPalette::tools)))
        if (TWindow* window = tools->FrameworkWindow()) RefreshWindowPalette(*window);
}

}  // namespace kv
