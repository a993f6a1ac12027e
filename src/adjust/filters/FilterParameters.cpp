#include "adjust/filters/FilterParameters.h"

#include "adjust/filters/SingleChannelFilter.h"
#include "dialogs/Fields.h"
#include "framework/core/Streams.h"
#include "framework/utilities/Texts.h"

namespace kv {

void CFilterParameters::DeclareSettings(SettingsFields& fields) {
    for (const Value& value : Values()) {
        if (value.bytes == 1)
            fields.Byte(*value.variable, value.minimum, value.maximum, value.standard);
        else if (value.bytes == 4)
            fields.Long(*value.variable, value.minimum, value.maximum, value.standard);
        else
            fields.Short(*value.variable, value.minimum, value.maximum, value.standard);
    }
}

void PoseFilterDialog(CFilterParameters& parameters, const TSingleChannelFilter& filter, TKVDialog& dialog) {
    dialog.helpTopic = filter.HelpContext();
    dialog.SetTitle(StripTrailingEllipsis(filter.GetFilterName()));
    PoseDialogOrFail(dialog, parameters.poser);
}

void RunParameterDialog(CFilterParameters& parameters, const TSingleChannelFilter& filter, int viewId) {
    const ScopedDialog<> dialog(viewId);
    for (const CFilterParameters::Value& value : parameters.Values()) {
        auto& field = dialog.Item<TFixedPoint>(value.key);
        field.SetLimits(value.minimum, value.maximum);
        field.SetValue(*value.variable);
    }
    PoseFilterDialog(parameters, filter, *dialog);
    for (const CFilterParameters::Value& value : parameters.Values())
        *value.variable = dialog.Item<TFixedPoint>(value.key).GetValue();
}

}  // namespace kv
