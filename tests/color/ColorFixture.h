/*
 * Keeps tests that change the colour set-ups from affecting one another: the members copy the
 * current monitor, inks and separation before a test body runs, and the destructor applies those
 * copies again.
 */
#pragma once

#include "color/model/Separation.h"
#include "color/setup/SetupFiles.h"
#include "color/setup/Setups.h"
#include "platform/base/Resources.h"
#include "support/TestImages.h"

namespace kv {

// Puts the three set-ups back after each test.
class ColorTest : public ImageTest {
protected:
    ~ColorTest() override {
        ApplyMonitorSettings(monitor);
        Use(inks, separation);
    }

    static void Use(const InkSettings& newInks, const SeparationSetup& newSeparation) {
        SetCurrentInkSettings(newInks);
        SetCurrentSeparationSetup(newSeparation);
        InkOrMonitorChanged(false);
    }

    const MonitorSettings monitor = CurrentMonitorSettings();
    const InkSettings inks = CurrentInkSettings();
    const SeparationSetup separation = CurrentSeparationSetup();
};

// Ink bytes run backwards, 255 being no ink and 0 full ink, so the sum goes from 0 to 1020; {255,
// 255, 155, 255} gives 100.
inline int TotalInk(const CMYKBytes& inks) {
    return 4 * 255 - inks[0] - inks[1] - inks[2] - inks[3];
}

template <class Levels>
int LargestDifference(const Levels& a, const Levels& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

}  // namespace kv
