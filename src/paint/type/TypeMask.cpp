// Lays text out once, and draws it into each tile of its mask, enlarged so that reducing it smooths the
// edges.
#include <algorithm>
#include <map>

#include "document/ImageDocument.h"
#include "document/Offscreen.h"
#include "engine/ArrayOperations.h"
#include "paint/type/Type.h"
#include "platform/toolbox/Colors.h"
#include "platform/toolbox/Shapes.h"
#include "platform/toolbox/Text.h"
#include "select/MaskCalculators.h"

namespace kv {
namespace {

constexpr int kLargestScaledSize = 127 * 255;  // so that the enlarged coordinates stay within 16 bits
constexpr int kLargestBounds = 30000;

// A UTF-8 text as characters; a malformed byte stands for itself.
std::u32string DecodeText(std::string_view text) {
    std::u32string characters;
    for (size_t at = 0; at < text.size();) {
        const auto byte = uint8_t(text[at]);
        const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        char32_t character = extra ? byte & (0x3F >> extra) : byte;
        bool whole = at + extra < text.size();
        for (int k = 1; whole && k <= extra; ++k) {
            const auto next = uint8_t(text[at + k]);
            whole = (next & 0xC0) == 0x80;
            character = character << 6 | (next & 0x3F);
        }
        characters += whole ? character : char32_t(byte);
        at += whole ? extra + 1 : 1;
    }
    for (char32_t& character : characters)
        if (character == U'\n') character = U'\r';
    return characters;
}

int RoundUpTo(int value, int step) {
    return (value + step - 1) / step * step;
}

// Without the underline, which is drawn a line at a time.
int HostStyle(int style) {
    return (style & kTypeBold ? kStyleBold : 0) | (style & kTypeItalic ? kStyleItalic : 0) |
           (style & (kTypeOutline | kTypeShadow) ? kStyleOutline : 0);
}

struct Glyph {
    std::u32string character;  // with the marks that combine with it
    VPoint position;           // of its baseline's start, in enlarged pixels
};

struct Underline {
    VPoint start;  // of the line's baseline, in enlarged pixels
    int width;
};

class TTypeMaskCalculator : public TQDMaskCalculator {
public:
    TTypeMaskCalculator(const TImageDocument& document, const TypeLayout& layout)
        : font(FontNumberByName(layout.fontName)), style(layout.style) {
        scale = layout.antiAlias ? TypeScale(layout.size) : 1;
        const VRect image = document.GetImageBounds();
        scale = std::clamp(std::min(scale, 32767 / std::max({image.Width(), image.Height(), 1})), 1, 4);
        LayOut(layout);
    }

    VRect GetBounds() override { return bounds; }
    bool IsEmpty() const { return glyphs.empty() || bounds.IsEmpty(); }

    // Whether the type marks any pixel of the rectangle, in image pixels. A mark that lies wholly inside it
    // does; one that crosses its edge is drawn there to see, since its measure reaches a little past its ink.
    bool MarksArea(const VRect& area) {
        VRect crossing;
        for (const VRect& mark : marks) {
            const VRect drawn = Overlap(Reduced(mark), bounds);
            if (drawn.IsEmpty()) continue;
            if (area.Contains(drawn)) return true;
            crossing = CombineAreas(crossing, Overlap(drawn, area));
        }
        if (crossing.IsEmpty()) return false;
        const Owned<TVMArray> mask = NewVMArray(crossing, 8);
        ComputeMask(*mask);
        return !ArrayBoundsOfNonBackground(*mask).IsEmpty();
    }

private:
    static int TypeScale(int size) {
        int factor = 4;
        while (factor > 1 && size * factor > 32767) --factor;
        while (factor > 1 && size * factor > kLargestScaledSize) --factor;
        return factor;
    }

    int GetScale() const override { return scale; }

    // The port gives an outlined character two pixels more room, for the outline's one pixel on each side.
    int32_t WiderOutlineAdvance() const { return Outlined() ? (scale - 1) * 2 << 16 : 0; }

    void SetFont() const { SetPortFont(font, size * scale, HostStyle(style)); }

    void LayOut(const TypeLayout& layout) {
        size = std::max(layout.size, 1);
        const Owned<TOffscreen> scratch = MakeOffscreen(VRect::At({}, {1, 1}), 1);
        const OffscreenDrawing drawing(*scratch);
        SetFont();
        const FontMetrics metrics = GetPortFontMetrics();
        const int ascent = RoundUpTo(metrics.ascent, scale), descent = RoundUpTo(metrics.descent, scale);
        const int widest = RoundUpTo(metrics.widest, scale), inner = RoundUpTo(metrics.leading, scale);
        const int height = ascent + descent + inner;
        const int margin = height / 2 / scale * scale + 1;
        const int pitch = layout.leading > 0 ? layout.leading * scale : height;
        cell = {-(ascent + inner + margin), -widest, descent + inner + margin, widest};

        std::vector<std::u32string> text = SplitCharacters(DecodeText(layout.text));
        const VPoint start{(layout.location.v * scale + 16) >> 5, (layout.location.h * scale + 16) >> 5};
        VRect reach;
        int line = 0;
        for (size_t first = 0; first <= text.size(); ++line) {
            const size_t end = size_t(std::find(text.begin() + first, text.end(), U"\r") - text.begin());
            // Set a character at a time from the left, so in the order in which a reader sees the line.
            std::vector<std::u32string> shown(text.begin() + ptrdiff_t(first), text.begin() + ptrdiff_t(end));
            OrderCharactersForDisplay(shown);
            std::ranges::move(shown, text.begin() + ptrdiff_t(first));
            // In 16.16 a wide character at the largest sizes, with its spacing, can pass the range of int.
            std::vector<int64_t> advances;
            int64_t width = 0;
            for (size_t at = first; at < end; ++at) {
                int64_t advance = int64_t{GetCharAdvance(text[at])} + WiderOutlineAdvance();
                if (at + 1 < end)
                    advance += GetPairKerning(text[at], text[at + 1]) + int64_t{layout.spacing} * scale;
                advances.push_back(std::max<int64_t>(advance, 0));
                width += advances.back();
            }
            const int shift = layout.alignment == kAlignCenter  ? int((width + 1) / 2 >> 16)
                              : layout.alignment == kAlignRight ? int((width + 0x8000) >> 16)
                                                                : 0;
            int64_t pen = int64_t{start.h - shift} << 16;
            for (size_t at = first; at < end; ++at) {
                const VPoint position{start.v + line * pitch, int((pen + 0x8000) >> 16)};
                pen += advances[at - first];
                glyphs.push_back({text[at], position});
                reach = glyphs.size() == 1 ? VRect::At(position, {1, 1})
                                           : ComputeRectUnion(reach, VRect::At(position, {1, 1}));
            }
            if (style & kTypeUnderline && first < end) {
                const VPoint lineStart{start.v + line * pitch, start.h - shift};
                underlines.push_back({lineStart, int((pen + 0x8000) >> 16) - lineStart.h});
            }
            first = end + 1;
        }
        if (glyphs.empty()) return;
        GrowCellToInk();
        for (const Underline& underline : underlines)
            marks.push_back(
                StyledMark({underline.start.v + cell.top, underline.start.h, underline.start.v + cell.bottom,
                            underline.start.h + underline.width}));
        bounds = Reduced({reach.top + cell.top, reach.left + cell.left, reach.bottom + cell.bottom,
                          reach.right + cell.right});
        for (const Axis axis : kBothAxes) {
            const int extent = bounds.Extent(axis);
            if (extent <= kLargestBounds) continue;
            int& first = axis == kVertical ? bounds.top : bounds.left;
            int& last = axis == kVertical ? bounds.bottom : bounds.right;
            first += (extent - kLargestBounds) / 2;
            last = first + kLargestBounds;
        }
    }

    // From enlarged pixels to the image pixels that they touch.
    VRect Reduced(const VRect& scaled) const {
        const auto down = [&](int value) {
            return value >= 0 ? value / scale : -((-value + scale - 1) / scale);
        };
        const auto up = [&](int value) { return -down(-value); };
        return {down(scaled.top), down(scaled.left), up(scaled.bottom), up(scaled.right)};
    }

    // The cell holds the widest character, but a character may lean or reach past it, and a shadow falls
    // beyond it: the cell grows to hold every character of the text as DrawStyled marks it, and each
    // character's mark is kept where it lies.
    void GrowCellToInk() {
        SetPortTextStyle(HostStyle(style & ~(kTypeOutline | kTypeShadow)));
        std::map<std::u32string_view, VRect> measured;
        for (const Glyph& glyph : glyphs) {
            auto [at, first] = measured.try_emplace(glyph.character);
            if (first) {
                const VRect drawn = MeasureCharInk(glyph.character);
                if (drawn.IsEmpty()) continue;
                at->second = StyledMark(drawn);
                cell = ComputeRectUnion(cell, at->second);
            }
            if (!at->second.IsEmpty()) marks.push_back(at->second + glyph.position);
        }
        SetFont();
    }

    // Each glyph whose cell meets the tile, also one whose baseline lies below it or to its right. The
    // underlines go first, so that the characters lie over them as over each other, in the order of the text.
    void DrawShape(const VRect& tile) override {
        SetFont();
        const VRect area{tile.top * scale, tile.left * scale, tile.bottom * scale, tile.right * scale};
        const VPoint origin = area.TopLeft();
        const auto meets = [&](VPoint at, int width) {
            return at.v + cell.top < area.bottom && at.v + cell.bottom > area.top &&
                   at.h + cell.left < area.right && at.h + width + cell.right > area.left;
        };
        for (const Underline& underline : underlines)
            if (meets(underline.start, underline.width))
                DrawStyled(underline.start - origin, [&] { DrawUnderlineAtPen(underline.width); });
        for (const Glyph& glyph : glyphs)
            if (meets(glyph.position, 0))
                DrawStyled(glyph.position - origin, [&] { DrawCharAtPen(glyph.character); });
    }

    int ShadowOffset() const { return std::max(1, size * scale / 16); }

    // Around what DrawStyled marks of a character or an underline whose own ink lies in the rectangle: the
    // outline reaches a pixel of the image past it on every side, and the shadow falls below and to its
    // right.
    VRect StyledMark(const VRect& drawn) const {
        VRect mark = Outlined() ? drawn.Inset(-scale) : drawn;
        if (style & kTypeShadow) mark = ComputeRectUnion(mark, drawn + Point{ShadowOffset(), ShadowOffset()});
        return mark;
    }

    bool Outlined() const { return (style & (kTypeOutline | kTypeShadow)) != 0; }

    // Draws a character or an underline from the pen, with its shadow and its outline.
    template <typename Mark>
    void DrawStyled(Point pen, const Mark& draw) const {
        if (style & kTypeShadow) {
            // A shadow is the mark filled a little below and to the right, under its outline.
            const int offset = ShadowOffset();
            SetPortTextStyle(HostStyle(style & ~(kTypeOutline | kTypeShadow)));
            MovePenTo(pen.h + offset, pen.v + offset);
            draw();
            SetPortTextStyle(HostStyle(style));
        }
        if (Outlined() && scale > 1) return DrawWideOutline(pen, draw);
        MovePenTo(pen.h, pen.v);
        draw();
    }

    // The port's outline is one enlarged pixel wide, which the reduction would leave a fraction as dark: this
    // one is a pixel of the image wide, as without anti-aliasing.
    template <typename Mark>
    void DrawWideOutline(Point pen, const Mark& draw) const {
        SetPortTextStyle(HostStyle(style & ~(kTypeOutline | kTypeShadow)));
        for (const Point offset :
             {Point{-scale, -scale}, Point{-scale, scale}, Point{scale, -scale}, Point{scale, scale}}) {
            MovePenTo(pen.h + offset.h, pen.v + offset.v);
            draw();
        }
        const RGBColor ink = GetPortForeColor();
        SetPortForeColor(GetPortBackColor());
        MovePenTo(pen.h, pen.v);
        draw();
        SetPortForeColor(ink);
        SetPortTextStyle(HostStyle(style));
    }

    int font;
    int style;
    int size = 12;
    int scale = 1;
    VRect cell;  // around a glyph's position, in enlarged pixels
    VRect bounds;
    std::vector<VRect> marks;  // around each character and underline, in enlarged pixels
    std::vector<Glyph> glyphs;
    std::vector<Underline> underlines;
};

}  // namespace

Owned<TMaskCalculator> NewTypeMaskCalculator(const TImageDocument& document, const TypeLayout& layout) {
    Owned<TTypeMaskCalculator> calculator = New<TTypeMaskCalculator>(document, layout);
    // Type that marks nothing of the image would make a float of nothing, which still took the change before
    // it from Undo.
    if (calculator->IsEmpty() || !calculator->MarksArea(document.GetImageBounds())) RaiseSilentFailure();
    return calculator;
}

}  // namespace kv
