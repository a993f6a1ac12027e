// Channel codes and sets of channels. This header stands alone, so that the engine may include it.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "platform/base/ImageMode.h"

namespace kv {

// A channel code is a channel's number, from 0, or one of these.
constexpr int kChannelRGB = -1;
constexpr int kChannelCMYK = -2;
constexpr int kChannelLab = -3;
constexpr int kChannelNone = -4;
// Further sources of a channel's values, in channel maps.
constexpr int kChannelIndexedGray = -7;
constexpr int kChannelAll0 = -8;
constexpr int kChannelAll255 = -9;
constexpr int kChannelAll128 = -10;
constexpr int kChannelIndexedRed = -11;
constexpr int kChannelIndexedGreen = -12;
constexpr int kChannelIndexedBlue = -13;

using ChannelSet = uint32_t;  // bit n for channel n

constexpr ChannelSet ChannelSetUpTo(int count) {
    return (ChannelSet{1} << count) - 1;
}

constexpr ChannelSet kAllChannels = ChannelSetUpTo(kMaxChannels);

constexpr ChannelSet ChannelSetOf(int code) {
    if (code == kChannelRGB || code == kChannelLab) return ChannelSetUpTo(3);
    if (code == kChannelCMYK) return ChannelSetUpTo(4);
    return code < 0 ? 0 : ChannelSet{1} << code;
}

// Whether the set holds every channel of the code.
constexpr bool ChannelSetHolds(int code, ChannelSet set) {
    return (ChannelSetOf(code) & ~set) == 0;
}

constexpr int CountChannelsInSet(ChannelSet set) {
    return std::popcount(set);
}

// kMaxChannels for the empty set.
constexpr int FirstChannelInSet(ChannelSet set) {
    return std::countr_zero(set | ChannelSetOf(kMaxChannels));
}

// Counts from 1. kChannelNone when the set has fewer.
constexpr int NthChannelInSet(int n, ChannelSet set) {
    for (int channel = 0; channel < kMaxChannels; ++channel)
        if (ChannelSetHolds(channel, set) && --n == 0) return channel;
    return kChannelNone;
}

// Calls the work with each channel of the set, and its place among them from 0.
template <class Work>
void ForEachChannelOf(ChannelSet channels, Work&& work) {
    for (int channel = 0, place = 0; channel < kMaxChannels; ++channel)
        if (ChannelSetHolds(channel, channels)) work(channel, place++);
}

// The set after a channel has been deleted from the image: those above it move down.
constexpr ChannelSet RemoveChannelFromSet(int index, ChannelSet set) {
    const ChannelSet below = ChannelSetUpTo(index);
    return (set & below) | ((set & kAllChannels) >> 1 & ~below);
}

// And after one has been inserted.
constexpr ChannelSet InsertChannelIntoSet(int index, bool include, ChannelSet set) {
    const ChannelSet below = ChannelSetUpTo(index);
    return ((set & below) | (set & ~below) << 1 | (include ? ChannelSetOf(index) : 0)) & kAllChannels;
}

// Channel 0 in the modes that have no composite.
constexpr int CompositeChannelCode(ImageMode mode) {
    switch (mode) {
        case kModeRGB: return kChannelRGB;
        case kModeCMYK: return kChannelCMYK;
        case kModeLab: return kChannelLab;
        default: return 0;
    }
}

constexpr ChannelSet CompositeChannelSet(ImageMode mode) {
    return ChannelSetOf(CompositeChannelCode(mode));
}

constexpr int ColorChannelCount(ImageMode mode) {
    if (mode == kModeMultichannel || mode == kModeHSL || mode == kModeHSB) return 0;
    return CountChannelsInSet(CompositeChannelSet(mode));
}

// Planes are an array of kMaxChannels pointers of any kind, null for a channel that is absent.

template <class Planes>
constexpr ChannelSet ChannelSetOfPlanes(const Planes& planes) {
    ChannelSet set = 0;
    for (int channel = 0; channel < kMaxChannels; ++channel)
        if (planes[channel]) set |= ChannelSetOf(channel);
    return set;
}

template <class Planes>
constexpr int CountChannelPlanes(const Planes& planes) {
    return CountChannelsInSet(ChannelSetOfPlanes(planes));
}

template <class Planes>
constexpr int FirstChannelPlaneIndex(const Planes& planes) {
    return FirstChannelInSet(ChannelSetOfPlanes(planes));
}

// A plain pointer; null when there is no plane.
template <class Planes>
constexpr auto* FirstChannelPlane(const Planes& planes) {
    const int channel = FirstChannelPlaneIndex(planes);
    return channel < kMaxChannels ? &*planes[channel] : nullptr;
}

// The bounds of the first plane, or an empty rectangle.
template <class Planes>
constexpr auto FirstPlaneBounds(const Planes& planes) {
    using Bounds = std::remove_cvref_t<decltype(planes[0]->Bounds())>;
    const auto* first = FirstChannelPlane(planes);
    return first ? Bounds(first->Bounds()) : Bounds{};
}

template <class Planes>
constexpr void ClearPlanesNotInSet(ChannelSet set, Planes& planes) {
    for (int channel = 0; channel < kMaxChannels; ++channel)
        if (!ChannelSetHolds(channel, set)) planes[channel] = nullptr;
}

}  // namespace kv
