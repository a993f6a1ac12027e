// The tools that edit paths.
#pragma once

#include "platform/base/Geometry.h"

namespace kv {

class TTool;

// Control turns the tools that do not select into this one, if there is one.
TTool* PathArrowTool();

// The tools of the paths palette, by their numbers 22 to 26; null for one that is not there.
constexpr int kFirstPathToolNumber = 22;
constexpr int kPathToolCount = 5;
TTool* PathToolOfNumber(int number);

class TImageView;
class TPath;
// Moves the selected knots of the path by an offset in 1/32 pixel. False when none is selected.
bool NudgeSelectedKnots(TImageView& view, TPath& path, VPoint offset);

}  // namespace kv
