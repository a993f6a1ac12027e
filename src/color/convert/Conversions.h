// The commands of the Mode menu. A maker shows its alerts and dialogs, and answers the command to post; null
// when there is nothing to do.
#pragma once

#include <optional>

#include "color/model/Duotone.h"
#include "dialogs/Dialog.h"
#include "document/ImageCommand.h"
#include "document/PageSetup.h"
#include "platform/base/ImageMode.h"

namespace kv {

Owned<TImageCommand> MakeConvertRGBCommand(TImageView& view);
Owned<TImageCommand> MakeConvertLabCommand(TImageView& view);
Owned<TImageCommand> MakeConvertCMYKCommand(TImageView& view);
Owned<TImageCommand> MakeConvertMultichannelCommand(TImageView& view);
Owned<TImageCommand> MakeConvertGrayCommand(TImageView& view);
Owned<TImageCommand> MakeConvertDuotoneCommand(TImageView& view);
Owned<TImageCommand> MakeDuotoneOptionsCommand(TImageView& view);
Owned<TImageCommand> MakeConvertBitmapCommand(TImageView& view);
Owned<TImageCommand> MakeConvertIndexedCommand(TImageView& view);

// From 16 bits a channel to 8.
Owned<TImageCommand> MakeDepthReductionCommand(TImageView& view);
// An image that loses one of its colour channels becomes multichannel.
Owned<TImageCommand> MakeDeleteChannelCommand(int channel, TImageView& view);

// Cancel raises the silent failure. What is confirmed becomes the inks that the next duotone starts from.
void RunDuotoneDialog(DuotoneRecord& record);
DuotoneRecord CurrentDuotoneInks();

// What the dialogs of the conversions remember.
struct ConversionOptions {
    enum BitmapMethod { kThreshold = 1, kPatternDither, kDiffusionDither, kHalftoneScreen, kCustomPattern };
    enum PaletteChoice { kSystemPalette = 2, kAdaptivePalette = 3, kPreviousPalette = 5 };
    enum IndexedDither { kNoDither = 1, kDitherByPattern, kDitherByDiffusion };
    static constexpr int kMaxSizeRatio = 16;

    Fixed bitmapResolution = 0;  // 0 for that of the image
    ResolutionUnit bitmapResolutionUnit = kPerInch;
    int bitmapMethod = kDiffusionDither;
    ScreenRecord bitmapScreen;
    int sizeRatio = 1;  // by which a bitmap shrinks when it becomes gray
    int paletteChoice = kAdaptivePalette;
    int indexedDither = kDitherByDiffusion;
    std::optional<DisplayColorTable> previousPalette;
};

struct ConversionSettings {
    ConversionOptions options;
    CKVDialogPoser bitmapPoser{"bitL"_cc};
    CKVDialogPoser grayscalePoser{"gryL"_cc};
    CKVDialogPoser indexedPoser{"indL"_cc};
};

ConversionSettings& RememberedConversions();

// The dialog classes of the conversions, made known before any dialog is built.
void RegisterIndexedDialog();

}  // namespace kv
