#include "document/RulerScale.h"

#include <gtest/gtest.h>

#include "framework/application/Preferences.h"

namespace kv {
namespace {

// Digits stacked down the vertical ruler are 8 pixels each: a label of five or more must skip neighbours.
TEST(RulerScale, LabelsLeftOutKeepLongLabelsApart) {
    for (const int unit : {kRulerPixels, kRulerInches, kRulerCentimeters, kRulerPoints, kRulerPicas}) {
        for (const int magnification : {-16, -5, -3, -2, 1, 2, 3, 16}) {
            const RulerScale scale = ComputeRulerScale(unit, 300, magnification);
            const double spacing = scale.tickSpacing * scale.tickDivisors[0];
            for (const int length : {8, 32, 40, 48, 56}) {
                const int every = scale.LabelsApart(length);
                EXPECT_GE(every * spacing, length) << unit << " " << magnification << " " << length;
                EXPECT_LT((every - 1) * spacing, length) << unit << " " << magnification << " " << length;
            }
        }
    }
    EXPECT_EQ(ComputeRulerScale(kRulerPixels, 72, -3).LabelsApart(40), 2);
    EXPECT_EQ(ComputeRulerScale(kRulerPixels, 72, -3).LabelsApart(32), 1);
}

}  // namespace
}  // namespace kv
