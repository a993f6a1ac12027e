#include "framework/views/FloatPalette.h"

#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/core/Streams.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

constexpr int kScreenMargin = 2;

bool palettesHidden = false;

TList<TFloatPalette>& Palettes() {
    static TList<TFloatPalette> palettes;
    return palettes;
}

VRect WithHeight(const VRect& frame, int height) {
    return VRect::At(frame.TopLeft(), {height, frame.Width()});
}

// Only a palette that the user can size takes the stored size: any other is as large as its contents.
void PlaceWindow(DocWindow& window, const Rect& bounds, bool folded) {
    MoveWindowTo(window.Handle(), bounds.TopLeft());
    if (window.GetPaletteStyle() & kPaletteSizable) {
        const Rect screen = ScreenRect();
        SizeWindow(window.Handle(),
                   {std::min(bounds.Height(), screen.Height()), std::min(bounds.Width(), screen.Width())});
    }
    if (folded != window.IsFolded()) window.ToggleFolded();
    KeepWindowOnScreen(window.Handle(), true);
}

}  // namespace

void TFloatPalette::CompleteSetup() {
    TFloatWindow::CompleteSetup();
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

void TFloatPalette::DrawUpdate(const VRect& area) {
    placed = true;
    TFloatWindow::DrawUpdate(area);
}

void TFloatPalette::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    if (notice == kNoticeToggleZoom) ZoomPalette(true);
    TFloatWindow::RespondToNotice(notice, source, event);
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
    const bool shrinksFurther =
        toTitle && shrunkHeight != kPaletteTitleHeight && current.Height() > kPaletteTitleHeight;

    if (current != standard && !shrinksFurther) {
        if (std::exchange(zoomed, false)) {
            rememberedFrame = standard;
            alternateFrame = WithHeight(current, shrunkHeight);
        }
        SetFrame(standard, true);
        return;
    }

    zoomed = true;
    if (!shrinksFurther && rememberedFrame == standard)
        SetFrame(alternateFrame, true);
    else
        SetFrame(WithHeight(rememberedFrame.IsEmpty() ? standard : alternateFrame,
                            toTitle ? kPaletteTitleHeight : shrunkHeight),
                 true);
}

void TFloatPalette::ToggleZoom() {
    ZoomPalette(IsAltKeyDown());
}

void TFloatPalette::WriteState(TWriteStream& stream) const {
    stream.WriteBoolean(wanted);
    stream.WriteBoolean(zoomed);
    stream.WriteRect(placed && PlatformWindow() ? PlatformWindow()->UnfoldedBounds() : Rect{});
    stream.WriteRect(rememberedFrame);
    stream.WriteRect(alternateFrame);
}

void TFloatPalette::ReadState(TReadStream* stream) {
    if (!stream) return;
    const bool wasWanted = stream->ReadBoolean();
    const bool wasZoomed = stream->ReadBoolean();
    const Rect bounds = stream->ReadRect();
    const Rect remembered = stream->ReadRect();
    const Rect alternate = stream->ReadRect();
    if (!keepPositions || bounds.IsEmpty()) return;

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
        palette.zoomed = false;
        palette.Reveal();
    }
}

bool TogglePalettesHidden() {
    palettesHidden = !palettesHidden;
    ForEachElement(Palettes(), [](TFloatPalette& palette) {
        if (palettesHidden ? palette.IsShown() : palette.wanted) palette.SetShown(!palettesHidden, true);
    });
    if (!palettesHidden && !Application().FrontDocumentWindow())
        if (const DocWindow* tools = DocWindow::FromHandle(RecordedPaletteWindow(RecordedPalette::tools)))
            if (TWindow* window = tools->FrameworkWindow()) RefreshWindowPalette(*window);
    return palettesHidden;
}

bool ArePalettesHidden() {
    return palettesHidden;
}

void RefreshWindowPalette(TWindow& window) {
    if (window.IsShown()) SetPortPaletteRecord(window.GetPlatformWindow(), nullptr);
}

}  // namespace kv
