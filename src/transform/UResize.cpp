#include "transform/UResize.h"

#include "document/ImageDocument.h"
#include "framework/core/Streams.h"
#include "host/System.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"

namespace kv {

CResizeModule::CResizeModule() : CImageViewBehavior("resz"_cc, 5) {
    RegisterImageSizeViews();
    RegisterCanvasSizeViews();
}

void CResizeModule::ReadSettings(TReadStream* stream) {
    fixedFileSize = true;
    autoResolution = {.unit = host::GetNumberFormat().metric ? kPerCentimetre : kPerInch};
    if (!stream) return;
    fixedFileSize = stream->ReadBoolean();
    autoResolution.frequency = std::clamp(stream->ReadLong(), kFixedOne, 1016 * kFixedOne);
    autoResolution.unit = stream->ReadShort() == kPerCentimetre ? kPerCentimetre : kPerInch;
    autoResolution.quality = AutoResolutionRecord::Quality(
        std::clamp<int>(stream->ReadShort(), AutoResolutionRecord::kDraft, AutoResolutionRecord::kBest));
}

void CResizeModule::WriteSettings(TWriteStream& stream) {
    stream.WriteBoolean(fixedFileSize);
    stream.WriteLong(autoResolution.frequency);
    stream.WriteShort(autoResolution.unit);
    stream.WriteShort(autoResolution.quality);
}

void CResizeModule::EnableViewCommands(TImageView& view) {
    if (view.Document().Depth() == 16) return;
    EnableCommand(kCmdImageSize);
    EnableCommand(kCmdCanvasSize);
}

bool CResizeModule::DoViewCommand(int command, TImageView& view) {
    switch (command) {
        case kCmdImageSize: RunImageSize(view); return true;
        case kCmdCanvasSize: RunCanvasSize(view); return true;
        default: return false;
    }
}

CResizeModule& ResizeModule() {
    static CResizeModule module;
    return module;
}

CModule& UResize() {
    return ResizeModule();
}

}  // namespace kv
