// Fills the selection, or the whole image, in a mode and with an opacity. A floating selection that has the
// target channels is filled itself; any other is dropped first.
#pragma once

#include "document/ImageCommand.h"
#include "document/Layer.h"
#include "document/Masks.h"

namespace kv {

class TPopup;

// In the order of the dialogs' popup.
enum FillSource { kFillForeground = 1, kFillPattern, kFillSaved, kFillSnapshot };

struct FillRequest {
    int opacity = 100;  // percent
    BlendMode mode = kBlendNormal;
    Owned<TMaskCalculator> calculator = nullptr;  // narrows the fill further
    FailureMessage failureMessage = {};
};

// By itself it fills with the foreground colour. With nothing to fill it ends with the silent failure.
class TFillCommand : public TImageCommand {
public:
    void InitFillCommand(int number, TImageView& view, FillRequest fillRequest);

protected:
    // What the area is filled with, or the part of it for which there is anything.
    virtual ChannelPlanes MakeContent(const VRect& area);
    // False for a fill whose mask reaches beyond the selection, as a stroke outside it does.
    virtual bool StaysInSelection() const { return true; }

    void DoChange() override;
    void Destroy() override;

    ChannelSet channels = 0;

private:
    void Exchange() override;

    TLayer& FilledLayer() const;
    void Fill();
    void SwapWithSaved();
    void ShowChange();

    FillRequest request;
    std::array<uint8_t, kMaxChannels> foreground{};
    ChannelPlanes savedPlanes;  // the pixels that the layer does not hold now
    VRect savedArea;
};

// Without a pattern, that source is the foreground colour. The other two raise if they are not to be had.
Owned<TImageCommand> MakeFillForSource(int number, TImageView& view, FillSource source, FillRequest request);

// Grays the sources that the view lacks, and shows this one if it can be had, or else the first.
void FillSourceAvailability(TPopup& popup, const TImageView& view, FillSource source);

struct BucketOptions {
    int tolerance = 32;
    bool antiAliased = true;
    bool usePattern = false;
};

// Fills the pixels that are like the one at the point of the view, and connected to it.
void BucketFill(TImageView& view, VPoint point, const BucketOptions& options, int opacity, BlendMode mode);

// Asks, and then gives the target channels the background colour.
void EraseAll(TImageView& view);

}  // namespace kv
