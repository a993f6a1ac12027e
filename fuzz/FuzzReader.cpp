// A libFuzzer target that opens its input as a file with the extension FUZZ_EXTENSION. See scripts/fuzz.
#include <cstdlib>

#include "document/ImageDocument.h"
#include "document/KelvandorApplication.h"
#include "engine/Workers.h"
#include "formats/FormatList.h"
#include "framework/core/Streams.h"
#include "platform/base/Upcalls.h"
#include "platform/shell/MainWindow.h"
#include "platform/shell/Upcalls.h"

using namespace kv;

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
    const DeferredDeletion deferred;
    const Owned<TImageDocument> document =
        MakeImageDocument(FindFormatForFile(kBlankCode, kBlankCode, "input." FUZZ_EXTENSION));
    try {
        ReadDocumentFromStream(*document->format, *document, *MakeHandleReadStream({data, size}));
    } catch (const Failure& failure) {
        // This one means that the file got past the reader's checks, and the engine's stopped it.
        if (failure.code == kErrGeneral) std::abort();
    }
    return 0;
}
