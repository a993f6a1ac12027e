/*
 * Supplies halftone screens, converts between bytes and hex text, and turns RGB planes into gray
 * for printing. The screen and plain gray slots forward to shared routines. The hex reader can
 * stop in the middle of a byte, and a later call resumes there through `pending`.
 */
#include "engine/suites/PrintSuite.h"

#include "engine/Upcalls.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/Luminosity.h"
#include "engine/suites/PixelLoop.h"
#include "platform/base/Strings.h"

namespace kv {

KV_SUITE_TABLE(PrintSuite);

namespace PrintSuite {

ProcessScreens builtin::ComputeScreen(const ScreenRequest& request) {
    return ComputeAutoScreens(request);
}

HexProgress builtin::HexToBytes(ByteSpan text, uint8_t* destination, int64_t digits, bool pending) {
    HexProgress used;
    while (used.characters < std::ssize(text) && used.digits < digits) {
        const int value = HexDigitValue(text[used.characters++]);
        // A skipped character still counts in `characters`, but not toward the digit limit.
        if (value < 0) continue;
        *destination = uint8_t(pending ? *destination | value : value << 4);
        // Moves on only after a low digit. "4F" writes 0x40, then ORs in 15 for 0x4F and advances;
        // stopping after "4" leaves 0x40 to be completed.
        destination += pending;
        pending = !pending;
        ++used.digits;
    }
    return used;
}

void builtin::BytesToHex(ByteSpan bytes, std::string& text, bool asComments, bool lineFeeds) {
    constexpr size_t kBytesPerLine = 32;
    constexpr char kDigits[] = "0123456789ABCDEF";
    // 40 bytes give lines of 64 and 16 digits; empty input appends nothing.
    for (size_t start = 0; start < bytes.size(); start += kBytesPerLine) {
        if (asComments) text += '%';
        for (uint8_t byte : bytes.subspan(start, std::min(kBytesPerLine, bytes.size() - start))) {
            text += kDigits[byte >> 4];
            text += kDigits[byte & 15];
        }
        text += lineFeeds ? "\r\n" : "\r";
    }
}

void builtin::RGBPlanesToGray(const ConstPlanes<3>& source, Block destination) {
    ConversionSuite::RGBPlanesToGrayWeighted(source, destination);
}

void builtin::RGBPlanesToGrayMasked(const ConstPlanes<4>& source, Block destination) {
    ForEachPixel([](uint8_t& gray, uint8_t red, uint8_t green, uint8_t blue,
                    uint8_t mask) { gray = Product(255 - Luminosity(red, green, blue), 255 - mask); },
                 destination, source[0], source[1], source[2], source[3]);
}

}  // namespace PrintSuite
}  // namespace kv
