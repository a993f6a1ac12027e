/*
 * Keeps what a view shows of its document: the channels that are edited, seen and laid over, the
 * magnification, and the path. Changes of channels go through SetViewChannels, which redraws,
 * retitles and refreshes palettes only as far as something changed. One view at a time is current,
 * and SetCurrentView brings the palettes into line with it. Keys and commands are offered to the
 * registered modules first, the newest before the older, and what they leave is handled here or by
 * TView.
 */
#include "document/Channels.h"
#include "document/CompositeControls.h"
#include "document/ImageDisplay.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Info.h"
#include "document/Upcalls.h"
#include "framework/application/Application.h"
#include "framework/application/ClipboardMgr.h"
#include "framework/application/Preferences.h"
#include "framework/views/FloatPalette.h"
#include "framework/views/Scroller.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/shell/InfoBox.h"
#include "platform/shell/Modifiers.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Menus.h"
#include "resources/document.h"
#include "resources/framework.h"

namespace kv {
namespace {

constexpr FourCC kImageClipboardType = "Q4IM"_cc;

// Null while no view is current. SetCurrentView is the one place that changes it, and the palettes
// are refreshed there.
constinit TImageView* currentView = nullptr;

// Oldest first.
std::vector<CImageViewBehavior*>& ViewModules() {
    static std::vector<CImageViewBehavior*> modules;
    return modules;
}

// Goes from the newest module to the oldest and stops at the first that returns true, so a later
// module can take a key or command from an earlier one.
template <class Offer>
bool OfferToModules(Offer offer) {
    return std::any_of(ViewModules().rbegin(), ViewModules().rend(), offer);
}

// A positive magnification enlarges and a negative one reduces: 4 puts "4" before the suffix, and
// -2 puts "2" after the prefix.
std::string MagnificationText(int magnification) {
    if (magnification == 1) return GetIndexedString(kStrActualSize);
    if (magnification > 1) return std::to_string(magnification) + GetIndexedString(kStrEnlargedSuffix);
    return GetIndexedString(kStrReducedPrefix) + std::to_string(-magnification);
}

// Names the composite if it is targeted, or else the first target channel, with an ellipsis if the
// target holds more than that. Channels 0 and 1 of an RGB image give the name of channel 0 and an
// ellipsis.
std::string TargetText(const TImageView& view) {
    const int composite = view.Document().GetCompositeChannelCode();
    const int code = composite < 0 && view.IsTargetChannel(composite)
                         ? composite
                         : FirstChannelInSet(view.TargetChannels());
    const bool more = (view.TargetChannels() & ~ChannelSetOf(code)) != 0;
    return view.Document().GetChannelName(code) + (more ? GetIndexedString(kStrEllipsis) : "");
}

// The one alpha channel that is edited, or kChannelNone.
int ChannelForOptions(const TImageView& view) {
    const int channel = FirstChannelInSet(view.TargetChannels());
    return view.IsSingleTarget() && view.Document().IsAlphaChannel(channel) ? channel : kChannelNone;
}

// The scratch pad goes before the view itself. The first whose selection is plain is used, and
// null, when neither qualifies, dims Define Pattern.
TImageView* PatternSource(TImageView& view) {
    for (TImageView* source : {ScratchPadView(), &view})
        if (source && source->Document().HasSelection() && source->Document().GetSelection().plain)
            return source;
    return nullptr;
}

bool ClipboardHoldsImage() {
    const TView* const clipboard = ClipboardMgr().ClipboardView();
    return clipboard && clipboard->SupportsClipboardType(kImageClipboardType);
}

}  // namespace

// A module registers by being constructed and leaves the list in its destructor, so the list holds
// no pointer to one that is gone. The order of construction decides who is offered a key first.
CImageViewBehavior::CImageViewBehavior(FourCC code, int version, int oldestVersion)
    : CModule(code, version, oldestVersion) {
    ViewModules().push_back(this);
}

CImageViewBehavior::~CImageViewBehavior() {
    std::erase(ViewModules(), this);
}

// The current view

TImageView* CurrentImageView() {
    return currentView;
}

// A view that may not become current changes nothing, and null means that no view is current. The
// old view's path leaves its overlay before the switch, unless that view is destroyed. The pointer
// is set before the refreshes, so that code asking for the current view meanwhile gets the new
// one.
void SetCurrentView(TImageView* view) {
    if (view == currentView || (view && !view->mayBecomeCurrent)) return;
    if (currentView && !currentView->IsDestroyed()) SetOverlayPath(*currentView, nullptr);
    currentView = view;

    ShowInfoBoxSize(view ? view->Document().GetImageByteSize() : -1);
    ShowToolHint();
    ShowQuickMaskState();
    ShowScreenModeButtons();
    RefreshColorControls();
    RefreshChannelsPalette();
    SyncBrushesPalette();
    RefreshPathsPalette();
    if (view && view->PathDisplayOn()) SetOverlayPath(*view, view->shownPath);
    if (!view) {
        RealizeScreenPaletteFull();
        RefreshPaletteColorsWithoutDocuments();
    }
}

bool IsImageView(const TObject* object) {
    return object && object->KindCode() == "kviv"_cc;
}

TList<TImageView> AllImageViews() {
    TList<TImageView> views;
    for (TImageDocument* document : OpenImageDocuments())
        for (const Ref<TImageView>& view : Snapshot(document->imageViews)) views.push_back(view);
    return views;
}

// Life

TImageView::TImageView() = default;
TImageView::~TImageView() = default;

// The order matters: the fit needs the document's bounds, and the frame given to InitView needs
// the magnification. The channels are set last, when the view has its size and overlay and the
// document knows of it.
void TImageView::InitImageView(TImageDocument& document) {
    imageDocument = &document;
    magnification = FitMagnification();
    InitView(&document, {}, GetImageSizeInView());
    overlay = NewOverlay(*this);
    workPath = NewWorkPath();
    pathDisplay = IsPathsPaletteShown();
    document.AddDocumentView(*this);
    ResetViewChannels();
}

// The view stops being current while it still has its overlay, from which SetCurrentView may take
// the path. A failure in the palettes is caught there, so that it does not cut the destruction
// short.
void TImageView::Destroy() {
    if (imageDocument) imageDocument->RemoveDocumentView(*this);
    if (IsCurrent()) CatchFailure([] { SetCurrentView(nullptr); });
    overlay.reset();
    workPath.reset();
    display.reset();
    TView::Destroy();
}

TImageWindow* TImageView::ImageWindow() const {
    TWindow* const window = GetWindow();
    return IsImageWindow(window) ? static_cast<TImageWindow*>(window) : nullptr;
}

bool TImageView::IsCurrent() const {
    return this == currentView;
}

void TImageView::Activate(bool active) {
    if (active && !IsCurrent() && mayBecomeCurrent) {
        const SavedViewFocus savedFocus;
        // The old view's selection edges are erased before the switch, while it is still the
        // current view.
        if (currentView) currentView->EraseSelectionEdges(true);
        SetCurrentView(this);
        StepSelectionEdges(false);
    }
    TView::Activate(active);
}

// Channels

bool TImageView::IsCompositeTarget() const {
    // True only for exactly the composite channels; an alpha channel targeted with them makes it
    // false.
    return channels.target == CompositeChannelSet(Document().Mode());
}

// Indexed and duotone images keep their colour in channel 0 alone. In other modes it takes two
// composite channels: red alone is painted in gray, red with green in colour. A grayscale image,
// with one, has none.
bool TImageView::TargetHasColor() const {
    const ImageMode mode = Document().Mode();
    if (mode == kModeIndexed || mode == kModeDuotone) return IsTargetChannel(0);
    return CountChannelsInSet(channels.target & CompositeChannelSet(mode)) >= 2;
}

// The current channel, laid over the others, is shown without being in the visible set, so it is
// added here.
bool TImageView::ViewShowsChannels(ChannelSet set) const {
    return (set & (channels.visible | ChannelSetOf(channels.current))) != 0;
}

// A change of the visible or the current channel needs a new display; a change of the target needs
// only a new title. The palettes follow the current view alone, so another view stops before them.
void TImageView::SetViewChannels(const ViewChannels& wanted, bool redraw, bool refreshPalette) {
    const ViewChannels old = std::exchange(channels, wanted);
    if (old.visible != channels.visible || old.current != channels.current) RefreshViewDisplay(redraw);
    if (old.target != channels.target) RetitleViewWindow();
    if (old == channels || !IsCurrent()) return;

    if (old.target != channels.target) SyncBrushesPalette();
    RefreshColorControls();
    if (refreshPalette) RefreshChannelsPalette();
}

void TImageView::SetTargetChannels(ChannelSet set, bool redraw) {
    SetViewChannels({set, channels.visible, channels.current}, redraw);
}

void TImageView::SetVisibleChannels(ChannelSet set, bool redraw) {
    SetViewChannels({channels.target, set, channels.current}, redraw);
}

// While the selection is edited as a channel it is the last one. In an RGB image with that channel
// as number 3, the target is 3 alone and 0 to 3 are visible.
ViewChannels TImageView::DefaultChannels() const {
    const ChannelSet composite = CompositeChannelSet(Document().Mode());
    if (!Document().editingSelection) return {composite, composite};
    const ChannelSet selection = ChannelSetOf(Document().ChannelCount() - 1);
    return {selection, composite | selection};
}

// Makes any wish fit the planes that exist. Afterwards the target and the visible set are not
// empty, and the channel laid over is not in the visible set as well. If that cannot be had, the
// defaults are returned.
ViewChannels TImageView::NormalizeViewChannels(ViewChannels wanted) const {
    const TImageDocument& image = Document();
    const ChannelSet existing = ChannelSetOfPlanes(image.layer->planes);
    // The laid over channel as a set, empty if its plane does not exist. The channel of an edited
    // selection counts as an ordinary visible one instead.
    ChannelSet extra = ChannelSetOf(wanted.current) & existing;
    if (image.editingSelection) extra &= ~ChannelSetOf(image.ChannelCount() - 1);
    // A plain channel laid over a multichannel image is a colour channel again once the deletion that made
    // the image multichannel is undone, and is shown as one.
    if (wanted.current >= 0 && !image.IsAlphaChannel(wanted.current)) {
        wanted.visible |= extra;
        extra = 0;
    }

    wanted.visible &= existing;
    wanted.target &= existing;
    // An empty target takes the visible channels, and below an empty visible set takes the target.
    // If the target was channel 4, now gone, and 0 to 2 are visible, then 0 to 2 become the
    // target.
    if (wanted.target == 0) wanted.target = wanted.visible;
    wanted.visible &= ~extra;
    if (wanted.visible == 0) wanted.visible = wanted.target & ~extra;
    if (extra == 0) wanted.current = kChannelNone;
    return wanted.target != 0 && wanted.visible != 0 ? wanted : DefaultChannels();
}

void TImageView::ResetViewChannels() {
    // Leaving an edit of the selection as a channel then goes back to the whole image as well.
    savedTarget = CompositeChannelSet(Document().Mode());
    SetViewChannels(DefaultChannels(), true);
}

void TImageView::TargetSelectionEditChannel(bool redraw) {
    const ChannelSet selection = ChannelSetOf(Document().ChannelCount() - 1);
    SetViewChannels({selection, channels.visible | selection, channels.current}, redraw);
}

// Channels from the insertion point on move up by one: with a channel inserted at 1, a current
// channel 2 becomes 3. The saved target is shifted too, or it would name the wrong channels when
// it is used again.
void TImageView::InsertViewChannel(int channel) {
    const int current = channels.current >= channel ? channels.current + 1 : channels.current;
    savedTarget = InsertChannelIntoSet(channel, false, savedTarget);
    SetViewChannels(NormalizeViewChannels({InsertChannelIntoSet(channel, false, channels.target),
                                           InsertChannelIntoSet(channel, false, channels.visible), current}),
                    false);
    PrepareViewDisplay(true);
    // SetViewChannels retitles only for a changed target, but the title also depends on the number
    // of channels: it names the target only when there is more than one.
    RetitleViewWindow();
}

// The reverse of InsertViewChannel: with channel 1 deleted, a current channel 3 becomes 2, and a
// current channel 1 becomes none. Whether the channel was visible must be asked first, since
// afterwards its number may stand for the next one.
void TImageView::DeleteViewChannel(int channel) {
    const bool wasVisible = IsVisibleChannel(channel);
    const int current = channels.current == channel  ? kChannelNone
                        : channels.current > channel ? channels.current - 1
                                                     : channels.current;
    savedTarget = RemoveChannelFromSet(channel, savedTarget);
    SetViewChannels(NormalizeViewChannels({RemoveChannelFromSet(channel, channels.target),
                                           RemoveChannelFromSet(channel, channels.visible), current}),
                    false);
    RefreshViewDisplay(wasVisible);
    RetitleViewWindow();
}

// Colours

uint8_t TImageView::GetForegroundLevel(int channel) const {
    return Document().PaintColorLevel(true, channels.target, channel);
}

uint8_t TImageView::GetBackgroundLevel(int channel) const {
    return Document().PaintColorLevel(false, channels.target, channel);
}

// A target without colour takes just the gray value of the colour. In a duotone image that gray is
// looked up in the document's colour table, which gives the colour that the level is displayed in.
ColorValue TImageView::ConstrainColorToTarget(const ColorValue& color) const {
    const bool duotone = Document().Mode() == kModeDuotone;
    if (TargetHasColor() && !duotone) return color;

    const uint8_t level = GetColorValueGrayByte(color);
    const DisplayColorTable& table = Document().colorTable;
    if (TargetHasColor()) return RGBColorValue(table.red[level], table.green[level], table.blue[level]);
    ColorValue gray;
    SetColorValueGrayByte(gray, level);
    return gray;
}

// Empty for a point outside the image. At a magnification of -4 one view pixel covers 4 by 4 image
// pixels, and a sample margin of 1 widens that to 6 by 6. At the edges the area is clipped, so it
// may be smaller.
VRect TImageView::ImageAreaUnderViewPoint(VPoint point) const {
    if (!MapImageRectToView(Document().GetImageBounds()).Contains(point)) return {};
    const int side = std::max(1, -magnification);
    const VRect footprint = VRect::At(MapViewPointToImage(point), {side, side});
    return Document().ClipToImageBounds(footprint.Inset(-Preferences().sampleMargin));
}

std::optional<Sample<ColorValue>> TImageView::ColorUnderViewPoint(VPoint point) {
    const VRect area = ImageAreaUnderViewPoint(point);
    if (area.IsEmpty()) return std::nullopt;
    // While a preview is under way its hook takes the sample, since the planes do not hold what is
    // on the screen.
    if (TPreviewHook* hook = Document().previewHook)
        return hook->SampleColorsWithPreview(*this, area, MapViewPointToImage(point));
    return Sample<ColorValue>{Document().layer->AverageLayerColor(area, channels.target), std::nullopt};
}

std::optional<Sample<ChannelLevels>> TImageView::LevelsUnderViewPoint(VPoint point) {
    const VRect area = ImageAreaUnderViewPoint(point);
    if (area.IsEmpty()) return std::nullopt;
    if (TPreviewHook* hook = Document().previewHook)
        return hook->SampleLevelsWithPreview(*this, area, MapViewPointToImage(point));

    Sample<ChannelLevels> levels;
    // Only target channels are averaged; the others keep the value that a new Sample starts with.
    for (int channel = 0; channel < Document().ChannelCount(); ++channel)
        if (IsTargetChannel(channel))
            levels.value[channel] = AverageChannelLevel(*Document().GetDocumentPlane(channel), area);
    return levels;
}

void TImageView::UpdateViewReadouts() {
    if (TImageWindow* window = ImageWindow())
        window->ReportPointInfo(true);
    else
        ShowNoPointInfo();
}

// Size and place

VPoint TImageView::GetImageSizeInView() const {
    return ImageToViewPoint(Document().GetImageBounds().Size(), magnification, true);
}

VRect TImageView::GetFrame() const {
    return VRect::At({}, GetImageSizeInView());
}

// Tries 1, then -2, -3 and so on, leaving out -1, which is the same scale as 1. An image 1000 wide
// with room for 400 gives 1000, 500 and about 333, so -3 is returned. At the minimum it stops
// without asking whether the image fits.
int TImageView::FitMagnification() const {
    const Point room = GetMaxImageArea();
    int fitting = 1;
    for (int next = -2; next >= MinMagnification(); fitting = next--) {
        const VPoint size = ImageToViewPoint(Document().GetImageBounds().Size(), fitting, true);
        if (size.v <= room.v && size.h <= room.h) break;
    }
    return fitting;
}

void TImageView::SetMagnification(int wanted, bool resizeWindow) {
    wanted = std::clamp(wanted, MinMagnification(), kMaxMagnification);
    // Neither 0 nor -1 is kept as a magnification: both stand for actual size, which is written as
    // 1.
    if (wanted == 0 || wanted == -1) wanted = 1;
    const bool changed = std::exchange(magnification, wanted) != wanted;
    if (changed || resizeWindow) UpdateViewSize(resizeWindow);
    if (changed) RetitleViewWindow();
}

// The pending area belongs to the old scale, so it is forgotten first. The window is resized after
// the view, whose new size sets the ideal one, and the overlay is refreshed last, when both are
// settled.
void TImageView::UpdateViewSize(bool resizeWindow) {
    ForgetPendingArea();
    AdjustSize();
    InvalidateView();
    if (TImageWindow* window = ImageWindow()) {
        if (resizeWindow) window->ResizeToIdeal();
        window->RefreshRulers();
    }
    RefreshOverlay(*this);
}

// Call this before a change of the image's size and RestoreViewSize after it. Only a window that
// was at its ideal size is then resized, so one that the user has sized stays as it is.
void TImageView::RememberViewSize() {
    windowWasIdeal = ImageWindow() && ImageWindow()->IsWindowAtIdealSize();
}

void TImageView::RestoreViewSize() {
    UpdateViewSize(windowWasIdeal);
}

void TImageView::AdjustAndRedrawTree() {
    ResetViewChannels();
    // This refresh need not redraw, because UpdateViewSize below invalidates the whole view.
    RefreshViewDisplay(false);
    RetitleViewWindow();
    UpdateViewSize(true);
    if (IsCurrent()) {
        ShowInfoBoxSize(Document().GetImageByteSize());
        SyncBrushesPalette();
        ShowQuickMaskState();
        RefreshChannelsPalette();
    }
    TView::AdjustAndRedrawTree();
}

void TImageView::SuperviewResized(const VRect& oldFrame, const VRect& newFrame, bool invalidate) {
    TView::SuperviewResized(oldFrame, newFrame, invalidate);
    RefreshOverlay(*this);
}

VPoint TImageView::GetViewCenter() const {
    const VRect visible = GetVisibleRect();
    return {(visible.top + visible.bottom) / 2, (visible.left + visible.right) / 2};
}

void TImageView::ScrollViewCenterTo(VPoint point) {
    if (TScroller* scroller = GetScroller()) scroller->ScrollBy(point - GetViewCenter(), false);
}

void TImageView::RetitleViewWindow() {
    TImageWindow* const window = ImageWindow();
    if (!window) return;
    std::string suffix = GetIndexedString(kStrTitleOpening);
    if (Document().ChannelCount() > 1) suffix += TargetText(*this) + GetIndexedString(kStrTitleSeparator);
    suffix += MagnificationText(magnification) + GetIndexedString(kStrTitleClosing);
    window->SetDocumentTitle(Document().GetTitle(), suffix);
}

// Paths

void TImageView::SetViewPath(Ref<TPath> path) {
    shownPath = path;
    if (Document().CurrentView() == this && (!path || pathDisplay)) SetOverlayPath(*this, path);
    RefreshPathsPalette();
}

void TImageView::SetPathDisplay(bool show) {
    if (std::exchange(pathDisplay, show) == show) return;
    if (!show)
        SetOverlayPath(*this, nullptr);
    else if (Document().CurrentView() == this)
        SetOverlayPath(*this, shownPath);
}

// A work path without subpaths counts as no path, so callers get null until something has been
// drawn in it.
TPath* TImageView::GetShownPath() const {
    return shownPath && workPath.get() == shownPath.get() && !HoldsSubPaths(*shownPath) ? nullptr
                                                                                        : shownPath.get();
}

// The mouse, keys and commands

void TImageView::MouseDownInView(VPoint point, TToolboxEvent& event) {
    PressPointingTool(*this, point, event);
}

void TImageView::SetCursorShape(VPoint point) {
    PointToolAt(*this, point);
}

bool TImageView::OfferKeyToModules(TToolboxEvent& event) {
    return OfferToModules([&](CImageViewBehavior* module) { return module->DoViewKey(event, *this); });
}

// The comparison relies on the four arrow keys having consecutive codes. Without a selection the
// key is not taken, and it goes on to the next handler.
bool TImageView::NudgeForKey(TToolboxEvent& event) {
    if (event.character < kLeftArrowKey || event.character > kDownArrowKey || !Document().HasSelection())
        return false;
    NudgeSelection(*this, event);
    return true;
}

void TImageView::HandleCharacter(TToolboxEvent& event) {
    if (OfferKeyToModules(event) || NudgeForKey(event)) return;
    // Other characters give a number outside 0 to 9, fail both tests below and reach TView.
    const int digit = event.character - '0';
    const int composite = Document().GetCompositeChannelCode();
    // A crop or an effect under way applies to the channels that its preview shows, as the channels palette,
    // which refuses its clicks meanwhile, leaves them.
    const bool choosesComposite = digit == 0 && composite < 0;
    // Key 1 is channel 0, so 3 chooses channel 2. Channels after the ninth have no key, and 0
    // chooses the composite if the image has one.
    const bool choosesChannel = digit >= 1 && digit <= std::min(9, Document().ChannelCount());
    if ((choosesComposite || choosesChannel) && FindBehavior(kModalViewBehaviorCode))
        Application().SignalRefusal();
    else if (choosesComposite)
        ChooseViewChannel(*this, composite);
    else if (choosesChannel)
        ChooseViewChannel(*this, digit - 1);
    else
        TView::HandleCharacter(event);
}

void TImageView::ProcessKey(TToolboxEvent& event) {
    if (OfferKeyToModules(event) || NudgeForKey(event)) return;
    // Backspace acts on the image only if there is a selection. With Alt or Shift it fills with
    // the foreground colour, and otherwise it clears.
    if (event.character != kBackspaceKey || !Document().HasSelection()) return TView::ProcessKey(event);

    const ModifierState modifiers = ModifierStateFromEvent(event);
    if (modifiers.alt || modifiers.shift)
        FillWithForeground(*this);
    else
        ClearKeepingSelection(*this);
}

void TImageView::SetupSelectionMenus() {
    if (!Document().HasSelection()) return;
    EnableCommand(kCmdToggleEdges);
    ChooseCommandItemText(kCmdToggleEdges, kStrHideEdges, kStrShowEdges, edgesHidden);
}

// True even without a selection: the command is dealt with, and must not go on to the other
// handlers.
bool TImageView::ToggleEdgesCommand(int command) {
    if (command != kCmdToggleEdges) return false;
    if (Document().HasSelection()) SetEdgesHidden(!edgesHidden);
    return true;
}

void TImageView::ProcessMenuSetup() {
    TView::ProcessMenuSetup();
    const TImageDocument& image = Document();
    // An image of 16 bits per channel takes no paste, new channel or snapshot.
    const bool editable = image.Depth() != 16;
    const bool selected = image.HasSelection();
    const bool canPaste = editable && ClipboardHoldsImage();

    EnableCommand(kCmdNewChannel,
                  editable && image.Mode() != kModeBitmap && image.ChannelCount() < kMaxChannels);
    const int alpha = ChannelForOptions(*this);
    EnableCommand(kCmdChannelOptions, alpha != kChannelNone);
    if (image.IsSelectionEditChannel(alpha)) SetCommandItemTextFromList(kCmdChannelOptions, kStrMaskOptions);

    for (const int command : {kCmdCut, kCmdCopy, kCmdClear, kCmdFill, kCmdStroke})
        EnableCommand(command, selected);
    SetupSelectionMenus();
    EnableCommand(kCmdPaste, canPaste);
    EnableCommand(kCmdPasteInto, canPaste && selected);
    EnableCommand(kCmdPasteBehind, canPaste && selected);
    EnableCommand(kCmdCompositeControls, image.FloatMatchesChannels(channels.target));
    EnableCommand(kCmdDefinePattern, PatternSource(*this) != nullptr);
    EnableCommand(kCmdTakeSnapshot, editable);

    // Every module has its turn here, the oldest first, after the view's own items are set. A
    // module can thus override them, and a newer module an older one.
    for (CImageViewBehavior* module : ViewModules()) module->EnableViewCommands(*this);
}

// Modules come first and can replace even Cut or Paste. A command that is not in the switch goes
// to TView.
void TImageView::ProcessMenuCommand(int command) {
    if (OfferToModules([&](CImageViewBehavior* module) { return module->DoViewCommand(command, *this); }) ||
        ToggleEdgesCommand(command))
        return;

    const bool withOption = CurrentModifiers().alt;
    switch (command) {
        case kCmdCut: return CutSelection(*this);
        case kCmdCopy: return CopySelection(*this);
        case kCmdPaste: return PasteClipboard(*this, PasteKind::over, withOption);
        case kCmdPasteInto: return PasteClipboard(*this, PasteKind::into, withOption);
        case kCmdPasteBehind: return PasteClipboard(*this, PasteKind::behind, withOption);
        case kCmdFill: return FillDialog(*this);
        case kCmdStroke: return StrokeDialog(*this);
        case kCmdNewChannel: return NewChannel(*this);
        case kCmdCompositeControls: return OpenCompositeControls(*this);
        case kCmdTakeSnapshot: return DefineBuffer(*this);
        case kCmdClear:
            // The condition is tested again here and in the two cases below, so the command does
            // nothing if it arrives while its menu item would be dimmed.
            if (Document().HasSelection()) ClearKeepingSelection(*this);
            return;
        case kCmdChannelOptions:
            if (const int alpha = ChannelForOptions(*this); alpha != kChannelNone)
                ChannelOptions(*this, alpha);
            return;
        case kCmdDefinePattern:
            if (TImageView* source = PatternSource(*this)) DefinePattern(*source);
            return;
        default: TView::ProcessMenuCommand(command);
    }
}

}  // namespace kv
