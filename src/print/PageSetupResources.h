#pragma once

namespace kv {

// Has image files keep the page set-up, the screens and the transfer functions in resource blocks.
void RegisterPageSetupResources();

}  // namespace kv
