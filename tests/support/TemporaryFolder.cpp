/*
 * Gives tests a scratch folder that lasts from constructor to destructor, whole-file reading and
 * writing, and paths made fit for the source tree or a shell.
 */
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kv {

TemporaryFolder::TemporaryFolder() : path(std::filesystem::temp_directory_path() / "kelvandor-test-XXXXXX") {
    // mkdtemp replaces the six X's inside path itself, so path names a real folder only after this
    // call.
    if (!mkdtemp(path.data())) std::abort();
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> TemporaryFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadWholeFile(const std::string& path) {
    std::ostringstream contents;
    // A missing file and an empty one both give an empty string, as neither puts a character into
    // contents.
    contents << std::ifstream(path, std::ios::binary).rdbuf();
    return contents.str();
}

void WriteWholeFile(const std::string& path, std::string_view contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

std::string SourcePath(std::string_view path) {
    // Without ctest to say where the tree is, the test was started from its root.
    const char* root = std::getenv("KELVANDOR_SOURCE");
    return std::filesystem::absolute(root ? root : ".") / path;
}

std::string ShellWord(std::string_view text) {
    std::string word = "'";
    // A single quote can't stand inside single quotes, so it closes the word, adds an escaped
    // quote and opens the word again: it's becomes 'it'\''s'.
    for (const char letter : text) word += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
    return word + "'";
}

}  // namespace kv
