/*
 * Times the LZW coder, the LZW decoder and the row packer on strips of 128 rows by 5000 columns,
 * from a bare slope (grain 1) to pure noise (256).
 */
#include "Bench.h"
#include "engine/suites/FileSuite.h"

namespace kv {
namespace {

constexpr Point kStripSize{128, 5000};

// The argument is the grain of the picture.
void LZWEncode(benchmark::State& state) {
    const Plane strip(kStripSize, state.range());
    Bytes coded(LZWEncodedLimit(strip.bytes.size()));
    Measure(state, strip.bytes.size(), [&] { FileSuite::LZWEncode(strip.bytes, coded.data()); });
}
BENCHMARK(LZWEncode)->Arg(1)->Arg(8)->Arg(256);

void LZWDecode(benchmark::State& state) {
    Plane strip(kStripSize, state.range());
    Bytes coded(LZWEncodedLimit(strip.bytes.size()));
    // Cut to the length the encoder returned, so that the decoder sees no unused tail.
    coded.resize(FileSuite::LZWEncode(strip.bytes, coded.data()));
    Measure(state, strip.bytes.size(), [&] { FileSuite::LZWDecode(coded, strip.bytes); });
}
BENCHMARK(LZWDecode)->Arg(1)->Arg(8)->Arg(256);

void PackRow(benchmark::State& state) {
    const Plane strip(kStripSize, state.range());
    Bytes packed(PackedRowLimit(kStripSize.h));
    Measure(state, strip.bytes.size(), [&] {
        // All 128 rows start at the same place, so room for one packed row is enough.
        std::vector<uint8_t*> outputs(kStripSize.v, packed.data());
        FileSuite::PackRow(strip.block, outputs.data());
    });
}
BENCHMARK(PackRow)->Arg(1)->Arg(8)->Arg(256);

}  // namespace
}  // namespace kv
