#include "paint/type/Type.h"

#include <set>

#include "document/Masks.h"
#include "engine/ArrayOperations.h"
#include "platform/toolbox/Text.h"
#include "support/TestImages.h"

namespace kv {
namespace {

TypeLayout Layout(std::string text, int alignment = kAlignLeft, bool antiAlias = true) {
    return {.text = std::move(text),
            .fontName = InstalledFontNames().empty() ? std::string() : InstalledFontNames().front(),
            .size = 30,
            .alignment = alignment,
            .location = {100 * 32, 200 * 32},
            .antiAlias = antiAlias};
}

// Around the pixels that the type covers.
VRect InkBounds(TMaskCalculator& calculator) {
    const Owned<TVMArray> mask = NewVMArray(calculator.GetBounds(), 8);
    calculator.ComputeMask(*mask);
    return ArrayBoundsOfNonBackground(*mask);
}

TEST_F(ImageTest, TypeStartsEndsOrIsCentredAtItsPoint) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {300, 400}, {255});
    const VRect left = InkBounds(*NewTypeMaskCalculator(*image, Layout("HAMBURG")));
    const VRect right = InkBounds(*NewTypeMaskCalculator(*image, Layout("HAMBURG", kAlignRight)));
    const VRect center = InkBounds(*NewTypeMaskCalculator(*image, Layout("HAMBURG", kAlignCenter)));
    EXPECT_NEAR(left.left, 200, 4);
    EXPECT_NEAR(right.right, 200, 4);
    EXPECT_NEAR((center.left + center.right) / 2, 200, 3);
    EXPECT_NEAR(left.bottom, 100, 2);  // no descender
    EXPECT_NEAR(left.Height(), right.Height(), 1);
    EXPECT_GT(left.Height(), 15);

    // A line that reads from the right is placed by its left and right ends all the same.
    EXPECT_NEAR(InkBounds(*NewTypeMaskCalculator(*image, Layout("שלום"))).left, 200, 4);
    EXPECT_NEAR(InkBounds(*NewTypeMaskCalculator(*image, Layout("שלום", kAlignRight))).right, 200, 4);

    // A second line lies lower; lines that hold nothing lay out nothing.
    EXPECT_GT(InkBounds(*NewTypeMaskCalculator(*image, Layout("H\nH"))).Height(), left.Height() + 15);
    EXPECT_THROW(NewTypeMaskCalculator(*image, Layout("\n\r\n")), Failure);

    // Type that ends at the image's left edge marks nothing of it, nor does type that starts at its right
    // edge or stands on its top one; type that reaches in from any of them is laid out.
    const auto at = [](VPoint point, int alignment, std::string text = "HAMMEL") {
        TypeLayout layout = Layout(std::move(text), alignment);
        layout.location = {point.v * 32, point.h * 32};
        return layout;
    };
    for (const TypeLayout& outside :
         {at({100, 0}, kAlignRight), at({100, 400}, kAlignLeft), at({0, 200}, kAlignLeft)})
        EXPECT_THROW(NewTypeMaskCalculator(*image, outside), Failure);
    for (const TypeLayout& inside :
         {at({100, 0}, kAlignCenter), at({100, 400}, kAlignCenter), at({0, 200}, kAlignLeft, "Hamburg")})
        EXPECT_FALSE(InkBounds(*NewTypeMaskCalculator(*image, inside)).IsEmpty());
}

// An underline's outline reaches a pixel past either end of the line, and its shadow a few past its right
// end, beyond the letters' own: type of which only that reaches into the image was taken for type wholly
// outside it, and placed nothing.
TEST_F(ImageTest, TypeOfWhichOnlyTheUnderlinesOutlineOrShadowReachesInIsLaidOut) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {300, 400}, {255});
    for (const int style : {kTypeUnderline | kTypeOutline, kTypeUnderline | kTypeShadow})
        for (const int alignment : {kAlignLeft, kAlignRight}) {
            TypeLayout layout = Layout("HAMMEL", alignment);
            layout.size = 48;
            layout.style = style;
            const VRect inside = InkBounds(*NewTypeMaskCalculator(*image, layout));
            // Moved so that the ink's first column is the image's last, or its last column the image's first.
            const int shift = alignment == kAlignLeft ? 399 - inside.left : -(inside.right - 1);
            layout.location.h += shift * 32;
            VRect edge;
            EXPECT_NO_THROW(edge = InkBounds(*NewTypeMaskCalculator(*image, layout)))
                << style << " " << alignment;
            EXPECT_EQ(edge, (inside + Point{0, shift})) << style << " " << alignment;
        }
}

TEST_F(ImageTest, TypeWithoutAntiAliasingHasHardEdges) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {300, 400}, {255});
    const Owned<TMaskCalculator> calculator =
        NewTypeMaskCalculator(*image, Layout("Kelvandor", kAlignLeft, false));
    const Owned<TVMArray> mask = NewVMArray(calculator->GetBounds(), 8);
    calculator->ComputeMask(*mask);
    const Bytes bytes = BytesOfArray(*mask);
    EXPECT_TRUE(std::ranges::all_of(bytes, [](uint8_t level) { return level == 0 || level == 255; }));
    EXPECT_TRUE(std::ranges::any_of(bytes, [](uint8_t level) { return level == 255; }));
}

// Anti-aliased outlines were drawn a quarter of a pixel wide, and came out faint. Smoothing them keeps their
// ink and their width, and the characters as far apart.
TEST_F(ImageTest, OutlinedTypeIsAsDarkAndAsWideWithAntiAliasing) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {300, 400}, {255});
    for (const int style : {int(kTypeOutline), kTypeOutline | kTypeShadow}) {
        int64_t ink[2] = {};
        VRect bounds[2];
        for (const bool antiAlias : {false, true}) {
            TypeLayout layout = Layout("Kelvandor", kAlignLeft, antiAlias);
            layout.style = style;
            const Owned<TMaskCalculator> calculator = NewTypeMaskCalculator(*image, layout);
            const Owned<TVMArray> mask = NewVMArray(calculator->GetBounds(), 8);
            calculator->ComputeMask(*mask);
            for (const uint8_t level : BytesOfArray(*mask)) ink[antiAlias] += level;
            bounds[antiAlias] = ArrayBoundsOfNonBackground(*mask);
        }
        EXPECT_GT(ink[true], ink[false] * 8 / 10) << style;
        EXPECT_LT(ink[true], ink[false] * 12 / 10) << style;
        EXPECT_NEAR(bounds[true].Width(), bounds[false].Width(), 3) << style;
    }
}

// The mask's levels along one row, from the start of the line at 200 to the end of the mask.
std::vector<int> MaskRow(const TVMArray& mask, int row) {
    const Bytes bytes = BytesOfArray(mask);
    const VRect bounds = mask.Bounds();
    std::vector<int> levels;
    for (int h = 200; h < bounds.right; ++h)
        levels.push_back(bytes[size_t(row - bounds.top) * bounds.Width() + h - bounds.left]);
    return levels;
}

// How far from the start of the line the row is wholly covered.
int CoveredRun(const std::vector<int>& levels) {
    return int(std::ranges::find_if(levels, [](int level) { return level < 255; }) - levels.begin());
}

// Set a character at a time, each underlined on its own, the underline showed a seam between characters: a
// gap without anti-aliasing, a lighter line with it, and with an outline a bar across it. The letters have no
// descenders, so that below the baseline lies only the underline.
TEST_F(ImageTest, AnUnderlineRunsUnbrokenUnderTheLine) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {300, 800}, {255});
    for (const bool antiAlias : {false, true}) {
        TypeLayout layout = Layout("Underlined words", kAlignLeft, antiAlias);
        layout.style = kTypeUnderline;
        const Owned<TMaskCalculator> calculator = NewTypeMaskCalculator(*image, layout);
        const Owned<TVMArray> mask = NewVMArray(calculator->GetBounds(), 8);
        calculator->ComputeMask(*mask);
        int run = 0;
        for (int row = 100; row < mask->Bounds().bottom; ++row)
            run = std::max(run, CoveredRun(MaskRow(*mask, row)));
        EXPECT_GT(run, InkBounds(*calculator).right - 200 - 4) << antiAlias;
    }

    TypeLayout layout = Layout("Underlined words", kAlignLeft, false);
    layout.style = kTypeUnderline | kTypeOutline;
    const Owned<TMaskCalculator> calculator = NewTypeMaskCalculator(*image, layout);
    const Owned<TVMArray> mask = NewVMArray(calculator->GetBounds(), 8);
    calculator->ComputeMask(*mask);
    std::vector<int> edges;
    for (int row = 100; row < mask->Bounds().bottom; ++row)
        if (CoveredRun(MaskRow(*mask, row)) > 200) edges.push_back(row);
    ASSERT_GE(edges.size(), 2u);
    for (int row = edges.front() + 1; row < edges.back(); ++row) {
        const std::vector<int> levels = MaskRow(*mask, row);
        EXPECT_EQ(std::count(levels.begin() + 3, levels.begin() + 200, 255), 0) << row;
    }
}

// Glyphs that rise into a tile from a baseline below it are drawn there too, wherever the seam falls.
TEST_F(ImageTest, TypeAcrossATileSeamIsWhole) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {600, 600}, {255});
    const int seam = NewVMArray(image->GetImageBounds(), 8)->TileSize().v;
    TypeLayout layout = Layout("\u00C9\u00C5\u00CA");
    layout.size = 90;
    std::set<int> heights;
    for (int below = 0; below < 120; below += 6) {
        layout.location = {(seam + below) * 32, 50 * 32};
        heights.insert(InkBounds(*NewTypeMaskCalculator(*image, layout)).Height());
    }
    EXPECT_LE(*heights.rbegin() - *heights.begin(), 1);
}

// At the largest enlarged sizes a character's advance in 16.16, with the spacing after it, passed the range
// of int, and the next character started where it did.
TEST_F(ImageTest, AWideCharacterAtTheLargestSizeStillMovesThePen) {
    // Narrow enough for the largest enlargement, and wide enough to hold some of either line.
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {10, 10900}, {255});
    TypeLayout layout = Layout("x");
    layout.size = 9999;
    layout.location.h = -2000 * 32;
    layout.spacing = 999 << 16;
    const VRect alone = NewTypeMaskCalculator(*image, layout)->GetBounds();
    layout.text = "\u2014x";
    EXPECT_GT(NewTypeMaskCalculator(*image, layout)->GetBounds().right, alone.right + 5000);
}

// A character that leans, or whose shadow falls, past the widest advance of its font was cut off at the
// right edge of the type when it ended the line: blanks after it showed it whole.
TEST_F(ImageTest, TheLastCharacterOfALineIsWhole) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {300, 400}, {255});
    // A font without the character marks nothing, and lays nothing out.
    const auto ink = [&](const TypeLayout& layout) {
        VRect bounds;
        CatchFailure([&] { bounds = InkBounds(*NewTypeMaskCalculator(*image, layout)); });
        return bounds;
    };
    for (const std::string& font : InstalledFontNames())
        for (const int style : {int(kTypeItalic), int(kTypeShadow)})
            for (const std::string text : {"W", "\u2014"}) {
                TypeLayout layout = Layout(text);
                layout.fontName = font;
                layout.style = style;
                const VRect alone = ink(layout);
                layout.text += "    ";
                EXPECT_EQ(alone, ink(layout)) << font << " " << style;
            }

    // A character that marks nothing leaves the type as large as its letters, where a font that lacks a
    // combining mark measured it far away, and the type grew to thousands of pixels.
    for (const std::string& font : InstalledFontNames()) {
        TypeLayout layout = Layout("x ");
        layout.fontName = font;
        const int letter = NewTypeMaskCalculator(*image, layout)->GetBounds().Width();
        layout.text = "x\u030A ";
        EXPECT_LT(NewTypeMaskCalculator(*image, layout)->GetBounds().Width(), letter + 4 * layout.size)
            << font;
    }
}

// A letter followed by the marks that combine with it is set as the same letter composed is. Each mark was
// set alone, after the letter and at the height of a small letter, so that a ring sank into an A.
TEST_F(ImageTest, ALetterWithCombiningMarksIsSetAsOne) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {300, 400}, {255});
    // A font without the letter marks nothing, and lays nothing out.
    const auto mask = [&](const std::string& font, const char* text) {
        TypeLayout layout = Layout(text);
        layout.fontName = font;
        std::pair<VRect, Bytes> levels;
        CatchFailure([&] {
            const Owned<TMaskCalculator> calculator = NewTypeMaskCalculator(*image, layout);
            const Owned<TVMArray> array = NewVMArray(calculator->GetBounds(), 8);
            calculator->ComputeMask(*array);
            levels = {array->Bounds(), BytesOfArray(*array)};
        });
        return levels;
    };
    for (const std::string& font : InstalledFontNames())
        for (const auto& [composed, decomposed] : {std::pair{"\u00C5x", "A\u030Ax"},
                                                   {"\u00E9t\u00E9", "e\u0301te\u0301"},
                                                   {"\u01FA", "A\u030A\u0301"}})
            EXPECT_TRUE(mask(font, composed) == mask(font, decomposed)) << font << " " << decomposed;
}

// Arabic letters are set one at a time, not joined, so each stands whole beside the next: measured together
// for their kerning, two came out joined or as one ligature, far narrower, and the letters ran into each
// other.
TEST_F(ImageTest, ArabicLettersSetSideBySideDoNotOverlap) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {300, 400}, {255});
    // beh, teh, seen, noon, yeh and heh, each of which joins on both sides
    for (const std::string letter : {"\u0628", "\u062A", "\u0633", "\u0646", "\u064A", "\u0647"}) {
        const int one = InkBounds(*NewTypeMaskCalculator(*image, Layout(letter))).Width();
        const int three = InkBounds(*NewTypeMaskCalculator(*image, Layout(letter + letter + letter))).Width();
        EXPECT_GE(three, 5 * one / 2) << letter;
    }
}

// Type is set a character at a time from the left, so a line is put into the order in which it is seen first:
// Hebrew came out with its letters in the order they were typed, left to right, and so spelt backwards.
TEST(TypeOrder, RightToLeftRunsTurnRoundAndTheRestKeepsItsOrder) {
    const auto shown = [](std::u32string text) {
        std::vector<std::u32string> line = SplitCharacters(text);
        OrderCharactersForDisplay(line);
        std::u32string joined;
        for (const std::u32string& character : line) joined += character;
        return joined;
    };
    const std::pair<std::u32string, std::u32string> cases[] = {
        {U"Kelvandor 12 \u00E9", U"Kelvandor 12 \u00E9"},
        {U"\u05E9\u05DC\u05D5\u05DD", U"\u05DD\u05D5\u05DC\u05E9"},
        {U"ab \u05D0\u05D1 cd", U"ab \u05D1\u05D0 cd"},
        {U"\u05D0\u05D1 \u05D2\u05D3", U"\u05D3\u05D2 \u05D1\u05D0"},
        {U"\u05D0 12 \u05D1", U"\u05D1 12 \u05D0"},
        {U"\u05D0\u05D1 2024", U"2024 \u05D1\u05D0"},
        {U"\u05D0\u05B8\u05D1", U"\u05D1\u05D0\u05B8"},  // a point stays with its letter
        {U"\u0645\u0631\u062D\u0628\u0627!", U"!\u0627\u0628\u062D\u0631\u0645"},
        // a number's own point, sign and per cent stay with it, in its order
        {U"\u05D0 1.5", U"1.5 \u05D0"},
        {U"\u05D0 12:30", U"12:30 \u05D0"},
        {U"\u05D0 50%", U"50% \u05D0"},
        // brackets around right-to-left text after right-to-left text go with it, seen from its side
        {U"\u05D0 (\u05D1)", U"(\u05D1) \u05D0"},
        {U"\u05D0 (1)", U"(1) \u05D0"},
        {U"ab (cd) \u05D0", U"ab (cd) \u05D0"},
        {U"ab (\u05D0)", U"ab (\u05D0)"},
        {U"\u05D0 [\u05D1 (\u05D2)]", U"[(\u05D2) \u05D1] \u05D0"},
        // any other pair that holds letters goes with the line, both brackets facing what they hold
        {U"ab (\u05D0) \u05D1", U"ab (\u05D0) \u05D1"},
        {U"ab (\u05D0) 12 \u05D1", U"ab (\u05D0) \u05D1 12"},
        {U"(\u05D0\u05D1) \u05D2", U"\u05D2 (\u05D1\u05D0)"},
        {U"\u05D0 (\u05D1 b) \u05D2", U"\u05D2 (b \u05D1) \u05D0"},
        // a line that begins in Hebrew reads from the right, its full stop at the left
        {U"\u05D0\u05D1.", U".\u05D1\u05D0"},
        {U"\u05D0 12.", U".12 \u05D0"},
        {U"12 \u05D0\u05D1", U"\u05D1\u05D0 12"},
        {U"\u05D0 ab, cd.", U".ab, cd \u05D0"},
        {U"\u05D0 (b) \u05D2", U"\u05D2 (b) \u05D0"},
        // Arabic-Indic digits are read with the right-to-left text that follows them, also after Latin
        {U"ab \u0661\u0662 \u05D0\u05D1", U"ab \u05D1\u05D0 \u0661\u0662"},
        {U"p \u0661\u0662 \u0635\u0641", U"p \u0641\u0635 \u0661\u0662"},
        {U"ab \u0661\u066B\u0665 cd \u05D0", U"ab \u0661\u066B\u0665 cd \u05D0"},
        // two such numbers side by side turn round as right-to-left text does, with no letter of it in the
        // line
        {U"ab \u0661\u0662 \u0663\u0664 cd", U"ab \u0663\u0664 \u0661\u0662 cd"},
        {U"\u0661\u0662 \u0663\u0664", U"\u0663\u0664 \u0661\u0662"},
        // European digits after Arabic letters are read as Arabic-Indic ones, and no sign or dash joins
        // them; after Hebrew the per cent stays at the number's right
        {U"\u062E\u0635\u0645 50%", U"%50 \u0645\u0635\u062E"},
        {U"\u0635 1-2", U"2-1 \u0635"},
        {U"ab \u0635 1+2 cd", U"ab 2+1 \u0635 cd"},
        {U"\u0635 1.5", U"1.5 \u0635"},
        {U"\u05D0 50%", U"50% \u05D0"},
        // a currency sign between Arabic-Indic and European digits goes with the European ones
        {U"\u0661\u0662 \u0663$4", U"\u0663 \u0661\u0662$4"},
        // a pair that opens just inside another goes by that one's brackets, not by the letters before both
        {U"\u05D1 a((a) a\u05D0)", U"(\u05D0a (a))a \u05D1"},
        // other brackets pair up as these do, as full-width ones and angle brackets
        {U"ab \uFF08\u05D0\uFF09 \u05D1", U"ab \uFF08\u05D0\uFF09 \u05D1"},
        {U"\u05D0 \u27E8b\u27E9 c", U"c \u27E8b\u27E9 \u05D0"},
        // a bracket with an accent is a bracket still, and turns round with its accent
        {U")\u0301 \u05D1", U"\u05D1 (\u0301"},
        {U"\u05D0 (\u0301b) c", U"c (b)\u0301 \u05D0"},
    };
    for (size_t at = 0; at < std::size(cases); ++at)
        EXPECT_TRUE(shown(cases[at].first) == cases[at].second) << at;
}

// A font that several foundries make is offered once, by the family's own name.
TEST_F(ImageTest, EachFontFamilyIsOfferedOnceByItsOwnName) {
    std::set<std::string> seen;
    for (const std::string& name : InstalledFontNames()) {
        EXPECT_FALSE(name.ends_with(']')) << name;
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
}

}  // namespace
}  // namespace kv
