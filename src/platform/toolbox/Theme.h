// Icons, buttons and frames in the program's look, in the current port. (A control that has only a device
// context makes a DevicePort first.) The theme's colours are in Colors.h.
#pragma once

#include <span>
#include <string_view>

#include "platform/base/Geometry.h"
#include "platform/base/RGBColor.h"

namespace kv {

// An icon is an SVG file, named by its path under resources/, as in "paint/icons/pencil.svg". What it paints
// in currentColor gets the theme's text colour. One that is missing raises kErrResourceNotFound.
enum class IconState { normal, dimmed, onAccent };

// Centred at its own size, or smaller when the box is.
void DrawIcon(std::string_view path, const Rect& box, IconState state = IconState::normal);
Point GetIconSize(std::string_view path);

// A button with a rounded outline. Without `fill` its inside is left alone.
void Draw3DFrame(const Rect& rect, bool pressed, bool fill = true);
// A button among many, as in a tool box: it stands out from the face only while it is pressed.
void Draw3DButtonFrame(const Rect& rect, bool pressed, bool fill = true);

// A hairline just inside the rectangle, as around a list, a plot or a swatch.
void DrawWellFrame(const Rect& rect);
// Fades what is there towards the face colour.
void DimRect(const Rect& rect);
// A line of the grid of a plot, light enough for a curve to stand out over it.
void FillGridLine(const Rect& line);

// With smooth edges, for slider thumbs, arrows and curves. Points are pixel centres.
void DrawSmoothPolygon(std::span<const Point> corners, const RGBColor& fill, const RGBColor& outline);
void DrawSmoothPolyline(std::span<const Point> points, const RGBColor& color, double width = 1);
void DrawRoundBox(const Rect& rect, int radius, const RGBColor& fill, const RGBColor& outline);

}  // namespace kv
