// The way of a menu command from the frame into the target chain, and the requests for documents.
#pragma once

#include <string>

namespace kv {

// An entry guard. True when the command ran to its end.
bool DispatchMenuCommand(int command);

void SetUpMenusIfDirty();

// New, Open and Open As; or kCmdOpenRecentFile or kCmdOpenNamedFile with a path. Raises what went wrong.
void OpenDocumentCommand(int command, std::string path = {});
// For a file that was dropped or named on the command line. An entry guard; true when the file is open.
bool OpenNamedFile(const std::string& path);
// The files of the command line, up to the first that fails.
void OpenCommandLineFile();

// The commands of the Help menu, and any command in context-help mode. False for all others.
bool HandleHelpCommand(int command);
// The help page of a command, in context-help mode.
void ShowCommandHelp(int command);
int HelpContextForCommand(int command);  // 0 when there is none

}  // namespace kv
