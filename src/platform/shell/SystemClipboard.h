// What the desktop's clipboard holds, as far as the program can use it.
#pragma once

#include "platform/base/Bytes.h"

namespace kv {

// The host's numbers for our two formats.
unsigned PrivateClipboardFormat();
unsigned VectorClipboardFormat();
unsigned PathsClipboardFormat();  // the records of copied paths, for another run of the program

// The best one that is there, or 0: our own, our paths, vector paths, a picture.
unsigned ClipboardFormatToRead();
// True once for each time that another program puts something there.
bool SystemClipboardChanged();
bool ClipboardHasForeignData();

enum class ClipboardKind { privatePaths, vectorPaths, picture };

// A picture comes as a packed device-independent bitmap. Empty when there is nothing of the kind.
Bytes ReadClipboardData(ClipboardKind kind);

void ReleaseClipboardOnQuit();
// The frame has lost the clipboard.
void ClipboardDestroyed();

}  // namespace kv
