/*
 * Offers the commands that resize an image or its canvas and hands each to its own dialog routine.
 * Constructing the single module registers the views of both dialogs, which happens on the first
 * call of ResizeModule; UResize returns that same object under its base type.
 */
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

void CResizeModule::DeclareSettings(SettingsFields& fields) {
    // Just the unit follows the host's number format; frequency and quality keep the record's own
    // defaults, 133 lines per inch and kGood.
    const AutoResolutionRecord standard{.unit = host::GetNumberFormat().metric ? kPerCentimetre : kPerInch};
    fields.Boolean(fixedFileSize, true);
    fields.Long(autoResolution.frequency, kFixedOne, 1016 * kFixedOne, standard.frequency);
    fields.Choice(autoResolution.unit, {kPerInch, kPerCentimetre}, standard.unit, kPerInch);
    fields.Short(autoResolution.quality, AutoResolutionRecord::kDraft, AutoResolutionRecord::kBest,
                 standard.quality);
}

void CResizeModule::EnableViewCommands(TImageView& view) {
    // At a depth of 16 neither command is enabled.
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
