#include "color/picker/ColorsPalette.h"
#include "color/picker/SwatchesView.h"
#include "framework/core/Streams.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using PickerSettings = ImageTest;

CModule& PickerModule() {
    return **std::ranges::find(Modules(), "colr"_cc, &CModule::Code);
}

Bytes StoredRecord() {
    return WriteToBlock([](TWriteStream& stream) { PickerModule().WriteSettings(stream); });
}

TEST_F(PickerSettings, ValuesThatMeanNothingGiveWayToTheDefaults) {
    const Bytes defaults = StoredRecord();
    ColorsPalette()->SwatchesView().SetSwatchList({});

    // The low bytes of the foreground's space, the model of the sliders and the picker's axis.
    Bytes damaged = StoredRecord();
    damaged[1] = 12;
    damaged[22] = 5;
    damaged.back() = 8;
    PickerModule().ReadSettings(MakeHandleReadStream(damaged).get());
    EXPECT_EQ(StoredRecord(), defaults);
}

}  // namespace
}  // namespace kv
