/*
 * Finds a built-in file by its exact path, or answers nullopt.
 */
#include "host/EmbeddedFiles.h"

namespace host {

std::optional<std::string_view> FindEmbeddedFile(std::string_view path) {
    for (const EmbeddedFile& file : EmbeddedFiles())
        if (file.path == path) return file.text;
    return std::nullopt;
}

}  // namespace host
