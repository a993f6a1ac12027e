/*
 * Runs Ghostscript on a print job and turns each page it writes into a picture that tests can
 * measure. RenderPages has the pages written as TIFF files into a temporary folder, and ReadPage
 * loads each into an image document that PictureOf flattens into interleaved bytes. The other
 * functions run shell commands and read or replace PATH, which the whole process shares.
 */
#include "print/Ghostscript.h"

#include <cstdio>
#include <cstdlib>

#include "document/ImageDocument.h"
#include "engine/ArrayOperations.h"
#include "formats/tiff/TIFFFormat.h"
#include "support/TileStore.h"

namespace kv {
namespace {

PamImage ReadPage(const std::string& path) {
    const Owned<TImageDocument> page = MakeImageDocument();
    ReadStreamFile(path, [&](TReadStream& stream) { ReadTIFFCore(*page, stream); });
    return PictureOf(*page);
}

}  // namespace

PamImage PictureOf(const TImageDocument& image) {
    const VRect bounds = image.GetImageBounds();
    PamImage picture{bounds.Width(), bounds.Height(), image.GetColorChannelCount(), 255, {}};
    picture.samples.resize(bounds.Area() * picture.depth);
    const Owned<TVMArray> levels = NewVMArray(bounds, 8);
    for (int channel = 0; channel < picture.depth; ++channel) {
        CopyVMArray(*levels, false, *image.GetDocumentPlane(channel));
        // Channels come one plane at a time but are stored interleaved: with a depth of 3, channel
        // 1 of pixel 2 goes to sample 2 * 3 + 1 = 7.
        for (size_t pixel = 0; const uint8_t level : BytesOfArray(*levels))
            picture.samples[pixel++ * picture.depth + channel] = level;
    }
    return picture;
}

std::vector<PamImage> RenderPages(const std::string& path, const std::string& device,
                                  const std::string& options) {
    const TemporaryFolder pages, log;
    // The options stay unquoted so that they can hold several words. A run past 120 seconds is
    // ended with a nonzero status, which fails the check below.
    const std::string command = "timeout 120 gs -q -dSAFER -dEPSCrop -r72 -sDEVICE=" + device + " -o " +
                                ShellWord(pages.Path("%03d")) + " " + options + " -f " + ShellWord(path) +
                                " >" + ShellWord(log.Path("log")) + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(log.Path("log")), "");
    std::vector<PamImage> rendered;
    for (const std::string& name : pages.Names()) rendered.push_back(ReadPage(pages.Path(name)));
    return rendered;
}

std::string RunCommand(const std::string& command) {
    std::string output;
    FILE* const pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char chunk[4096];
    for (size_t length; (length = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, length);
    pclose(pipe);
    return output;
}

std::string SearchPath() {
    const char* const path = std::getenv("PATH");
    return path ? path : "";
}

// The old path is saved before the body overwrites it.
WithoutRasterizer::WithoutRasterizer() : path(SearchPath()) {
    setenv("PATH", "/nonexistent", 1);
}

WithoutRasterizer::~WithoutRasterizer() {
    setenv("PATH", path.c_str(), 1);
}

}  // namespace kv
