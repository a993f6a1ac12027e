// The desktop's own modal boxes, and the help window. No window procedure runs while a box is up.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Controls.h"

namespace host {

enum : UINT {
    MB_OK = 0,
    MB_OKCANCEL = 1,
    MB_ABORTRETRYIGNORE = 2,
    MB_YESNOCANCEL = 3,
    MB_YESNO = 4,
    MB_RETRYCANCEL = 5,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_SYSTEMMODAL = 0x1000,  // every box is modal to the whole program
    MB_TASKMODAL = 0x2000,
};

// Answers IDOK, IDCANCEL, IDYES and so on.
int MessageBox(std::string_view text, std::string_view caption, UINT style);
void MessageBeep();

struct FileFilter {
    std::string label;     // shown as it stands: "TIFF (*.tif)"
    std::string patterns;  // "*.tif;*.tiff". Case is ignored, and "*.*" is every file
};

struct OPENFILENAME {
    std::string title;
    std::vector<FileFilter> filters;
    int filterIndex = 0;     // in and out, from 0
    std::string initialDir;  // the current folder when empty or gone
    std::string file;        // in: a name or path to offer; out: the full path chosen
    int helpContext = 0;     // for F1
};

// The file exists.
bool GetOpenFileName(OPENFILENAME& request);
// The name's extension follows the filter, a name without one gets the filter's first, and the user
// has agreed to replace a file of the resulting name.
bool GetSaveFileName(OPENFILENAME& request);
std::optional<std::string> BrowseForFolder(std::string_view title, std::string_view initialDir);
// The file dialogs' pictures take a good part of showing the first one to read. A program that will show one
// has them read on a thread of their own from the start, and lets that end before it goes.
void PrepareFileDialogs();
void EndFileDialogPreparation();

bool ChooseColor(COLORREF& color, std::array<COLORREF, 16>& customColors);

// Help is the Markdown under resources/help. A page starts at a line "# Title {#50251 50252}", which
// gives its context numbers; a keyword is a page's title, or else words to search for.
enum : UINT { HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_CONTENTS = 3, HELP_HELPONHELP = 4, HELP_KEY = 0x101 };

void WinHelp(UINT command, int context = 0);
void WinHelp(UINT command, std::string_view keyword);  // HELP_KEY

}  // namespace host
