// The names of files that belong together: split channels, and the plates of a separation. Each function
// takes a name or a path. The extension is what follows the last dot of the name.
#pragma once

#include <string>
#include <string_view>

namespace kv {

std::string WithExtension(std::string_view path, std::string_view extension);  // given without its dot

// "Portrait.tif" and "1" give "Portrait_1.tif".
std::string MakeSuffixedName(std::string_view path, std::string_view suffix);
// Removes the two characters before the extension, and answers the second (0 when the name is too short).
char RemoveNameSuffix(std::string& path);
// The same, but only when the first of them is "_".
bool RemoveUnderscoreSuffix(std::string& path);

// Plates count from 0.
std::string MakePlateFileName(std::string_view mainPath, int plate);

}  // namespace kv
