// Strokes along paths: dabs of a paint command's method, spaced evenly along the working subpaths.
#pragma once

#include "platform/base/Geometry.h"

namespace kv {

class TImageView;
class TPaintCommand;
class TPaintingTool;
class TPath;
class TSubPath;

// Continues the tool's last command where it can, else makes one, and posts a new one when done. A failure
// or a cancel takes back what the stroke painted and leaves no command to undo.
void StrokePathWithTool(int number, TImageView& view, TPaintingTool& tool, TPath& path);
void StrokePathWithMethod(TPaintCommand& command, TPath& path);

// Where a stroke of the path begins: the first anchor of its first working subpath; the origin for none.
VPoint FirstStrokeAnchor(const TPath& path);
// In pixels, along the flattened curves.
double SubPathLength(const TSubPath& subPath);

}  // namespace kv
