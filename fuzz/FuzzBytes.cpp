// A libFuzzer target that hands its input to the reader of one kind of loaded data, named by FUZZ_EXTENSION,
// and then uses what it read as the program would. See scripts/fuzz.
#include <cstdlib>
#include <string_view>

#include "document/KelvandorApplication.h"
#include "engine/VMArray.h"
#include "engine/Workers.h"
#include "framework/core/Streams.h"
#include "platform/base/Failure.h"
#include "platform/base/Upcalls.h"
#include "platform/shell/MainWindow.h"
#include "platform/shell/Upcalls.h"
#include "select/paths/Path.h"
#include "select/paths/PathRecords.h"

using namespace kv;

namespace {

constexpr std::string_view kExtension = FUZZ_EXTENSION;

// What the path was read into must be whole enough to be written again and filled.
void UsePath(const TPath& path, const VRect& frame) {
    const Bytes written = WritePathRecords(path, frame);
    if (int64_t(written.size()) != PathRecordsSize(path)) std::abort();
    (void)path.GetBounds();
    const auto side = [](int low, int high) { return int(std::clamp<int64_t>(int64_t{high} - low, 1, 64)); };
    const VRect area{0, 0, side(frame.top, frame.bottom), side(frame.left, frame.right)};
    Owned<TVMArray> mask = NewVMArray(area, 8);
    mask->FillPagesWithValue(0);
    path.FillMask(*mask, true);
}

// The first eight bytes give an image's frame; documents are at most 300,000 pixels a side.
void ReadPaths(ByteSpan data) {
    if (data.size() < 8) return;
    const auto side = [&](size_t at) {
        return int(data[at] << 16 | data[at + 1] << 8 | data[at + 2]) % 300001;
    };
    const VRect bounds{0, 0, std::max(side(0), 1), std::max(side(3), 1)};
    const bool clipboard = data[6] & 1;
    const ByteSpan records = data.subspan(8);
    Owned<TPath> path = NewPath("fuzz");
    if (clipboard) {
        if (const std::optional<ClipboardFrame> frame = ReadClipboardPathRecords(records, *path))
            UsePath(*path, frame->frame);
    } else {
        ReadPathRecords(records, bounds, *path);
        UsePath(*path, bounds);
    }
}

}  // namespace

// Whatever a reader asks, it may go on.
AlertAnswer kv::PresentAlert(const std::string&, AlertIcon, AlertButtons) {
    return kAlertOK;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CreateMainWindow();
    InitFramework();
    New<TKelvandorApplication>().release()->InitKelvandorApplication();
    SetWorkerCount(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan bytes{data, size};
    try {
        if (kExtension == "pth") ReadPaths(bytes);
    } catch (const Failure& failure) {
        // This one means that the data got past the reader's checks, and the engine's stopped it.
        if (failure.code == kErrGeneral) std::abort();
    }
    return 0;
}
