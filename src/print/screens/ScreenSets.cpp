#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/suites/PrintSuite.h"
#include "framework/core/Streams.h"
#include "platform/base/Alerts.h"
#include "platform/base/Strings.h"
#include "print/Screens.h"
#include "print/SettingsFiles.h"
#include "resources/print.h"

namespace kv {
namespace {

constexpr FourCC kScreensFileType = "Q4HS"_cc;
constexpr int kOldestVersion = 2;
constexpr int kFirstVersionWithFlags = 4;
constexpr int kVersion = 5;

constexpr Fixed kDefaultResolution = 300 * kFixedOne;

// By their stored codes. A negative code is the length of a custom text.
constexpr int kPrinterDefaultCode = 5;
constexpr int kEllipticalCode = 6;
constexpr SpotShape kStoredShapes[] = {SpotShape::round,     SpotShape::ellipse, SpotShape::line,
                                       SpotShape::square,    SpotShape::cross,   SpotShape::elliptical,
                                       SpotShape::elliptical};

int ShapeCode(const ScreenRecord& record) {
    if (record.shape == SpotShape::custom) return -int(record.customText.size());
    if (record.shape == SpotShape::elliptical) return kEllipticalCode;
    return int(std::ranges::find(kStoredShapes, record.shape) - kStoredShapes);
}

// Leaves a custom text with its length, to be filled.
GrayScreenSet ReadFixedPart(TReadStream& stream, int version) {
    GrayScreenSet set;
    ScreenRecord& record = set.screen;
    record.frequency = stream.ReadLong();
    record.unit = stream.ReadShort() == kPerCentimetre ? kPerCentimetre : kPerInch;
    record.angle = stream.ReadLong();
    const int code = stream.ReadShort();
    stream.Skip(4);
    if (version >= kFirstVersionWithFlags) {
        set.accurate = stream.ReadBoolean();
        set.usePrinterDefault = stream.ReadBoolean();
    }

    constexpr Fixed kHalfTurn = 180 * kFixedOne;
    if (record.frequency <= 0 || record.angle < -kHalfTurn || record.angle > kHalfTurn ||
        code > kEllipticalCode)
        RaiseFailure(kErrBadData);
    record.shape = code < 0 ? SpotShape::custom : kStoredShapes[code];
    record.customText.resize(std::max(-code, 0));
    set.usePrinterDefault |= code == kPrinterDefaultCode;
    return set;
}

void WriteFixedPart(TWriteStream& stream, const GrayScreenSet& set) {
    stream.WriteLong(set.screen.frequency);
    stream.WriteShort(set.screen.unit);
    stream.WriteLong(set.screen.angle);
    stream.WriteShort(ShapeCode(set.screen));
    stream.WriteLong(0);
    stream.WriteBoolean(set.accurate);
    stream.WriteBoolean(set.usePrinterDefault);
}

// What a spot function may hold besides numbers and braces. A spot function only computes a value from x and
// y, so it needs nothing that reaches files, devices, dictionaries, strings or names, and nothing that loops
// without end.
constexpr std::string_view kSpotOperators[] = {
    "abs",    "add",         "and",   "atan", "bitshift", "ceiling", "clear",  "cleartomark", "copy", "cos",
    "count",  "counttomark", "cvi",   "cvr",  "div",      "dup",     "eq",     "exch",        "exp",  "false",
    "floor",  "for",         "ge",    "gt",   "idiv",     "if",      "ifelse", "index",       "le",   "ln",
    "log",    "lt",          "mark",  "mod",  "mul",      "ne",      "neg",    "not",         "or",   "pop",
    "repeat", "roll",        "round", "sin",  "sqrt",     "sub",     "true",   "truncate",    "xor"};

bool IsSpotWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsSpotDelimiter(char c) {
    return std::string_view("{}()<>[]/%").find(c) != std::string_view::npos;
}

// Decimal integers and reals, as the PostScript scanner reads them.
bool IsSpotNumber(std::string_view word) {
    size_t at = word.starts_with('+') || word.starts_with('-') ? 1 : 0;
    const auto digits = [&] {
        const size_t from = at;
        while (at < word.size() && word[at] >= '0' && word[at] <= '9') ++at;
        return at - from;
    };
    size_t mantissa = digits();
    if (at < word.size() && word[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        ++at;
        if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
        if (digits() == 0) return false;
    }
    return at == word.size();
}

// The bytes of the letter outside ASCII that starts the text, or 0 where it starts none.
size_t LetterLength(std::string_view text) {
    const uint8_t lead = text.front();
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || length > text.size()) return 0;
    const bool whole = std::all_of(text.begin() + 1, text.begin() + length,
                                   [](char c) { return (uint8_t(c) & 0xC0) == 0x80; });
    return whole ? length : 0;
}

// A letter outside ASCII, as a minus sign or quotes pasted from a document, is shown as typed, so that the
// user can find it; a byte that starts no such letter, as a binary token of a file, by its code.
std::string Printable(std::string_view text) {
    if (const size_t length = LetterLength(text)) return std::string(text.substr(0, length));
    static constexpr char kHex[] = "0123456789ABCDEF";
    const uint8_t lead = text.front();
    return {'<', kHex[lead >> 4], kHex[lead & 15], '>'};
}

// What an alert shows of the text, which a file or the dialog's field may make thousands of letters long:
// a few words, so that the alert keeps its button on the screen.
constexpr size_t kMost = 40;

std::string Shortened(std::string_view part) {
    return part.size() > kMost ? std::string(part.substr(0, kMost)) + "..." : std::string(part);
}

// A string, a name or a comment that starts the text, as far as the user needs to see to know it: up to its
// end, or the end of its line, and at most a few words.
std::string Quoted(std::string_view text) {
    const char first = text.front();
    const std::string_view ends = first == '(' ? ")" : first == '<' ? ">" : first == '%' ? "\r\n" : "";
    size_t end = ends.empty() ? 1 : text.find_first_of(ends, 1);
    if (first == '/') {
        while (end < text.size() && !IsSpotWhiteSpace(text[end]) && !IsSpotDelimiter(text[end])) ++end;
    } else if (first == '%') {
        end = std::min(end, text.size());
    } else if (!ends.empty()) {
        end = end == std::string_view::npos ? text.size() : end + 1;
    }
    // Its letters outside ASCII are kept whole; line ends, and bytes that are no letter, become blanks.
    const std::string_view shown = CutToBytes(text.substr(0, std::min(end, text.size())), kMost);
    std::string part;
    for (size_t at = 0; at < shown.size();) {
        const size_t length = uint8_t(shown[at]) > 0x7E ? LetterLength(shown.substr(at)) : 0;
        if (length) {
            part += shown.substr(at, length);
            at += length;
        } else {
            part += uint8_t(shown[at]) < 0x20 || uint8_t(shown[at]) > 0x7E ? ' ' : shown[at];
            ++at;
        }
    }
    return end > kMost ? part + "..." : part;
}

// A custom text that came from a file. One that is refused gives way to the default shape.
std::optional<std::string> refusedSpotWord;

void ReadCustomText(TReadStream& stream, ScreenRecord& record) {
    stream.ReadBytes(record.customText.data(), std::ssize(record.customText));
    if (record.shape != SpotShape::custom) return;
    if (std::optional<std::string> refused = RefusedPartOfSpotFunction(record.customText)) {
        if (!refusedSpotWord) refusedSpotWord = std::move(refused);
        record.shape = ScreenRecord().shape;
        record.customText.clear();
    }
}

void WriteCustomText(TWriteStream& stream, const ScreenRecord& record) {
    if (record.shape == SpotShape::custom) stream.WriteText(record.customText);
}

// The flags are stored with each record, and the last ones count.
InkScreenSet ReadScreenSetOfVersion(TReadStream& stream, int version) {
    InkScreenSet set;
    for (ScreenRecord& record : set.screens) {
        const GrayScreenSet ink = ReadFixedPart(stream, version);
        record = ink.screen;
        set.accurate = ink.accurate;
        set.usePrinterDefault = ink.usePrinterDefault;
    }
    for (ScreenRecord& record : set.screens) ReadCustomText(stream, record);
    return set;
}

}  // namespace

std::optional<std::string> RefusedPartOfSpotFunction(std::string_view text) {
    int depth = 0;
    bool closed = false;  // the procedure has ended, and only `bind` may follow
    bool bound = false;
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (IsSpotWhiteSpace(c)) {
            ++at;
            continue;
        }
        if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E)
            return Printable(text.substr(at));  // binary tokens, among others
        if (c == '{' || c == '}') {
            if (closed || (c == '}' && depth == 0)) return std::string(1, c);
            depth += c == '{' ? 1 : -1;
            closed = depth == 0;
            ++at;
            continue;
        }
        if (IsSpotDelimiter(c)) return Quoted(text.substr(at));
        size_t end = at;
        while (end < text.size() && !IsSpotWhiteSpace(text[end]) && !IsSpotDelimiter(text[end]) &&
               uint8_t(text[end]) > 0x20 && uint8_t(text[end]) <= 0x7E)
            ++end;
        const std::string_view word = text.substr(at, end - at);
        at = end;
        if (depth == 0) {
            if (closed && !bound && word == "bind") {
                bound = true;
                continue;
            }
            return Shortened(word);
        }
        if (!IsSpotNumber(word) && std::ranges::find(kSpotOperators, word) == std::end(kSpotOperators))
            return Shortened(word);
    }
    if (depth > 0) return "{";
    if (!closed) return std::string();  // no procedure at all
    return std::nullopt;
}

void ReadScreensTellingOfRefusals(const std::function<void()>& read) {
    refusedSpotWord.reset();
    read();
    if (!refusedSpotWord) return;
    SetAlertParams(*std::exchange(refusedSpotWord, std::nullopt));
    ShowAlert(kAlertSpotFunctionLeftOut);
}

ScreenRecord DefaultScreenRecord(Fixed deviceResolution) {
    const int lines = int(std::lround(FIX2X(deviceResolution) / (4 * std::numbers::sqrt2)));
    ScreenRecord record;
    record.frequency = std::clamp(lines, 25, 120) * kFixedOne;
    return record;
}

InkScreenSet DefaultInkScreenSet(bool duotone) {
    InkScreenSet set;
    FitScreens(set, {.resolution = kDefaultResolution, .frequency = 50 * kFixedOne, .rotate = duotone});
    return set;
}

void FitScreens(InkScreenSet& set, const ScreenRequest& request) {
    const ProcessScreens fitted = PrintSuite::ComputeScreen(request);
    for (size_t ink = 0; ink < set.screens.size(); ++ink) {
        set.screens[ink].frequency = fitted.frequencies[ink];
        set.screens[ink].angle = fitted.angles[ink];
    }
}

bool SameScreenShape(const ScreenRecord& a, const ScreenRecord& b) {
    return a.shape == b.shape && (a.shape != SpotShape::custom || a.customText == b.customText);
}

void CopyScreenShape(const ScreenRecord& source, ScreenRecord& destination) {
    destination.shape = source.shape;
    destination.customText = source.customText;
}

ScreenRecord ReadScreenRecord(TReadStream& stream) {
    return ReadGrayScreenSet(stream).screen;
}

void WriteScreenRecord(TWriteStream& stream, const ScreenRecord& record) {
    WriteGrayScreenSet(stream, {.screen = record});
}

GrayScreenSet ReadGrayScreenSet(TReadStream& stream) {
    GrayScreenSet set = ReadFixedPart(stream, kVersion);
    ReadCustomText(stream, set.screen);
    return set;
}

void WriteGrayScreenSet(TWriteStream& stream, const GrayScreenSet& set) {
    WriteFixedPart(stream, set);
    WriteCustomText(stream, set.screen);
}

InkScreenSet ReadScreenSet(TReadStream& stream) {
    return ReadScreenSetOfVersion(stream, kVersion);
}

void WriteScreenSet(TWriteStream& stream, const InkScreenSet& set) {
    for (const ScreenRecord& record : set.screens)
        WriteFixedPart(stream, {set.usePrinterDefault, set.accurate, record});
    for (const ScreenRecord& record : set.screens) WriteCustomText(stream, record);
}

InkScreenSet ReadScreensFile(TReadStream& stream) {
    const int version = stream.ReadShort();
    if (version < kOldestVersion || version > kVersion) RaiseFailure(kErrBadData);
    return ReadScreenSetOfVersion(stream, version);
}

void WriteScreensFile(TWriteStream& stream, const InkScreenSet& set) {
    stream.WriteShort(kVersion);
    WriteScreenSet(stream, set);
}

std::optional<InkScreenSet> LoadScreens(FailureMessage message) {
    std::optional<InkScreenSet> set;
    LoadPrintSettings({&kScreensFileType, 1}, message, [&](TReadStream& stream, FourCC) {
        ReadScreensTellingOfRefusals([&] { set = ReadScreensFile(stream); });
    });
    return set;
}

void SaveScreens(const InkScreenSet& set, IndexedString defaultName, FailureMessage message) {
    SavePrintSettings(kScreensFileType, defaultName, message,
                      [&](TWriteStream& stream) { WriteScreensFile(stream, set); });
}

}  // namespace kv
