// The modules of plugins/, in the real program.
#include <sys/stat.h>

#include <filesystem>

#include "formats/FormatFixture.h"
#include "formats/tiff/TIFFFormat.h"
#include "support/Scenario.h"

namespace kv {
namespace {

class PlugIns : public ImageTest {
protected:
    PlugIns() {
        std::filesystem::copy(BuiltProgram("test-plug-ins"), scenario.Path("plug-ins"));
        const Owned<TImageDocument> image = NewNoiseImage(kModeRGB, {40, 600});
        for (const bool lzw : {false, true}) {
            WriteStreamFile(scenario.Path(lzw ? "lzw.tif" : "plain.tif"),
                            [&](TWriteStream& stream) { WriteTIFFCore({.lzw = lzw}, stream, *image); });
        }
    }

    testing::AssertionResult Run(const std::string& script) {
        return scenario.Run(script, {"--set", "PLUGINDIRECTORY=" + scenario.Path("plug-ins")});
    }

    Scenario scenario;
};

TEST_F(PlugIns, AFilterKeepsItsParametersAndItsFailureChangesNothing) {
    ASSERT_TRUE(Run(R"(
        open plain.tif
        dump 0.pam
        menu "Shift Right"
        menu 1019
        menu "Blur More"  # so that the name no longer means the last filter
        menu 101
        menu "Shift Right"
        dump 4.pam
        menu "Blur More"
        menu 101
        menu "Shift Right"
        expect alert "not enough memory"
        answer ok
        dump failed.pam
    )"));
    const PamImage original = scenario.Dump("0.pam");
    PamImage expected = original;
    for (size_t i = 0; i < expected.samples.size(); ++i)
        expected.samples[i] = original.At(std::max(int(i / 3 % 600) - 4, 0), i / 3 / 600, i % 3);
    EXPECT_EQ(scenario.Dump("4.pam"), expected);
    EXPECT_EQ(scenario.Dump("failed.pam"), expected);

    EXPECT_FALSE(Run("menu New \n set mode 4 \n press ok \n menu 'Shift Right'"));
    EXPECT_NE(scenario.errors.find("gray"), std::string::npos) << scenario.errors;
}

// Nobody writes into the pipe, so opening it to load it would wait for ever.
TEST_F(PlugIns, ANamedPipeWithTheNameOfAPlugInIsPassedOver) {
    ASSERT_EQ(mkfifo(scenario.Path("plug-ins/waiting.Q4F").c_str(), 0600), 0);
    EXPECT_TRUE(Run(R"(
        expect alert "load the plug-in “waiting.Q4F”"
        answer ok
        open plain.tif
        menu "Shift Right"
        menu Quit
        answer no
    )"));
}

TEST_F(PlugIns, AnExtensionStartsAlthoughAModuleBeforeItDoesNotLoad) {
    WriteWholeFile(scenario.Path("plug-ins/broken.Q4F"), "not a module");
    WriteWholeFile(scenario.Path("plug-ins/notes.txt"), "nor is this");
    EXPECT_TRUE(Run(R"(
        expect alert "load the plug-in “broken.Q4F”"
        answer ok
        open plain.tif
        open lzw.tif
        expect alert "an extension refused"
        answer ok
        menu Quit
    )"));
}

}  // namespace
}  // namespace kv
