// The frame's widget and Qt's event loop.
#pragma once

#include <QRect>
#include <functional>

#include "host/qt/Window.h"

class QMenuBar;

namespace host {

void ApplyTheme();
// Before each of Qt's own dialogs that remember something, since what stands where they keep it may change.
void PointQtSettings();

// Where a frame that is shown maximised goes when it is restored: the top-left corner of its title bar and
// borders, and the size of what they hold, which leaves a sixteenth of the screen for them on each side.
QRect RestoredFramePlace(const QRect& screen);
// Where the help window opens, centred over the window it was asked from: the top-left corner of its title
// bar and borders, and the size of what they hold. On a small screen it is made smaller, and it keeps to the
// screen with a sixteenth of it to spare for them.
QRect HelpWindowPlace(const QRect& screen, const QRect& over);
// The size of what a title bar and borders hold that would be this large, made smaller on a small screen so
// that it keeps a sixteenth of the screen to spare for them.
QSize SizeOnScreen(const QSize& largest, const QRect& screen);
void MakeFrameWidgets(Window& frame);
// Waits for the font configuration that PrepareDesktop began to read, before the first text: the frame's, or
// a box's that comes before it. On the main thread.
void AwaitFontConfiguration();
void ShowFrame(Window& frame, bool show);
QWidget* FrameWidget();   // null while there is no frame
QWidget* ScreenWidget();  // its client area
// Whether the frame was maximised as it went full screen. Only the window manager keeps that, and only for
// the window that the frame is in.
bool FrameMaximizedUnderFullScreen();
QRect FrameGeometryUnderFullScreen();  // where the frame stood as it went full screen
QMenuBar* MenuBarWidget();

// Shows what was drawn and takes in the desktop's events, without waiting.
void Pump();
// The same, but sleeps until something happens or the time is up; -1 is no limit.
void WaitForDesktop(int milliseconds = -1);
void WakeUp();

// Asks the frame whether the desktop may end the session, after the questions of quitting. False when the
// user keeps an image: the frame is then brought forward.
bool AskFrameToEndSession();

// What stands in for the user, when the program is driven by a script.
std::function<void()>& WaitingHandler();

}  // namespace host
