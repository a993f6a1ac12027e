// The program as cmake --install puts it in place, and what the desktop learns of it.
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/base/Strings.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// Installs the program of the build that the tests belong to under PREFIX, as cmake --install does when
// started in the folder FROM, but leaves the build's list of what it installed to the user's own
// installation.
testing::AssertionResult Install(const std::string& prefix, const std::string& from = ".") {
    const std::string build = std::filesystem::path(BuiltProgram("kelvandor")).parent_path().parent_path();
    const std::string command = "cd '" + from + "' && cmake -DCMAKE_INSTALL_PREFIX='" + prefix + "' -P '" +
                                build + "/src/app/cmake_install.cmake' >/dev/null";
    if (std::system(command.c_str()) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << command;
}

// The value of KEY in the desktop entry.
std::string EntryValue(const std::string& entryPath, std::string_view key) {
    std::istringstream entry(ReadWholeFile(entryPath));
    for (std::string line; std::getline(entry, line);)
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == '=')
            return line.substr(key.size() + 1);
    return {};
}

// The type that the first of these shared-mime-info databases gives a file name by its extension, or "".
std::string TypeByName(const std::vector<std::string>& databases, const std::string& name) {
    const std::string extension = name.substr(name.rfind('.'));
    for (const std::string& database : databases) {
        std::istringstream globs(ReadWholeFile(database + "/globs2"));
        for (std::string line; std::getline(globs, line);) {
            const size_t type = line.find(':'), glob = line.find(":*", type);
            if (type != std::string::npos && glob != std::string::npos &&
                EqualIgnoringCase(line.substr(glob + 2), extension))
                return line.substr(type + 1, glob - type - 1);
        }
    }
    return {};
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

    const std::vector<std::string> exec = ExecWords(EntryValue(entryPath, "Exec"));
    EXPECT_EQ(exec, (std::vector<std::string>{prefix + "/bin/kelvandor", "%F"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(exec.at(0)));

    if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
        EXPECT_EQ(std::system(("desktop-file-validate '" + entryPath + "'").c_str()), 0);
    }
}

// cmake --install takes a relative prefix inside the folder that it is started in, and a desktop, started
// elsewhere, has to find the program there all the same.
TEST(InstalledProgram, TheDesktopEntryOfARelativePrefixNamesTheProgramByItsWholePath) {
    const TemporaryFolder folder;
    ASSERT_TRUE(Install("installed here", folder.Path()));
    const std::string prefix = folder.Path("installed here");

    const std::vector<std::string> exec =
        ExecWords(EntryValue(prefix + "/share/applications/kelvandor.desktop", "Exec"));
    ASSERT_EQ(exec.size(), 2u);
    EXPECT_TRUE(exec[0].starts_with('/')) << exec[0];
    std::error_code error;
    EXPECT_TRUE(std::filesystem::equivalent(exec[0], prefix + "/bin/kelvandor", error)) << exec[0];
    EXPECT_EQ(exec[1], "%F");
}

// A file manager offers the program for a file of each format that it opens, the program's own among them.
TEST(InstalledProgram, TheDesktopIsToldOfEveryFormatThatTheProgramOpens) {
    if (std::system("command -v update-mime-database >/dev/null") != 0)
        GTEST_SKIP() << "update-mime-database is missing";
    const TemporaryFolder folder;
    ASSERT_TRUE(Install(folder.Path()));
    // As a package's installation does, whether the package brought types of its own or not.
    std::filesystem::create_directories(folder.Path("share/mime/packages"));
    ASSERT_EQ(std::system(("update-mime-database '" + folder.Path("share/mime") + "' >/dev/null").c_str()),
              0);

    const std::string types =
        ";" + EntryValue(folder.Path("share/applications/kelvandor.desktop"), "MimeType");
    for (const char* name : {"a.kvd", "b.TIF", "c.tiff", "d.eps"}) {
        const std::string type = TypeByName({folder.Path("share/mime"), "/usr/share/mime"}, name);
        EXPECT_NE(type, "") << name;
        EXPECT_NE(types.find(";" + type + ";"), std::string::npos) << name << " " << type;
    }
}

}  // namespace
}  // namespace kv
