// The window of an image view: a scroller with the image in the middle, and rulers when they are wanted.
#pragma once

#include "framework/views/Window.h"
#include "platform/shell/MainWindow.h"

namespace kv {

class TImageScroller;
class TImageView;
class TRulerView;

class TImageWindow : public TWindow {
public:
    void InitImageWindow(Owned<TImageView> view);

    FourCC KindCode() const override { return "kviw"_cc; }
    TImageView& ImageView() const { return *imageView; }

    // A maximised window counts as fullWithMenuBar.
    ScreenMode GetScreenMode() const;
    // Makes this the active window first.
    void SetScreenMode(ScreenMode mode);

    // The ideal frame fits the image as far as the screen allows.
    VRect ComputeIdealWindowRect() const;
    bool IsWindowAtIdealSize() const;
    void ResizeToIdeal();
    // The room that the image has now, and the most that the window can grow to give it.
    Point GetVisibleImageArea() const;
    Point GetGrowableImageArea() const;

    bool RulersShown() const { return rulersShown; }
    void SetRulersShown(bool show);
    // After a change of the unit, the resolution or the origin.
    void RefreshRulers();
    // Marks the mouse in the rulers and, with `report`, shows what is under it in the info palette.
    void ReportPointInfo(bool report);

    void AfterActivate() override;
    void CommitAndClose() override;
    void ConfirmClose() override;
    void ProcessMenuCommand(int command) override;
    void ProcessMenuSetup() override;

    // Set while a tool works in this window without making it the active one.
    bool passThrough = false;

protected:
    void Destroy() override;

private:
    void BuildViews(Owned<TImageView> view);
    void PlaceNewWindow();
    Point IdealSize() const;
    Point RulerSpace() const;

    TImageView* imageView = nullptr;
    TImageScroller* scroller = nullptr;
    TView* rulerBox = nullptr;
    TRulerView* rulers[2] = {};  // by axis
    bool rulersShown = false;
};

// The window is hidden, and belongs to the view's document.
TImageWindow& MakeImageWindow(Owned<TImageView> view);
bool IsImageWindow(const TObject* object);
// Brings a window that a question of closing or quitting is about to the front, with the palettes showing
// its image: nothing is drawn while the question's box is up.
void BringForwardToAsk(TWindow& window);

// The window whose image a running dialog previews, or null. The viewing tools work in it meanwhile.
TImageWindow* PreviewWindow();
void SetPreviewWindow(TImageWindow* window);

// The largest image that a window can show without scrolling.
Point GetMaxImageArea();

// While the button is down, shows at a point of the screen where the image lies on the page; with Alt its
// size, and with Control its tiles.
void ShowStatusPopup(TImageView& view, Point where);

}  // namespace kv
