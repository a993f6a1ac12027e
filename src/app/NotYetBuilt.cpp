// Stand-ins for the parts of the program that are still to come. Each does nothing or raises the
// not-implemented failure, and the menu item or tool that would reach it is grayed.

namespace kv {

// Formats

// Painting

// Selections and paths

// Adjustments and filters

// Colour

void MonitorAfterLoad() {}

// Transforms

// Printing

}  // namespace kv
