// The tools that edit paths.
#pragma once

namespace kv {

class TTool;

// Control turns the tools that do not select into this one, if there is one.
TTool* PathArrowTool();

}  // namespace kv
