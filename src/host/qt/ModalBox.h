// Running one of Qt's dialogs without giving Qt the thread.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "host/CommonDialogs.h"

namespace host {

// Answers the dialog's result.
int RunModalBox(QDialog& box);

// A message box cuts off a word wider than itself, as the name of a file may be, at its edge. Such a word
// may break, at zero-width spaces, which a message of the program never holds of its own.
constexpr QChar kWordBreak(0x200B);
QString WithWordBreaks(const QString& text);
QDialog* FrontModalBox();

// For a script, while a file dialog is the front box: chooses the filter that holds the path's
// extension, types the path and accepts it, replacing a file without the question. Answers what
// stood in the way, or nothing.
std::string TypeIntoFileDialog(const std::string& path);
// The names of the front file dialog's filters, as its list of types shows them.
std::vector<std::string> FileDialogFilterNames();
// The name that the front file dialog's name field shows.
std::string FileDialogFileName();
// Chooses the first filter of the front file dialog whose name holds the text, as a user does.
std::string ChooseFileDialogFilter(const std::string& text);
// The text of the tip that shows or is about to show beside the pointer.
std::string PendingToolTip();

// Presses a button of the front message box: IDOK and so on. False when it has no such button.
bool PressMessageBoxButton(int id);
// The answers of the front message box's buttons, IDOK and so on; none when no message box is up.
std::vector<int> MessageBoxAnswers();

}  // namespace host
