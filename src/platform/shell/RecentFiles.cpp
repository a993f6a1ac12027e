#include "platform/shell/RecentFiles.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "host/Menus.h"
#include "platform/base/Commands.h"
#include "platform/base/Failure.h"
#include "platform/base/Files.h"
#include "platform/base/Settings.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

constexpr size_t kLongestWholePath = 20;
constexpr int kItemsAfterRecentFiles = 2;  // a separator, and Quit

std::vector<std::string>& Paths() {
    static std::vector<std::string> paths;
    return paths;
}

// The list as the settings file held it when it was read, or as it was last written there.
std::vector<std::string>& StoredPaths() {
    static std::vector<std::string> paths;
    return paths;
}

std::string KeyOfEntry(size_t entry) {
    return "FILE" + std::to_string(entry + 1);
}

bool& UnreadAtStart() {  // the settings file could not be read when the list was
    static bool unread = false;
    return unread;
}

std::vector<std::string> PathsInSettings() {
    std::vector<std::string> paths;
    while (paths.size() < kRecentFileCount) {
        std::string path = GetSettingString(KeyOfEntry(paths.size()));
        if (path.empty()) break;
        paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace

void ReadRecentFiles() {
    Paths() = PathsInSettings();
    StoredPaths() = Paths();
    UnreadAtStart() = !CanReadSettings();
}

// A line end, which a file's name may hold, cannot stand in the settings file. Such a path is left out and
// the ones after it move up, so that no key keeps the path of an earlier run. A list that has not changed is
// not written: the file may hold one that could not be read at the start, or that another copy kept since.
void WriteRecentFiles() {
    if (Paths() == StoredPaths()) return;
    // A list that could not be read at the start, and can be now, follows the files of this run.
    if (UnreadAtStart() && CanReadSettings()) {
        UnreadAtStart() = false;
        for (std::string& path : PathsInSettings())
            if (Paths().size() < kRecentFileCount && std::ranges::find(Paths(), path) == Paths().end())
                Paths().push_back(std::move(path));
    }
    StoredPaths() = Paths();
    std::vector<std::string> kept;
    std::ranges::copy_if(Paths(), std::back_inserter(kept), [](const std::string& path) {
        return path.find_first_of("\r\n") == std::string::npos;
    });
    for (size_t entry = 0; entry < kRecentFileCount; ++entry) {
        if (entry < kept.size())
            SetSettingString(KeyOfEntry(entry), kept[entry]);
        else
            DeleteSetting(KeyOfEntry(entry));
    }
}

std::span<const std::string> RecentFiles() {
    return Paths();
}

void AddRecentFile(const std::string& path) {
    if (std::ranges::find(Paths(), path) != Paths().end()) return;
    Paths().insert(Paths().begin(), path);
    if (Paths().size() > kRecentFileCount) Paths().pop_back();
}

void RebuildRecentFilesMenu() {
    using namespace host;
    const HMENU menu = MenuHandleOfId(kFileMenuId);
    const auto end = [&] { return GetMenuItemCount(menu) - kItemsAfterRecentFiles; };

    bool hadItems = false;
    for (int command = kCmdFirstRecentFile; command <= kCmdLastRecentFile; ++command)
        hadItems |= RemoveMenu(menu, command, MF_BYCOMMAND);
    if (hadItems) RemoveMenu(menu, end() - 1, MF_BYPOSITION);

    if (!Paths().empty()) InsertMenu(menu, end(), MF_BYPOSITION | MF_SEPARATOR);
    for (int entry = 0; const std::string& path : Paths()) {
        const std::string text =
            "&" + std::to_string(entry + 1) + " " + EscapeMenuText(ShortenPathForMenu(path));
        InsertMenu(menu, end(), MF_BYPOSITION, kCmdFirstRecentFile + entry++, text);
    }
}

// The top folder stands in for the drive.
std::string ShortenPathForMenu(std::string_view path) {
    const size_t first = path.find('/', 1);
    const size_t last = path.rfind('/');
    // Characters, not bytes: the bytes after the first of a UTF-8 character are 10xxxxxx.
    const auto length = std::ranges::count_if(path, [](char c) { return (uint8_t(c) & 0xC0) != 0x80; });
    if (size_t(length) <= kLongestWholePath || first == std::string_view::npos || first == last)
        return std::string(path);
    return std::string(path.substr(0, first)).append("/...").append(path.substr(last));
}

int CheckFileOpenable(const std::string& path) {
    const std::optional<host::FileStatus> status = host::GetFileStatus(path);
    if (!status) {
        // The status says only that the file could not be looked at. Opening it says why, as a folder on its
        // way that the user may not enter or a path too long for the system; a path that leads nowhere is a
        // file that is not there.
        const ErrorCode reason = MapFileError(host::File().Open(path, false));
        RaiseFailure(reason == kNoError || reason == kErrPathNotFound ? kErrFileNotFound : reason);
    }
    // Without this a folder would be refused for the end of its name, as if it were a file of another kind.
    if (status->isFolder) RaiseFailure(kErrBadRequest);
    const int format = FindFormatForFile(kBlankCode, kBlankCode, path);
    if (format < 0) RaiseFailure(kErrNoFormat);
    return format;
}

}  // namespace kv
