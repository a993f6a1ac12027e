#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A fresh folder, removed with all it holds when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::string& Path() const { return path; }
    std::string Path(std::string_view name) const { return path + "/" + std::string(name); }
    std::vector<std::string> Names() const;  // sorted

private:
    std::string path;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view contents);

// A path in the source tree.
std::string SourcePath(std::string_view path);

// The text as one word of a shell command, whatever spaces or quotes the folder of the tests holds.
std::string ShellWord(std::string_view text);

}  // namespace kv
