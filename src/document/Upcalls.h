// What documents and their views need of the feature folders above them, by the folder that defines it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "document/PageSetup.h"
#include "framework/core/Object.h"
#include "platform/base/Geometry.h"
#include "platform/base/ImageMode.h"

namespace kv {

class TFile;
class TImageCommand;
class TImageDocument;
class TImageFormat;
class TImageView;
class TOverlay;
class TPath;
class TPathList;
class TToolboxEvent;
class TView;
struct ChannelRecord;
struct ModifierState;
struct PixelMap;

// Defined in formats/

// Each posts its command for the view. `withOption` tells that Alt was held.
void CutSelection(TImageView& view);
void CopySelection(TImageView& view);
enum class PasteKind { over, into, behind };
void PasteClipboard(TImageView& view, PasteKind kind, bool withOption);

struct ClipboardImageInfo {
    Point size;
    ImageMode mode = kModeRGB;
    Fixed resolution = 0;
    ResolutionUnit unit = kPerInch;
};
// Empty when the clipboard holds no image.
std::optional<ClipboardImageInfo> GetClipboardImageInfo();
// Puts the program's clipboard manager in place of the framework's, once.
void EnsureClipboardManager();
Owned<TView> NewClipboardView();

// The format list. Outside it there is null, an empty name and kNoFormat.
TImageFormat* GetFormat(int index);
std::string GetFormatName(int index);
int FindFormatByName(std::string_view name);

// Around the format's ReadImage, MeasureWrite and WriteImage: the stream, the progress report and the image
// resources. ConfirmChannelsLeftOut asks before a save whose format leaves channels out, and raises a silent
// failure when the user calls it off.
void ReadDocumentWithFormat(TImageFormat& format, TImageDocument& document, TFile& file);
void ConfirmChannelsLeftOut(const TImageFormat& format, const TImageDocument& document);
void MeasureDocumentWrite(TImageFormat& format, TImageDocument& document);
void WriteDocumentWithFormat(TImageFormat& format, TImageDocument& document, TFile& file);

// Defined in paint/

// Before and after each idle pass of the cursor, for the current tool.
void BeginToolIdlePass();
void EndToolIdlePass();
// Makes the tool for these keys the tool in effect, and tells what it is for.
enum class ToolPurpose { editing, samplingColor, viewing };
ToolPurpose ChooseActingTool(const ModifierState& modifiers);

// Asks the tool in effect which tool acts at the point, makes that the pointing tool and shows its cursor.
void PointToolAt(TImageView& view, VPoint point);
// Hands a press to the pointing tool, if there is one.
void PressPointingTool(TImageView& view, VPoint point, TToolboxEvent& event);
// Has the current tool tell the info palette of the point; most call ShowCursorInfo.
void ShowToolPointInfo(TImageView& view, VPoint point);
// The current tool places points between pixels, so the readouts show fractions.
bool CurrentToolUsesSubPixels();

// The tools palette follows the current image view (none grays the buttons).
void ShowQuickMaskState();
void ShowScreenModeButtons();
void SyncBrushesPalette();
// The foreground or background colour, when the mouse is over its square in the tools palette.
bool GetPaletteColorUnderMouse(ColorValue& color);

// Each runs its dialog, if it has one, and posts its command.
void ClearKeepingSelection(TImageView& view);
void FillWithForeground(TImageView& view);
void FillDialog(TImageView& view);
void StrokeDialog(TImageView& view);
void DefinePattern(TImageView& source);
void DefineBuffer(TImageView& view);
// Moves the selection, or what it holds, in the direction of an arrow key.
void NudgeSelection(TImageView& view, TToolboxEvent& key);
// Clears the selected pixels of the target channels, then deselects. It is not posted.
Owned<TImageCommand> MakeClearCommand(TImageView& view);

// Defined in select/

// Drops a float into the image, then ends the selection. It is not posted.
Owned<TImageCommand> NewDeselectCommand(TImageView& view, bool hideOutline);
// The options that a selection gets when it is next edited as a channel.
ChannelRecord& SelectionChannelOptionsRecord();

// The overlay inverts the outlines of paths and tracked shapes over a view. Rectangles are in view
// coordinates, and the view has the focus.
Owned<TOverlay> NewOverlay(TImageView& view);
void SetOverlayPath(TImageView& view, TPath* path);
void RefreshOverlay(TImageView& view);                       // the visible size changed
void DrawOverlay(TImageView& view, const VRect& repainted);  // over fresh image pixels
void DrawOverlayAlongEdges(TImageView& view, const VRect& frame);
void DrawOverlayOverOutline(TImageView& view, const VRect& area, const PixelMap& edges);

// Null when the system's clipboard holds no paths of the program's own form.
Owned<TView> ImportPathsFromClipboard();
Owned<TPathList> NewPathList();
Owned<TPath> NewWorkPath();
bool HoldsSubPaths(const TPath& path);
// Gives an image of the same size copies of another's saved paths, but for names that it already has, and
// the same clipping path unless it has one.
void CopySavedPaths(const TImageDocument& from, TImageDocument& to);
bool HasPathsPalette();
bool IsPathsPaletteShown();
void TogglePathsPalette();
void RefreshPathsPalette();
// Asks before a window whose work path holds anything closes; a refusal raises the silent failure.
void ConfirmDiscardWorkPath(TImageView& view);

// Defined in color/

ColorValue ForegroundColor();
ColorValue BackgroundColor();
// Converts an image that was read in the HSB or HSL mode, in place.
void ConvertHSBImageToRGB(TImageDocument& document);

// Redraws the colour squares of the tools palette, and the colours palette.
void RefreshColorControls();
// Null when there is none.
TImageView* ScratchPadView();
// The colour of the swatch or scratch-pad pixel under the mouse. False when it is over neither.
bool SampleColorsPalette(ColorValue& color);

// Defined in print/

// Gives the record the screens and transfer functions that the user has made the defaults.
void InitPageSetupRecord(PageSetupRecord& record);
void AttachImagePrintHandler(TImageView& view);

struct PageLayout {
    Rect paper;  // all three in points
    Rect printable;
    Rect image;
};
// Where the image would be printed with the present page set-up.
PageLayout GetPageLayout(TImageView& view);

}  // namespace kv
