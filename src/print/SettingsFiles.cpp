/*
 * Loads and saves settings files: the caller supplies the function that reads or writes the
 * stream, and both calls run inside ReportFailureOf.
 */
#include "print/SettingsFiles.h"

#include "framework/core/File.h"
#include "framework/core/Streams.h"
#include "framework/utilities/FileChoosing.h"
#include "platform/base/Resources.h"

namespace kv {

bool LoadPrintSettings(std::span<const FourCC> types, FailureMessage message,
                       const std::function<void(TReadStream&, FourCC type)>& read) {
    return ReportFailureOf(message, [&] {
        const Owned<TFile> file = ChooseFileToOpen(types);
        // The file's type goes along with the stream, so a caller that accepts several types can
        // pick the matching reader.
        read(*MakeFileReadStream(*file), file->GetFileType());
    });
}

void SavePrintSettings(FourCC type, IndexedString defaultName, FailureMessage message,
                       const std::function<void(TWriteStream&)>& write) {
    ReportFailureOf(message, [&] { SaveToChosenFile(type, write, GetIndexedString(defaultName)); });
}

}  // namespace kv
