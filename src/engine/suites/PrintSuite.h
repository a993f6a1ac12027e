// What PostScript output, and reading it back, need done to many bytes.
#pragma once

#include <span>
#include <string>

#include "engine/suites/Planes.h"
#include "engine/suites/Suite.h"
#include "platform/base/Bytes.h"
#include "platform/base/Fixed.h"

namespace kv {

struct ScreenRequest {
    Fixed resolution = 0;  // dots per inch
    Fixed frequency = 0;   // lines per inch
    bool accurate = false;
    bool rotate = false;
    bool metric = false;
};

// For cyan, magenta, yellow and black.
struct ProcessScreens {
    std::array<Fixed, 4> frequencies{};
    std::array<Fixed, 4> angles{};
};

struct HexProgress {
    int64_t characters = 0;
    int64_t digits = 0;
};

namespace PrintSuite {

KV_SUITE("prnt"_cc, 5);

// Main thread only.
KV_SLOT(0, ComputeScreen, ProcessScreens(const ScreenRequest& request));
// Takes at most so many digits, passing over other characters, and answers what it used. With `pending` the
// first byte holds its high digit already.
KV_SLOT(1, HexToBytes, HexProgress(ByteSpan text, uint8_t* destination, int64_t digits, bool pending));
// Appends lines of 32 bytes that end in a carriage return; as comments, and with line feeds, on request.
KV_SLOT(2, BytesToHex, void(ByteSpan bytes, std::string& text, bool asComments, bool lineFeeds));
KV_SLOT(3, RGBPlanesToGray, void(const ConstPlanes<3>& source, Block destination));
// The gray, inverted, times the fourth plane, inverted.
KV_SLOT(4, RGBPlanesToGrayMasked, void(const ConstPlanes<4>& source, Block destination));

}  // namespace PrintSuite
}  // namespace kv
