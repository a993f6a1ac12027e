// A user who does whatever comes to mind, on small images of every mode that can be made. The user checks
// that Undo restores the pixels and Redo the result, and the sanitizers watch the rest.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/Scenario.h"

namespace kv {
namespace {

// Each image is made as a user makes it and left in the folder, in the native format, for the random user to
// open.
constexpr const char* kImages = R"(
    menu New \n set colU 1 \n set rowU 1 \n set cols 37 \n set rows 23 \n set mode 1 \n press ok
    menu "Save As" \n file bitmap.kvd
    menu New \n set cols 41 \n set rows 29 \n set mode 2 \n press ok
    drag 3 3 30 20
    menu "Save As" \n file gray.kvd
    menu Duotone \n press ok
    menu "Save As" \n file duotone.kvd
    menu New \n set cols 45 \n set rows 31 \n set mode 3 \n press ok
    drag 2 5 40 25
    menu "Save As" \n file rgb.kvd
    menu "Indexed Color" \n press ok
    menu "Save As" \n file indexed.kvd
    menu Close \n open rgb.kvd
    menu Multichannel
    menu "Save As" \n file multi.kvd
    menu New \n set cols 33 \n set rows 27 \n set mode 4 \n press ok
    menu "Save As" \n file cmyk.kvd
    menu New \n set cols 39 \n set rows 21 \n set mode 5 \n press ok
    menu "Save As" \n file lab.kvd
    open g16.tif \n menu "Save As" \n file gray16.kvd
    open rgb16.tif \n menu "Save As" \n file rgb16.kvd
    menu Quit
)";

constexpr size_t kImageFiles = 10;

std::string Lines(std::string text) {
    for (size_t at; (at = text.find(" \\n ")) != std::string::npos;) text.replace(at, 4, "\n");
    return text;
}

TEST(RandomUser, UndoAndRedoHoldOnEveryMode) {
    Scenario scenario;
    // Sixteen bits come only from files.
    ASSERT_EQ(
        std::system(("cd '" + scenario.Path("") + "' && vips gaussnoise n.v 35 25 && " +
                     "vips cast n.v g16.tif ushort --shift && vips bandjoin 'g16.tif g16.tif g16.tif' j.v" +
                     " && vips copy j.v rgb16.tif --interpretation rgb16 && rm n.v j.v")
                        .c_str()),
        0);
    ASSERT_TRUE(scenario.Run(Lines(kImages)));
    std::set<std::string> reached;
    for (const int seed : {1, 2, 7}) {
        EXPECT_TRUE(scenario.Run("wander " + std::to_string(seed) + " 300")) << "seed " << seed;
        EXPECT_EQ(scenario.status, 0) << scenario.errors;
        // Each file is opened once before any is opened again, so that every kind of image comes up.
        std::vector<std::string> opened;
        std::istringstream lines(scenario.output);
        std::string before;
        for (std::string line; std::getline(lines, line); before = line) {
            if (line.starts_with("open ")) opened.push_back(line);
            if (line.starts_with("# dialog ")) reached.insert(line.substr(9));
            // A box is answered with one of its own buttons, so no answer is refused.
            if (line.starts_with("# refused")) {
                EXPECT_FALSE(before.starts_with("answer ")) << before << "\n" << line;
            }
        }
        opened.resize(std::min(opened.size(), kImageFiles));
        EXPECT_EQ(std::set(opened.begin(), opened.end()).size(), opened.size()) << "seed " << seed;
    }
    // The Printing box shows only while a job prints, and is gone by the time the user looks again.
    EXPECT_TRUE(reached.contains("10")) << "no print job was seen";
    // Escape pressed while the program works leaves it whole too.
    EXPECT_TRUE(scenario.Run("wander 4 300 interrupts"));
    EXPECT_EQ(scenario.status, 0) << scenario.errors;
    EXPECT_NE(scenario.output.find("\ninterrupt "), std::string::npos) << "the user never pressed Escape";
}

}  // namespace
}  // namespace kv
