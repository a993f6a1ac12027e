// The current image, as the driver looks at it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/Types.h"

namespace kv {
class TImageDocument;
}

namespace kv::driver {

// The window that shows it.
host::HWND ImageViewWindow();
// Where a pixel is on the screen, or would be if the window reached so far.
host::POINT ScreenPointOfPixel(int x, int y);
// A point within a pixel, which a view zoomed in can tell from the pixel's corner.
host::POINT ScreenPointOfPixel(double x, double y);
bool ImageAwaitsDrawing();

std::vector<int> PixelValues(int x, int y);  // one for each channel
void DumpImage(const std::string& path);

// Of the mode, the size and every channel.
uint64_t ChecksumOf(const TImageDocument& document);
uint64_t ChecksumOfImage();

// What a command and its undo must bring back of a document, part by part: its pixels, its size, mode and
// depth, the records that its file keeps, its colour table, its selection, its float, its snapshot and its
// saved version.
using DocumentState = std::map<std::string, uint64_t>;
DocumentState StateOf(const TImageDocument& document);
DocumentState StateOfImage();
// Parts that are 0 when the document holds none.
inline constexpr const char* kSnapshotPart = "snapshot";
inline constexpr const char* kSavedVersionPart = "saved version";
// The value of a view's work path part while the view does not show it.
inline constexpr uint64_t kHiddenPath = 0;

}  // namespace kv::driver
