// The unit of Image > Calculate: it asks for the operands and parameters of a calculation, and posts it.
#include "adjust/calculate/CalculateDialogs.h"
#include "document/ImageView.h"
#include "framework/core/SettingsFields.h"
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

// Holds the settings between uses and links the menu to the dialogs and the command. The dialogs
// are registered on construction, before any menu item can ask for one.
class CCalculateModule : public CImageViewBehavior {
public:
    CCalculateModule() : CImageViewBehavior("calc"_cc, 6) { RegisterCalculateDialogs(); }

    // The last number of each declaration repeats the default in CalculateSettings, so the two
    // should be changed together.
    void DeclareSettings(SettingsFields& fields) override {
        fields.Byte(settings.level, 0, 255, 0);
        fields.Short(settings.percent, 0, 100, 50);
        for (int& scale : settings.scale) fields.Short(scale, 1000, 2000, 1000);
        fields.Short(settings.offset[0], -255, 255, 0);
        fields.Short(settings.offset[1], -255, 255, 128);
    }

    void EnableViewCommands(TImageView& view) override {
        const TImageDocument& document = view.Document();
        // The command computes in planes of 8 bits, and the levels of an indexed image are entries
        // of a color table, on which arithmetic makes no sense.
        if (document.Depth() != 8 || document.Mode() == kModeIndexed) return;
        // Relies on the command numbers running without gaps from the menu itself to Subtract.
        for (int command = kCmdCalculateMenu; command <= kCmdCalculateSubtract; ++command)
            EnableCommand(command);
    }

    bool DoViewCommand(int command, TImageView& view) override {
        if (command < kCmdCalculateAdd || command > kCmdCalculateSubtract) return false;
        CalculationOperands operands = RecallCalculation(command);
        // Operands are taken up again only if their first source is the image in front of the
        // user. Otherwise the dialog starts from empty ones.
        if (operands[CalculationOperands::kSource1].document.get() != &view.Document()) operands = {};

        // Operations other than subtract read the pair of add, but only add and subtract write
        // theirs back below.
        const int which = command == kCmdCalculateSubtract ? 1 : 0;
        CalculationParameters parameters{.invert = false,
                                         .level = settings.level,
                                         .percent = settings.percent,
                                         .scale = settings.scale[which],
                                         .offset = settings.offset[which]};
        // The dialog edits the operands and parameters in place, so settings are read back only
        // after it returns.
        RunCalculateDialog(command, view, operands, parameters);
        settings.level = parameters.level;
        settings.percent = parameters.percent;
        if (command == kCmdCalculateAdd || command == kCmdCalculateSubtract) {
            settings.scale[which] = parameters.scale;
            settings.offset[which] = parameters.offset;
        }

        const CalculationOperand& destination = operands[CalculationOperands::kDestination];
        // A new image has no view yet, so the command then gets the view itself.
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
