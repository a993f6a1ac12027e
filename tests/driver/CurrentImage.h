// The current image, as the driver looks at it.
#pragma once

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
bool ImageAwaitsDrawing();

std::vector<int> PixelValues(int x, int y);  // one for each channel
void DumpImage(const std::string& path);

// Of the mode, the size and every channel.
uint64_t ChecksumOf(const TImageDocument& document);
uint64_t ChecksumOfImage();

}  // namespace kv::driver
