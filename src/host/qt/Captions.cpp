// The measures and the look of captions and borders.
#include <QApplication>
#include <QPainter>

#include "host/qt/Window.h"

namespace host {
namespace {

constexpr int kSizablePaletteBorder = 3;
constexpr int kCornerReach = 16;  // how far a sizing corner runs along the border
constexpr int kTitleMargin = 6;

// The sizing border is looked at first, so a sizable palette gets 3 and a fixed one 1. A window
// with neither a border nor a palette's style gets 0.
int BorderWidth(uint32_t style) {
    if (style & WS_THICKFRAME)
        return style & WS_PALETTE ? kSizablePaletteBorder : GetSystemMetrics(SM_CXFRAME);
    return style & (WS_BORDER | WS_PALETTE) ? 1 : 0;
}

int CaptionHeight(uint32_t style) {
    if (style & WS_PALETTE) return GetSystemMetrics(SM_CYSMCAPTION);
    // WS_CAPTION is made of more than one bit, one of them shared with WS_BORDER, so the whole
    // mask is compared; a plain border would otherwise pass for a caption.
    return (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
}

// It takes in the top border but for the outline, so that its text sits in the middle of the band.
QRect CaptionArea(const Window& window) {
    const int border = BorderWidth(window.style);
    // With a border of 3 and a top margin of 21, the band starts at y 1 and is 20 high, reaching
    // down to the client area.
    return {border, 1, window.bounds.width() - 2 * border, window.Borders().top() - 1};
}

// From right to left.
std::vector<int> BoxesOf(const Window& window) {
    // This order is the layout: CaptionBox gives out places by it, and painting and hit testing
    // both go through it, so a box added here appears in all of them. A window without a caption
    // has no boxes.
    std::vector<int> boxes;
    if (CaptionHeight(window.style) == 0) return boxes;
    if (window.Has(WS_SYSMENU)) boxes.push_back(HTCLOSE);
    if (window.mdiChild || window.Has(WS_FOLDBOX)) boxes.push_back(HTMAXBUTTON);
    if (window.mdiChild && !window.IsIconic()) boxes.push_back(HTMINBUTTON);
    if (window.menu != HMENU{}) boxes.push_back(HTSYSMENU);
    return boxes;
}

// Returns HTNOWHERE, which is 0, for a point off the sizing border or a window that cannot be
// sized now, and HitTest relies on that 0 to go on. In a window of 200 by 100, the right corner
// reach is x 184 to 199, so (198, 50) is HTRIGHT and (198, 98) HTBOTTOMRIGHT.
int SizingHit(const Window& window, QPoint point) {
    const int border = BorderWidth(window.style);
    const QRect whole({0, 0}, window.bounds.size());
    if (!window.Has(WS_THICKFRAME) || window.sizeState != SIZE_RESTORED ||
        whole.adjusted(border, border, -border, -border).contains(point))
        return HTNOWHERE;
    const bool left = point.x()<kCornerReach, right = point.x()> whole.right() - kCornerReach;
    // The bottom comes before the top and, there, right before left, so in a window too small for
    // separate corners the bottom right one wins.
    if (point.y() > whole.bottom() - kCornerReach)
        return right ? HTBOTTOMRIGHT : left ? HTBOTTOMLEFT : HTBOTTOM;
    if (point.y() < kCornerReach) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    return left ? HTLEFT : HTRIGHT;
}

// Draws around the origin, which PaintBox has moved to the middle of the box. What is left after
// the three named boxes is HTMAXBUTTON: a folding arrow on windows that are not MDI children,
// otherwise one square to maximize or two overlapping ones to restore.
void PaintGlyph(const Window& window, int box, QPainter& painter) {
    const int reach = window.Has(WS_PALETTE) ? 3 : 4;
    const QRect square(-reach, -reach, 2 * reach, 2 * reach);
    if (box == HTCLOSE) {
        painter.drawLine(-reach, -reach, reach, reach);
        painter.drawLine(-reach, reach, reach, -reach);
    } else if (box == HTMINBUTTON) {
        painter.drawLine(-reach, reach, reach, reach);
    } else if (box == HTSYSMENU) {
        for (const int y : {-reach, 0, reach}) painter.drawLine(-reach - 1, y, reach + 1, y);
    } else if (!window.mdiChild) {
        const int rise = window.ClientArea().height() < 4 ? -2 : 2;  // points down while folded
        painter.drawPolyline(QPolygon({QPoint(-4, rise), QPoint(0, -rise), QPoint(4, rise)}));
    } else if (window.sizeState == SIZE_RESTORED) {
        painter.drawRect(square);
    } else {
        painter.drawRect(square.adjusted(0, 2, -2, 0));
        painter.drawPolyline(
            QPolygon({QPoint(2 - reach, -reach), QPoint(reach, -reach), QPoint(reach, reach - 2)}));
    }
}

void PaintBox(const Window& window, int box, QColor ink, QPainter& painter) {
    const QRect area = CaptionBox(window, box);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (window.hotBox == box) {
        QColor glow = ink;
        glow.setAlpha(window.hotBoxPressed ? 90 : 45);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawRoundedRect(area.adjusted(1, 2, -1, -2), 3, 3);
    }
    painter.setPen(QPen(ink, box == HTCLOSE ? 1.3 : 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // With antialiasing, a line one pixel wide is sharp only when it runs through the middle of
    // pixels, hence the half pixel. The restore below undoes this move, or the next box would be
    // drawn off its place.
    painter.translate(QPointF(area.center()) + QPointF(0.5, 0.5));
    PaintGlyph(window, box, painter);
    painter.restore();
}

}  // namespace

QMargins BordersOfStyle(uint32_t style) {
    const int border = BorderWidth(style);
    return {border, border + CaptionHeight(style), border, border};
}

QRect CaptionBox(const Window& window, int hit) {
    const QRect caption = CaptionArea(window);
    const int width = CaptionHeight(window.style);
    int left = caption.x() + caption.width();
    // Each box is as wide as the caption is high. With the caption's right end at 197 and a width
    // of 18, the first box starts at 179 and the second at 161. A box the window lacks gives an
    // empty rectangle, which callers use as "not there".
    for (const int box : BoxesOf(window)) {
        left -= width;
        if (box == hit) return {left, caption.y(), width, caption.height()};
    }
    return {};
}

RECT GetCaptionBoxRect(HWND handle, int hit) {
    const WindowRef window = Lookup(handle);
    if (!window) return {};
    const QRect box = CaptionBox(*window, hit);
    // An empty box is returned as zeros, since moving it to the window's place would give it a
    // position.
    return box.isEmpty() ? RECT{} : FromQt(box.translated(ToQt(GetWindowRect(handle)).topLeft()));
}

// The order settles overlaps: the client area first, then the sizing border, which the caption's
// band partly covers, then the boxes, then the rest of the caption. For the frame, y below 0 is
// the menu bar, as screen coordinates here start under it.
int HitTest(const Window& window, QPoint onScreen) {
    if (window.IsFrame()) return onScreen.y() < 0 ? HTMENU : HTCLIENT;
    const QPoint point = onScreen - ToQt(GetWindowRect(window.handle)).topLeft();
    if (!QRect({0, 0}, window.bounds.size()).contains(point)) return HTNOWHERE;
    if (window.ClientArea().contains(point)) return window.IsIconic() ? HTCAPTION : HTCLIENT;
    if (const int edge = SizingHit(window, point)) return edge;
    for (const int box : BoxesOf(window))
        if (CaptionBox(window, box).contains(point)) return box;
    return CaptionHeight(window.style) && CaptionArea(window).contains(point) ? HTCAPTION : HTBORDER;
}

namespace {

QFont CaptionFont(const Window& window) {
    QFont font = QApplication::font();
    // Counts on an application font set in pixels; Qt gives -1 as the pixel size of one set in
    // points.
    if (window.Has(WS_PALETTE)) font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QRect TitleArea(const Window& window) {
    QRect title = CaptionArea(window).adjusted(kTitleMargin, 0, -kTitleMargin, 0);
    // The boxes come from right to left, so the last one sets the edge: the title ends 2 pixels
    // short of the leftmost box.
    for (const int box : BoxesOf(window)) title.setRight(CaptionBox(window, box).left() - 2);
    return title;
}

// Too narrow, the text loses the end of what comes before its suffix. Where that would leave too little of
// it to tell the windows apart, the suffix goes instead.
QString FitCaptionText(const Window& window, const QFontMetrics& metrics, int width) {
    constexpr int kLeastOfHead = 3;  // characters, besides the ellipsis
    const QString whole = ToQt(window.text);
    if (window.textSuffix == 0 || metrics.horizontalAdvance(whole) <= width)
        return metrics.elidedText(whole, Qt::ElideRight, width);
    const std::string_view text = window.text;
    // The suffix is counted in bytes from the end of the text, so the split is made before the
    // conversion to Qt's characters.
    const size_t split = text.size() - size_t(window.textSuffix);
    const QString head = ToQt(text.substr(0, split)), suffix = ToQt(text.substr(split));
    const QString cut = metrics.elidedText(head, Qt::ElideRight, width - metrics.horizontalAdvance(suffix));
    // The ellipsis is taken off the count. A head of ten characters cut to two and an ellipsis is
    // too short, and the whole text is cut instead; a head shorter than 3 needs no more than its
    // own length.
    if (cut.size() - 1 < std::min(kLeastOfHead, int(head.size())))
        return metrics.elidedText(whole, Qt::ElideRight, width);
    return cut + suffix;
}

}  // namespace

QString CaptionText(const Window& window) {
    // Uses the font and width that painting uses, so it gives the text as it is shown, cut or not.
    return FitCaptionText(window, QFontMetrics(CaptionFont(window)), TitleArea(window).width());
}

void PaintCaptionAndBorder(const Window& window, QPainter& painter) {
    const auto color = [](SysColor index) { return ToQColor(GetSysColor(index)); };
    const QRect whole({0, 0}, window.bounds.size());
    const bool active = window.captionActive && !window.Has(WS_PALETTE);
    const QColor band = color(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    painter.fillRect(whole, active ? band.darker(140) : color(COLOR_WINDOWFRAME).darker(120));
    // Leaves one pixel of the fill before it around the edge as the outline.
    painter.fillRect(whole.adjusted(1, 1, -1, -1), band);
    if (CaptionHeight(window.style) == 0) return;

    const QColor ink = color(active ? COLOR_CAPTIONTEXT : COLOR_BTNTEXT);
    for (const int box : BoxesOf(window)) PaintBox(window, box, ink, painter);
    const QRect title = TitleArea(window);
    // Must come before the text is fitted below, which measures with the painter's current font.
    painter.setFont(CaptionFont(window));
    painter.setPen(ink);
    painter.drawText(title, Qt::AlignVCenter | Qt::TextSingleLine,
                     FitCaptionText(window, painter.fontMetrics(), title.width()));
}

// Keeps at most one box lit across the windows. When the pointer passes to another window, the
// boxes of all windows are put out first; a handle that belongs to no window, to the frame or to a
// control then lights none.
void SetHotBox(HWND handle, int hit, bool pressed) {
    static HWND hotWindow{};
    if (std::exchange(hotWindow, handle) != handle) {
        for (const auto& [other, window] : AllWindows())
            if (const int box = std::exchange(window->hotBox, HTNOWHERE))
                window->widget->update(CaptionBox(*window, box));
    }
    const WindowRef window = Lookup(handle);
    if (!window || window->IsFrame() || window->IsControl()) return;
    if (window->hotBox == hit && window->hotBoxPressed == pressed) return;
    // Joins the old box and the new one, so it has to run before hotBox is overwritten. HTNOWHERE
    // has an empty rectangle and adds nothing to the area.
    window->widget->update(CaptionBox(*window, window->hotBox) | CaptionBox(*window, hit));
    window->hotBox = hit;
    window->hotBoxPressed = pressed;
}

}  // namespace host
