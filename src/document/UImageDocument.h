// The settings that documents share, and that last from run to run.
#pragma once

namespace kv {

// The format last chosen in Save As.
int DefaultSaveFormat();
void SetDefaultSaveFormat(int index);

}  // namespace kv
