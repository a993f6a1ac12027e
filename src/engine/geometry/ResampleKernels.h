// The interpolation kernels of resizing, rotating and distorting.
#pragma once

#include "engine/suites/ResampleSuite.h"

namespace kv {

ResampleKernel LinearKernel2();
ResampleKernel CubicKernel4();

// The cubic kernel, widened for reducing to about so many percent.
ResampleKernel ReduceKernel84();
ResampleKernel ReduceKernel71();
ResampleKernel ReduceKernel59();
ResampleKernel ReduceKernel50();

// For an interpolation of the preferences: none for 0 (picking), LinearKernel2 for 1, CubicKernel4 for 2.
ResampleKernel InterpolationKernel(int method);

}  // namespace kv
