// The built-in filters, made by the files that hold them. The records of their options must exist before the
// preferences are read, so each file also has a function that makes them.
#pragma once

#include "adjust/filters/Filter.h"
#include "engine/suites/FilterSuite.h"

namespace kv {

class TReadStream;

void RegisterRankFilterParameters();
void MakeRankFilters(TFilterList& list);
void RegisterConvolutionFilterParameters();
void MakeConvolutionFilters(TFilterList& list);
// The 54 bytes of a custom kernel file, as the Custom filter applies them. Values beyond what its dialog
// takes raise kErrValueOutOfRange.
CustomKernelRecord ReadCustomKernelFileAsKernel(TReadStream& stream);
void RegisterSecondSetParameters();
void MakeSecondFilterSet(TFilterList& list);

}  // namespace kv
