// A libFuzzer target that opens its input as a file with the extension FUZZ_EXTENSION, or as the plates of a
// set of separations (dcs). See scripts/fuzz.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Program.h"
#include "document/ImageDocument.h"
#include "formats/FormatList.h"
#include "framework/core/Streams.h"
#include "platform/shell/Upcalls.h"

using namespace kv;

namespace {

constexpr std::string_view kExtension = FUZZ_EXTENSION;

// The first byte's low four bits say which plates the main file names (none means all four), and the next
// two whether it names them in capitals and behind another system's folders. The rest is every plate's file.
Bytes MainFileNamingPlates(ByteSpan data, std::string& mainPath) {
    static const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/plates";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/plate.eps", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data.data() + 1), std::streamsize(data.size() - 1));

    const int named = (data[0] & 15) != 0 ? data[0] & 15 : 15;
    const std::string name =
        std::string(data[0] & 32 ? "Macintosh HD:Jobs:" : "") + (data[0] & 16 ? "PLATE.EPS" : "plate.eps");
    std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 2 1\n";
    const char* keywords[] = {"%%CyanPlate: ", "%%MagentaPlate: ", "%%YellowPlate: ", "%%BlackPlate: "};
    for (int plate = 0; plate < 4; ++plate)
        if (named & 1 << plate) text += keywords[plate] + name + "\n";
    text += "%%EndComments\n";
    mainPath = folder + "/main.eps";
    return Bytes(text.begin(), text.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool plates = kExtension == "dcs";
    if (plates && size == 0) return 0;
    const DeferredDeletion deferred;
    const Owned<TImageDocument> document = MakeImageDocument(
        FindFormatForFile(kBlankCode, kBlankCode, plates ? "input.eps" : "input." FUZZ_EXTENSION));
    try {
        std::string mainPath;
        const Bytes main = plates ? MainFileNamingPlates({data, size}, mainPath) : Bytes();
        document->format->filePath = mainPath;
        ReadDocumentFromStream(*document->format, *document,
                               *MakeHandleReadStream(plates ? ByteSpan(main) : ByteSpan{data, size}));
    } catch (const Failure& failure) {
        // This one means that the file got past the reader's checks, and the engine's stopped it.
        if (failure.code == kErrGeneral) std::abort();
    }
    return 0;
}
