// What the display has to ask of the colour model, beside the tables that it hands to the conversion suite.
#pragma once

namespace kv {

// Builds the coarse cube for fast CMYK display unless it is there. False when memory does not allow one.
bool EnsureCMYKDisplayCube();
// Until an attempt to build it has failed.
bool IsCMYKDisplayCubeAllowed();

}  // namespace kv
