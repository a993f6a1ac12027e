// Combines a source, or one colour, with a destination.
//
// A mask is 8-bit weights: 0 leaves the destination, 255 gives the whole result. The routines for bits, and
// those with Where in their name, take a weight of 128 or more as set.
#pragma once

#include "engine/suites/Planes.h"
#include "engine/suites/SharedTables.h"
#include "engine/suites/Suite.h"

namespace kv {

// The destination, moved toward the value by weight / 255.
constexpr uint8_t Mix(uint8_t destination, uint8_t value, uint8_t weight) {
    const uint8_t step = Product(weight, std::max(value, destination) - std::min(value, destination));
    return uint8_t(value >= destination ? destination + step : destination - step);
}

namespace BlendSuite {

using ThroughMask = void(ConstBlock source, Block destination, ConstBlock mask);
using ColorThroughMask = void(int value, Block destination, ConstBlock mask);
using Unmasked = void(ConstBlock source, Block destination);
// The source is premultiplied by its alpha.
using Composite = void(ConstBlock source, Block destination, ConstBlock alpha, ConstBlock mask);
using ByWeights = void(Block destination, ConstBlock weights);
template <size_t count>
using PlanesThroughMask = void(const ConstPlanes<count>& source, const Planes<count>& destination,
                               ConstBlock mask);
template <size_t count>
using PlanesColorThroughMask = void(Levels<count> color, const Planes<count>& destination, ConstBlock mask);
template <size_t count>
using PlanesUnmasked = void(const ConstPlanes<count>& source, const Planes<count>& destination);

KV_SUITE("blnd"_cc, 64);

KV_SLOT(0, LimitRowLength, int());
KV_SLOT(1, ScaleBlock, void(Block destination, int weight));

KV_SLOT(2, BlendThroughMask, ThroughMask);
KV_SLOT(3, PaintColorThroughMask, ColorThroughMask);
KV_SLOT(4, PaintColorThroughMask3, PlanesColorThroughMask<3>);
KV_SLOT(5, PaintColorThroughMask4, PlanesColorThroughMask<4>);
KV_SLOT(6, BlendBitsThroughMask, ThroughMask);

KV_SLOT(7, DarkenThroughMask, ThroughMask);
KV_SLOT(8, DarkenColorThroughMask, ColorThroughMask);
KV_SLOT(9, DarkenBitsThroughMask, ThroughMask);
KV_SLOT(10, LightenThroughMask, ThroughMask);
KV_SLOT(11, LightenColorThroughMask, ColorThroughMask);
KV_SLOT(12, LightenBitsThroughMask, ThroughMask);

// The planes are red, green and blue.
KV_SLOT(13, ColorModeThroughMask, PlanesThroughMask<3>);
KV_SLOT(14, ColorModeColorThroughMask, PlanesColorThroughMask<3>);
KV_SLOT(15, ColorModePlanes, PlanesUnmasked<3>);
KV_SLOT(16, HueModeThroughMask, PlanesThroughMask<3>);
KV_SLOT(17, HueModeColorThroughMask, PlanesColorThroughMask<3>);
KV_SLOT(18, HueModePlanes, PlanesUnmasked<3>);
KV_SLOT(19, LuminosityModeThroughMask, PlanesThroughMask<3>);
KV_SLOT(20, LuminosityModeColorThroughMask, PlanesColorThroughMask<3>);
KV_SLOT(21, LuminosityModePlanes, PlanesUnmasked<3>);
KV_SLOT(56, SaturationModeThroughMask, PlanesThroughMask<3>);

// The planes are a and b, neutral at 128.
KV_SLOT(47, CenteredHueThroughMask, PlanesThroughMask<2>);
KV_SLOT(48, CenteredHueColorThroughMask, PlanesColorThroughMask<2>);
KV_SLOT(49, CenteredHuePlanes, PlanesUnmasked<2>);
KV_SLOT(57, CenteredSaturationThroughMask, PlanesThroughMask<2>);

KV_SLOT(22, MultiplyThroughMask, ThroughMask);
KV_SLOT(23, MultiplyColorThroughMask, ColorThroughMask);
KV_SLOT(24, MultiplyBlock, Unmasked);
KV_SLOT(25, ScreenThroughMask, ThroughMask);
KV_SLOT(26, ScreenColorThroughMask, ColorThroughMask);
KV_SLOT(27, ScreenBlock, Unmasked);
KV_SLOT(58, OverlayThroughMask, ThroughMask);
KV_SLOT(59, OverlayColorThroughMask, ColorThroughMask);
KV_SLOT(60, OverlayBlock, Unmasked);
KV_SLOT(61, HardLightThroughMask, ThroughMask);
KV_SLOT(62, HardLightColorThroughMask, ColorThroughMask);
KV_SLOT(63, HardLightBlock, Unmasked);

// For values that count up from 0, down from 255, and both ways from 128.
KV_SLOT(28, CompositeOverThroughMask, Composite);
KV_SLOT(29, CompositeOverInvertedThroughMask, Composite);
KV_SLOT(50, CompositeOverCenteredThroughMask, Composite);

// These mix light, not levels, through the tables of ConversionSuite::SetLinearTables.
KV_SLOT(30, BlendTransferredThroughMask, ThroughMask);
KV_SLOT(31, BlendTransferredColorThroughMask, ColorThroughMask);
KV_SLOT(32, CompositeTransferredThroughMask, Composite);
KV_SLOT(33, CompositeTransferredInvertedThroughMask, Composite);

KV_SLOT(34, MaxBlock, Unmasked);
KV_SLOT(35, MinBlock, Unmasked);

// Scale the destination by the weight that the range gives the source's level, or its luminosity (times a
// fourth plane). The range is an argument, so slot 36, which would store it, stays empty.
KV_SLOT(37, MultiplyByRange, void(ConstBlock source, Block destination, const LookUpTable& range));
KV_SLOT(38, MultiplyByLuminosityRange,
        void(const ConstPlanes<3>& source, Block destination, const LookUpTable& range));
KV_SLOT(39, MultiplyByMaskedLuminosityRange,
        void(const ConstPlanes<4>& source, Block destination, const LookUpTable& range));

KV_SLOT(40, CopyWhereMask, ThroughMask);
KV_SLOT(41, FillWhereMask, ColorThroughMask);
// Makes each weight all or nothing, by a noise that stays fixed to the image.
KV_SLOT(42, DissolveMask, void(Block mask, Point placeInImage));

KV_SLOT(43, LightenByMultiplier, ByWeights);
KV_SLOT(44, DarkenByMultiplier, ByWeights);
KV_SLOT(45, LightenByCurve, ByWeights);
KV_SLOT(46, DarkenByCurve, ByWeights);

KV_SLOT(51, CrossFadeBlock, void(ConstBlock source, Block destination, int sourceWeight));
KV_SLOT(52, DifferenceBlock, Unmasked);
// (destination + or - source) * 1000 / scale + offset
KV_SLOT(53, AddBlock, void(ConstBlock source, Block destination, int scale, int offset));
KV_SLOT(54, SubtractBlock, void(ConstBlock source, Block destination, int scale, int offset));
KV_SLOT(55, XorBlock, Unmasked);

}  // namespace BlendSuite
}  // namespace kv
