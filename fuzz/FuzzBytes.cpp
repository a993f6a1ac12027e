// A libFuzzer target that hands its input to the reader of one kind of loaded data, named by FUZZ_EXTENSION,
// and then uses what it read as the program would. See scripts/fuzz.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "Program.h"
#include "adjust/basic/HueSaturation.h"
#include "adjust/curves/Curves.h"
#include "adjust/filters/BuiltInFilters.h"
#include "adjust/levels/Levels.h"
#include "color/model/Duotone.h"
#include "color/model/TransferFunction.h"
#include "color/picker/Swatches.h"
#include "color/setup/SeparationFiles.h"
#include "color/setup/SetupFiles.h"
#include "color/table/ColorTable.h"
#include "dialogs/UGamma.h"
#include "engine/VMArray.h"
#include "formats/clipboard/Bitmaps.h"
#include "framework/core/Object.h"
#include "framework/core/Streams.h"
#include "host/Clipboard.h"
#include "host/Files.h"
#include "paint/brushes/BrushList.h"
#include "platform/base/Failure.h"
#include "platform/base/Files.h"
#include "platform/base/MemoryBudget.h"
#include "platform/base/Resources.h"
#include "platform/base/Settings.h"
#include "platform/shell/RecentFiles.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/Calibration.h"
#include "print/Screens.h"
#include "print/Transfers.h"
#include "resources/platform.h"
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

// A duotone file, whose inks then give the colours of the gray levels.
void ReadDuotone(ByteSpan data) {
    const DuotoneRecord record = ReadDuotoneRecord(*MakeHandleReadStream(data), true);
    (void)ComputeDuotoneColors(record);
    (void)BuildDuotoneDisplayTables(record);
}

// The first byte chooses a separation set-up, a tables file, a monitor set-up or ink colours.
void ReadSeparationFile(ByteSpan data) {
    if (data.empty()) return;
    const Owned<TReadStream> stream = MakeHandleReadStream(data.subspan(1));
    switch (data[0] & 3) {
        case 0: {
            const SeparationSetup setup = ReadSeparationSetupFile(*stream);
            if (setup.totalInkLimit != 0 && CheckSeparationSetup(setup) != kNoError) std::abort();
            break;
        }
        case 1: {
            const SeparationTables tables = ReadSeparationTablesFile(*stream);
            if (!tables.separation.empty() && tables.separation.size() != size_t(kSeparationGridBytes))
                std::abort();
            if (!tables.inks.empty() && tables.inks.size() != size_t(kCMYKToLabGridBytes)) std::abort();
            break;
        }
        case 2: (void)ReadMonitorFile(*stream); break;
        case 3: (void)ReadInkFile(*stream); break;
    }
}

// The first byte chooses a swatches file, the colour table that the swatches load, or that of an indexed
// image.
void ReadSwatches(ByteSpan data) {
    if (data.empty()) return;
    const Owned<TReadStream> stream = MakeHandleReadStream(data.subspan(1));
    if (data[0] & 2) {
        DisplayColorTable table{};
        ReadColorTableFile(*stream, table);
        return;
    }
    const SwatchList list = data[0] & 1 ? ReadColorTableSwatches(*stream) : ReadSwatchList(*stream, true);
    if (std::ssize(list) > kMaxSwatches) std::abort();
}

// A picture from the clipboard, converted as a paste into each kind of image converts it.
void ReadBitmap(ByteSpan data) {
    const ClipboardImage image = ConvertClipboardBitmap(data);
    for (const ImageMode mode : {kModeGrayscale, kModeRGB, kModeCMYK})
        (void)ConvertClipboardColors(image, ImageColors{.mode = mode});
}

// A BMP or PNG file, or an icon or a cursor, that another program offers on the clipboard, taken as a paste
// takes it; a file of another kind is left to its reader's own tests. One that claims more than a few million
// pixels is left out too: its blank rows would only take the fuzzer's memory.
void ReadPictureFile(ByteSpan data) {
    const auto at = [&](size_t offset, int size, bool bigEndian) {
        uint32_t value = 0;
        for (int i = 0; i < size && offset + i < data.size(); ++i)
            value |= uint32_t{data[offset + i]} << 8 * (bigEndian ? size - 1 - i : i);
        return value;
    };
    int64_t columns = 0, rows = 0;
    if (data.size() >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
        columns = at(16, 4, true), rows = at(20, 4, true);
    } else if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
        const bool core = at(14, 4, false) == 12;
        columns = core ? at(18, 2, false) : int32_t(at(18, 4, false));
        rows = core ? at(20, 2, false) : int32_t(at(22, 4, false));
    } else if (data.size() >= 22 && at(0, 2, false) == 0 && (at(2, 2, false) == 1 || at(2, 2, false) == 2)) {
        // The first picture is the one read: a PNG file of its own, or a bitmap of at most 256 a side.
        const size_t first = at(18, 4, false);
        if (first < data.size() && at(first, 4, true) == 0x89504e47)
            columns = at(first + 16, 4, true), rows = at(first + 20, 4, true);
        else
            columns = data[6] ? data[6] : 256, rows = data[7] ? data[7] : 256;
    } else {
        return;
    }
    const auto side = [](int64_t count) { return std::min<int64_t>(std::abs(count), 1 << 24); };
    const int64_t pixels = side(columns) * side(rows);
    constexpr int64_t kMostPixels = 4 << 20;
    if (pixels > kMostPixels) return;
    const std::vector<uint8_t> dib = host::DibOfPictureFile({data.begin(), data.end()});
    if (!dib.empty()) ReadBitmap(dib);
}

// Filters the middle of a small ramp as the Custom filter would, with the kernel's reach of two pixels
// around it.
void ApplyKernel(const CustomKernelRecord& kernel) {
    constexpr int kSide = 8, kMargin = 2, kOuter = kSide + 2 * kMargin;
    std::array<uint8_t, kOuter * kOuter> source{};
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 37);
    std::array<uint8_t, kSide * kSide> result{};
    const ConstBlock from{source.data() + kMargin * kOuter + kMargin, kSide, kSide, kOuter};
    FilterSuite::CustomKernel(from, PackedBlock(result.data(), {kSide, kSide}), kernel);
}

// The settings files of the tone dialogs, the Custom filter and the gamma dialog, chosen by the first byte,
// whose next bit says whether the dialog edits a single tone.
void ReadDialogFile(ByteSpan data) {
    if (data.empty()) return;
    const Owned<TReadStream> stream = MakeHandleReadStream(data.subspan(1));
    const std::optional<int> singleTone = data[0] & 8 ? std::optional<int>(kMasterTone) : std::nullopt;
    switch (data[0] & 7) {
        case 0:
            for (const LevelsRecord& record : ReadLevelsFile(*stream, singleTone))
                (void)MakeLevelsTable(record);
            break;
        case 1: (void)ReadCurveTablesFile(*stream, singleTone); break;
        case 2: (void)LoadCurvesFile(*stream, singleTone); break;
        case 3: {
            HueSaturationSettings settings;
            ReadHueSaturationFile(*stream, settings);
            break;
        }
        case 4: (void)LoadTransferAsCurve(ReadTransferFile(*stream).transfers[0], singleTone); break;
        case 5: ApplyKernel(ReadCustomKernelFileAsKernel(*stream)); break;
        case 6: {
            const CalibrationDialogRecord record = ReadGammaSettings(*stream);
            (void)PrepareCalibrationPreviewColors(record);
            break;
        }
        default: break;
    }
}

// The first byte chooses a screens or a transfer file; the screens are then rendered for a device of 2400
// dots an inch, and the curves sampled.
void ReadPrintFile(ByteSpan data) {
    if (data.empty()) return;
    const Owned<TReadStream> stream = MakeHandleReadStream(data.subspan(1));
    if (data[0] & 1) {
        for (const TransferRecord& transfer : ReadTransferFile(*stream).transfers)
            (void)SampleTransferRecord(transfer);
    } else {
        for (const ScreenRecord& screen : ReadScreensFile(*stream).screens)
            (void)MakeBitmapScreen(screen, 2400 * kFixedOne);
    }
}

// A brush file, read into a list of its own after one tip when the first byte is odd; what was read must
// be written and read again.
void ReadBrushes(ByteSpan data) {
    if (data.empty()) return;
    const DeferredDeletion deferred;
    BrushList list;
    if (data[0] & 1) AddDefaultBrushes(list);
    ReadBrushFile(list, *MakeHandleReadStream(data.subspan(1)), data[0] & 1);
    const Bytes written = WriteToBlock([&](TWriteStream& stream) { WriteBrushFile(list, stream); });
    BrushList again;
    if (CatchFailure([&] { ReadBrushFile(again, *MakeHandleReadStream(written), false); })) std::abort();
    if (again.size() != list.size()) std::abort();
}

// A settings record chosen by the first byte, among those that the preferences file stores, ordered by
// their codes; what was read must be written and read again. 255 takes the rest as a whole preferences file.
void ReadSettingsRecord(ByteSpan data) {
    if (data.empty()) return;
    const DeferredDeletion deferred;
    if (data[0] == 255) {
        static const std::string path = std::string(std::getenv("XDG_CONFIG_HOME")) + "/fuzzed-preferences";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data.data() + 1), std::streamsize(data.size() - 1));
        // Quitting reads the file too, for what another copy of the program kept in it meanwhile.
        (void)PreferencesToWriteOver(
            std::string(reinterpret_cast<const char*>(data.data() + 1), data.size() - 1));
        ReadPreferencesFile(path);
        return;
    }
    static const std::vector<CPrefsObject*> records = StoredSettingsRecords();
    CPrefsObject& record = *records[data[0] % records.size()];
    const Owned<TReadStream> stream = MakeHandleReadStream(data.subspan(1));
    stream->SetByteOrder(ByteOrder::littleEndian);
    record.ReadSettings(stream.get());
    const Bytes written = WriteToBlock([&](TWriteStream& out) {
        out.SetByteOrder(ByteOrder::littleEndian);
        record.WriteSettings(out);
    });
    const Owned<TReadStream> again = MakeHandleReadStream(written);
    again->SetByteOrder(ByteOrder::littleEndian);
    if (CatchFailure([&] { record.ReadSettings(again.get()); })) std::abort();
}

// The private settings file, which a user may edit, as the program reads it at start-up.
void ReadPrivateSettings(ByteSpan data) {
    static const std::string path = host::SettingsFolder() + "/" + LoadString(kStrSettingsFileName);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    ReadRecentFiles();
    (void)ComputeMemoryBudget();
    (void)GetMemoryUsagePercent();
    LoadMonitorCalibration();
    (void)ApplyMonitorCalibration();
    (void)LookUpFolderByCode(kPlugInFolder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan bytes{data, size};
    try {
        if (kExtension == "pth") ReadPaths(bytes);
        if (kExtension == "duo") ReadDuotone(bytes);
        if (kExtension == "sep") ReadSeparationFile(bytes);
        if (kExtension == "tbl") ReadSwatches(bytes);
        if (kExtension == "dib") ReadBitmap(bytes);
        if (kExtension == "pic") ReadPictureFile(bytes);
        if (kExtension == "dlg") ReadDialogFile(bytes);
        if (kExtension == "prn") ReadPrintFile(bytes);
        if (kExtension == "brs") ReadBrushes(bytes);
        if (kExtension == "set") ReadSettingsRecord(bytes);
        if (kExtension == "ini") ReadPrivateSettings(bytes);
    } catch (const Failure& failure) {
        // This one means that the data got past the reader's checks, and the engine's stopped it.
        if (failure.code == kErrGeneral) std::abort();
    }
    return 0;
}
