// The unit of Edit > Crop and of the crop tool.
#include "transform/UCrop.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Tool.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "transform/CropCommand.h"

namespace kv {
namespace {

class CCropModule : public CImageViewBehavior {
public:
    CCropModule() = default;

    void InitializeModule() override { JoinToolsPalette(CropTool()); }

    // Sixteen bits cannot be resampled.
    void EnableViewCommands(TImageView& view) override {
        if (view.Document().Depth() != 16 && CanCropToSelection(view.Document())) EnableCommand(kCmdCrop);
    }

    bool DoViewCommand(int command, TImageView& view) override {
        if (command != kCmdCrop) return false;
        RunCropToSelection(view);
        return true;
    }
};

}  // namespace

CModule& UCrop() {
    static CCropModule module;
    return module;
}

}  // namespace kv
