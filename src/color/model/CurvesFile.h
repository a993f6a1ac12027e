// The settings file of the Curves dialog. Other dialogs that load a curve take its first.
#pragma once

#include <array>

#include "color/model/CurveRecord.h"
#include "platform/base/FourCC.h"

namespace kv {

constexpr FourCC kCurvesFileType = "Q4SC"_cc;

// The master curve, then one for each channel.
using CurveSet = std::array<CurveRecord, 19>;

// Those that the file lacks are the identity. Raises kErrBadData.
CurveSet ReadCurvesFile(TReadStream& stream);
void WriteCurvesFile(TWriteStream& stream, std::span<const CurveRecord> curves);

}  // namespace kv
