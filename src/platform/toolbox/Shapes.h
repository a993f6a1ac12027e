// The pen, and lines, rectangles, ovals and regions in the current port.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/RGBColor.h"
#include "platform/toolbox/Pattern.h"

namespace kv {

class Region;

// Only kPenXor changes how level lines, frames and ovals are drawn; slanted lines follow all four.
enum PenMode : int { kPenCopy = 8, kPenOr = 9, kPenXor = 10, kPenClear = 11 };

struct PenState {
    Point location;
    Point size{1, 1};
    PenMode mode = kPenCopy;
    Pattern pattern = kForegroundPattern;
};

void MovePenTo(int h, int v);
void MovePenTo(Point point);
void MovePenBy(int dh, int dv);
void SetPenSize(int width, int height);
void SetPenPattern(const Pattern& pattern);
// kPenXor turns the foreground pattern into the background one, because a black foreground inverts nothing.
void SetPenMode(PenMode mode);
void ResetPen();  // 1 x 1, copy, foreground

PenState SavePenState();
void RestorePenState(const PenState& state);

// Puts the pen and both colours back in the end.
class [[nodiscard]] ScopedPen {
public:
    ScopedPen();
    ScopedPen(const ScopedPen&) = delete;
    ~ScopedPen();

private:
    PenState pen;
    RGBColor foreColor;
    RGBColor backColor;
};

// Feedback that is removed by drawing it again: for the length of the scope the pen inverts.
class [[nodiscard]] PerScreenDrawing {
public:
    PerScreenDrawing();

private:
    ScopedPen restore;
};

// Level lines include both ends and hang below and right of them. Slanted ones are black, or invert, and
// leave out their end.
void DrawLineTo(int h, int v);
void DrawLineTo(Point point);
void DrawLineBy(int dh, int dv);
// From the one point to the other, where the pen then stays.
void DrawLine(Point from, Point to);

void FillRectWithBackColor(const Rect& rect);
void FillRectWithPattern(const Rect& rect, const Pattern& pattern);
// The pattern's dots are the screen's own pixels even where the desktop scales the window by a fraction, so
// that a pattern keeps the light it stands for. Drawing over the area later takes that back.
void FillRectWithScreenPattern(const Rect& rect, const Pattern& pattern);
void PaintRectWithPen(const Rect& rect);  // the pen's pattern, whatever its mode
void InvertRectArea(const Rect& rect);
void OutlineRect(const Rect& rect);  // inside the rectangle; an inverting pen leaves the corners alone

void FillOvalWithPattern(const Rect& rect, const Pattern& pattern);
void PaintOvalWithPen(const Rect& rect);
void EraseOval(const Rect& rect);
void OutlineOval(const Rect& rect);

// Any colour on any screen: dithered where the screen lacks it.
void FillRegionWithColor(const Region& region, const RGBColor& color);
void FillRectWithColor(const Rect& rect, const RGBColor& color);

// A threshold of the 8 x 8 ordered dither, cut to 0 to 6 bits.
int BayerThreshold(int row, int column, int bits);
// A set bit stands for black.
Pattern MakeGrayDitherPattern(const RGBColor& color);

}  // namespace kv
