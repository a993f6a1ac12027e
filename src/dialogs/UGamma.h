// The dialog in which the user calibrates the monitor by eye, and its settings files.
#pragma once

#include "framework/core/Module.h"
#include "platform/toolbox/Calibration.h"

namespace kv {

CModule& UGamma();

// A cancel is no failure: it only undoes the preview.
void RunGammaDialog();

// The sliders run from -100 to 100, for factors of 0.5 to 2 on a gamma of 2.2.
float GammaAtPositions(int gray, int balance);
int BalanceOfGamma(float gamma, int gray);

// The 794 bytes of a file. Anything else raises kErrBadData.
CalibrationDialogRecord ReadGammaSettings(TReadStream& stream);
void WriteGammaSettings(TWriteStream& stream, const CalibrationDialogRecord& record);

}  // namespace kv
