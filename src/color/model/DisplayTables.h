// What the display has to know of the tables that the monitor and ink set-ups hand to the conversion suite.
#pragma once

namespace kv {

// The screen correction tables differ from the identity.
bool ScreenTablesInForce();
// The red, green and blue tables differ from one another, so a gray does not stay gray.
bool ScreenTablesDiffer();

// Builds the coarse cube for fast CMYK display unless it is there. False when memory does not allow one.
bool EnsureCMYKDisplayCube();

}  // namespace kv
