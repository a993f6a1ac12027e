// Where the host's windows and its drawing meet.
#pragma once

#include <QCursor>
#include <QImage>
#include <QRegion>
#include <string>
#include <vector>

#include "host/Types.h"

namespace host {

// Makes the application object and sets the theme, once. The dialog font is then QApplication::font().
void StartQt();

// An area filled by FillRectInScreenPixels, whose tile a screen that scales shows in its own pixels.
struct ScreenPattern {
    QRegion area;
    QImage tile;  // 8 x 8, Format_RGB32, laid from the top-left of the window's client area
};

// A picture drawn by DrawIcon, which a screen that scales is shown drawn at its own size, over what lay
// under it; elsewhere the icon's own pixels would be enlarged with the rest.
struct SharpIcon {
    QRegion area;  // of the picture still as it was drawn
    QRect place;   // of the whole picture
    std::string path;
    COLORREF ink;
    double opacity;
    QImage under;  // the pixels of the place before the picture was drawn
};

// The client area of a window of one of the program's classes. Children lie over it, not in it.
struct Surface {
    QImage pixels;       // Format_RGB32; replaced when the window changes size, null until drawn in
    QRegion update;      // still to be painted: WM_PAINT comes while this is not empty
    bool erase = false;  // the class's background is wanted under the next paint
    // Changed since the screen last showed it, as marked: the pieces may overlap. They become one region only
    // as they go to the screen, so that thin lines far apart send only their own pixels to a distant display,
    // and a mark costs the same however many came before it in a move, as adding each to a region did not.
    std::vector<QRect> drawn;
    size_t drawnToJoin = kDrawnToJoin;  // pieces at which those marked are joined, to bound their memory
    std::vector<ScreenPattern> screenPatterns;  // none overlap
    QRegion lettering;  // where text was drawn, which a document's window smooths as dialogs do
    // Lettering under a mark drawn by exclusive or, which is shown sharp until the mark is taken away again.
    QRegion invertedLettering;
    std::vector<SharpIcon> icons;
    int64_t worked = 0;         // rectangles gone through in keeping what changed, which tests count
    int64_t letteringWork = 0;  // regions of lettering made anew by a change, which tests count

    static constexpr size_t kDrawnToJoin = 4096;

    void MarkDrawn(const QRect& area);
    // What changed since the screen last showed it, as one region; there is nothing changed after it.
    QRegion TakeDrawn();
    // The pixels there are new, so neither a pattern, lettering nor an icon lies there any more.
    void MarkChanged(const QRegion& area);
    // As MarkChanged, for an area where no lettering lies.
    void MarkChangedBesideLettering(const QRegion& area);
    // The pixels there have been combined by exclusive or with a tile laid from the window's top-left, as a
    // mark that the same drawing takes away again.
    void MarkInverted(const QRect& area);
    void AddScreenPattern(const QRect& area, const QImage& tile);
    // Pixels have been moved by `by` into the area, and the patterns and the lettering with them.
    void MarkMoved(const QRect& area, QPoint by);
};

// The union of the rectangles, made without Qt's union of two regions, which can lose a band of the result
// where the one added ends in the band where the other begins and lies to its left. `worked` counts the
// rectangles gone through.
QRegion UnionOfRects(std::vector<QRect> pieces, int64_t& worked);

// Null for a standard control and for a window that has gone, so look it up for each use.
Surface* SurfaceOf(HWND window);

// For BeginPaint: empties the update region, erases it when that was asked for, and answers it.
QRegion BeginUpdate(HWND window);
// For a window that leaves its painting to the system. Until something is drawn in it, it shows its
// background without pixels of its own.
void PaintBackground(HWND window);

// Shows the cursor until it is set again or the pointer moves over a window that has its own.
void ShowCursorShape(const QCursor& cursor);
// One of the desktop's own shapes, in place of the cursor last set, which `GetCursor` then no longer answers.
void ShowDesktopCursor(Qt::CursorShape shape);

// The screen as the user sees it, with every window.
QImage GrabScreen(const QRect& area);

}  // namespace host
