// The colour table of an indexed image: its dialog, its files and the command that changes it.
#pragma once

#include "color/model/DisplayColorTable.h"

namespace kv {

class TReadStream;

// False after Cancel or a failure, which leave the table as it was.
bool RunColorTableDialog(DisplayColorTable& table);

// The 768 bytes of a colour table file: the entries one after the other, red, green and blue. What follows
// them is ignored.
void ReadColorTableFile(TReadStream& stream, DisplayColorTable& table);

}  // namespace kv
