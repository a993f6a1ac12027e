// Fonts and text, through Qt.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "host/graphics/DeviceContext.h"
#include "host/graphics/QtObjects.h"
#include "host/qt/Surface.h"

namespace host {
namespace {

// The letters lie inside `letters`, which lies inside `bounds`.
void PaintLetters(HDC dc, const RECT& bounds, const RECT& letters, const PaintAction& action) {
    PaintOn(dc, bounds, action);
    if (dc) dc->MarkLettering(dc->Drawable(dc->ToDevice(letters)));
}

RECT Enclosing(const QRectF& rect) {
    const QRect r = rect.toAlignedRect();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QFont MakeFont(const LOGFONT& description) {
    QFont font =
        description.fixedPitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    if (!description.face.empty()) font = QFont(QString::fromStdString(description.face));
    font.setPixelSize(std::max(description.height, 1));
    font.setBold(description.bold);
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikeOut);
    if (description.stretch != 100) font.setStretch(description.stretch);
    // Coloured fringes would be wrong once the image is scaled or read back as a mask.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

QFont Unhinted(QFont font) {
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

int TextFlags(unsigned format) {
    int flags = format & DT_CENTER ? Qt::AlignHCenter : format & DT_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    flags |= format & DT_VCENTER ? Qt::AlignVCenter : format & DT_BOTTOM ? Qt::AlignBottom : Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_PREFIX) flags |= Qt::TextShowMnemonic;
    return flags;
}

}  // namespace

struct FontObject {
    explicit FontObject(const LOGFONT& description)
        : font(MakeFont(description)), metrics(font), escapement(description.escapement) {}

    // Rounded up, so that a box of this width holds the text.
    int Width(const QString& text) const { return int(std::ceil(metrics.horizontalAdvance(text))); }

    QFont font;
    QFontMetricsF metrics;
    int escapement;
};

static const FontObject& Resolve(HFONT font) {
    return *(font ? font : CreateFontIndirect({}));
}

HFONT CreateFontIndirect(const LOGFONT& description) {
    if (!qApp) StartQt();
    // Never destroyed: a font must not be touched after the application object has gone.
    static auto& fonts = *new std::map<LOGFONT, FontObject>;
    return &fonts.try_emplace(description, description).first->second;
}

const QFont& ToQFont(HFONT font) {
    return Resolve(font).font;
}

std::vector<std::string> EnumFonts() {
    StartQt();
    std::vector<std::string> faces;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        // A family that more than one foundry makes comes once for each, as "Name [Foundry]". The user
        // chooses the family, so it is named alone, once; a font by that name is the best of them.
        const qsizetype bracket = family.endsWith(u']') ? family.lastIndexOf(u" [") : -1;
        const std::string face = (bracket > 0 ? family.left(bracket) : family).toStdString();
        if (std::ranges::find(faces, face) == faces.end()) faces.push_back(face);
    }
    return faces;
}

TEXTMETRIC GetTextMetrics(HFONT font) {
    const QFontMetricsF& metrics = Resolve(font).metrics;
    // As Qt places an underline: centred half a pixel below the offset rounded up, and within the descent.
    const qreal thickness = std::max(metrics.lineWidth(), 1.0);
    qreal centre = std::ceil(metrics.underlinePos()) + 0.5;
    if (metrics.underlinePos() <= metrics.descent()) centre = std::min(centre, metrics.descent() - 0.5);
    return {qRound(metrics.ascent()),
            qRound(metrics.descent()),
            std::max(qRound(metrics.leading()), 0),
            qRound(metrics.maxWidth()),
            qRound(metrics.averageCharWidth()),
            qRound(centre - thickness / 2),
            qRound(thickness)};
}

int GetTextExtent(HFONT font, std::string_view text) {
    return Resolve(font).Width(FromUtf8(text));
}

double GetTextAdvance(HFONT font, std::string_view text) {
    return QFontMetricsF(Unhinted(ToQFont(font))).horizontalAdvance(FromUtf8(text));
}

RECT GetTextInkBounds(HFONT font, std::string_view text) {
    // Text that marks nothing, such as a combining mark alone, may have its empty rectangle anywhere.
    const QRectF ink = Resolve(font).metrics.tightBoundingRect(FromUtf8(text));
    return ink.isEmpty() ? RECT{} : Enclosing(ink.adjusted(-1, -1, 1, 1));
}

std::vector<std::u32string> GetTextCharacters(std::u32string_view text) {
    QString string;
    for (const char32_t code : text) {
        const bool valid = code <= 0x10FFFF && !QChar::isSurrogate(code);
        string.append(QStringView(QChar::fromUcs4(valid ? code : char32_t{QChar::ReplacementCharacter})));
    }
    string = string.normalized(QString::NormalizationForm_C);
    std::vector<std::u32string> characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    for (qsizetype at = 0; at < string.size();) {
        qsizetype next = finder.toNextBoundary();
        if (next <= at) next = string.size();
        const QList<uint> codes = string.sliced(at, next - at).toUcs4();
        characters.emplace_back(codes.begin(), codes.end());
        at = next;
    }
    return characters;
}

void OrderTextForDisplay(std::vector<std::u32string>& line) {
    enum Kind { kLeft, kRight, kNumber, kNeutral };
    std::vector<Kind> kinds;
    for (const std::u32string& character : line) {
        switch (character.empty() ? QChar::DirON : QChar::direction(character.front())) {
            case QChar::DirL: kinds.push_back(kLeft); break;
            case QChar::DirR:
            case QChar::DirAL: kinds.push_back(kRight); break;
            case QChar::DirEN:
            case QChar::DirAN: kinds.push_back(kNumber); break;
            default: kinds.push_back(kNeutral); break;
        }
    }
    // European digits after Arabic letters are Arabic numbers, as the dialog's own box reads them: no sign or
    // dash joins them, so that the per cent of "50%" in an Arabic sentence stands at the number's left.
    std::vector<QChar::Direction> directions;
    for (QChar::Direction strong = QChar::DirL; const std::u32string& character : line) {
        const QChar::Direction own = character.empty() ? QChar::DirON : QChar::direction(character.front());
        if (own == QChar::DirL || own == QChar::DirR || own == QChar::DirAL) strong = own;
        directions.push_back(own == QChar::DirEN && strong == QChar::DirAL ? QChar::DirAN : own);
    }
    const auto direction = [&](size_t at) { return directions[at]; };
    // Arabic-Indic digits read as right-to-left text, so that two such numbers turn round among Latin too.
    bool rightToLeft = false;
    for (size_t at = 0; at < line.size(); ++at)
        rightToLeft = rightToLeft || kinds[at] == kRight || direction(at) == QChar::DirAN;
    if (!rightToLeft) return;
    // A number's own marks belong to it, so that 1.5, 12:30, 1-2 and 50% keep their order: one separator
    // between two digits of the same kind, and per cent or currency signs next to European digits.
    for (size_t at = 1; at + 1 < line.size(); ++at) {
        const QChar::Direction mark = direction(at), before = direction(at - 1), after = direction(at + 1);
        if (before != after || (before != QChar::DirEN && before != QChar::DirAN)) continue;
        if (mark == QChar::DirCS || (mark == QChar::DirES && before == QChar::DirEN)) kinds[at] = kNumber;
    }
    for (size_t at = 0; at < line.size();) {
        size_t end = at;
        while (end < line.size() && direction(end) == QChar::DirET) ++end;
        if (end > at && ((at > 0 && direction(at - 1) == QChar::DirEN) ||
                         (end < line.size() && direction(end) == QChar::DirEN)))
            std::fill(kinds.begin() + qsizetype(at), kinds.begin() + qsizetype(end), kNumber);
        at = std::max(end, at + 1);
    }
    const size_t count = line.size();
    // A line reads in the direction of its first letter, as the dialog's own box shows it: one that begins
    // in Hebrew runs from the right, so that the full stop at its end stands at its left. One without
    // letters reads from the left.
    const auto firstLetter =
        std::ranges::find_if(kinds, [](Kind each) { return each == kLeft || each == kRight; });
    const Kind reading = firstLetter != kinds.end() ? *firstLetter : kLeft,
               other = reading == kLeft ? kRight : kLeft;
    // A number is set left to right, and counts for the blanks beside it as one of the letters before it, or
    // of the line's own direction where it comes first. One in Arabic-Indic digits, with the marks between
    // them, counts as right-to-left text wherever it stands, as the dialog's own box sets it: "ab ١٢ אב"
    // reads the number first of the Hebrew.
    std::vector<Kind> resolved(kinds);
    // A mark that belongs to a number stands between two digits of one kind, or before European ones.
    Kind strong = reading, previous = kNeutral;
    for (size_t at = 0; at < count; ++at) {
        Kind& kind = resolved[at];
        if (kind == kLeft || kind == kRight) strong = kind;
        if (kind == kNumber) {
            const QChar::Direction digit = direction(at);
            // A per cent or currency sign goes with the European digits that it stands beside, also after
            // Arabic-Indic ones.
            kind = digit == QChar::DirAN                            ? kRight
                   : digit == QChar::DirEN || digit == QChar::DirET ? strong
                   : previous != kNeutral                           ? previous
                                                                    : strong;
        }
        previous = kinds[at] == kNumber ? kind : kNeutral;
    }
    // Brackets that pair up and hold only letters of the other direction, or numbers that follow them, go
    // with those letters where the text before them is of that direction too, as "(ב)" after a Hebrew word in
    // a line that begins in Latin; any other pair that holds letters goes with the line. Both brackets go
    // alike: left to each its own neighbours, one of them could turn round with a run that the other stays
    // out of, and both would face the same way.
    // A bracket is an opening or closing mark whose mirror image is the other of its pair, as with the
    // full-width brackets and the angle brackets of mathematics, which the dialog's box pairs up too.
    const auto bracket = [&](size_t at, QChar::Category category) {
        const char32_t mark = line[at].front();
        return QChar::category(mark) == category && QChar::hasMirrored(mark) &&
               QChar::category(QChar::mirroredChar(mark)) ==
                   (category == QChar::Punctuation_Open ? QChar::Punctuation_Close : QChar::Punctuation_Open);
    };
    std::vector<size_t> opened;
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t at = 0; at < count; ++at) {
        // An accent on a bracket leaves it a bracket.
        if (kinds[at] != kNeutral || line[at].empty()) continue;
        if (bracket(at, QChar::Punctuation_Open)) {
            opened.push_back(at);
            continue;
        }
        if (!bracket(at, QChar::Punctuation_Close)) continue;
        const char32_t shape = QChar::mirroredChar(line[at].front());
        const auto opening = std::find_if(opened.rbegin(), opened.rend(),
                                          [&](size_t each) { return line[each].front() == shape; });
        if (opening == opened.rend()) continue;
        pairs.emplace_back(*opening, at);
        opened.erase(std::prev(opening.base()), opened.end());
    }
    // Outer pairs first: a pair that opens just inside another takes its direction from that one's bracket,
    // not from the letters before both, as the dialog's own box sets "ב a((a) aא)".
    std::ranges::sort(pairs);
    for (const auto& [first, at] : pairs) {
        const auto inside = std::span(resolved).subspan(first + 1, at - first - 1);
        const bool own = std::ranges::find(inside, reading) != inside.end();
        if (!own && std::ranges::find(inside, other) == inside.end()) continue;
        const auto before = std::find_if(resolved.rend() - qsizetype(first), resolved.rend(),
                                         [](Kind each) { return each != kNeutral; });
        const Kind context = before != resolved.rend() ? *before : reading;
        kinds[first] = kinds[at] = resolved[first] = resolved[at] =
            !own && context == other ? other : reading;
    }
    // Blanks and marks between two neighbours of one direction take it; any others, and those at the line's
    // ends, take the line's.
    for (size_t at = 0; at < count;) {
        if (kinds[at] != kNeutral) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < count && kinds[end] == kNeutral) ++end;
        const Kind before = at > 0 ? resolved[at - 1] : reading,
                   after = end < count ? resolved[end] : reading;
        std::fill(resolved.begin() + qsizetype(at), resolved.begin() + qsizetype(end),
                  before == after ? before : reading);
        at = end;
    }
    // Right to left is level 1, and what is set left to right inside it level 2: each level's runs turn
    // round.
    const int leftLevel = reading == kRight ? 2 : 0;
    std::vector<int> levels(count);
    for (size_t at = 0; at < count; ++at)
        levels[at] = resolved[at] == kLeft ? leftLevel : kinds[at] == kNumber ? 2 : 1;
    // What turns round is seen from the other side: an opening bracket there shows as a closing one.
    for (size_t at = 0; at < count; ++at)
        if (levels[at] == 1 && !line[at].empty() && QChar::hasMirrored(line[at].front()))
            line[at].front() = QChar::mirroredChar(line[at].front());
    for (int level = 2; level >= 1; --level) {
        for (size_t at = 0; at < count;) {
            if (levels[at] < level) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < count && levels[end] >= level) ++end;
            std::reverse(line.begin() + qsizetype(at), line.begin() + qsizetype(end));
            std::reverse(levels.begin() + qsizetype(at), levels.begin() + qsizetype(end));
            at = end;
        }
    }
}

bool IsRightToLeftLetter(char32_t character) {
    const QChar::Direction direction = QChar::direction(character);
    return direction == QChar::DirR || direction == QChar::DirAL;
}

void TextOut(HDC dc, POINT baseline, std::string_view text, HFONT font, COLORREF color) {
    const FontObject& face = Resolve(font);
    const QString string = FromUtf8(text);
    QTransform place = QTransform::fromTranslate(baseline.x, baseline.y);
    place.rotate(-face.escapement / 10.0);

    // Accents and italics reach beyond the cell.
    const int margin = face.font.pixelSize();
    const QRect r = place.mapRect(QRect(-margin, -2 * margin, face.Width(string) + 2 * margin, 3 * margin));
    const RECT letters =
        Enclosing(place.mapRect(face.metrics.tightBoundingRect(string).adjusted(-1, -1, 1, 1)));
    PaintLetters(dc, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}, letters, [&](QPainter& painter) {
        painter.setTransform(place, true);
        painter.setFont(face.font);
        painter.setPen(ToQColor(color));
        painter.drawText(QPointF(), string);
    });
}

void DrawText(HDC dc, std::string_view text, const RECT& box, unsigned format, HFONT font, COLORREF color) {
    const FontObject& face = Resolve(font);
    const int flags = TextFlags(format);
    QString string = FromUtf8(text);
    if (format & DT_END_ELLIPSIS)
        string = face.metrics.elidedText(string, Qt::ElideRight, box.Width(), flags & Qt::TextShowMnemonic);
    PaintLetters(dc, box, box, [&](QPainter& painter) {
        painter.setFont(face.font);
        painter.setPen(ToQColor(color));
        painter.drawText(ToQRect(box), flags, string);
    });
}

}  // namespace host

#ifdef __SANITIZE_ADDRESS__
// Fontconfig keeps its configuration behind offsets, which the leak checker cannot follow, and on a real
// display the desktop bus library keeps a message buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus-1\n";
}
#endif
