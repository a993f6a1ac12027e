/*
 * Prints text labels in a re-encoded Helvetica, with one byte for each character. `WriteLabelFont`
 * sends a procedure and an encoding array, then makes the new font current. `WriteLabelText`
 * relies on that font, so it has to come later on the same page. `EncodeLabel` turns UTF-8 into
 * codes through `CodeOfCharacter`. Both sides draw on `kExtraGlyphs`, which keeps the bytes and
 * the font's encoding in step.
 */
#include "print/postscript/Labels.h"

#include <bit>

#include "print/postscript/Writer.h"

namespace kv {
namespace {

// From code 160 on the font's encoding is Latin-1. These take the unused codes below that.
constexpr int kFirstExtraCode = 128;
// The place in the table is the code: Euro is 128, florin 130 and trademark 155. The order may
// change freely, but more than 32 entries would run into code 160.
constexpr std::pair<char32_t, std::string_view> kExtraGlyphs[] = {{U'€', "Euro"},
                                                                  {U'‚', "quotesinglbase"},
                                                                  {U'ƒ', "florin"},
                                                                  {U'„', "quotedblbase"},
                                                                  {U'…', "ellipsis"},
                                                                  {U'†', "dagger"},
                                                                  {U'‡', "daggerdbl"},
                                                                  {U'‰', "perthousand"},
                                                                  {U'Š', "Scaron"},
                                                                  {U'š', "scaron"},
                                                                  {U'Ž', "Zcaron"},
                                                                  {U'ž', "zcaron"},
                                                                  {U'Œ', "OE"},
                                                                  {U'œ', "oe"},
                                                                  {U'Ł', "Lslash"},
                                                                  {U'ł', "lslash"},
                                                                  {U'Ÿ', "Ydieresis"},
                                                                  {U'ı', "dotlessi"},
                                                                  {U'‹', "guilsinglleft"},
                                                                  {U'›', "guilsinglright"},
                                                                  {U'‘', "quoteleft"},
                                                                  {U'’', "quoteright"},
                                                                  {U'“', "quotedblleft"},
                                                                  {U'”', "quotedblright"},
                                                                  {U'•', "bullet"},
                                                                  {U'–', "endash"},
                                                                  {U'—', "emdash"},
                                                                  {U'™', "trademark"}};

// The leading 160 restarts the count of codes, so the extra glyphs need not reach up to it. The
// bracket at the end closes the array that `WriteLabelFont` opens.
constexpr std::string_view kLatin1Glyphs = R"(
160/space/exclamdown/cent/sterling/currency/yen/brokenbar/section
/dieresis/copyright/ordfeminine/guillemotleft/logicalnot/hyphen/registered/macron
/degree/plusminus/twosuperior/threesuperior/acute/mu/paragraph/periodcentered
/cedilla/onesuperior/ordmasculine/guillemotright/onequarter/onehalf/threequarters/questiondown
/Agrave/Aacute/Acircumflex/Atilde/Adieresis/Aring/AE/Ccedilla
/Egrave/Eacute/Ecircumflex/Edieresis/Igrave/Iacute/Icircumflex/Idieresis
/Eth/Ntilde/Ograve/Oacute/Ocircumflex/Otilde/Odieresis/multiply
/Oslash/Ugrave/Uacute/Ucircumflex/Udieresis/Yacute/Thorn/germandbls
/agrave/aacute/acircumflex/atilde/adieresis/aring/ae/ccedilla
/egrave/eacute/ecircumflex/edieresis/igrave/iacute/icircumflex/idieresis
/eth/ntilde/ograve/oacute/ocircumflex/otilde/odieresis/divide
/oslash/ugrave/uacute/ucircumflex/udieresis/yacute/thorn/ydieresis])";

// Control characters become spaces. Codes 127 to 159 are not passed through, because the font has
// the extra glyphs there.
uint8_t CodeOfCharacter(char32_t character) {
    if (character < ' ') return ' ';
    if (character < 127 || (character >= 160 && character <= 255)) return uint8_t(character);
    for (int code = kFirstExtraCode; const auto& [extra, name] : kExtraGlyphs) {
        if (extra == character) return uint8_t(code);
        ++code;
    }
    return '?';
}

// Some systems spell an accented letter of a file name as the letter and a combining accent after it. The
// font has no accents of their own, so the pairs that it has as one letter become that letter.
constexpr struct {
    // The two strings run in parallel. The letters are ASCII, so a byte's position in `letters` is
    // also the character's position in `accented`.
    char32_t accent;
    std::string_view letters;
    std::u32string_view accented;
} kAccents[] = {{0x300, "AEIOUaeiou", U"ÀÈÌÒÙàèìòù"},
                {0x301, "AEIOUYaeiouy", U"ÁÉÍÓÚÝáéíóúý"},
                {0x302, "AEIOUaeiou", U"ÂÊÎÔÛâêîôû"},
                {0x303, "ANOano", U"ÃÑÕãñõ"},
                {0x308, "AEIOUYaeiouy", U"ÄËÏÖÜŸäëïöüÿ"},
                {0x30A, "Aa", U"Åå"},
                {0x30C, "SZsz", U"ŠŽšž"},
                {0x327, "Cc", U"Çç"}};

// Gives 0 when the font has no single letter for the pair.
char32_t Accented(char32_t letter, char32_t accent) {
    for (const auto& [mark, letters, accented] : kAccents) {
        // The test against 128 comes before the cast, which would otherwise cut U+0141 down to
        // 0x41 and take it for an A.
        const size_t at = letter < 128 && mark == accent ? letters.find(char(letter)) : letters.npos;
        if (at != letters.npos) return accented[at];
    }
    return 0;
}

// An "e" followed by U+0301 becomes é and so the single byte 233. A second accent on the same
// letter finds no pair and ends up as "?".
Bytes EncodeLabel(std::string_view utf8) {
    std::u32string characters;
    for (size_t at = 0; at < utf8.size();) {
        const uint8_t lead = utf8[at++];
        // The count of leading one bits is the length that the lead byte announces, and the shift
        // masks those bits off. For C3 A9 it leaves 3, and the next byte makes that 3 * 64 + 41 =
        // 233.
        char32_t character = lead & 0x7F >> std::countl_one(lead);
        int bytes = 1;
        for (; lead >= 0xC0 && at < utf8.size() && (utf8[at] & 0xC0) == 0x80; ++bytes)
            character = character << 6 | (utf8[at++] & 0x3F);
        // A lone continuation byte has one leading one bit and would match its own count of 1,
        // hence the test for more than one byte. A sequence that is too short or too long becomes
        // one "?".
        const bool valid = lead < 0x80 || (bytes > 1 && bytes == std::countl_one(lead));
        if (!valid) character = '?';
        if (const char32_t one = characters.empty() ? 0 : Accented(characters.back(), character))
            characters.back() = one;
        else
            characters += character;
    }
    Bytes codes;
    for (const char32_t character : characters) codes.push_back(CodeOfCharacter(character));
    return codes;
}

}  // namespace

// `RE` takes the encoding array, the new name and the old font's name. It copies the font without
// its FID, which `definefont` supplies anew, and copies the encoding before changing it. A number
// in the array sets the current code; a name goes to that code and moves it on by one.
void WriteLabelFont() {
    WritePostScriptLines(R"(
/RE {findfont begin currentdict dup length dict begin
{1 index /FID ne {def} {pop pop} ifelse} forall
/FontName exch def dup length 0 ne
{/Encoding Encoding 256 array copy def
0 exch {dup type /nametype eq
{Encoding 2 index 2 index put pop 1 add}
{exch pop} ifelse} forall} if pop
currentdict dup end end
/FontName get exch definefont pop} bind def)");
    // The standard encoding has curly quotes at 39 and 96, where ASCII text means the straight
    // ones. The array stays on the stack until `RE` takes it.
    WritePostScriptLine("[39/quotesingle 96/grave ", kFirstExtraCode);
    for (const auto& [character, name] : kExtraGlyphs) WritePostScriptLine("/", name);
    WritePostScriptLines(kLatin1Glyphs);
    WritePostScriptLine("/_Helvetica /Helvetica RE");
    WritePostScriptLine("/_Helvetica findfont ", kLabelPoints, " scalefont setfont");
}

// The string goes on the stack first and stays there until `show`. As hexadecimal it needs no
// escapes for parentheses, backslashes or high codes.
void WriteLabelText(const PageLabel& label) {
    WritePostScriptLine("<");
    WritePostScriptHex(EncodeLabel(label.text));
    WritePostScriptLine(">");
    WritePostScriptLine(label.centered ? (label.left + label.right) / 2 : label.left, " ", label.baseline,
                        " moveto");
    // The width is known only on the device, so the device itself moves back by half of it.
    if (label.centered) WritePostScriptLine("dup stringwidth pop 2 div neg 0 rmoveto");
    // With y pointing down the letters would stand on their heads, so y is flipped for the text
    // alone.
    WritePostScriptLine("gsave 1 -1 scale show grestore");
}

}  // namespace kv
