#include "document/info/InfoPalette.h"

#include "document/Info.h"
#include "framework/application/Application.h"
#include "platform/shell/DocWindow.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Pattern.h"
#include "platform/toolbox/Theme.h"
#include "resources/document.h"

namespace kv {
namespace {

constexpr int kLineHeight = 13;
constexpr int kGroupMargin = 6;  // above and below the lines of a group
constexpr int kTextSize = 11;
constexpr int kIconSize = 16;
constexpr int kIconLeft = 6;
constexpr int kLabelLeft = 30;
constexpr int kRightMargin = 8;
// The lines of its groups at the most: two readouts of four inks or channels, the position, and the two
// groups of two lines that a drag, a rectangle or a transform adds.
constexpr int kMostLines[] = {4, 4, 2, 2, 2};

struct GroupLook {
    std::string_view icon;
    int menu = 0;
};

// By kind.
constexpr GroupLook kGroupLooks[] = {
    {"document/icons/info-color.svg", kMenuFirstReadout},
    {"document/icons/info-color.svg", kMenuSecondReadout},
    {"document/icons/info-position.svg", kMenuRulerUnit},
    {"document/icons/info-anchor.svg"},
    {"document/icons/info-offset.svg"},
    {"document/icons/info-angle.svg"},
    {"document/icons/info-size.svg"},
    {"document/icons/info-scale.svg"},
};

Rect IconRect(const Rect& group) {
    return Rect::At({(group.top + group.bottom - kIconSize) / 2, kIconLeft}, {kIconSize, kIconSize});
}

}  // namespace

std::vector<Rect> TInfoView::GroupRects() const {
    std::vector<Rect> rects;
    int top = 0;
    for (const InfoGroup& group : display) {
        rects.push_back(
            Rect::At({top, 0}, {int(group.lines.size()) * kLineHeight + 2 * kGroupMargin, Size().h}));
        top = rects.back().bottom + 1;
    }
    return rects;
}

void TInfoView::SetDisplay(InfoDisplay newDisplay) {
    display = std::move(newDisplay);
    Resize({display.empty() ? 0 : GroupRects().back().bottom, Size().h}, false);
}

void TInfoView::Draw(const VRect&) {
    const ScopedPen pen;
    // The port's own background is the face, and plain white on a screen of two colours, where the face
    // would come out as a dither of dots under the texts.
    FillRectWithBackColor(GetViewExtent());
    SetPortForeColor(kTextColor);
    SetPortFont(kSansFont, kTextSize);

    const std::vector<Rect> rects = GroupRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        DrawIcon(kGroupLooks[display[i].kind].icon, IconRect(rects[i]));
        // On a screen of two colours a divider is a dotted line: one row of the shadow's dither can be a
        // row of it without a dot, where the divider did not show.
        const Rect divider{rects[i].bottom, 0, rects[i].bottom + 1, Size().h};
        if (GetCurrentDrawPort().Depth() == 1)
            FillRectWithPattern(divider, kGrayPattern);
        else
            FillRectWithColor(divider, kShadowColor);
        int baseline = rects[i].top + kGroupMargin + kLineHeight - 3;
        for (const InfoLine& line : display[i].lines) {
            MovePenTo(kLabelLeft, baseline);
            DrawStringAtPen(line.label);
            MovePenTo(Size().h - kRightMargin - MeasureStringWidth(line.value), baseline);
            DrawStringAtPen(line.value);
            baseline += kLineHeight;
        }
    }
}

void TInfoView::MouseDownInView(VPoint point, TToolboxEvent&) {
    const std::vector<Rect> rects = GroupRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect icon = IconRect(rects[i]).Inset(-2);
        const int menuId = kGroupLooks[display[i].kind].menu;
        if (menuId == 0 || !icon.Contains(point)) continue;

        const MenuInfoRecord& menu = GetMenuById(menuId);
        Application().SetUpMenus();
        // The icon stays inverted while its menu is up, so that one sees which readout the menu sets.
        if (Focus()) InvertRectArea(icon);
        PopUpMenuAt(menu, LocalToScreen({icon.top + 1, icon.right}));
        RedrawNow();
        Application().PaletteHook();
        return;
    }
}

void TInfoPalette::CompleteSetup() {
    TFloatPalette::CompleteSetup();
    infoView = &Item<TInfoView>(*this, "info"_cc);
    infoView->SetSizeRules(SizeRule::fixed, SizeRule::fixed);
}

void TInfoPalette::Open() {
    TFloatPalette::Open();
    ShowNoPointInfo();
    SetDisplay(Display());
}

Point TInfoPalette::GetContentSize() const {
    return {infoView->Size().v, Size().h};
}

Point TInfoPalette::GetLargestContentSize() const {
    int height = -1;  // the groups stand a pixel apart
    for (const int lines : kMostLines) height += lines * kLineHeight + 2 * kGroupMargin + 1;
    return {std::max(height, GetContentSize().v), Size().h};
}

// What came while it was folded was neither drawn nor given its height.
void TInfoPalette::NoteFolded(bool folded) {
    TFloatPalette::NoteFolded(folded);
    if (!folded) SetDisplay(Display());
}

void TInfoPalette::SetDisplay(InfoDisplay display) {
    infoView->SetDisplay(std::move(display));
    // Folded or shrunk to its caption, it takes its height again only when the user opens it.
    const bool folded = PlatformWindow()->IsFolded() || IsShrunk();
    const SavedViewFocus savedFocus;
    if (!folded && Size() != GetContentSize()) SetFrame(VRect::At(Location(), GetContentSize()), false);
    // Only now, or it would follow the window and change by as much again.
    infoView->Superview()->Resize(GetContentSize(), false);
    if (!folded && IsShown()) infoView->RedrawNow();
}

void TInfoOptionsDialog::CompleteSetup() {
    TKVDialog::CompleteSetup();
    const auto row = [this](FourCC box, FourCC popup, bool checked, int item) {
        const Row found{&Item<TCheckBox>(*this, box), &Item<TPopup>(*this, popup)};
        found.box->SetChecked(checked);
        found.popup->SetCurrentItem(item);
        return found;
    };
    const auto itemOf = [](ReadoutMode mode) {
        return int(std::ranges::find(kReadoutChoices, mode) - kReadoutChoices) + 1;
    };
    const InfoOptions options = GetInfoOptions();
    rows = {row("sho1"_cc, "mod1"_cc, options.showReadout[0], itemOf(options.modes[0])),
            row("sho2"_cc, "mod2"_cc, options.showReadout[1], itemOf(options.modes[1])),
            row("shom"_cc, "unit"_cc, options.showPosition, options.unit + 1)};
    DimItems();
}

InfoOptions TInfoOptionsDialog::ReadItems() const {
    const auto choice = [this](int row) { return rows[row].popup->GetCurrentItem() - 1; };
    return {rows[2].box->IsChecked(),
            {rows[0].box->IsChecked(), rows[1].box->IsChecked()},
            {kReadoutChoices[choice(0)], kReadoutChoices[choice(1)]},
            choice(2)};
}

// The last box that is checked cannot be turned off.
void TInfoOptionsDialog::DimItems() {
    const auto checked = std::ranges::count_if(rows, [](const Row& row) { return row.box->IsChecked(); });
    for (const Row& row : rows) {
        row.box->SetEnabled(checked > 1 || !row.box->IsChecked());
        row.popup->SetEnabled(row.box->IsChecked());
    }
}

void TInfoOptionsDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    if (notice == kNoticeCheckBox || notice == kNoticePopup) {
        DimItems();
        SetInfoOptions(ReadItems());
    }
    TKVDialog::RespondToNotice(notice, source, event);
}

}  // namespace kv
