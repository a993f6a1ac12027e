// The program as cmake --install puts it in place, and what the desktop learns of it.
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/Scenario.h"

namespace kv {
namespace {

// Installs the program of the build that the tests belong to under PREFIX, as cmake --install does, but
// leaves the build's list of what it installed to the user's own installation.
testing::AssertionResult Install(const std::string& prefix) {
    const std::string build = std::filesystem::path(BuiltProgram("kelvandor")).parent_path().parent_path();
    const std::string command = "cmake -DCMAKE_INSTALL_PREFIX='" + prefix + "' -P '" + build +
                                "/src/app/cmake_install.cmake' >/dev/null";
    if (std::system(command.c_str()) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << command;
}

// The words of an Exec key as a desktop reads them: the escapes of a string value first, then the quoting.
std::vector<std::string> ExecWords(std::string_view value) {
    std::string text;
    for (size_t at = 0; at < value.size(); ++at) {
        if (value[at] == '\\' && at + 1 < value.size()) {
            const char escaped = value[++at];
            text += escaped == 's' ? ' ' : escaped == 't' ? '\t' : escaped;
        } else {
            text += value[at];
        }
    }
    std::vector<std::string> words;
    bool quoted = false, inWord = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ' ' && !quoted) {
            inWord = false;
            continue;
        }
        if (!inWord) words.emplace_back();
        inWord = true;
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && quoted && at + 1 < text.size())
            words.back() += text[++at];
        else if (c == '%' && at + 1 < text.size() && text[at + 1] == '%')
            words.back() += text[++at];
        else
            words.back() += c;
    }
    return words;
}

// A file manager hands over all the files chosen, and a desktop finds the program also when its folder is not
// on the PATH, as /opt/kelvandor/bin seldom is, and whatever letters the folder's name holds.
TEST(InstalledProgram, TheDesktopEntryStartsTheInstalledProgramWithEveryFileChosen) {
    const TemporaryFolder folder;
    const std::string prefix = folder.Path("Kelvandör 2 $HOME \"`%s");
    ASSERT_TRUE(Install(prefix));
    const std::string entryPath = prefix + "/share/applications/kelvandor.desktop";

    std::istringstream entry(ReadWholeFile(entryPath));
    std::vector<std::string> exec;
    for (std::string line; std::getline(entry, line);)
        if (line.starts_with("Exec=")) exec = ExecWords(std::string_view(line).substr(5));
    EXPECT_EQ(exec, (std::vector<std::string>{prefix + "/bin/kelvandor", "%F"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(exec.at(0)));

    if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
        EXPECT_EQ(std::system(("desktop-file-validate '" + entryPath + "'").c_str()), 0);
    }
}

}  // namespace
}  // namespace kv
