#include "platform/shell/FileDialogs.h"

#include "framework/views/Modal.h"
#include "host/CommonDialogs.h"
#include "platform/base/Alerts.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/base/Settings.h"
#include "platform/base/Strings.h"
#include "platform/shell/FileNames.h"
#include "platform/shell/Upcalls.h"
#include "resources/platform.h"

namespace kv {
namespace {

enum HelpPage {
    kOpenPage = 50186,
    kOpenAsPage = 50187,
    kPlacePage = 50188,
    kSaveAsPage = 50191,
    kPrintPage = 50196,
    kLoadSettingsPage = 50334,
    kSaveSettingsPage = 50335
};

constexpr char kFolderKey[] = "LASTDIRECTORY";
constexpr char kAnyFile[] = "*.*";
constexpr FourCC kPlacedArtType = "EPSF"_cc;
constexpr std::string_view kOpenOnlyExtension = "vx";  // of the vector-drawing program

// What the dialogs remember. Formats are indexes in the format list, -1 for none.
struct DialogMemory {
    std::string folder;
    std::string storedFolder;  // as the settings file held it when it was read, or was last written there
    int openFilter = -1;       // none stands for the entry with all formats
    int openAsFormat = -1;
    int saveFormat = -1;
    int formatBeingOpened = -1;
};

DialogMemory& Memory() {
    static DialogMemory memory;
    return memory;
}

std::string Lowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    return text;
}

std::string Patterns(const FileFilter& filter, std::string_view separator) {
    std::string patterns;
    for (const std::string& extension : filter.extensions)
        patterns.append(patterns.empty() ? "" : separator).append("*.").append(Lowercase(extension));
    return patterns.empty() ? kAnyFile : patterns;
}

std::string DefaultExtension(const FileFilter& filter) {
    return filter.extensions.empty() ? std::string() : Lowercase(filter.extensions.front());
}

// Of one of the kinds of file that the program names, such as the settings files that the dialogs load.
bool IsSettingsExtension(std::string_view extension) {
    return std::ranges::any_of(GetResourcesOfType("filetype"), [&](const ResourceNode* resource) {
        return FileFilter{{}, {resource->words.begin() + 4, resource->words.end()}}.Holds(extension);
    });
}

// One dialog, which may be shown several times until its answer is acceptable.
class FileRequest {
public:
    FileRequest(StringId title, HelpPage page) {
        request.title = LoadString(title);
        request.initialDir = Memory().folder;
        request.helpContext = page;
    }

    // The key is what the caller knows the filter by.
    void Add(const FileFilter& filter, int key) {
        entries.push_back({filter, key});
        std::string name = filter.name;
        if (filter.Holds(kOpenOnlyExtension)) name += " " + LoadString(kStrVectorDrawings);
        request.filters.push_back({name + " (" + Patterns(filter, ", ") + ")", Patterns(filter, ";")});
    }

    void AddFormats(const std::vector<ImageFormatEntry>& formats) {
        for (int format = 0; format < int(formats.size()); ++format) {
            if (formats[format].offered)
                Add(formats[format].filter, format);
            else
                unoffered.push_back(formats[format].filter);
        }
        if (entries.empty()) RaiseFailure(kErrNoFormat);
    }

    // An extension that some format reads but none offered here writes: a name that ends in it gets the
    // selected format's in its place.
    void AddUnofferedExtension(std::string_view extension) {
        unoffered.push_back({{}, {std::string(extension)}});
    }

    void AddCombinedEntry(int key) {
        FileFilter all{LoadString(kStrAllFormats), {}};
        for (const Entry& entry : entries)
            for (const std::string& extension : entry.filter.extensions)
                if (!all.Holds(extension)) all.extensions.push_back(extension);
        entries.push_back({all, key});
        request.filters.push_back({all.name, Patterns(all, ";")});
    }

    // Each filter then says that it reads whatever file is chosen in its own way.
    void ListAllFiles() {
        for (int index = 0; index < int(entries.size()); ++index) {
            request.filters[index].label = LoadString(kStrAnyFileReadAs) + " " + entries[index].filter.name;
            request.filters[index].patterns = kAnyFile;
        }
    }

    // False when no filter has the key.
    bool Select(int key) {
        const auto entry = std::ranges::find(entries, key, &Entry::key);
        if (entry != entries.end()) request.filterIndex = int(entry - entries.begin());
        return entry != entries.end();
    }

    // A name or a path. It gets the extension of the selected filter, unless it has one of them. The
    // extension of another format, also of one that is not offered, or of another kind of file that the
    // program names, is replaced: a curve loaded from a transfer file is saved as "Press.kcv", not
    // "Press.ktf.kcv". Any other is part of the name.
    void Suggest(const std::string& path) {
        if (path.find('/') != std::string::npos) request.initialDir = FolderOfPath(path);
        std::string name = StripPathDirectory(path);
        const std::string extension = DefaultExtension(SelectedFilter());
        const bool hasFormatExtension =
            KeyForName(name) || std::ranges::any_of(unoffered, [&](const FileFilter& filter) {
                return filter.Holds(ExtensionOfPath(name));
            });
        if (!name.empty() && !extension.empty() && !SelectedFilter().Holds(ExtensionOfPath(name)))
            name = hasFormatExtension || IsSettingsExtension(ExtensionOfPath(name))
                       ? WithExtension(name, extension)
                       : name + "." + extension;
        request.file = name;
    }

    bool AskToOpen() { return Remember(host::GetOpenFileName(request)); }
    bool AskToSave() { return Remember(host::GetSaveFileName(request)); }

    const std::string& Path() const { return request.file; }
    void SetPath(std::string path) { request.file = std::move(path); }
    const FileFilter& SelectedFilter() const { return entries.at(request.filterIndex).filter; }
    int SelectedKey() const { return entries.at(request.filterIndex).key; }

    // Of the first filter that holds the name's extension.
    std::optional<int> KeyForName(const std::string& path) const {
        for (const Entry& entry : entries)
            if (entry.filter.Holds(ExtensionOfPath(path))) return entry.key;
        return std::nullopt;
    }

private:
    struct Entry {
        FileFilter filter;
        int key;
    };

    bool Remember(bool chosen) {
        if (chosen) request.initialDir = Memory().folder = FolderOfPath(request.file);
        return chosen;
    }

    const ModalScope modal;
    host::OPENFILENAME request;
    std::vector<Entry> entries;
    std::vector<FileFilter> unoffered;  // formats, and extensions, that cannot take this file
};

// The user is told of a file that cannot be written back, and may choose another.
bool AcceptsAccess(const std::string& path) {
    const host::FileError error = host::File().Open(path, true);
    if (error != host::FileError::accessDenied && error != host::FileError::writeProtected) return true;
    if (host::File().Open(path, false) != host::FileError::none) return true;  // opening will say why
    SetAlertParams(StripPathDirectory(path));
    return RunAlert(kAlertReadOnly) == kAlertOK;
}

// Asks until the file has an extension that one of the filters holds, and answers that filter's key. Open As
// takes an image of any name, but not a settings file, so each kind of request names its own alert.
std::optional<int> AskForKnownFile(FileRequest& request, bool checkAccess, AlertId unknownAlert) {
    while (request.AskToOpen()) {
        const bool isSelected =
            request.SelectedKey() >= 0 && request.SelectedFilter().Holds(ExtensionOfPath(request.Path()));
        const std::optional<int> key =
            isSelected ? request.SelectedKey() : request.KeyForName(request.Path());
        if (key && (!checkAccess || AcceptsAccess(request.Path()))) return key;
        if (key) continue;
        SetAlertParams(StripPathDirectory(request.Path()));
        RunAlert(unknownAlert);
    }
    return std::nullopt;
}

bool AcceptsImageName(const FileRequest& request) {
    const FileFilter& filter = request.SelectedFilter();
    if (filter.extensions.empty() || filter.Holds(ExtensionOfPath(request.Path()))) return true;
    SetAlertParams(StripPathDirectory(request.Path()), filter.name, DefaultExtension(filter));
    return RunAlert(request.KeyForName(request.Path()) ? kAlertKeepOtherExtension
                                                       : kAlertKeepUnknownExtension) == kAlertYes;
}

// A name with another extension gets the right one. If that file exists, the dialog has to ask about it.
bool AcceptsSettingsName(FileRequest& request) {
    const FileFilter& filter = request.SelectedFilter();
    if (filter.extensions.empty() || filter.Holds(ExtensionOfPath(request.Path()))) return true;
    const std::string typed = request.Path();
    request.SetPath(WithExtension(typed, DefaultExtension(filter)));
    SetAlertParams(StripPathDirectory(typed), StripPathDirectory(request.Path()));
    return RunAlert(kAlertChangeExtension) == kAlertYes && !host::GetFileStatus(request.Path());
}

std::optional<std::string> PutFileOfOneKind(StringId title, HelpPage page, const FileFilter& filter,
                                            std::string_view defaultName) {
    FileRequest request(title, page);
    request.Add(filter, 0);
    request.Suggest(std::string(defaultName));
    while (request.AskToSave())
        if (AcceptsSettingsName(request)) return request.Path();
    return std::nullopt;
}

}  // namespace

bool FileFilter::Holds(std::string_view extension) const {
    if (extension.starts_with('.')) extension.remove_prefix(1);
    return std::ranges::any_of(extensions,
                               [&](const std::string& own) { return EqualIgnoringCase(own, extension); });
}

void InitFileDialogs() {
    Memory().folder = Memory().storedFolder = GetSettingString(kFolderKey);
}

// A folder that has not changed is not written: the file may hold one that another copy kept since.
void SaveFileDialogState() {
    if (Memory().folder.empty() || Memory().folder == Memory().storedFolder) return;
    Memory().storedFolder = Memory().folder;
    SetSettingString(kFolderKey, Memory().folder);
}

std::optional<ImageFileChoice> ChooseImageToOpen() {
    FileRequest request(kStrOpenTitle, kOpenPage);
    request.AddFormats(ListImageFormats(nullptr));
    request.AddCombinedEntry(-1);
    if (!request.Select(Memory().openFilter)) request.Select(-1);
    const std::optional<int> format = AskForKnownFile(request, true, kAlertUnknownExtension);
    if (!format) return std::nullopt;
    Memory().openFilter = request.SelectedKey();
    Memory().openAsFormat = *format;
    return ImageFileChoice{request.Path(), *format};
}

std::optional<ImageFileChoice> ChooseImageToOpenAs() {
    FileRequest request(kStrOpenAsTitle, kOpenAsPage);
    request.AddFormats(ListImageFormats(nullptr));
    request.ListAllFiles();
    request.Select(Memory().openAsFormat);
    while (request.AskToOpen())
        if (AcceptsAccess(request.Path()))
            return ImageFileChoice{request.Path(), Memory().openAsFormat = request.SelectedKey()};
    return std::nullopt;
}

std::optional<ImageFileChoice> ChooseImageToSave(TDocument& document, const std::string& suggestion) {
    std::vector<ImageFormatEntry> formats = ListImageFormats(&document);
    for (ImageFormatEntry& format : formats)
        std::erase_if(format.filter.extensions,
                      [](const std::string& e) { return EqualIgnoringCase(e, kOpenOnlyExtension); });

    FileRequest request(kStrSaveTitle, kSaveAsPage);
    request.AddFormats(formats);
    request.AddUnofferedExtension(kOpenOnlyExtension);
    if (!request.Select(FindFormatOfDocument(document))) request.Select(Memory().saveFormat);
    request.Suggest(suggestion);
    while (request.AskToSave())
        if (AcceptsImageName(request))
            return ImageFileChoice{request.Path(), Memory().saveFormat = request.SelectedKey()};
    return std::nullopt;
}

int ChosenOpenFormat() {
    return Memory().formatBeingOpened;
}

void SetChosenOpenFormat(int format) {
    Memory().formatBeingOpened = format;
}

int ChosenSaveFormat() {
    return Memory().saveFormat;
}

FileFilter FilterForFileType(FourCC type) {
    for (const ResourceNode* resource : GetResourcesOfType("filetype"))
        if (CountedStringToCode(resource->Word(2)) == type)
            return {resource->Word(3), {resource->words.begin() + 4, resource->words.end()}};
    RaiseNotImplemented();
}

std::optional<StandardFileReply> GetFile(std::span<const FourCC> types) {
    if (!types.empty() && types.front() == kPlacedArtType) {
        FileRequest request(kStrPlaceTitle, kPlacePage);
        request.Add(FilterForFileType(kPlacedArtType), 0);
        if (!request.AskToOpen()) return std::nullopt;
        return StandardFileReply{request.Path(), kPlacedArtType};
    }

    FileRequest request(kStrLoadTitle, kLoadSettingsPage);
    for (int index = 0; const FourCC type : types) request.Add(FilterForFileType(type), index++);
    const std::optional<int> index = AskForKnownFile(request, false, kAlertUnknownSettingsExtension);
    if (!index) return std::nullopt;
    return StandardFileReply{request.Path(), types[*index]};
}

std::optional<std::string> PutFile(FourCC type, std::string_view defaultName) {
    return PutFile(FilterForFileType(type), defaultName);
}

std::optional<std::string> PutFile(const FileFilter& filter, std::string_view defaultName) {
    return PutFileOfOneKind(kStrSaveTitle, kSaveSettingsPage, filter, defaultName);
}

std::optional<std::string> PutPrintFile(const FileFilter& filter, std::string_view defaultName) {
    return PutFileOfOneKind(kStrPrintToFileTitle, kPrintPage, filter, defaultName);
}

std::optional<std::string> GetFolder(std::string_view prompt, const std::string& start) {
    const ModalScope modal;
    return host::BrowseForFolder(prompt, start.empty() ? Memory().folder : start);
}

}  // namespace kv
