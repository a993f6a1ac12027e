// Runs scripts through kelvandor-drive (see docs/driver.md), in a temporary folder.
//
//     Scenario scenario;
//     ASSERT_TRUE(scenario.Run("menu New \n press ok \n dump new.pam"));
//     EXPECT_EQ(scenario.Dump("new.pam").At(0, 0), 255);
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"

namespace kv {

struct PamImage {
    int At(int x, int y, int channel = 0) const {
        return samples.at((size_t(y) * width + x) * depth + channel);
    }
    bool operator==(const PamImage&) const = default;

    int width = 0;
    int height = 0;
    int depth = 0;  // channels
    int maxValue = 0;
    std::vector<uint16_t> samples;
};

void PrintTo(const PamImage& image, std::ostream* out);

// Throws when the file is not a whole PAM.
PamImage ReadPam(const std::string& path);

// The path of an executable of this build: "kelvandor", "kelvandor-drive".
std::string BuiltProgram(const std::string& name);

// The start of a shell command that runs the rest of it on an X server of its own, with a screen such as
// "1280x800x24", and the server's options, such as "-terminate".
std::string OnXServerOfItsOwn(std::string_view screen, std::string_view serverOptions = {});

// Relative paths in a script are in the folder. Runs share the folder's files; each has fresh settings
// unless the options hold "--config DIR".
class Scenario : public TemporaryFolder {
public:
    // Succeeds when every line ran, and else says why not.
    testing::AssertionResult Run(const std::string& script, const std::vector<std::string>& options = {});
    PamImage Dump(std::string_view name) const { return ReadPam(Path(name)); }

    // Of the last run.
    int status = 0;  // 128 and the signal for a crash
    std::string output;
    std::string errors;
};

}  // namespace kv
