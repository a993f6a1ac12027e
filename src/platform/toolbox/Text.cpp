/*
 * Measures and draws text with the font, style, size and angle held in the current port, and keeps
 * the list of installed fonts. Drawing and measuring calls build their font afresh from those
 * settings through PortFont, so a change of port or settings counts from the next call on. The pen
 * supplies the baseline and moves on by the measured width. Text in UTF-32 is turned into UTF-8
 * before it goes to the host. Installed fonts are numbered by their place in a sorted list that is
 * filled on first use.
 */
#include "platform/toolbox/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Failure.h"
#include "platform/base/Strings.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Shapes.h"

namespace kv {
namespace {

constexpr int kOutlineExtraWidth = 2;

TextSettings& Settings() {
    return GetCurrentDrawPort().text;
}

std::vector<std::string>& FontNames() {
    static std::vector<std::string> names;
    return names;
}

// The numbers that get no face name in PortFont. They must be caught there, because GetFontName
// raises a failure for them.
bool IsFixedNumber(int font) {
    return font == kSystemFont || font == kApplicationFont || font == kSansFont || font == kFixedFont;
}

host::HFONT PortFont() {
    // The names bind in the order of the fields of TextSettings, not by name, so reordering that
    // struct would mix them up here.
    const auto [number, style, size, angle] = Settings();
    host::LOGFONT font{.face = IsFixedNumber(number) ? std::string() : GetFontName(number),
                       .height = size,
                       .escapement = angle,
                       .fixedPitch = number == kFixedFont,
                       .bold = (style & kStyleBold) != 0,
                       .italic = (style & kStyleItalic) != 0,
                       .underline = (style & kStyleUnderline) != 0,
                       .strikeOut = (style & kStyleStrikeOut) != 0};
    // The average character becomes 8 or 4 tenths of the size wide, where it usually has 5.
    if (style & kStyleExtended)
        font.stretch = 160;
    else if (style & kStyleCondensed)
        font.stretch = 80;
    return host::CreateFontIndirect(font);
}

std::string EncodeUtf8(char32_t character) {
    if (character < 0x80) return std::string(1, char(character));
    const int more = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
    // The shifted 0xFF80 leaves the lead byte's marker in its low eight bits: C0, E0 or F0 for 1,
    // 2 or 3 further bytes. U+20AC needs 2, so the lead is E0 | 2 = E2, and the loop adds 82 and
    // AC.
    std::string bytes(1, char(0xFF80 >> more | character >> 6 * more));
    for (int i = more - 1; i >= 0; --i) bytes += char(0x80 | (character >> 6 * i & 0x3F));
    return bytes;
}

std::string EncodeUtf8(std::u32string_view characters) {
    std::string bytes;
    for (const char32_t character : characters) bytes += EncodeUtf8(character);
    return bytes;
}

int32_t ToFixedPixels(double pixels) {
    // The clamp keeps the product within 32 bits, as 32767 * 65536 just fits. 1.5 pixels become
    // 98304.
    return int32_t(std::lround(std::clamp(pixels, -32767.0, 32767.0) * 0x10000));
}

void DrawAt(Point baseline, std::string_view text, const RGBColor& color) {
    const DrawPort& port = GetCurrentDrawPort();
    host::TextOut(port.Device(), ToHost(baseline), text, PortFont(), MapColorToPort(port, color));
}

void DrawInBox(std::string_view text, const Rect& box, Justification justification, unsigned format) {
    // Left adds no flag. The enum is a plain int underneath, so a value outside the three can
    // arrive, and it raises a failure rather than being drawn as left.
    switch (justification) {
        case kJustifyLeft: break;
        case kJustifyCenter: format |= host::DT_CENTER; break;
        case kJustifyRight: format |= host::DT_RIGHT; break;
        default: RaiseNotImplemented();
    }
    const DrawPort& port = GetCurrentDrawPort();
    host::DrawText(port.Device(), text, ToHost(box), format, PortFont(),
                   MapColorToPort(port, port.foreColor));
}

}  // namespace

void SetPortFont(int font, int pixels, int style) {
    // The whole struct is replaced, which is what puts the angle back to 0; an angle must
    // therefore be set after the font and style.
    Settings() = {.font = font, .style = style, .size = pixels};
}

void SetPortTextStyle(int style) {
    SetPortFont(Settings().font, Settings().size, style);
}

void SetPortTextAngle(int tenthsOfDegree) {
    Settings().angle = tenthsOfDegree;
}

void DrawStringAtPen(std::string_view text) {
    // The outline bit is ignored here: the text is drawn once, in the foreground colour.
    DrawAt(SavePenState().location, text, GetPortForeColor());
    MovePenBy(MeasureStringWidth(text), 0);
}

int DrawCharAtPen(char32_t character) {
    return DrawCharAtPen(std::u32string_view(&character, 1));
}

int DrawCharAtPen(std::u32string_view character) {
    const std::string text = EncodeUtf8(character);
    Point baseline = SavePenState().location;
    if (Settings().angle == kVerticalTextAngle) {
        const FontMetrics metrics = GetPortFontMetrics();
        // Only the local baseline shifts, not the pen. With an ascent of 9 and a descent of 3 it
        // moves by 6 - 9 = -3, so the turned cell reaches 6 pixels to either side of the pen.
        baseline.h +=
            (metrics.ascent + metrics.descent) / 2 - metrics.ascent;  // the cell is centred on the pen
    }
    if (Settings().style & kStyleOutline) {
        // Four copies, one pixel off along the diagonals, make the rim. The background copy must
        // come last, or they would cover the hollow middle.
        for (Point offset : {Point{-1, -1}, Point{-1, 1}, Point{1, -1}, Point{1, 1}})
            DrawAt(baseline + offset, text, GetPortForeColor());
        DrawAt(baseline, text, GetPortBackColor());
    } else {
        DrawAt(baseline, text, GetPortForeColor());
    }
    const int width = MeasureStringWidth(text);
    // The pen moves to the right whatever the angle, so a caller that sets type downwards has to
    // place it for each character.
    MovePenBy(width, 0);
    return width;
}

void DrawUnderlineAtPen(int width) {
    const FontMetrics metrics = GetPortFontMetrics();
    const Point pen = SavePenState().location;
    // The edges go top, left, bottom, right. With the pen at v = 100, an underline offset of 2 and
    // a thickness of 1, the line runs from 102 to 103.
    const Rect line{pen.v + metrics.underline, pen.h, pen.v + metrics.underline + metrics.underlineThickness,
                    pen.h + width};
    if (Settings().style & kStyleOutline) {
        for (Point offset : {Point{-1, -1}, Point{-1, 1}, Point{1, -1}, Point{1, 1}})
            FillRectWithColor(line + offset, GetPortForeColor());
        FillRectWithColor(line, GetPortBackColor());
    } else {
        FillRectWithColor(line, GetPortForeColor());
    }
    MovePenBy(width, 0);
}

void DrawLabel(std::string_view text, const Rect& box, Justification justification) {
    DrawInBox(text, box, justification, host::DT_VCENTER | host::DT_END_ELLIPSIS);
}

FontMetrics GetPortFontMetrics() {
    const host::TEXTMETRIC metrics = host::GetTextMetrics(PortFont());
    // Filled by position, so the order must stay that of the fields in FontMetrics.
    return {metrics.ascent,  metrics.descent,      metrics.maxCharWidth,
            metrics.leading, metrics.underlineTop, metrics.underlineThickness};
}

int MeasureStringWidth(std::string_view text) {
    return host::GetTextExtent(PortFont(), text);
}

int MeasureCharWidth(char32_t character) {
    return MeasureStringWidth(EncodeUtf8(character));
}

std::vector<std::u32string> SplitCharacters(std::u32string_view text) {
    return host::GetTextCharacters(text);
}

void OrderCharactersForDisplay(std::vector<std::u32string>& line) {
    host::OrderTextForDisplay(line);
}

int32_t GetCharAdvance(std::u32string_view character) {
    // One pixel on each side, for the rim that DrawCharAtPen draws around the character.
    const int extra = Settings().style & kStyleOutline ? kOutlineExtraWidth : 0;
    return ToFixedPixels(host::GetTextAdvance(PortFont(), EncodeUtf8(character)) + extra);
}

int32_t GetPairKerning(std::u32string_view first, std::u32string_view second) {
    // Measured together, two Arabic letters are joined, or made one ligature, far narrower than the two drawn
    // alone as they are set; and a pair that has turned round is measured in the other order, so that what
    // the font kerns is another pair. Beside a right-to-left letter, each character keeps its own advance.
    const auto rightToLeft = [](std::u32string_view character) {
        // The first code point decides, since any combining marks follow their letter. An empty
        // character does not count as right to left.
        return !character.empty() && host::IsRightToLeftLetter(character.front());
    };
    if (rightToLeft(first) || rightToLeft(second)) return 0;
    // The font is made once and captured, so that all three measurements use the same one.
    const auto advance = [font = PortFont()](const std::string& text) {
        return host::GetTextAdvance(font, text);
    };
    const std::string a = EncodeUtf8(first), b = EncodeUtf8(second);
    // What the pair takes beyond its two parts: 13.5 together against 7 and 7 alone gives -0.5, or
    // -32768. The outline's extra width stays out, as GetCharAdvance already adds it for each
    // character.
    return ToFixedPixels(advance(a + b) - advance(a) - advance(b));
}

Rect MeasureCharInk(std::u32string_view character) {
    const Rect ink = FromHost(host::GetTextInkBounds(PortFont(), EncodeUtf8(character)));
    // The rim marks one pixel further out on every side.
    return Settings().style & kStyleOutline ? ink.Inset(-1) : ink;
}

// Font numbers are places in this list, so a rescan may make a number mean another font. It also
// invalidates spans that InstalledFontNames gave out earlier.
void RescanInstalledFonts() {
    std::vector<std::string>& names = FontNames();
    names = host::EnumFonts();
    // Sorting by the uppercase form puts names that differ only in case side by side, which
    // std::unique needs, as it drops only neighbours.
    std::ranges::sort(names, {}, Uppercase);
    names.erase(std::unique(names.begin(), names.end(), EqualIgnoringCase), names.end());
}

std::span<const std::string> InstalledFontNames() {
    // While the host reports no fonts at all, each call scans again.
    if (FontNames().empty()) RescanInstalledFonts();
    return FontNames();
}

// A number from before fonts were removed may name none any more; it counts as kUnknownFont.
std::string GetFontName(int font) {
    if (font < kFirstInstalledFont && font != kUnknownFont) RaiseNotImplemented();
    const std::span<const std::string> names = InstalledFontNames();
    if (names.empty()) return {};
    const int index = font - kFirstInstalledFont;
    // 5002 gives the third name. kUnknownFont gives index -4999 and, like a number past the end,
    // falls back to the first name.
    return names[index >= 0 && index < std::ssize(names) ? index : 0];
}

int FontNumberByName(std::string_view name) {
    const std::span<const std::string> names = InstalledFontNames();
    const auto found =
        std::ranges::find_if(names, [&](const std::string& other) { return EqualIgnoringCase(other, name); });
    // The inverse of GetFontName for names in the list: the third one gives 5002. Case is ignored,
    // as it was when duplicates were dropped.
    return found == names.end() ? kUnknownFont : kFirstInstalledFont + int(found - names.begin());
}

// Knows these three names only and does not look at the installed fonts; no name leads to
// kSystemFont.
std::optional<int> FontNumberFromName(std::string_view name) {
    if (EqualIgnoringCase(name, "Geneva")) return kApplicationFont;
    if (EqualIgnoringCase(name, "Monaco")) return kFixedFont;
    if (EqualIgnoringCase(name, "Helvetica")) return kSansFont;
    return std::nullopt;
}

// Takes nothing from the current port, so it can be called whatever text settings are in force.
host::HFONT GetDialogFont(DialogFont kind) {
    return host::CreateFontIndirect(
        {.face = {}, .height = kDialogTextSize, .bold = kind == DialogFont::bold});
}

}  // namespace kv
