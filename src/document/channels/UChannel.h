// The unit of the channel commands. Its palette and the places of its dialogs last from run to run.
#pragma once

#include "dialogs/Dialog.h"
#include "document/ImageView.h"

namespace kv {

class TChannelsPalette;
class TVMArray;

class CChannelModule : public CImageViewBehavior {
public:
    CChannelModule();

    void DeclareSettings(SettingsFields& fields) override;
    void SettingsRead() override;
    void InitializeModule() override;
    void TerminateModule() override;
    void EnableViewCommands(TImageView& view) override;
    bool DoViewCommand(int command, TImageView& view) override;

    Owned<TChannelsPalette> palette;
    CKVDialogPoser optionsPoser{"alpL"_cc};
    CKVDialogPoser maskOptionsPoser{"mskL"_cc};
    CKVDialogPoser videoAlphaPoser{"vidL"_cc};
    CKVDialogPoser mergeModePoser{"mgmL"_cc};
    CKVDialogPoser mergeListPoser{"mglL"_cc};
};

CChannelModule& ChannelModule();

void RegisterChannelOptionsViews();
void RegisterMergeViews();

// Splitting and merging move planes and copy no pixel. A blank plane takes the place of the one taken, since
// the document may be drawn once more while it closes.
void CloseUnsaved(TImageDocument& document);

// One for each colour channel, to end the name of its image after a split. Some modes have none.
std::string ChannelSuffixLetters(ImageMode mode);
// The open 8-bit grayscale images of one channel and of the document's size, itself among them if it is one.
TList<TImageDocument> FindMergeCandidates(const TImageDocument& front);

}  // namespace kv
