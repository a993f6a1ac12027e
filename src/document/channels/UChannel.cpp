/*
 * Ties the channel commands and the palette to the application. The one module object registers
 * the view classes when it is first asked for, makes the palette in InitializeModule and drops it
 * in TerminateModule; reading and writing the settings needs the palette to exist. Commands are
 * enabled by the state of the view's document and handed on to the functions that carry them out.
 */
#include "document/channels/UChannel.h"

#include "document/Channels.h"
#include "document/ImageDocument.h"
#include "document/channels/ChannelsPalette.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "resources/document.h"

namespace kv {
CChannelModule& ChannelModule() {
    static CChannelModule module;
    return module;
}

CModule& UChannel() {
    return ChannelModule();
}

CChannelModule::CChannelModule() : CImageViewBehavior("chan"_cc) {
    RegisterViewClass<TChannelsPalette>("TChannelsPalette");
    RegisterViewClass<TChannelListView>("TChannelListView");
    RegisterChannelOptionsViews();
    RegisterMergeViews();
}

void CChannelModule::DeclareSettings(SettingsFields& fields) {
    fields.Part([&](TReadStream* stream) { palette->ReadState(stream); },
                [&](TWriteStream& stream) { palette->WriteState(stream); });
}

void CChannelModule::SettingsRead() {
    RefreshChannelsPalette();
}

void CChannelModule::InitializeModule() {
    palette = MakeWindow<TChannelsPalette>(kViewChannelsPalette);
}

void CChannelModule::TerminateModule() {
    palette.reset();
}

void CChannelModule::EnableViewCommands(TImageView& view) {
    const TImageDocument& document = view.Document();
    const bool plainBytes = !document.editingSelection && document.Depth() == 8;
    // Enabled just when the dialog has a channel to offer, as its popup runs over the same range.
    EnableCommand(kCmdVideoAlpha, document.GetColorChannelCount() < NewChannelIndex(document));
    EnableCommand(kCmdSplitChannels, plainBytes && document.ChannelCount() > 1);
    // The search through the open images comes last, so it runs only for an 8-bit grayscale image;
    // two candidates are also the least that the dialogs accept.
    EnableCommand(kCmdMergeChannels, plainBytes && document.Mode() == kModeGrayscale &&
                                         FindMergeCandidates(document).size() > 1);
}

bool CChannelModule::DoViewCommand(int command, TImageView& view) {
    switch (command) {
        case kCmdVideoAlpha: VideoAlpha(view); return true;
        case kCmdSplitChannels: SplitChannels(view); return true;
        case kCmdMergeChannels: MergeChannels(view); return true;
        default: return false;
    }
}

void OpenChannelsPalette() {
    ToggleFloatPalette(*ChannelModule().palette);
    RefreshChannelsPalette();
}

bool IsChannelsPaletteShown() {
    // There is no palette before InitializeModule or after TerminateModule.
    return ChannelModule().palette && ChannelModule().palette->IsShown();
}

void RefreshChannelsPalette() {
    // Also while it is hidden with all the others, because it is not told when they come back.
    if (ChannelModule().palette) ChannelModule().palette->List().Refresh();
}

}  // namespace kv
