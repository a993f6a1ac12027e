#include "adjust/filters/FilterParameters.h"

#include "adjust/filters/SingleChannelFilter.h"
#include "dialogs/Fields.h"
#include "framework/core/Streams.h"
#include "framework/utilities/Texts.h"

namespace kv {

void CFilterParameters::ReadSettings(TReadStream* stream) {
    for (const Value& value : Values()) {
        if (!stream) {
            *value.variable = value.standard;
            continue;
        }
        const int stored = value.bytes == 1   ? stream->ReadByte()
                           : value.bytes == 4 ? stream->ReadLong()
                                              : stream->ReadShort();
        *value.variable = std::clamp(stored, value.minimum, value.maximum);
    }
}

void CFilterParameters::WriteSettings(TWriteStream& stream) {
    for (const Value& value : Values()) {
        if (value.bytes == 1) {
            stream.WriteByte(*value.variable);
        } else if (value.bytes == 4) {
            stream.WriteLong(*value.variable);
        } else {
            stream.WriteShort(*value.variable);
        }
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
