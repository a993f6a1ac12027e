// The Fill dialog, and the settings of filling and stroking.
#include "dialogs/Dialogs.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "framework/core/Streams.h"
#include "paint/fill/FillCommand.h"
#include "platform/base/Commands.h"
#include "resources/paint.h"

namespace kv {
namespace {

struct FillSettings {
    int opacity = 100;
    int mode = kBlendNormal;
    int source = kFillForeground;
    int strokeOpacity = 100;
    int strokeMode = kBlendNormal;
    int strokeWidth = 1;
    int strokeLocation = 2;  // inside, centred, outside
};

// In the order of the record.
constexpr struct {
    int FillSettings::*value;
    int lowest;
    int highest;
} kStoredSettings[] = {
    {&FillSettings::opacity, 1, 100},
    {&FillSettings::mode, kBlendNormal, kBlendDissolve},
    {&FillSettings::source, kFillForeground, kFillSnapshot},
    {&FillSettings::strokeOpacity, 1, 100},
    {&FillSettings::strokeMode, kBlendNormal, kBlendDissolve},
    {&FillSettings::strokeWidth, 1, 16},
    {&FillSettings::strokeLocation, 1, 3},
};

class CFillModule : public CModule {
public:
    CFillModule() : CModule("fill"_cc, 3, 2) {}

    void ReadSettings(TReadStream* stream) override {
        settings = {};
        if (!stream) return;
        for (const auto& [value, lowest, highest] : kStoredSettings)
            settings.*value = std::clamp<int>(stream->ReadShort(), lowest, highest);
    }

    void WriteSettings(TWriteStream& stream) override {
        for (const auto& stored : kStoredSettings) stream.WriteShort(settings.*stored.value);
    }

    FillSettings settings;
    CKVDialogPoser poser{"filL"_cc};
};

CFillModule& Module() {
    static CFillModule module;
    return module;
}

void AskFillSettings(const TImageView& view, FillSettings& settings) {
    const ScopedDialog<> dialog(kViewFill);
    auto& opacity = dialog.Item<TFixedPoint>("opac"_cc);
    auto& mode = dialog.Item<TPopup>("mode"_cc);
    auto& source = dialog.Item<TPopup>("src "_cc);
    opacity.SetValue(settings.opacity);
    mode.SetCurrentItem(settings.mode + 1);
    FillSourceAvailability(source, view, FillSource(settings.source));

    PoseDialogOrFail(*dialog, Module().poser);

    settings.opacity = opacity.GetValue();
    settings.mode = mode.GetCurrentItem() - 1;
    settings.source = source.GetCurrentItem();
}

}  // namespace

CModule& UFill() {
    return Module();
}

void FillDialog(TImageView& view) {
    FillSettings& settings = Module().settings;
    AskFillSettings(view, settings);
    PostImageCommand(MakeFillForSource(kCmdFill, view, FillSource(settings.source),
                                       {settings.opacity, BlendMode(settings.mode)}));
}

void FillWithForeground(TImageView& view) {
    PostImageCommand(MakeFillForSource(kCmdFill, view, kFillForeground, {}));
}

}  // namespace kv
