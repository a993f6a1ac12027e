// What the shell needs of the folders above it.
#pragma once

#include <string>
#include <vector>

#include "platform/base/FourCC.h"
#include "platform/base/Geometry.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/InfoBox.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {

class TDocument;
class TWindow;
struct CommandMessage;

// Defined in dialogs

// A control of a floating window has something to report. False when no view is bound to its id.
bool RouteControlNotification(TWindow& window, const CommandMessage& command);
// OK was pressed: false when an entry is not valid.
bool ViewAcceptsOk(TWindow& window);
void ShowDialogHelp(TWindow& window);
void NoteWindowFolded(TWindow& window, bool folded);
// Hides the palettes while another program is in front, and brings them back.
void ShowPalettesForActivation(bool activated);
// The size pane of the info box was pressed.
void InfoBoxStatusClick(Point onScreen);
// The tool for the keys now held picks colours, and the pointer is in the window if one is given.
bool EffectiveToolSamplesColor(host::HWND window);

// Defined in document

// The format that the save dialog proposes.
int FindFormatOfDocument(TDocument& document);
// Builds the application and runs it until the user quits. False when it could not start; the failure has
// then been reported.
bool StartApplication();
// The window's image, fitted into a square of this many pixels; null when it has none.
OwnedPort MakeWindowThumbnail(TWindow& window, int size);
// The window need not draw what it still has to: it is being minimised.
void WindowMinimising(TWindow& window);
// Ctrl and the wheel over a window: the image view under the pointer zooms in (notches away from the user)
// or out, as far as the commands do, and the pixel under the pointer stays there.
void ZoomAtPointer(TWindow& window, Point onScreen, int notches);

// Defined in formats

// All formats, by index. With a document, for saving it; without, for opening.
std::vector<ImageFormatEntry> ListImageFormats(TDocument* toSave);
// The index of the format that takes such a file, or -1.
int FindFormatForFile(FourCC type, FourCC creator, const std::string& path);

// Defined in framework

// A job is being sent to the printer.
bool IsPrintDocumentOpen();

// Defined in paint

ToolHintSource CurrentToolHintSource();
// The tools palette's screen-mode buttons follow the current image window.
void ShowScreenModeButtons();
// The installed fonts have changed.
void RebuildFontMenu();

// Defined in transform

// Ends an interactive scale, rotation or distortion.
void EndEffectMode();

}  // namespace kv
