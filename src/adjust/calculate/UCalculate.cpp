// The unit of Image > Calculate: it asks for the operands and parameters of a calculation, and posts it.
#include "adjust/calculate/CalculateDialogs.h"
#include "document/ImageView.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

// The parameters that each operation keeps from one use to the next. Add and subtract keep theirs apart.
struct CalculateSettings {
    int level = 0;
    int percent = 50;
    std::array<int, 2> scale{1000, 1000};  // add, subtract
    std::array<int, 2> offset{0, 128};
};

class CCalculateModule : public CImageViewBehavior {
public:
    CCalculateModule() : CImageViewBehavior("calc"_cc, 6) { RegisterCalculateDialogs(); }

    void ReadSettings(TReadStream* stream) override {
        settings = {};
        if (!stream || VersionFound() != 6) return;
        settings.level = stream->ReadByte();
        settings.percent = std::clamp<int>(stream->ReadShort(), 0, 100);
        for (int& scale : settings.scale) scale = std::clamp<int>(stream->ReadShort(), 1000, 2000);
        for (int& offset : settings.offset) offset = std::clamp<int>(stream->ReadShort(), -255, 255);
    }

    void WriteSettings(TWriteStream& stream) override {
        stream.WriteByte(settings.level);
        stream.WriteShort(settings.percent);
        for (const int scale : settings.scale) stream.WriteShort(scale);
        for (const int offset : settings.offset) stream.WriteShort(offset);
    }

    void EnableViewCommands(TImageView& view) override {
        const TImageDocument& document = view.Document();
        if (document.Depth() != 8 || document.Mode() == kModeIndexed) return;
        for (int command = kCmdCalculateMenu; command <= kCmdCalculateSubtract; ++command)
            EnableCommand(command);
    }

    bool DoViewCommand(int command, TImageView& view) override {
        if (command < kCmdCalculateAdd || command > kCmdCalculateSubtract) return false;
        CalculationOperands operands = RecallCalculation(command);
        if (operands[CalculationOperands::kSource1].document.get() != &view.Document()) operands = {};

        const int which = command == kCmdCalculateSubtract ? 1 : 0;
        CalculationParameters parameters{.invert = false,
                                         .level = settings.level,
                                         .percent = settings.percent,
                                         .scale = settings.scale[which],
                                         .offset = settings.offset[which]};
        RunCalculateDialog(command, view, operands, parameters);
        settings.level = parameters.level;
        settings.percent = parameters.percent;
        if (command == kCmdCalculateAdd || command == kCmdCalculateSubtract) {
            settings.scale[which] = parameters.scale;
            settings.offset[which] = parameters.offset;
        }

        const CalculationOperand& destination = operands[CalculationOperands::kDestination];
        TImageView& resultView =
            destination.document ? FindResultView(*destination.document, destination.code, view) : view;
        PostImageCommand(MakeCalculateCommand(command, view, resultView, operands, parameters));
        return true;
    }

private:
    CalculateSettings settings;
};

}  // namespace

CModule& UCalculate() {
    static CCalculateModule module;
    return module;
}

}  // namespace kv
