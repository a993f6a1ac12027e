// Drawing: device contexts, fills, pixel transfer, text, icons, cursors and the screen's colours.
//
// A device context holds only its target, an origin and a clip. Colours, brushes and fonts are arguments,
// so nothing has to be selected and put back. Drawing on a null context does nothing.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/Region.h"
#include "host/Types.h"

namespace host {

constexpr int GetRValue(COLORREF color) {
    return color & 0xFF;
}
constexpr int GetGValue(COLORREF color) {
    return color >> 8 & 0xFF;
}
constexpr int GetBValue(COLORREF color) {
    return color >> 16 & 0xFF;
}

// ---- The theme

enum SysColor {
    COLOR_BTNFACE,       // dialogs, palettes, bars
    COLOR_BTNSHADOW,     // outlines and dividers
    COLOR_BTNHIGHLIGHT,  // the face of a button
    COLOR_BTNPRESSED,    // the face of a button that is down
    COLOR_BTNTEXT,       // text and icons
    COLOR_GRAYTEXT,
    COLOR_WINDOW,  // fields and lists
    COLOR_WINDOWFRAME,
    COLOR_HIGHLIGHT,  // the accent: chosen items, progress, focus
    COLOR_HIGHLIGHTTEXT,
    COLOR_APPWORKSPACE,  // behind the document windows
    COLOR_ACTIVECAPTION,
    COLOR_INACTIVECAPTION,
    COLOR_CAPTIONTEXT,  // on the active caption
    COLOR_WINDOWTEXT = COLOR_BTNTEXT,
    COLOR_ACTIVEBORDER = COLOR_WINDOWFRAME,
};

constexpr COLORREF GetSysColor(SysColor color) {
    switch (color) {
        case COLOR_BTNFACE: return RGB(236, 236, 236);
        case COLOR_BTNSHADOW: return RGB(176, 176, 176);
        case COLOR_BTNHIGHLIGHT: return RGB(250, 250, 250);
        case COLOR_BTNPRESSED: return RGB(200, 213, 230);
        case COLOR_BTNTEXT: return RGB(32, 32, 32);
        case COLOR_GRAYTEXT: return RGB(148, 148, 148);
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_WINDOWFRAME: return RGB(112, 112, 112);
        case COLOR_HIGHLIGHT: return RGB(58, 114, 184);
        case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
        case COLOR_APPWORKSPACE: return RGB(128, 128, 128);
        case COLOR_ACTIVECAPTION: return RGB(76, 76, 76);
        case COLOR_INACTIVECAPTION: return RGB(208, 208, 208);
        case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    }
    return 0;
}

// ---- The screen's colours

// Tests call this before the toolbox starts. A screen of 1, 4 or 8 bits takes only its palette's colours.
void SimulateScreenDepth(int bitsPerPixel);

// 2, 16 or 256 colours. The 32-bit screen answers the 20 static ones.
std::span<const COLORREF> GetSystemPaletteEntries();
// The first and the last ten colours that an 8-bit screen starts with.
std::span<const COLORREF, 20> StaticColors();
// Gives an 8-bit screen these colours, for what is drawn from now on. Other screens keep theirs.
void RealizePalette(std::span<const COLORREF> palette);
int GetNearestPaletteIndex(std::span<const COLORREF> palette, COLORREF color);

// The colours of four-plane pixels: red, green, blue and brightness, from the lowest bit up.
std::span<const COLORREF> PlanarColors();

// ---- Device contexts

struct DCDeleter {
    void operator()(HDC dc) const;
};
// Stands where an HDC is wanted, and releases it in the end.
struct OwnedDC : std::unique_ptr<DeviceContext, DCDeleter> {
    using unique_ptr::unique_ptr;
    operator HDC() const { return get(); }
};

// A context may outlive its window, and then draws nothing. That of HWND{}, the screen, only measures.
OwnedDC GetDC(HWND window);

// A context with a black bitmap of its own, of black and white only or with the screen's colours.
OwnedDC CreateCompatibleDC(int width, int height, bool monochrome = false);

// Takes the window's update region, and draws only inside it. Painting ends with the record.
struct PAINTSTRUCT {
    OwnedDC hdc;
    RECT rcPaint;
    Region region;
};
PAINTSTRUCT BeginPaint(HWND window);

void InvalidateRgn(HWND window, const Region& region, bool erase);

// Moves the pixels inside the area (null: all), and invalidates what is uncovered.
void ScrollWindow(HWND window, int dx, int dy, const RECT* area = nullptr);

enum DeviceCap { HORZRES, VERTRES, BITSPIXEL, LOGPIXELSX, LOGPIXELSY };
int GetDeviceCaps(HDC dc, DeviceCap cap);  // null: the screen

// The coordinates that the target's top-left pixel has in drawing calls.
void SetWindowOrg(HDC dc, POINT origin);
// In the target's own coordinates, whatever the origin.
void SelectClipRgn(HDC dc, const Region& clip);

// Hands a PostScript printer program text. Other devices answer false.
bool PassThrough(HDC dc, std::span<const uint8_t> postScript);

// ---- Fills and lines

// How a brush or a source is combined with what is there.
enum RasterOp {
    SRCCOPY,
    SRCPAINT,   // or
    SRCINVERT,  // exclusive or
    SRCAND,
    SRCCLEAR,  // and not
    PATCOPY = SRCCOPY,
    PATINVERT = SRCINVERT,
};

// One byte a row, the high bit leftmost.
using PatternBits = std::array<uint8_t, 8>;

// A tile of 8 x 8 colours, laid from the target's top-left.
struct Brush {
    Brush(COLORREF solid) { colors.fill(solid); }
    Brush(const PatternBits& bits, COLORREF clearBits, COLORREF setBits);

    std::array<COLORREF, 64> colors;
};

void PatBlt(HDC dc, const RECT& rect, const Brush& brush, RasterOp op);
void FillRect(HDC dc, const RECT& rect, const Brush& brush);
void FrameRect(HDC dc, const RECT& rect, const Brush& brush);  // one pixel, inside the rectangle
void InvertRect(HDC dc, const RECT& rect);
void BlendRect(HDC dc, const RECT& rect, COLORREF color, double opacity);
void FillRgn(HDC dc, const Region& region, const Brush& brush, RasterOp op = PATCOPY);
// Fills as FillRect does. Where the screen scales a window by a fraction, as a desktop at 150 % does, the
// window's scaled pixels would blur a pattern into a solid of another light; there the tile is shown in the
// screen's own pixels instead, until something else is drawn over the area. A gray of black and white dots
// so keeps half the light of white. Other devices only fill.
void FillRectInScreenPixels(HDC dc, const RECT& rect, const Brush& brush);

// Leaves out the end point and touches no pixel twice, so inverted lines can be joined and undone.
void LineTo(HDC dc, POINT from, POINT to, int width, COLORREF color, RasterOp op = PATCOPY);

// With smooth edges, for the program's own controls. Points are pixel centres.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
void RoundRect(HDC dc, const RECT& rect, int radius, COLORREF fill, COLORREF outline);
void Polygon(HDC dc, std::span<const POINT> corners, COLORREF fill, COLORREF outline);
void Polyline(HDC dc, std::span<const POINT> points, COLORREF color, double width = 1);

// ---- Pixels

// Pixels in the caller's memory, top row first.
//   depth 1   the high bit is leftmost          depth 16  native words of 5 bits a colour
//   depth 4   each row is four rows of bits     depth 32  an unused byte, red, green, blue
struct DIB {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    int depth = 32;
    std::span<const COLORREF> colors;  // up to depth 8; values beyond the table are black
};

// These stretch by repeating or dropping pixels, and leave out what lies outside the source.
void StretchDIBits(HDC dc, const RECT& to, const DIB& source, const RECT& from, RasterOp op = SRCCOPY);
void StretchBlt(HDC dc, const RECT& to, HDC source, const RECT& from, RasterOp op = SRCCOPY);

// Reads an area back. `at` is the place in the DIB of the area's top-left pixel.
void GetDIBits(HDC dc, const RECT& area, const DIB& destination, POINT at = {});
COLORREF GetPixel(HDC dc, POINT point);  // CLR_NONE outside the target

// ---- Text, in UTF-8

struct LOGFONT {
    std::string face;    // empty: the desktop's face for controls, or for fixed pitch
    int height = 12;     // of the em, in pixels
    int stretch = 100;   // per cent of the usual width
    int escapement = 0;  // tenths of a degree, counterclockwise
    bool fixedPitch = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    auto operator<=>(const LOGFONT&) const = default;
};

// Equal descriptions share one font, which lasts for the run. A null font stands for LOGFONT{}.
HFONT CreateFontIndirect(const LOGFONT& description);
std::vector<std::string> EnumFonts();

struct TEXTMETRIC {
    int ascent = 0;
    int descent = 0;
    int leading = 0;  // between lines
    int maxCharWidth = 0;
    int aveCharWidth = 0;
    int underlineTop = 0;  // below the baseline, where a font's own underline lies
    int underlineThickness = 1;

    int Height() const { return ascent + descent; }
};
TEXTMETRIC GetTextMetrics(HFONT font);
int GetTextExtent(HFONT font, std::string_view text);      // the width
double GetTextAdvance(HFONT font, std::string_view text);  // the same, not fitted to pixels
// Around the pixels that TextOut marks, from a level baseline that starts at the origin; all zeros for none.
RECT GetTextInkBounds(HFONT font, std::string_view text);
// The characters that a reader sees, composed where Unicode has a letter for them: a letter and the marks
// that combine with it make one.
std::vector<std::u32string> GetTextCharacters(std::u32string_view text);
// Puts one line of those characters into the order in which they are seen from left to right, the line read
// in the direction of its first letter: a run of right-to-left letters, with the blanks and digits between
// them, turns round, and digits and left-to-right words inside it keep their own order.
void OrderTextForDisplay(std::vector<std::u32string>& line);
// Whether the character is a letter of a script written right to left, as Hebrew and Arabic are.
bool IsRightToLeftLetter(char32_t character);

void TextOut(HDC dc, POINT baseline, std::string_view text, HFONT font, COLORREF color);

enum : unsigned {
    DT_LEFT = 0,
    DT_CENTER = 1,
    DT_RIGHT = 2,
    DT_VCENTER = 4,
    DT_BOTTOM = 8,
    DT_WORDBREAK = 0x10,
    DT_END_ELLIPSIS = 0x20,  // of one line
    DT_PREFIX = 0x40,        // & underlines the next letter
};
// Clips to the box.
void DrawText(HDC dc, std::string_view text, const RECT& box, unsigned format, HFONT font, COLORREF color);

// ---- Icons and cursors: SVG files, named by their path under resources/

// The size that the file gives itself; zeros when there is no such file.
POINT GetIconSize(std::string_view path);
// Fills the rectangle. What the file paints in currentColor gets the ink.
void DrawIcon(HDC dc, std::string_view path, const RECT& rect, COLORREF ink = GetSysColor(COLOR_BTNTEXT),
              double opacity = 1);

enum StockCursor {
    IDC_ARROW,
    IDC_WAIT,
    IDC_IBEAM,
    IDC_CROSS,
    IDC_HAND,
    IDC_HELP,
    IDC_SIZEALL,
    IDC_SIZEWE,
    IDC_SIZENS
};

// Cursors last for the run. A file names its hot spot on its root element, as in data-hotspot="3 20",
// else it is the centre. Null when there is no such file.
HCURSOR LoadCursor(StockCursor cursor);
HCURSOR LoadCursor(std::string_view path);
HCURSOR SetCursor(HCURSOR cursor);  // answers the one before
// The cursor set last, while it shows; null while the desktop shows a shape of its own, as the arrow over a
// window that takes no input.
HCURSOR GetCursor();

}  // namespace host
