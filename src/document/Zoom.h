// Zooming and dragging an image view, for the commands of the unit UMagnification and for the tools.
#pragma once

#include "platform/base/Geometry.h"

namespace kv {

class TImageView;
class TToolboxEvent;

// One step of the commands, and the doubling or halving of a click. The view clamps the result.
int StepMagnification(int magnification, bool out);
int DoubleMagnification(int magnification, bool out);
// The largest at which a piece of the image fits the room.
int MagnificationToFit(Point size, Point room);

void SetMagnificationKeepingCenter(TImageView& view, int magnification, bool resizeWindow);
void ZoomAtPoint(TImageView& view, VPoint point, bool out);
// For a marquee it zooms in by at least one step where it would change nothing.
void ZoomToRect(TImageView& view, const VRect& imageRect, bool resizeWindow, bool marquee = false);

// Each posts its tracker. Dragging the zoom-in tool zooms to the rectangle.
void MakeHandTracker(TImageView& view, VPoint press);
void MakeZoomInTracker(TImageView& view, const TToolboxEvent& press);
void MakeZoomOutTracker(TImageView& view, const TToolboxEvent& press);

}  // namespace kv
