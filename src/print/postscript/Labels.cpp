#include "print/postscript/Labels.h"

#include <bit>

#include "print/postscript/Writer.h"

namespace kv {
namespace {

// From code 160 on the font's encoding is Latin-1. These take the unused codes below that.
constexpr int kFirstExtraCode = 128;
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

uint8_t CodeOfCharacter(char32_t character) {
    if (character < ' ') return ' ';
    if (character < 127 || (character >= 160 && character <= 255)) return uint8_t(character);
    for (int code = kFirstExtraCode; const auto& [extra, name] : kExtraGlyphs) {
        if (extra == character) return uint8_t(code);
        ++code;
    }
    return '?';
}

Bytes EncodeLabel(std::string_view utf8) {
    Bytes codes;
    for (size_t at = 0; at < utf8.size();) {
        const uint8_t lead = utf8[at++];
        char32_t character = lead & 0x7F >> std::countl_one(lead);
        int bytes = 1;
        for (; lead >= 0xC0 && at < utf8.size() && (utf8[at] & 0xC0) == 0x80; ++bytes)
            character = character << 6 | (utf8[at++] & 0x3F);
        const bool valid = lead < 0x80 || (bytes > 1 && bytes == std::countl_one(lead));
        codes.push_back(valid ? CodeOfCharacter(character) : '?');
    }
    return codes;
}

}  // namespace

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
    WritePostScriptLine("[39/quotesingle 96/grave ", kFirstExtraCode);
    for (const auto& [character, name] : kExtraGlyphs) WritePostScriptLine("/", name);
    WritePostScriptLines(kLatin1Glyphs);
    WritePostScriptLine("/_Helvetica /Helvetica RE");
    WritePostScriptLine("/_Helvetica findfont ", kLabelPoints, " scalefont setfont");
}

void WriteLabelText(const PageLabel& label) {
    WritePostScriptLine("<");
    WritePostScriptHex(EncodeLabel(label.text));
    WritePostScriptLine(">");
    WritePostScriptLine(label.centered ? (label.left + label.right) / 2 : label.left, " ", label.baseline,
                        " moveto");
    if (label.centered) WritePostScriptLine("dup stringwidth pop 2 div neg 0 rmoveto");
    WritePostScriptLine("gsave 1 -1 scale show grestore");
}

}  // namespace kv
