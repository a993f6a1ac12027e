// What the conversions need of the features above them.
#pragma once

namespace kv {

class TVMArray;

// The gray levels of the defined pattern, or null while there is none.
const TVMArray* PatternGrayLevels();

}  // namespace kv
