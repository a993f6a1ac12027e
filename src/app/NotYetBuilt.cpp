// Stand-ins for the parts of the program that are still to come. Each does nothing or raises the
// not-implemented failure, and the menu item or tool that would reach it is grayed.

#include "select/PathTools.h"

namespace kv {

// Paths: the pen. Its button on the paths palette stays empty.

TTool* PenToolOfNumber(int) {
    return nullptr;
}

}  // namespace kv
