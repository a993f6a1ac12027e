// Each adjustment and filter as a user applies it: to the whole image, to one channel, inside a soft
// selection and to a float; with room to spare and on one worker with little memory.
#include "support/Scenario.h"
#include "support/TileStore.h"

namespace kv {
namespace {

// The rows of kOperations fill these fields by position, so a new field belongs at the end, with a
// default.
struct Operation {
    const char* name;
    const char* settings;
    // Kept apart from the settings so that the preview can be dumped after they are made and
    // before the command is carried out.
    const char* finish = "press ok";
    bool previewed = true;
    bool compositeOnly = false;  // grayed for a single channel
    // With a selection the command needs one more press of OK, and the corners outside are then
    // not compared.
    bool asksInSelection = false;
};

struct Scope {
    const char* name;
    // Runs before the first dump, so the selection or the float is part of the state that undo
    // must bring back.
    const char* script;
    bool selected;     // the corners of the image lie outside
    // Counts from 0 within a pixel; -1 leaves the check of the other channels out.
    int channel = -1;  // the only one that may change
};

// The name becomes part of a test's name, where GoogleTest takes no slash or space and no name
// twice: hence HueSaturation for Hue/Saturation, and WideGaussianBlur for the second radius.
const Operation kOperations[] = {
    {"Levels", "menu Levels \n set lev0 12 \n set lev1 1.7 \n set lev4 240"},
    {"Curves", "menu Curves \n press plot 130 130 130 40"},
    {"Brightness", "menu Brightness/Contrast \n set btxt 20 \n set ctxt 35"},
    {"Balance", "menu Color Balance \n set txt1 40 \n set txt3 -25", "press ok", true, true},
    {"HueSaturation", "menu Hue/Saturation \n set htxt 60 \n set stxt 30 \n set ltxt -10", "press ok", true,
     true},
    {"Threshold", "menu Threshold \n set levl 100"},
    {"Posterize", "menu Posterize \n set coun 5"},
    {"Invert", "menu Invert", "", false},
    {"Equalize", "menu 1702", "", false, false, true},
    {"GaussianBlur", "menu 'Gaussian Blur' \n set rad 1.5", "press ok", false},
    {"WideGaussianBlur", "menu 'Gaussian Blur' \n set rad 60", "press ok", false},
    {"UnsharpMask", "menu 'Unsharp Mask' \n set amt 180 \n set rad 3.2 \n set thrs 4", "press ok", false},
    {"HighPass", "menu 'High Pass' \n set rad 12", "press ok", false},
    {"FindEdges", "menu 'Find Edges'", "", false},
    {"SharpenEdges", "menu 'Sharpen Edges'", "", false},
    {"Despeckle", "menu Despeckle", "", false},
    {"Facet", "menu Facet", "", false},
    {"Fragment", "menu Fragment", "", false},
    {"Custom", "menu Custom \n set w11 2 \n set scal 3 \n set ofst 9", "press ok", false},
    {"Emboss", "menu Emboss \n set angl 60 \n set ht 4 \n set amt 180", "press ok", false},
    {"AddNoise", "menu 'Add Noise' \n set amt 40 \n set kind 2", "press ok", false},
    {"Diffuse", "menu Diffuse \n set mode 2", "press ok", false},
    {"Offset", "menu Offset \n set horz 37 \n set vert -12 \n set mode 3", "press ok", false},
    {"MotionBlur", "menu 'Motion Blur' \n set angl 30 \n set dist 12", "press ok", false},
    {"Mosaic", "menu Mosaic \n set cell 7", "press ok", false},
    {"Median", "menu Median \n set rad 3", "press ok", false},
    {"Maximum", "menu Maximum \n set rad 2", "press ok", false},
    {"Minimum", "menu Minimum \n set rad 1", "press ok", false},
    {"TraceContour", "menu 'Trace Contour' \n set lvl 120 \n set edge 2", "press ok", false},
};

const Scope kScopes[] = {
    {"image", "", false},
    {"channel", "key 2 ctrl", false, 1},
    {"selection", "tool 1 \n drag 60 40 520 410", true},
    {"float", "tool 0 \n drag 100 80 420 300 \n key c ctrl \n key v ctrl", true},
};

const std::vector<std::string> kTight{"--set", "APPLICATIONMEMORY=6000", "--set", "WORKERS=1"};
const std::vector<std::string> kRoomy{"--set", "WORKERS=8"};

class EveryScope : public testing::TestWithParam<Operation> {
protected:
    // 640 x 480 pixels of noise from 30 to 219: some tiles, and room to clip.
    EveryScope() {
        Bytes noise = RandomBytes(3 * 640 * 480, 7);
        // In whole numbers 255 * 190 / 256 is 189, so the highest level is 219 and the lowest 30.
        for (uint8_t& level : noise) level = uint8_t(30 + level * 190 / 256);
        WriteWholeFile(scenario.Path("noise.ppm"),
                       "P6 640 480 255\n" + std::string(noise.begin(), noise.end()));
        EXPECT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("noise.ppm")) + " " +
                               ShellWord(scenario.Path("noise.tif")))
                                  .c_str()),
                  0);
    }

    Scenario scenario;
};

// Builds one script for each scope and runs it twice, first with kRoomy and then with kTight.
// Within a run the dumps are compared with each other: previewed and redone must equal applied,
// and undone must equal before. Across the runs the two applied images must be equal.
TEST_P(EveryScope, PreviewsWhatItAppliesWhateverTheMemoryOrWorkersAndUndoesToTheSameBytes) {
    const Operation& operation = GetParam();
    for (const Scope& scope : kScopes) {
        if (operation.compositeOnly && std::string(scope.name) == "channel") continue;
        std::string script =
            "open noise.tif \n" + std::string(scope.script) + "\n dump before \n" + operation.settings;
        if (operation.previewed) script += "\n wait 300 \n dump previewed";
        script += "\n" + std::string(operation.finish);
        if (operation.asksInSelection && scope.selected) script += "\n press ok";
        script += "\n dump applied \n menu 101 \n dump undone \n menu 101 \n dump redone";

        // Declared inside the loop over scopes, so a result is compared only with one of the same
        // scope.
        std::optional<PamImage> roomy;
        for (const std::vector<std::string>* options : {&kRoomy, &kTight}) {
            // A failed run ends the test here, since its dumps could not be relied on for the
            // comparisons below.
            ASSERT_TRUE(scenario.Run(script, *options)) << scope.name << "\n" << script;
            const PamImage before = scenario.Dump("before"), applied = scenario.Dump("applied");
            // A command that did nothing would pass the checks of undo, redo and the corners, so a
            // change is asked for first.
            EXPECT_NE(applied, before) << scope.name;
            if (scope.channel >= 0) {
                int64_t changed = 0;
                // Samples are interleaved, so the remainder is the channel: with a depth of 3,
                // sample 4 is channel 1 of the second pixel and may change, while sample 5 is
                // channel 2 and may not.
                for (size_t i = 0; i < applied.samples.size(); ++i)
                    changed +=
                        int(i) % applied.depth != scope.channel && applied.samples[i] != before.samples[i];
                EXPECT_EQ(changed, 0) << "levels of the other channels changed";
            }
            if (scope.selected && !operation.asksInSelection) {
                // Both drags stay well inside the 640 x 480 image, so its first and last pixels
                // are outside even where the edge of the selection is soft.
                for (const auto& [x, y] : {std::pair(0, 0), std::pair(639, 479)})
                    for (int channel = 0; channel < 3; ++channel)
                        EXPECT_EQ(applied.At(x, y, channel), before.At(x, y, channel))
                            << scope.name << " outside";
            }
            EXPECT_EQ(scenario.Dump("undone"), before) << scope.name;
            EXPECT_EQ(scenario.Dump("redone"), applied) << scope.name;
            if (operation.previewed) {
                EXPECT_EQ(scenario.Dump("previewed"), applied) << scope.name;
            }
            if (!roomy) {
                roomy = applied;
            } else {
                EXPECT_EQ(applied, *roomy) << scope.name << ": the budget or the workers make a difference";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, EveryScope, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<Operation>& info) { return info.param.name; });

}  // namespace
}  // namespace kv
