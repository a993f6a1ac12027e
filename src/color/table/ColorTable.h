// The colour table of an indexed image: its dialog, its files and the command that changes it.
#pragma once

#include "color/model/DisplayColorTable.h"

namespace kv {

// False after Cancel or a failure, which leave the table as it was.
bool RunColorTableDialog(DisplayColorTable& table);

}  // namespace kv
