// The built-in filters, made by the files that hold them. The records of their options must exist before the
// preferences are read, so each file also has a function that makes them.
#pragma once

#include "adjust/filters/Filter.h"

namespace kv {

void RegisterRankFilterParameters();
void MakeRankFilters(TFilterList& list);
void RegisterConvolutionFilterParameters();
void MakeConvolutionFilters(TFilterList& list);
void RegisterSecondSetParameters();
void MakeSecondFilterSet(TFilterList& list);

}  // namespace kv
