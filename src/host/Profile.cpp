#include "host/Profile.h"

#include <algorithm>
#include <map>
#include <vector>

#include "host/Files.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;

// A missing file, or folder, has no lines; any other file that cannot be read is an error.
FileError ReadLines(const std::string& path, Lines& lines) {
    std::string text;
    const FileError error = ReadFileContents(path, text);
    lines.clear();
    if (error == FileError::fileNotFound || error == FileError::pathNotFound) return FileError::none;
    if (error != FileError::none) return error;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return FileError::none;
}

// A change of some keys of one section.
struct Change {
    std::string section;
    std::vector<ProfileEntry> entries;
};

// A file's lines as they were when it was last read or written. The program asks for many keys, so a file is
// read again only when it has changed since, as when a user edits it by hand, or when it could not be read.
struct ReadFile {
    std::optional<FileStatus> status;
    Lines lines;
    FileError error = FileError::none;
    // Made while the file could not be read: they lie over its lines, and go with the next write.
    std::vector<Change> held;
};

bool SameFile(const std::optional<FileStatus>& a, const std::optional<FileStatus>& b) {
    if (!a || !b) return !a && !b;
    return a->size == b->size && a->modified == b->modified && a->device == b->device && a->inode == b->inode;
}

bool ChangeLines(Lines& lines, std::string_view section, std::span<const ProfileEntry> entries);

ReadFile& FileOf(const std::string& path) {
    static std::map<std::string, ReadFile, std::less<>> files;
    const std::optional<FileStatus> status = GetFileStatus(path);
    const auto found = files.find(path);
    if (found != files.end() && found->second.error == FileError::none &&
        SameFile(found->second.status, status))
        return found->second;
    ReadFile& file = files[path];
    file.status = status;
    file.error = ReadLines(path, file.lines);
    for (const Change& change : file.held) ChangeLines(file.lines, change.section, change.entries);
    return file;
}

// Without regard to the case of ASCII letters only: the C library's comparison follows the locale, and under
// a Turkish one FILE1 is not file1.
bool IsName(std::string_view text, std::string_view name) {
    while (text.ends_with(' ') || text.ends_with('\r')) text.remove_suffix(1);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    return std::ranges::equal(text, name, {}, lower, lower);
}

// The line that holds a key, or the place where it would go.
struct Place {
    Lines::iterator line;
    bool found = false;
};

// Where the key's line is, without changing the lines.
std::optional<Lines::const_iterator> LookUpKey(const Lines& lines, std::string_view section,
                                               std::string_view key) {
    const std::string heading = "[" + std::string(section) + "]";
    auto line = std::find_if(lines.begin(), lines.end(), [&](auto& text) { return IsName(text, heading); });
    if (line == lines.end()) return std::nullopt;
    for (++line; line != lines.end() && !line->starts_with('['); ++line) {
        const size_t equals = line->find('=');
        if (equals != std::string::npos && IsName(std::string_view(*line).substr(0, equals), key))
            return line;
    }
    return std::nullopt;
}

Place FindKey(Lines& lines, std::string_view section, std::string_view key) {
    const std::string heading = "[" + std::string(section) + "]";
    auto line = std::find_if(lines.begin(), lines.end(), [&](auto& text) { return IsName(text, heading); });
    if (line == lines.end()) line = lines.insert(line, heading);
    for (++line; line != lines.end() && !line->starts_with('['); ++line) {
        const size_t equals = line->find('=');
        if (equals != std::string::npos && IsName(std::string_view(*line).substr(0, equals), key))
            return {line, true};
    }
    return {line, false};
}

// Answers whether the lines have changed.
bool ChangeLines(Lines& lines, std::string_view section, std::span<const ProfileEntry> entries) {
    // A line end in a value, as a file name may hold, would write further keys.
    const auto breaksLine = [](const ProfileEntry& entry) {
        return entry.value && entry.value->find_first_of("\r\n") != std::string::npos;
    };
    bool changed = false;
    for (const ProfileEntry& entry : entries) {
        if (breaksLine(entry)) continue;
        const Place place = FindKey(lines, section, entry.key);
        const std::string line = entry.key + "=" + entry.value.value_or("");
        if (place.found ? entry.value && *place.line == line : !entry.value) continue;
        const auto next = place.found ? lines.erase(place.line) : place.line;
        if (entry.value) lines.insert(next, line);
        changed = true;
    }
    return changed;
}

}  // namespace

std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   std::string_view fileName) {
    const std::optional<Lines::const_iterator> line =
        LookUpKey(FileOf(ProfilePath(fileName)).lines, section, key);
    if (!line) return std::nullopt;
    std::string value = (*line)->substr((*line)->find('=') + 1);
    value.erase(0, value.find_first_not_of(' '));
    if (value.ends_with('\r')) value.pop_back();
    return value;
}

bool CanReadPrivateProfile(std::string_view fileName) {
    return FileOf(ProfilePath(fileName)).error == FileError::none;
}

std::string ProfilePath(std::string_view fileName) {
    return SettingsFolder() + "/" + std::string(fileName);
}

FileError WritePrivateProfileString(std::string_view section, std::string_view key,
                                    std::optional<std::string_view> value, std::string_view fileName) {
    const ProfileEntry entry{std::string(key), value ? std::optional<std::string>(*value) : std::nullopt};
    return WritePrivateProfileStrings(section, {&entry, 1}, fileName);
}

FileError WritePrivateProfileStrings(std::string_view section, std::span<const ProfileEntry> entries,
                                     std::string_view fileName) {
    const std::string path = ProfilePath(fileName);
    const SettingsFolderLock alone;
    ReadFile& file = FileOf(path);
    // Written over, a file that could not be read would keep only these keys. They hold for this run, as
    // those that a full disk refuses do, until the file can be read and written.
    if (file.error != FileError::none) {
        file.held.push_back({std::string(section), {entries.begin(), entries.end()}});
        ChangeLines(file.lines, section, entries);
        return file.error;
    }
    Lines lines = file.lines;
    if (!ChangeLines(lines, section, entries) && file.held.empty()) return FileError::none;

    std::string text;
    for (const std::string& each : lines) text += each + "\n";
    // A folder that could not be made reads as a missing one, when the reason is that its parent is closed.
    FileError error = MakeSettingsFolder();
    if (error == FileError::none) error = ReplaceFileContents(path, text);
    // A file that cannot take the change (a full disk, a folder that cannot be written) still holds it for
    // this run, while the file on the disk stays as it was; the next write that succeeds takes it along.
    file.status = error == FileError::none ? GetFileStatus(path) : file.status;
    file.lines = std::move(lines);
    if (error == FileError::none) file.held.clear();
    return error;
}

}  // namespace host
