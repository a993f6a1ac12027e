// The unit of Edit > Crop and of the crop tool.
#pragma once

namespace kv {

class TTool;

TTool& CropTool();

}  // namespace kv
