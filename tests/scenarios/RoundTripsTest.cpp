// Saving, opening and saving again, as a user does who keeps working on a file: nothing may drift.
#include <filesystem>
#include <fstream>
#include <regex>

#include "NoiseTIFF.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// What a print job keeps with the image, and a curved clipping path, which every format holds; an alpha
// channel goes only where the format holds one too.
constexpr char kPrintSettings[] = R"(
    menu "Show Paths"
    tool 23
    click 5 5
    drag 40 5 50 20
    click 20 30
    click 5 5 alt
    menu "Save Path"
    press ok
    menu "Clipping Path"
    set path 2
    set flat 3.7
    press ok
    menu "Page Setup"
    press capt
    set text "Größe (2) \\ %%EOF"
    press ok
    set crop 1
    set nega 1
    press scrn
    set freq 61.3
    set angl 22.5
    press ok
    press tran
    set perG 12.5
    press ok
    press ok
)";

constexpr char kAlphaChannel[] = R"(
    menu 1021
    menu "New Channel"
    set name "Maske ü"
    press ok
    menu 1021
)";

constexpr char kOddResolution[] = R"(
    menu "Image Size"
    set resU 2
    set res 28.35
    press ok
)";

struct Trip {
    const char* name;  // of the file, in each of the folders a, b and c
    const char* mode;  // made from a gray image
    const char* options;
    bool alpha;
};

constexpr Trip kTrips[] = {
    {"gray.kvd", "", "", true},
    {"duotone.kvd", "menu Duotone \n press cur1 \n set perG 37.3 \n press ok \n press ok", "", true},
    {"indexed.kvd", "menu 'Indexed Color'", "", true},
    {"cmyk.kvd", "menu 'CMYK Color'", "", true},
    {"lab.kvd", "menu 'Lab Color'", "", true},
    {"multi.kvd", "menu 'CMYK Color' \n menu Multichannel", "", true},
    {"gray.tif", "", "set ordr 1 \n set lzw 0 \n press ok", true},
    {"duotone.tif", "menu Duotone \n press cur1 \n set perG 37.3 \n press ok \n press ok",
     "set ordr 2 \n set lzw 1 \n press ok", true},
    {"indexed.tif", "menu 'Indexed Color'", "set ordr 2 \n set lzw 1 \n press ok", true},
    {"cmyk.tif", "menu 'CMYK Color'", "set ordr 2 \n set lzw 1 \n press ok", true},
    {"lab.tif", "menu 'Lab Color'", "set ordr 1 \n set lzw 1 \n press ok", true},
    {"gray.eps", "", "set prev 3 \n set code 2 \n set half 1 \n set tran 1 \n press ok", false},
    {"duotone.eps", "menu Duotone \n press cur1 \n set perG 37.3 \n press ok \n press ok",
     "set prev 1 \n set code 1 \n set half 1 \n set tran 1 \n press ok", false},
    {"lab.eps", "menu 'Lab Color'", "set prev 3 \n set code 1 \n set half 1 \n press ok", false},
    {"cmyk.eps", "menu 'CMYK Color'", "set prev 3 \n set code 2 \n set dcs 4 \n set half 1 \n press ok",
     false},
};

// A file's bytes, and those of its plates, without the time that an EPS file names.
std::string Written(const Scenario& s, const std::string& path) {
    static const std::regex kCreationDate("%%CreationDate:[^\r\n]*");
    std::string all;
    for (const char* part : {"", "_C", "_M", "_Y", "_K"}) {
        std::filesystem::path name(s.Path(path));
        name.replace_filename(name.stem().string() + part + name.extension().string());
        if (part[0] && !std::filesystem::exists(name)) continue;
        all += std::regex_replace(ReadWholeFile(name.string()), kCreationDate, "") + '|';
    }
    return all;
}

// The second save is the first byte for byte, and so is the third; the pixels and the odd resolution come
// back each time.
TEST(RoundTrips, ASecondSaveOfEveryFormatAndModeIsTheFirstOne) {
    Scenario s;
    std::ofstream(s.Path("noise.tif"), std::ios::binary) << NoiseTIFF(60, 40, 7);
    for (const char* folder : {"a", "b", "c"}) std::filesystem::create_directory(s.Path(folder));
    for (const Trip& trip : kTrips) {
        SCOPED_TRACE(trip.name);
        const std::string name = trip.name;
        std::string script = std::string("open noise.tif \n") + trip.mode + "\n" + kOddResolution +
                             kPrintSettings + (trip.alpha ? kAlphaChannel : "") + "dump made.pam \n";
        for (const std::string folder : {"a", "b", "c"}) {
            script += "menu 'Save As' \n file " + folder + "/" + name + "\n" + trip.options +
                      "\n menu Close \n open " + folder + "/" + name + "\n dump " + folder +
                      ".pam \n menu 'Image Size' \n expect item cres '28.35 pixels/cm' \n key escape \n";
        }
        ASSERT_TRUE(s.Run(script));
        const PamImage made = s.Dump("made.pam");
        for (const char* folder : {"a", "b", "c"}) EXPECT_EQ(s.Dump(std::string(folder) + ".pam"), made);
        EXPECT_EQ(Written(s, "b/" + name), Written(s, "a/" + name));
        EXPECT_EQ(Written(s, "c/" + name), Written(s, "a/" + name));
    }
}

}  // namespace
}  // namespace kv
