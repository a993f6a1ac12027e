// The files under resources/, compiled into the executable.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace host {

struct EmbeddedFile {
    std::string_view path;  // from resources/, as in "paint/icons/pencil.svg"
    std::string_view text;
};

// In the order of their paths.
std::span<const EmbeddedFile> EmbeddedFiles();

std::optional<std::string_view> FindEmbeddedFile(std::string_view path);

}  // namespace host
