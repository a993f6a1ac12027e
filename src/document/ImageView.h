// The view of an image, and the chain of unit modules that gives it most of its commands.
//
// View coordinates are image coordinates at the view's magnification. A view is first in the target chain
// while its window is active. One view at a time is current, and the palettes follow that one.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "color/model/ColorValue.h"
#include "framework/core/Module.h"
#include "framework/utilities/ChannelSets.h"
#include "framework/utilities/Magnification.h"
#include "framework/views/View.h"
#include "platform/toolbox/Region.h"

namespace kv {

class ImageDisplay;
class TImageDocument;
class TImageWindow;
class TOverlay;
class TPath;
class TVMArray;
struct PixelMap;

constexpr int kMaxMagnification = 16;
// Of the behaviour that a crop or an effect puts on its view while it lasts.
constexpr FourCC kModalViewBehaviorCode = "modv"_cc;

struct ViewChannels {
    ChannelSet target = 0;       // those that commands edit
    ChannelSet visible = 0;      // those shown
    int current = kChannelNone;  // goes into the spare byte of a 32-bit screen's pixels

    bool operator==(const ViewChannels&) const = default;
};

using ChannelLevels = std::array<int, kMaxChannels>;

template <class Value>
struct Sample {
    Value value{};                  // without the adjustment that is being previewed
    std::optional<Value> adjusted;  // with it
};

class TImageView : public TView {
public:
    TImageView();
    ~TImageView() override;

    // The view starts at the magnification that fits the screen, and joins the document's list.
    void InitImageView(TImageDocument& document);

    FourCC KindCode() const override { return "kviv"_cc; }
    TImageDocument& Document() const { return *imageDocument; }
    // Null for the scratch pad, and for a view made for printing.
    TImageWindow* ImageWindow() const;
    bool IsCurrent() const;

    // Channels. A code is a channel's number or the code of a composite.

    const ViewChannels& Channels() const { return channels; }
    ChannelSet TargetChannels() const { return channels.target; }
    ChannelSet VisibleChannels() const { return channels.visible; }
    bool IsTargetChannel(int code) const { return ChannelSetHolds(code, channels.target); }
    bool IsVisibleChannel(int code) const { return ChannelSetHolds(code, channels.visible); }
    bool IsSingleTarget() const { return CountChannelsInSet(channels.target) == 1; }
    bool IsCompositeTarget() const;
    // Enough of the colour channels are edited for a colour to stay a colour, and not turn gray.
    bool TargetHasColor() const;
    bool ViewShowsChannels(ChannelSet set) const;

    void SetViewChannels(const ViewChannels& wanted, bool redraw, bool refreshPalette = true);
    void SetTargetChannels(ChannelSet set, bool redraw);
    void SetVisibleChannels(ChannelSet set, bool redraw);
    // The nearest choice that suits the document as it is now.
    ViewChannels NormalizeViewChannels(ViewChannels wanted) const;
    // The composite, and over it the selection if that is edited as a channel.
    void ResetViewChannels();
    void TargetSelectionEditChannel(bool redraw);
    // After the document has gained or lost a channel.
    void InsertViewChannel(int channel);
    void DeleteViewChannel(int channel);

    // Colours

    uint8_t GetForegroundLevel(int channel) const;
    uint8_t GetBackgroundLevel(int channel) const;
    // What the colour looks like when it is painted into the target channels.
    ColorValue ConstrainColorToTarget(const ColorValue& color) const;

    // The pixels that count for a sample at the point; empty outside the image. The samples are their means.
    VRect ImageAreaUnderViewPoint(VPoint point) const;
    std::optional<Sample<ColorValue>> ColorUnderViewPoint(VPoint point);
    std::optional<Sample<ChannelLevels>> LevelsUnderViewPoint(VPoint point);
    // Has the rulers and the info palette follow the mouse.
    void UpdateViewReadouts();

    // Magnification: m enlarges m times and -m reduces as much. 0 and -1 do not occur.

    int Magnification() const { return magnification; }
    virtual int MinMagnification() const { return -kMaxMagnification; }
    // The largest one, up to 1:1, at which a window can show the whole image.
    int FitMagnification() const;
    void SetMagnification(int wanted, bool resizeWindow);
    // After a change of the image's size or of the magnification.
    void UpdateViewSize(bool resizeWindow);
    // Around a change of the image's size, so that a window that fitted the image fits it again.
    void RememberViewSize();
    void RestoreViewSize();

    VPoint MapViewPointToImage(VPoint point) const { return ViewToImagePoint(point, magnification); }
    VPoint MapImagePointToView(VPoint point) const { return ImageToViewPoint(point, magnification); }
    VRect MapViewRectToImage(const VRect& rect) const { return ViewToImageRect(rect, magnification); }
    VRect MapImageRectToView(const VRect& rect) const { return ImageToViewRect(rect, magnification); }
    VPoint GetImageSizeInView() const;
    VPoint GetViewCenter() const;
    void ScrollViewCenterTo(VPoint point);
    void RetitleViewWindow();

    // Drawing. What is invalidated is pending: it keeps its old pixels until idle time draws it.

    void InvalidateImage();
    void InvalidateImageArea(const VRect& imageRect);
    void InvalidateViewArea(const VRect& viewRect);
    bool HasPendingArea() const { return !pending.IsEmpty(); }
    void ForgetPendingArea() { pending.Clear(); }
    // Draws pending pieces for so many ticks at most, and the outline once they are all done.
    void DrawPendingArea(uint32_t ticks);
    // At once, also from inside a command, with the overlay and the outline.
    void DrawViewAreaNow(const VRect& viewRect);
    // Just the image's pixels, anywhere and at any magnification: a pixel lands at its view position less
    // the origin.
    void DrawImageInto(const PixelMap& destination, const VRect& viewRect, VPoint origin,
                       int atMagnification);

    // Settles how pixels are shown. Without `force`, only when the screen has changed; true when it did.
    bool PrepareViewDisplay(bool force = false);
    // After a change of the document's colours or of the display preferences.
    void RefreshViewDisplay(bool redraw);

    // The outline of the selection

    // Draws it, if this view is to show it now: in full, or with `step` only what the last phase changed.
    virtual void StepSelectionEdges(bool step);
    void DrawSelectionEdges(bool step);
    // Puts the image back under it: now, or at idle time.
    void EraseSelectionEdges(bool now);
    void SetEdgesHidden(bool hide, bool eraseNow = true);
    // Moves on to the next phase when that is due.
    void StepOutlinePhase();
    // For a dialog that keeps Hide Edges working. The second is true when the command was that one.
    void SetupSelectionMenus();
    bool ToggleEdgesCommand(int command);

    // Paths

    void SetViewPath(Ref<TPath> path);
    void SetPathDisplay(bool show);
    bool PathDisplayOn() const { return pathDisplay; }
    // The work path counts only while it holds anything.
    TPath* GetShownPath() const;

    VRect GetFrame() const override;
    void AdjustAndRedrawTree() override;
    void SuperviewResized(const VRect& oldFrame, const VRect& newFrame, bool invalidate) override;
    void Activate(bool active) override;
    void Draw(const VRect& area) override;
    void UpdateNow() override;  // what is pending too, for a short while
    void MouseDownInView(VPoint point, TToolboxEvent& event) override;
    void SetCursorShape(VPoint point) override;
    void ProcessKey(TToolboxEvent& event) override;
    void HandleCharacter(TToolboxEvent& event) override;
    void ProcessMenuCommand(int command) override;
    void ProcessMenuSetup() override;

    Owned<TOverlay> overlay;
    Owned<TPath> workPath;
    Ref<TPath> shownPath;
    ChannelSet savedTarget = 0;  // to go back to when the selection is no longer edited as a channel
    bool edgesHidden = false;
    bool mayBecomeCurrent = true;
    bool drawWithSharedCube = false;  // for a view in a palette, which cannot have colours of its own

protected:
    void Destroy() override;

private:
    bool OfferKeyToModules(TToolboxEvent& event);
    bool NudgeForKey(TToolboxEvent& event);
    ViewChannels DefaultChannels() const;
    Region DrawImageRegion(Region region, uint32_t ticks);
    void DrawOutlineWithin(const VRect& area);
    void DrawFrameOutline(const VRect& frame, bool step);
    void DrawMaskOutline(const VRect& outline, TVMArray& mask, bool step);

    TImageDocument* imageDocument = nullptr;  // outlives the view
    int magnification = 1;
    ViewChannels channels;
    std::unique_ptr<ImageDisplay> display;
    Region pending;
    int outlinePhase = 0;
    uint32_t nextOutlineStep = 0;
    bool outlineDeferred = false;  // a step was missed, so the next one must draw in full
    bool pathDisplay = false;
    bool windowWasIdeal = false;
};

TImageView* CurrentImageView();
void SetCurrentView(TImageView* view);
bool IsImageView(const TObject* object);
// Of every open document.
TList<TImageView> AllImageViews();

// A unit module whose commands work on an image. It joins the chain when it is constructed. Every module
// enables its commands; commands and keys go to the newest first, until one answers true.
class CImageViewBehavior : public CModule {
public:
    explicit CImageViewBehavior(FourCC code = kBlankCode, int version = 1, int oldestVersion = 0);
    ~CImageViewBehavior() override;

    virtual void EnableViewCommands(TImageView& /*view*/) {}
    virtual bool DoViewCommand(int /*command*/, TImageView& /*view*/) { return false; }
    virtual bool DoViewKey(TToolboxEvent& /*key*/, TImageView& /*view*/) { return false; }
};

// What a dialog that previews its command hangs on the document, so that only the pixels that are shown or
// sampled have to be computed.
class TPreviewHook : public TObject {
public:
    // The rectangle is about to be drawn: from the document's reduced copy if `useCopy`, and then the
    // magnification is that of the copy's pixels.
    virtual void UpdatePreviewRect(const VRect& viewRect, bool useCopy, int magnification) = 0;
    // The area and the point are in image coordinates.
    virtual Sample<ColorValue> SampleColorsWithPreview(TImageView& view, const VRect& area, VPoint point) = 0;
    virtual Sample<ChannelLevels> SampleLevelsWithPreview(TImageView& view, const VRect& area,
                                                          VPoint point) = 0;
};

}  // namespace kv
