// The files that were opened last, and their items in the File menu.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kv {

constexpr int kRecentFileCount = 4;

void ReadRecentFiles();
void WriteRecentFiles();

std::span<const std::string> RecentFiles();  // newest first
// A path that is in the list keeps its place.
void AddRecentFile(const std::string& path);

void RebuildRecentFilesMenu();
std::string ShortenPathForMenu(std::string_view path);

// Answers the format that will read the file. Raises kErrFileNotFound or kErrNoFormat.
int CheckFileOpenable(const std::string& path);

}  // namespace kv
