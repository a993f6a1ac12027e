// Text in the current port, in UTF-8, and the fonts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"

namespace kv {

// The first three are all drawn in the face of the program's dialogs.
constexpr int kSystemFont = 0;
constexpr int kApplicationFont = 3;
constexpr int kSansFont = 21;
constexpr int kFixedFont = 4;
constexpr int kUnknownFont = 1;  // stands for the first installed font
constexpr int kFirstInstalledFont = 5000;

enum TextStyle : int {
    kStylePlain = 0,
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
    kStyleOutline = 8,
    kStyleStrikeOut = 16,
    kStyleCondensed = 32,
    kStyleExtended = 64,
};

constexpr int kDialogTextSize = 12;
constexpr int kVerticalTextAngle = 2700;

struct TextSettings {
    int font = kSystemFont;
    int style = kStylePlain;
    int size = kDialogTextSize;  // pixels
    int angle = 0;               // tenths of a degree, counterclockwise
};

// These two also set the angle to 0.
void SetPortTextStyle(int style);
void SetPortFont(int font, int pixels, int style = kStylePlain);
void SetPortTextAngle(int tenthsOfDegree);

// With the baseline at the pen, which moves on by the width.
void DrawStringAtPen(std::string_view text);
// Answers the width. With DrawUnderlineAtPen, the only call that draws kStyleOutline: a rim of foreground
// around background.
int DrawCharAtPen(char32_t character);
// A letter and the marks that combine with it, as SplitCharacters gives them.
int DrawCharAtPen(std::u32string_view character);
// The port font's underline from the pen, that many pixels long, whether or not the style underlines, and
// outlined as a character is; the pen moves on by the width. Type set a character at a time underlines each
// line once with it, so that no seam shows between the characters.
void DrawUnderlineAtPen(int width);

enum Justification : int { kJustifyLeft = 0, kJustifyCenter = 1, kJustifyRight = -1 };

// One line, halfway down the box, ending in an ellipsis when it is too long.
void DrawLabel(std::string_view text, const Rect& box, Justification justification = kJustifyLeft);

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int widest = 0;
    int leading = 0;
    int underline = 0;  // the top of the underline, below the baseline
    int underlineThickness = 1;

    int LineHeight() const { return ascent + descent + leading; }
};

FontMetrics GetPortFontMetrics();
int MeasureStringWidth(std::string_view text);
int MeasureCharWidth(char32_t character);

// For setting type a character at a time. A reader counts a letter and the marks that combine with it as
// one character, which is also set as one, composed where Unicode has a letter for it, so that the marks
// sit where the font places them.
std::vector<std::u32string> SplitCharacters(std::u32string_view text);
// One line of those characters in the order in which they are seen from left to right: a run of letters
// written right to left turns round, and a line that begins with one reads from the right.
void OrderCharactersForDisplay(std::vector<std::u32string>& line);
// In 16.16 pixels: how far a character advances, and what to add between two (nothing beside a letter
// written right to left, which is set as it stands alone).
int32_t GetCharAdvance(std::u32string_view character);
int32_t GetPairKerning(std::u32string_view first, std::u32string_view second);
// Around what DrawCharAtPen marks, from the pen, which may reach past the advance and the widest character.
Rect MeasureCharInk(std::u32string_view character);

// Sorted; the first has the number kFirstInstalledFont.
std::span<const std::string> InstalledFontNames();
void RescanInstalledFonts();
std::string GetFontName(int font);                             // of an installed font or kUnknownFont
int FontNumberByName(std::string_view name);                   // an installed font, else kUnknownFont
std::optional<int> FontNumberFromName(std::string_view name);  // one of the fixed numbers

enum class DialogFont { normal, bold };
host::HFONT GetDialogFont(DialogFont kind = DialogFont::normal);

}  // namespace kv
