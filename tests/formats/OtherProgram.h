// The desktop's clipboard, as another program sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// Rows of 0xRRGGBB.
using DesktopPicture = std::vector<std::vector<uint32_t>>;

void CopyInOtherProgram(const DesktopPicture& picture);
DesktopPicture PasteInOtherProgram();
// Offers the file's bytes as they are, in the one type.
void OfferFileInOtherProgram(const std::string& type, const std::vector<uint8_t>& file);

}  // namespace kv
