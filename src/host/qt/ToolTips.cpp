// The tip beside the pointer: the program names the text and the area it belongs to, and the tip shows
// once the pointer has rested in that area a moment, as the desktop's own tips do. A click puts the tip away
// until the pointer leaves the area, and no tip covers an open menu.
#include <QApplication>
#include <QTimer>
#include <QToolTip>

#include "host/Windows.h"
#include "host/qt/Desktop.h"
#include "host/qt/ModalBox.h"
#include "host/qt/ToolTips.h"

namespace host {
namespace {

constexpr int kRestBeforeTip = 700;  // milliseconds

struct PendingTip {
    QString text;
    QRect area;              // in the frame's client area, as the program's screen points are
    QPoint where;            // where the pointer was last seen in it
    bool dismissed = false;  // by a click in the area
    QTimer* timer = nullptr;
};

PendingTip& Tip() {
    static PendingTip tip;
    return tip;
}

void ShowPendingTip() {
    PendingTip& tip = Tip();
    if (!ScreenWidget() || tip.text.isEmpty() || tip.dismissed || !tip.area.contains(tip.where)) return;
    if (QApplication::activePopupWidget()) return;
    const QRect global(ScreenWidget()->mapToGlobal(tip.area.topLeft()), tip.area.size());
    QToolTip::showText(ScreenWidget()->mapToGlobal(tip.where) + QPoint(0, 20), tip.text, ScreenWidget(),
                       global);
}

}  // namespace

void SetToolTip(std::string_view text, const RECT& area, POINT pointer) {
    PendingTip& tip = Tip();
    const QString newText = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QRect newArea(area.left, area.top, area.right - area.left, area.bottom - area.top);
    tip.where = {pointer.x, pointer.y};
    if (newText == tip.text && newArea == tip.area) return;
    tip.text = newText;
    tip.area = newArea;
    tip.dismissed = false;
    if (!tip.timer) {
        tip.timer = new QTimer(ScreenWidget());
        tip.timer->setSingleShot(true);
        QObject::connect(tip.timer, &QTimer::timeout, ShowPendingTip);
    }
    QToolTip::hideText();
    if (newText.isEmpty())
        tip.timer->stop();
    else
        tip.timer->start(kRestBeforeTip);
}

void ToolTipPointerMoved(POINT where) {
    PendingTip& tip = Tip();
    if (tip.text.isEmpty() || tip.area.contains(QPoint(where.x, where.y))) return;
    DropToolTip();
}

void ToolTipButtonPressed() {
    PendingTip& tip = Tip();
    if (tip.text.isEmpty()) return;
    tip.dismissed = true;
    if (tip.timer) tip.timer->stop();
    QToolTip::hideText();
}

void DropToolTip() {
    PendingTip& tip = Tip();
    tip.text.clear();
    tip.area = {};
    tip.dismissed = false;
    if (tip.timer) tip.timer->stop();
    QToolTip::hideText();
}

std::string PendingToolTip() {
    const PendingTip& tip = Tip();
    return tip.dismissed ? std::string() : tip.text.toStdString();
}

}  // namespace host
