// Asking the user for a file or a folder. An empty answer means that the dialog was cancelled. Nothing here
// makes, changes or deletes a file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/FourCC.h"

namespace kv {

class TDocument;

// One entry of a dialog's list of file types.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot; the first is given to new files

    bool Holds(std::string_view extension) const;  // with or without the dot; ignores case
};

// The folder that the dialogs start in is kept between runs.
void InitFileDialogs();
void SaveFileDialogState();

// Images. Formats are known by their index in the format list.

struct ImageFormatEntry {
    FileFilter filter;
    bool offered = true;  // false when it cannot read at all, or cannot write the document
};

struct ImageFileChoice {
    std::string path;
    int format = 0;
};

// Open takes the format from the extension; Open As takes the one that the user chose.
std::optional<ImageFileChoice> ChooseImageToOpen();
std::optional<ImageFileChoice> ChooseImageToOpenAs();
// The suggestion is the document's path, or its title when it has no file. The user has agreed to replace a
// file of the chosen name.
std::optional<ImageFileChoice> ChooseImageToSave(TDocument& document, const std::string& suggestion);

// The format of the file that is being opened, and the one last chosen in the save dialog; -1 for none.
int ChosenOpenFormat();
void SetChosenOpenFormat(int format);
int ChosenSaveFormat();

// Settings files and art to place. resources/platform/filetypes.res describes each type.

struct StandardFileReply {
    std::string path;
    FourCC type = 0;
};

FileFilter FilterForFileType(FourCC type);  // raises for a type that has no resource

std::optional<StandardFileReply> GetFile(std::span<const FourCC> types);
std::optional<std::string> PutFile(FourCC type, std::string_view defaultName = {});
// For a file that has no type of its own.
std::optional<std::string> PutFile(const FileFilter& filter, std::string_view defaultName = {});
// Where a print job goes when the printer is a file.
std::optional<std::string> PutPrintFile(const FileFilter& filter, std::string_view defaultName);
std::optional<std::string> GetFolder(std::string_view prompt, const std::string& start);

}  // namespace kv
