// What Qt's own controls need of the drawing objects.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QRegion>

#include "host/Graphics.h"

namespace host {

inline QColor ToQColor(COLORREF color) {
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
}

inline QRect ToQRect(const RECT& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

QRegion ToQRegion(const Region& region);
Region FromQRegion(const QRegion& region);

const QFont& ToQFont(HFONT font);  // null: the font of dialogs and controls
QCursor ToQCursor(HCURSOR cursor);
// The picture's opaque pixels, dark or light, as a cursor of two bitmaps, which an X server takes without
// the extensions that a picture needs.
QCursor CursorOfBitmaps(const QImage& picture, QPoint hot);

// With a transparent ground; a null image when there is no such file.
QImage RenderIcon(std::string_view path, QSize size, COLORREF ink = GetSysColor(COLOR_BTNTEXT));

}  // namespace host
