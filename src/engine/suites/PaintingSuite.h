// Renders brush tips and stamps them into planes. Main thread only: the soft routines dither with the
// shared noise, a byte for each pixel (two with an opacity).
//
// The routines read the brush array, a stack of 8-bit slices of one size that hold tips and picked-up
// pixels. `at` is the place in a slice that lies over the first pixel of the block they are given.
#pragma once

#include "engine/suites/Planes.h"
#include "engine/suites/Suite.h"

namespace kv {

// An ellipse. Its radii and its direction are in units such that direction x sixteenths of a pixel / radius
// is 65536 on the outline.
struct TipGeometry {
    Point center;  // in quarter pixels
    int radiusAlong = 1;
    int radiusAcross = 1;
    int cosine = 0;
    int sine = 0;
    bool linear = false;  // else the edge falls off in a bell curve
    int softness = 0;     // how far in from the outline the edge starts, of 65536
};

// The sides of an area at which its own pixels must stand in for the border around it.
struct SliceEdges {
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
};

namespace PaintingSuite {

// The mean of each pixel and its neighbour, weighted by 1 to 3 quarters.
using Shift = void(ConstBlock source, Block destination, int phase);
// The result lies one row up and one column left of the area.
using SliceKernel = void(int firstSlice, int count, const Rect& area, SliceEdges edges);
template <size_t count>
using HardStamp = void(int slice, int threshold, Point at, const Planes<count>& destination,
                       Levels<count> color);
template <size_t count>
using SoftStamp = void(int slice, Point at, const Planes<count>& destination, Levels<count> color);
template <size_t count>
using OpacityStamp = void(int slice, Point at, const Planes<count>& destination, Levels<count> color,
                          int opacity);
template <size_t count>
using CopyIn = void(int firstSlice, Point at, const ConstPlanes<count>& source);
template <size_t count>
using CopyOut = void(int firstSlice, Point at, const Planes<count>& destination);
template <size_t count>
using SliceStamp = void(int weightSlice, int firstValueSlice, Point at, const Planes<count>& destination);
template <size_t count>
using SliceOpacityStamp = void(int weightSlice, int firstValueSlice, Point at,
                               const Planes<count>& destination, int opacity);

KV_SUITE("pntg"_cc, 40);

KV_SLOT(0, RenderBrushTip, void(Block destination, const TipGeometry& tip));
KV_SLOT(1, ShiftBrushAlongRows, Shift);
KV_SLOT(2, ShiftBrushAlongColumns, Shift);

// The caller owns the memory.
KV_SLOT(3, SetBrushArray, void(uint8_t* slices, Point sliceSize));
// For extensions that keep slices elsewhere: before the slices go, and before some are read.
KV_SLOT(4, ReleaseBrushHook, void());
KV_SLOT(5, BrushSliceHook, void(int firstSlice, int count));
KV_SLOT(25, AnswerZero, int());

// The tip weights a move toward the value.
KV_SLOT(6, StampSoft, void(int slice, Point at, Block destination, int value));
KV_SLOT(7, StampSoftLighten, void(int slice, Point at, Block destination, int value));
KV_SLOT(12, StampSoftWithOpacity, void(int slice, Point at, Block destination, int value, int opacity));
KV_SLOT(28, StampSoft3, SoftStamp<3>);
KV_SLOT(29, StampSoft4, SoftStamp<4>);
KV_SLOT(30, StampSoftWithOpacity3, OpacityStamp<3>);
KV_SLOT(31, StampSoftWithOpacity4, OpacityStamp<4>);

// The value goes where the tip reaches the threshold.
KV_SLOT(9, StampHard, void(int slice, int threshold, Point at, Block destination, int value));
KV_SLOT(10, StampHardBits, void(int slice, int threshold, Point at, Block bits, bool set));
KV_SLOT(11, StampHardLighten, void(int slice, int threshold, Point at, Block destination, int value));
KV_SLOT(26, StampHard3, HardStamp<3>);
KV_SLOT(27, StampHard4, HardStamp<4>);

// The values come from slices.
KV_SLOT(19, StampSlice, void(int weightSlice, int valueSlice, Point at, Block destination));
KV_SLOT(15, StampSliceWithOpacity,
        void(int weightSlice, int valueSlice, Point at, Block destination, int opacity));
KV_SLOT(36, StampSlice3, SliceStamp<3>);
KV_SLOT(37, StampSlice4, SliceStamp<4>);
KV_SLOT(38, StampSliceWithOpacity3, SliceOpacityStamp<3>);
KV_SLOT(39, StampSliceWithOpacity4, SliceOpacityStamp<4>);

KV_SLOT(13, CopyIntoSlice, void(int slice, Point at, ConstBlock source));
KV_SLOT(14, CopyFromSlice, void(int slice, Point at, Block destination));
KV_SLOT(32, CopyIntoSlice3, CopyIn<3>);
KV_SLOT(33, CopyIntoSlice4, CopyIn<4>);
KV_SLOT(34, CopyFromSlice3, CopyOut<3>);
KV_SLOT(35, CopyFromSlice4, CopyOut<4>);
KV_SLOT(21, GrayIntoSlice, CopyIn<3>);
KV_SLOT(22, MaskedGrayIntoSlice, CopyIn<4>);
KV_SLOT(23, BitsIntoSlice, void(int slice, Point at, ConstBlock bits));
KV_SLOT(24, SliceToBits, void(int slice, Point at, Block bits));

KV_SLOT(8, SubtractFromSlice, void(int sourceSlice, int destinationSlice, int amount));
KV_SLOT(18, FillSlice, void(int slice, int value));
KV_SLOT(20, MixSliceIntoSlice,
        void(int sourceSlice, int targetSlice, int count, const Rect& area, int weight));
KV_SLOT(16, BlurSlices, SliceKernel);
KV_SLOT(17, SharpenSlices, SliceKernel);

}  // namespace PaintingSuite
}  // namespace kv
