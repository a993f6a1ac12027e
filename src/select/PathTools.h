// The tools that edit paths.
#pragma once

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
class TToolboxEvent;
// Moves the selected knots of the path by an arrow key's step. False when it did not take the key.
bool NudgeSelectedKnots(TImageView& view, TPath& path, TToolboxEvent& key);

}  // namespace kv
