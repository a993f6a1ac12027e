// Has Ghostscript render what the program wrote.
#pragma once

#include "support/Scenario.h"

namespace kv {

class TImageDocument;

// Their samples come back as channels hold them: 255 is white, or no ink.
constexpr char kGrayDevice[] = "tiffgray";
constexpr char kRGBDevice[] = "tiff24nc";
constexpr char kCMYKDevice[] = "tiff32nc";

// Its color channels, at 8 bits.
PamImage PictureOf(const TImageDocument& image);

// One picture for each page, at 72 pixels an inch unless the options say otherwise. Any complaint of
// Ghostscript's fails the test.
std::vector<PamImage> RenderPages(const std::string& path, const std::string& device,
                                  const std::string& options = "");

// What a command of the shell prints.
std::string RunCommand(const std::string& command);

// The search path of the environment, empty where there is none.
std::string SearchPath();

// The program looks for Ghostscript on the PATH when it starts, and does not find it while this exists.
class WithoutRasterizer {
public:
    WithoutRasterizer();
    ~WithoutRasterizer();

private:
    std::string path;
};

}  // namespace kv
