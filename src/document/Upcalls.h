// What documents and their views need of the feature folders above them, by the folder that defines it.
#pragma once

#include "framework/core/Object.h"
#include "platform/base/Geometry.h"

namespace kv {

class TImageDocument;
class TImageView;
class TOverlay;
class TPath;
class TToolboxEvent;
struct ColorValue;
struct PixelMap;

// Defined in formats/

// Each posts its command for the view. `withOption` tells that Alt was held.
void CutSelection(TImageView& view);
void CopySelection(TImageView& view);
enum class PasteKind { over, into, behind };
void PasteClipboard(TImageView& view, PasteKind kind, bool withOption);

// Defined in paint/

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

// Each runs its dialog, if it has one, and posts its command.
void ClearKeepingSelection(TImageView& view);
void FillWithForeground(TImageView& view);
void FillDialog(TImageView& view);
void StrokeDialog(TImageView& view);
void DefinePattern(TImageView& source);
void DefineBuffer(TImageView& view);
// Moves the selection, or what it holds, in the direction of an arrow key.
void NudgeSelection(TImageView& view, TToolboxEvent& key);

// Defined in select/

// The overlay inverts the outlines of paths and tracked shapes over a view. Rectangles are in view
// coordinates, and the view has the focus.
Owned<TOverlay> NewOverlay(TImageView& view);
void SetOverlayPath(TImageView& view, TPath* path);
void RefreshOverlay(TImageView& view);                       // the visible size changed
void DrawOverlay(TImageView& view, const VRect& repainted);  // over fresh image pixels
void DrawOverlayAlongEdges(TImageView& view, const VRect& frame);
void DrawOverlayOverOutline(TImageView& view, const VRect& area, const PixelMap& edges);

Owned<TPath> NewWorkPath();
bool HoldsSubPaths(const TPath& path);
bool IsPathsPaletteShown();
void RefreshPathsPalette();
// Asks before a window whose work path holds anything closes; a refusal raises the silent failure.
void ConfirmDiscardWorkPath(TImageView& view);

// Defined in color/

// Redraws the colour squares of the tools palette, and the colours palette.
void RefreshColorControls();
// Null when there is none.
TImageView* ScratchPadView();
// The colour of the swatch or scratch-pad pixel under the mouse. False when it is over neither.
bool SampleColorsPalette(ColorValue& color);

// Defined in print/

struct PageLayout {
    Rect paper;  // all three in points
    Rect printable;
    Rect image;
};
// Where the image would be printed with the present page set-up.
PageLayout GetPageLayout(TImageView& view);

}  // namespace kv
