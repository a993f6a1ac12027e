/*
 * Splits and joins path names, translates file system errors into the program's codes, and finds
 * the program's folders. The path functions work on the text alone, with '/' as the separator, and
 * build on each other: the extension is looked for in the bare name, and stripping or comparing it
 * starts from that result. Only IsSamePath asks the file system. The plug-in folder is kept as a
 * setting, which SetPlugInFolder writes and LookUpFolderByCode reads.
 */
#include "platform/base/Files.h"

#include "platform/base/Failure.h"
#include "platform/base/Settings.h"
#include "platform/base/Strings.h"

namespace kv {

constexpr std::string_view kPlugInFolderKey = "PLUGINDIRECTORY";

ErrorCode MapFileError(host::FileError error) {
    using enum host::FileError;
    switch (error) {
        case none: return kNoError;
        case fileNotFound: return kErrFileNotFound;
        case pathNotFound: return kErrPathNotFound;
        case tooManyOpen: return kErrTooManyOpen;
        case writeProtected: return kErrWriteProtected;
        case accessDenied: return kErrAccessDenied;
        case busy: return kErrFileBusy;
        case badHandle: return kErrBadFileHandle;
        case noMemory: return kErrFileMemory;
        case badRequest: return kErrBadRequest;
        case nameTooLong: return kErrNameTooLong;
        case nameRefused: return kErrNameRefused;
        case notAFolder: return kErrNotAFolder;
        case inputOutput: return kErrInputOutput;
        case diskFull: return kErrDiskFull;
        case endOfFile: return kErrEndOfFile;
        case tooManyProcesses: return kErrTooManyProcesses;
        case other: break;
    }
    // Reached for other, and for a value that has no case.
    return kErrGeneral;
}

std::string StripPathDirectory(std::string_view path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
    // "/a/" gives an empty name.
    return std::string(path.substr(path.rfind('/') + 1));
}

std::string FolderOfPath(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string ExtensionOfPath(std::string_view path) {
    const std::string name = StripPathDirectory(path);
    const size_t dot = name.rfind('.');
    // A dot in front starts a name, not an extension: ".profile" has none, while "a.tar.gz" has
    // ".gz".
    return dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
}

std::string StripExtension(std::string_view path) {
    // Dots in folder names do not count, so "/a.b/c" stays whole.
    return std::string(path.substr(0, path.size() - ExtensionOfPath(path).size()));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    return std::string(folder) + (folder.empty() || folder.ends_with('/') ? "" : "/") + std::string(name);
}

bool HasExtension(std::string_view path, std::string_view extension) {
    return EqualIgnoringCase(ExtensionOfPath(path), extension);
}

bool IsSamePath(const std::string& a, const std::string& b) {
    const std::optional<host::FileStatus> first = host::GetFileStatus(a), second = host::GetFileStatus(b);
    if (!first || !second) return !a.empty() && host::AbsolutePath(a) == host::AbsolutePath(b);
    // Inode numbers are unique only within one device, so both must match. Two hard links to a
    // file are the same file here.
    return first->device == second->device && first->inode == second->inode;
}

std::string LookUpFolderByCode(FourCC folder) {
    switch (folder) {
        case kPreferencesFolder: return host::SettingsFolder();
        case kTemporaryFolder: return host::DefaultScratchFolder();
        case kPlugInFolder: {
            // Not the current folder, which depends on how the program was started.
            const std::string folder = GetSettingString(kPlugInFolderKey);
            // An empty setting is returned as it is; joining it would give the settings folder
            // itself.
            return folder.empty() || folder.starts_with('/') ? folder
                                                             : JoinPath(host::SettingsFolder(), folder);
        }
        default: RaiseNotImplemented();
    }
}

void SetPlugInFolder(const std::string& folder) {
    SetSettingString(kPlugInFolderKey, folder);
}

FourCC GetPlugInFileType(std::string_view name) {
    constexpr std::pair<std::string_view, FourCC> kTypes[] = {
        {".Q4P", "Q4PI"_cc}, {".Q4X", "Q4XM"_cc}, {".Q4A", "Q4AM"_cc}, {".Q4E", "Q4EM"_cc},
        {".Q4F", "Q4FM"_cc}, {".EFF", "Q4FM"_cc}, {".Q4I", "Q4IF"_cc},
    };
    // Only the end of the name counts: "blur.q4f.old" and "notes.effects" are not to be run.
    for (const auto& [extension, type] : kTypes)
        if (HasExtension(name, extension)) return type;
    return kBlankCode;
}

}  // namespace kv
