// Prints the hot spot of the cursor that the X server shows for the pointer now, as "x,y": a test tells the
// cursors of the tools apart by it, since no picture of the screen holds the cursor.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <cstdio>

int main() {
    Display* const display = XOpenDisplay(nullptr);
    if (!display) return 1;
    XFixesCursorImage* const cursor = XFixesGetCursorImage(display);
    if (!cursor) return 1;
    std::printf("%d,%d\n", cursor->xhot, cursor->yhot);
    XFree(cursor);
    XCloseDisplay(display);
    return 0;
}
