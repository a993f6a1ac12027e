// The base of every command that changes an image's mode, its depth or its list of channels.
//
// A subclass describes the image to be in `other`. Doing, undoing and redoing all exchange that with the
// document. Channels that both have are not copied: they move across with each exchange.
#pragma once

#include <vector>

#include "color/model/ConversionKernels.h"
#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/geometry/Transform.h"
#include "platform/base/Commands.h"

namespace kv {

class TConvertImageMode : public TImageCommand {
public:
    void InitConvertImageMode(ImageMode newMode, TImageView& view, int number = kCmdModeChange);

protected:
    // Sets what changes beside the mode, and makes the new planes.
    virtual void ComputeNewState() {}
    // Fills them, and keeps the channels that stay. The document is still as it was.
    virtual void ConvertPlanes() {}
    // After undo, the command's own view then gets back the channels that it had.
    virtual void UpdateOtherView(TImageView& view, bool /*redo*/) { view.ResetViewChannels(); }
    // After the document has taken the other image, before the views are told.
    virtual void ExchangeMore(bool /*redo*/) {}
    // An alpha channel that the file may have, by its number, is not among those kept. Before the exchange.
    virtual bool LeavesOutSavedChannel() const;
    // Of the new image, the channels that may be the file's, as fileChannelCount counts them. Before the
    // exchange.
    virtual int FileChannelCountAfter() const;
    // Where the pixels of the old image go in the new one when the size changes; the paths go with them.
    virtual AffineTransform OldToNew(const VRect& oldBounds) const;

    // These three add channels to the new image, after those that it has.
    void MakePlanes(int count);
    void KeepChannel(int channel, bool withRecord = true);
    void KeepChannelsFrom(int first);

    const TVMArray& OldPlane(int channel) const { return *Document().GetDocumentPlane(channel); }
    TVMArray& NewPlane(int channel) const { return *other.planes[channel]; }

    template <size_t count>
    SourcePlanes<count> OldPlanes() const {
        SourcePlanes<count> planes;
        for (size_t channel = 0; channel < count; ++channel) planes[channel] = &OldPlane(int(channel));
        return planes;
    }

    template <size_t count>
    ResultPlanes<count> NewPlanes() const {
        ResultPlanes<count> planes;
        for (size_t channel = 0; channel < count; ++channel) planes[channel] = &NewPlane(int(channel));
        return planes;
    }

    void Destroy() override;

    // The image that the document does not hold now. Its planes are without those that the document has too.
    struct OtherImage : ImagePlanes {
        Fixed resolution = 0;
        ResolutionUnit resolutionUnit = kPerInch;
        std::array<ChannelRecord, kMaxChannels> records;
        ChannelSet turnedChannels = 0;  // as the document's: they go with the records
        ByteRange byteRange;
        DisplayColorTable colorTable;
    } other;

private:
    struct SharedChannel {
        int inDocument = 0;
        int inOther = 0;
    };

    void Prepare() override;
    void DoChange() override;
    void UndoChange() override;
    void RedoChange() override;

    int AddChannel();
    void SwapConversionState();
    void UpdateViews(bool redo);

    std::vector<SharedChannel> sharedChannels;
    ViewChannels channelsBefore;
    ChannelSet savedTargetBefore = 0;  // of the command's view, for when it edits the selection as a channel
    bool movedBefore = false;  // the document's channelsMoved and fileChannelCount, which undo gives back
    int fileChannelsBefore = 0;
};

template <class Conversion, class... Arguments>
Owned<TImageCommand> NewConversion(ImageMode newMode, TImageView& view, Arguments&&... arguments) {
    Owned<Conversion> command = New<Conversion>(std::forward<Arguments>(arguments)...);
    command->InitConvertImageMode(newMode, view);
    return command;
}

// For what a conversion loses: Cancel raises the silent failure.
void ConfirmConversion(AlertId alert);

}  // namespace kv
