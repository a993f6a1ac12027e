/*
 * Edits names purely as text around the point where the extension begins, so that a suffix goes in
 * or comes out just before the dot.
 */
#include "platform/shell/FileNames.h"

#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "resources/document.h"
#include "resources/platform.h"

namespace kv {
namespace {

// At the extension's dot, or at the end.
size_t StemEnd(std::string_view path) {
    return path.size() - ExtensionOfPath(path).size();
}

// Counts the name without its folder, so that removing two characters cannot reach into the folder
// part.
bool HasRoomForSuffix(std::string_view path) {
    return StripExtension(StripPathDirectory(path)).size() >= 2;
}

}  // namespace

std::string WithExtension(std::string_view path, std::string_view extension) {
    return StripExtension(path).append(".").append(extension);
}

std::string MakeSuffixedName(std::string_view path, std::string_view suffix) {
    return std::string(path).insert(StemEnd(path), std::string("_").append(suffix));
}

char RemoveNameSuffix(std::string& path) {
    if (!HasRoomForSuffix(path)) return 0;
    // For "Portrait_1.tif" the stem ends at 10, so positions 8 and 9 go and the answer is '1'.
    const size_t start = StemEnd(path) - 2;
    const char letter = path[start + 1];
    path.erase(start, 2);
    return letter;
}

bool RemoveUnderscoreSuffix(std::string& path) {
    // The room check comes first, because the index would wrap below zero on a shorter path.
    if (!HasRoomForSuffix(path) || path[StemEnd(path) - 2] != '_') return false;
    RemoveNameSuffix(path);
    return true;
}

std::string MakePlateFileName(std::string_view mainPath, int plate) {
    const std::string letters = GetIndexedString(kStrPlateLetters);
    // A plate beyond the letters gets its number counted from 1: with four letters, plate 4
    // becomes "5".
    const std::string suffix =
        plate < int(letters.size()) ? letters.substr(plate, 1) : std::to_string(plate + 1);
    return WithExtension(MakeSuffixedName(mainPath, suffix), LoadString(kStrPlateExtension));
}

}  // namespace kv
