// The words of a script. docs/driver.md says what each does.
#pragma once

#include "driver/Player.h"

namespace kv::driver {

void Perform(const Words& words, Player& player);

}  // namespace kv::driver
