// The unit of Image Size and Canvas Size.
#pragma once

#include "dialogs/Dialog.h"
#include "document/ImageView.h"
#include "document/PageSetup.h"

namespace kv {

struct AutoResolutionRecord {
    enum Quality { kDraft, kGood, kBest };

    Fixed frequency = 133 * kFixedOne;  // lines per inch
    ResolutionUnit unit = kPerInch;
    Quality quality = kGood;
};

class CResizeModule : public CImageViewBehavior {
public:
    CResizeModule();

    void DeclareSettings(SettingsFields& fields) override;
    void EnableViewCommands(TImageView& view) override;
    bool DoViewCommand(int command, TImageView& view) override;

    bool fixedFileSize = true;
    AutoResolutionRecord autoResolution;

    CKVDialogPoser autoResolutionPoser{"arsL"_cc};
    CKVDialogPoser imageSizePoser{"iszL"_cc};
    CKVDialogPoser canvasSizePoser{"cszL"_cc};
};

CResizeModule& ResizeModule();

void RegisterImageSizeViews();
void RegisterCanvasSizeViews();

// Each runs its dialog, and posts its command if anything is to change.
void RunImageSize(TImageView& view);
void RunCanvasSize(TImageView& view);

}  // namespace kv
