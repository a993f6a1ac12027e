// The base of the adjustments, which map each pixel by itself.
//
// A subclass keeps its settings, turns them into tables in BuildMaps, and maps blocks. The same operations
// serve the image, the colour table of an indexed image, sampled colours and the screen's video table.
//
//     class TDarkenCommand : public TAdjustCommand {
//     public:
//         void SetAmount(int value) { ChangeSetting(amount, value); }
//         void BuildMaps(bool forScreen) override { ... }
//         void MapChannel(int, ConstBlock from, Block to) const override { MemorySuite::MapBlock(from, to,
//         map); }
//
//     private:
//         Owned<TPreviewCommand> NewSameCommand() override { return NewSame<TDarkenCommand>(); }
//         ...
//     };
//
//     RunPreviewDialog(MakeAdjustCommand<TDarkenCommand>(kCmdDarken, view), kViewDarken, poser, previewOn);
#pragma once

#include "adjust/TransformPixelsCommand.h"
#include "color/model/DisplayColorTable.h"
#include "engine/suites/Planes.h"

namespace kv {

class TAdjustCommand : public TTransformPixelsCommand {
public:
    void InitAdjustCommand(int number, TImageView& view);

    // Maps for the screen's video table must leave something to be seen: see WidenFlatTable.
    virtual void BuildMaps(bool /*forScreen*/) {}

    // These run on the workers. The source and the destination are different blocks of one size.
    virtual void MapChannel(int channel, ConstBlock source, Block destination) const;
    virtual void MapChannel16(int channel, ConstBlock source, Block destination) const;
    // For all the colour channels of a mode; by default each goes through MapChannel.
    virtual void MapRGB(const ConstPlanes<3>& source, const Planes<3>& destination) const;
    virtual void MapCMYK(const ConstPlanes<4>& source, const Planes<4>& destination) const;
    virtual void MapOtherThreeChannel(const ConstPlanes<3>& source, const Planes<3>& destination) const;

    ImageMode Mode() const { return mode; }

protected:
    void TransformPixels(const VRect& rect) override;

    template <class Setting>
    void ChangeSetting(Setting& setting, const Setting& value) {
        if (setting == value) return;
        setting = value;
        ClearPreviewOn();
    }

    template <class Command>
    Owned<Command> NewSame() const {
        Owned<Command> same = New<Command>();
        same->InitAdjustCommand(CommandNumber(), View());
        return same;
    }

private:
    ChannelSet ChangedChannels() const override;
    void ComputePreview() override;
    void ShowPreview() override;
    void HidePreview() override;
    void MapArea(const VRect& rect);

    ImageMode mode = kModeRGB;
    bool mapsColorTable = false;  // in place of the indexes
    DisplayColorTable savedColorTable;
    DisplayColorTable mappedColorTable;
};

// Further arguments go to the constructor.
template <class Command, class... Arguments>
Owned<Command> MakeAdjustCommand(int number, TImageView& view, Arguments&&... arguments) {
    Owned<Command> command = New<Command>(std::forward<Arguments>(arguments)...);
    command->InitAdjustCommand(number, view);
    return command;
}

}  // namespace kv
