#include "print/SettingsFiles.h"

#include "framework/application/Application.h"
#include "framework/core/File.h"
#include "framework/core/Streams.h"
#include "framework/utilities/FileChoosing.h"
#include "platform/base/Resources.h"

namespace kv {
namespace {

bool RunAndReport(FailureMessage message, const std::function<void()>& work) {
    const std::optional<Failure> failure = CatchFailure([&] { WithFailureMessage(message, work); });
    if (failure) Application().ReportFailure(*failure);
    return !failure;
}

}  // namespace

bool LoadPrintSettings(std::span<const FourCC> types, FailureMessage message,
                       const std::function<void(TReadStream&, FourCC type)>& read) {
    return RunAndReport(message, [&] {
        const Owned<TFile> file = ChooseFileToOpen(types);
        read(*MakeFileReadStream(*file), file->GetFileType());
    });
}

void SavePrintSettings(FourCC type, IndexedString defaultName, FailureMessage message,
                       const std::function<void(TWriteStream&)>& write) {
    RunAndReport(message, [&] { SaveToChosenFile(type, write, GetIndexedString(defaultName)); });
}

}  // namespace kv
