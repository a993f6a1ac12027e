// What the toolbox needs of the folders above it.
#pragma once

#include "platform/toolbox/Calibration.h"
#include "platform/toolbox/PixelMap.h"

namespace kv {

// Defined in platform/shell

void SetUpMenusIfDirty();
int CountDocumentWindows();

// Defined in framework

// What the windows show no longer fits the screen's palette.
void ScreenPaletteChanged();
// Dithers 32-bit pixels for a screen of 1, 4 or 8 bits, into the buffer. `phase` is where they will lie.
PixelMap DitherForScreen(const PixelMap& source, int depth, Point phase, Bytes& buffer);
// TransferBitmap, or what an extension has put in its place.
void TransferThroughDisplaySuite(const PixelMap& source, const PixelMap& destination, const Rect& sourceRect,
                                 const Rect& destinationRect, int mode);

// Defined in color

// Of the monitor set-up as it is now.
MonitorValues GetMonitorValues();
// Takes new curves from ApplyMonitorCalibration and redraws every image.
void RebuildScreenTablesAndRedraw();

// Defined in print

// The user has stopped the print job.
bool PollPrintingAbort();

}  // namespace kv
