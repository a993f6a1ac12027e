// The desktop's clipboard, as another program sees it.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

// Rows of 0xRRGGBB.
using DesktopPicture = std::vector<std::vector<uint32_t>>;

void CopyInOtherProgram(const DesktopPicture& picture);
DesktopPicture PasteInOtherProgram();

}  // namespace kv
