// The way of a menu command from the frame into the target chain, and the requests for documents.
#pragma once

#include <string>

namespace kv {

// An entry guard. True when the command ran to its end.
bool DispatchMenuCommand(int command);

void SetUpMenusIfDirty();

// Commands of the requests that come from no menu item.
constexpr int kOpenRecentFileRequest = 31567;
constexpr int kOpenNamedFileRequest = 31568;

// New, Open and Open As, or one of the two requests above with its path. Raises what went wrong.
void OpenDocumentCommand(int command, std::string path = {});
// For a file that was dropped or named on the command line. An entry guard; true when the file is open.
bool OpenNamedFile(const std::string& path);
// The files of the command line, up to the first that fails.
void OpenCommandLineFile();

// The help page of a command, in context-help mode.
void ShowCommandHelp(int command);
int HelpContextForCommand(int command);  // 0 when there is none

}  // namespace kv
