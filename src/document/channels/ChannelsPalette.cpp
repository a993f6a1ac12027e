/*
 * Lists the channels of the current image in a floating palette and turns clicks on the rows into
 * a new choice for the view. ListChannelRows is read afresh for counting, measuring, drawing and
 * clicking, so no row list has to be kept up to date. A click goes from MouseDownInView through
 * ClickChannel to AfterClick or AfterAltClick, which change a copy of the view's choice; the view
 * normalizes the result before taking it. That choice holds a visible set, a target set and one
 * current channel, drawn with the overlay icon.
 */
#include "document/channels/ChannelsPalette.h"

#include "dialogs/ViewClasses.h"
#include "document/Channels.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/ViewEvents.h"
#include "platform/toolbox/Colors.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Shapes.h"
#include "platform/toolbox/Text.h"
#include "platform/toolbox/Theme.h"
#include "resources/document.h"

namespace kv {
namespace {

constexpr char kShownIcon[] = "document/icons/channel-shown.svg";
constexpr char kEditedIcon[] = "document/icons/channel-edited.svg";
constexpr char kOverlayIcon[] = "document/icons/channel-overlay.svg";

constexpr int kRowHeight = TRowListView::kRowHeight;
constexpr int kIconWidth = 16;  // the eye column, then the pencil column
constexpr int kNameLeft = 2 * kIconWidth + 2;
constexpr int kRightMargin = 5;
constexpr int kChannelsWithShortcut = 9;
constexpr int kMaxRows = kMaxChannels + 1;
constexpr int kMaxPaletteWidth = 400;

// The code of each row: the composite, if there is one, then the channels.
std::vector<int> ListChannelRows() {
    std::vector<int> codes;
    if (const TImageView* view = CurrentImageView()) {
        const TImageDocument& document = view->Document();
        if (document.GetCompositeChannelCode() < 0) codes.push_back(document.GetCompositeChannelCode());
        for (int channel = 0; channel < document.ChannelCount(); ++channel) codes.push_back(channel);
    }
    return codes;
}

// Shortcut digits count from 1, so channel 0 reads 1 and channel 8 reads 9; a composite code is
// negative and reads 0, whatever its value.
std::string ShortcutOf(int code) {
    return GetIndexedString(kStrShortcutPrefix) + std::to_string(std::max(code + 1, 0));
}

// Measured on the composite's text for whichever row asks, so the column is equally wide in all
// rows that have one. Channels from 9 on have none and leave the room to their names. The port's
// font must be set before the call.
int ShortcutColumnWidth(int code) {
    return code < kChannelsWithShortcut
               ? std::max(MeasureStringWidth(ShortcutOf(kChannelRGB)) + kRightMargin, 24)
               : 0;
}

// The last one stays.
ChannelSet Toggled(ChannelSet set, int code) {
    if (!ChannelSetHolds(code, set)) return set | ChannelSetOf(code);
    const ChannelSet rest = set & ~ChannelSetOf(code);
    // From {0, 1}, code 1 leaves {0}; code 0 would then leave nothing, so {0} comes back
    // unchanged.
    return rest ? rest : set;
}

// Makes an alpha channel the overlay: with 0 to 2 and alpha 3 visible, a click on 3 leaves 0 to 2
// visible and makes 3 current, and a second click only clears current. A channel that is the whole
// visible set is refused, as taking it out would leave that set empty.
ViewChannels AfterAltClick(const TImageDocument& document, ViewChannels choice, int code) {
    if (code == choice.current) {
        choice.current = kChannelNone;
    } else if (document.IsAlphaChannel(code) && !document.IsSelectionEditChannel(code) &&
               choice.visible != ChannelSetOf(code)) {
        choice.visible &= ~ChannelSetOf(code);
        choice.current = code;
    }
    return choice;
}

ViewChannels AfterClick(ViewChannels choice, int code, ChannelClick click) {
    const ChannelSet clicked = ChannelSetOf(code);
    if (click.shift && !click.eye && !click.pencil) {
        // Into both sets, or out of both.
        const bool visible = ChannelSetHolds(code, choice.visible);
        const bool target = ChannelSetHolds(code, choice.target);
        // A channel in both sets gets both flags, and the toggles below take it out; one in
        // neither gets both and is put in. If it is in just one set, only the flag of the other is
        // set, so the click adds what is missing.
        click.pencil = visible || !target;
        click.eye = !visible || target;
    }
    if (click.eye) {
        if (code == choice.current) choice.current = kChannelNone;
        choice.visible = Toggled(choice.visible, code);
    }
    if (click.pencil) choice.target = Toggled(choice.target, code);
    if (!click.eye && !click.pencil && clicked != choice.target) {
        const ChannelSet overlay = ChannelSetOf(choice.current);
        // An overlay counts as shown here. With 0 to 3 visible, 4 as overlay and 0 to 2 as target,
        // a click on 3 only moves the target, while one on 1 also narrows the view to 1, because 1
        // was already a target.
        if ((clicked & ~(choice.visible | overlay)) || (clicked & choice.target))
            choice.visible = clicked & ~overlay;
        choice.target = clicked;
    }
    return choice;
}

}  // namespace

void ClickChannel(TImageView& view, int code, ChannelClick click) {
    const ViewChannels wanted = click.alt ? AfterAltClick(view.Document(), view.Channels(), code)
                                          : AfterClick(view.Channels(), code, click);
    view.SetViewChannels(view.NormalizeViewChannels(wanted), true);
}

int TChannelListView::RowCount() const {
    return int(ListChannelRows().size());
}

Point TChannelListView::ChannelListContentSize() {
    const SavedViewFocus savedFocus;
    Point size;
    if (!Focus()) return size;
    SetPortFont(kSansFont, kDialogTextSize);
    for (const int code : ListChannelRows()) {
        const int name = MeasureStringWidth(CurrentImageView()->Document().GetChannelName(code));
        size.h = std::max(size.h, kNameLeft + name + ShortcutColumnWidth(code) + kRightMargin);
        size.v += kRowHeight;
    }
    return size;
}

void TChannelListView::Draw(const VRect& area) {
    const ScopedPen pen;
    FillRectWithColor(area, kFieldColor);
    const std::vector<int> codes = ListChannelRows();
    for (int row = 0; row < std::ssize(codes); ++row)
        DrawRow(*CurrentImageView(), codes[row], RowRect(row), row == pressedRow);
}

void TChannelListView::DrawRow(const TImageView& view, int code, const VRect& bounds, bool pressed) {
    const VRect eye = VRect::At(bounds.TopLeft(), {kRowHeight, kIconWidth});
    const VRect pencil = eye + VPoint{0, kIconWidth};
    const bool target = view.IsTargetChannel(code);
    if (pressed || target)
        FillRectWithColor({bounds.top, pencil.right, bounds.bottom, bounds.right},
                          pressed ? kAccentColor : kChosenColor);
    // The column of eyes and pencils lies on the face, as the palettes around the list do, and in the one
    // shade that the screen shows the face in, as they have it: the list's own background is the white of
    // its names, and the face as a pattern of the screen's few colours came out as dots under the icons.
    const RGBColor listBack = GetPortBackColor();
    SetPortBackColor(kFaceColor);
    FillRectWithBackColor(ComputeRectUnion(eye, pencil));
    SetPortBackColor(listBack);

    if (code == view.Channels().current)
        DrawIcon(kOverlayIcon, eye);
    else if (view.IsVisibleChannel(code))
        DrawIcon(kShownIcon, eye);
    if (target) DrawIcon(kEditedIcon, pencil);

    VRect text{bounds.top, kNameLeft + 2, bounds.bottom, bounds.right - kRightMargin};
    SetPortFont(kSansFont, kDialogTextSize);
    SetPortForeColor(pressed ? kAccentTextColor : kDimTextColor);
    if (code < kChannelsWithShortcut) DrawLabel(ShortcutOf(code), text, kJustifyRight);
    text.right -= ShortcutColumnWidth(code);

    const std::string name = view.Document().GetChannelName(code);
    const int style = view.Document().IsSelectionEditChannel(code) ? kStyleItalic : kStylePlain;
    SetPortTextStyle(style);
    // The width depends on the style, so that is set before measuring, and condensed is added only
    // for a name that is too wide.
    if (MeasureStringWidth(name) > text.Width()) SetPortTextStyle(style | kStyleCondensed);
    SetPortForeColor(pressed ? kAccentTextColor : kTextColor);
    DrawLabel(name, text);
}

void TChannelListView::MouseDownInView(VPoint point, TToolboxEvent& event) {
    const std::vector<int> codes = ListChannelRows();
    const int row = point.v / kRowHeight;
    // The remembered row is cleared at once and set again only by a click that runs to the end, so
    // neither an abandoned press nor a double click that opened the options can serve as the first
    // half of another.
    const bool sameRow = std::exchange(lastClickedRow, std::nullopt) == row;
    if (row >= std::ssize(codes)) return;

    const Ref<TImageView> view = CurrentImageView();
    const int column = point.h / kIconWidth;
    const ChannelClick click{.eye = column == 0,
                             .pencil = column == 1,
                             .alt = event.IsAltKeyDown(),
                             .shift = event.IsShiftKeyDown()};
    // Icon and Alt clicks act at once. A press on the name is tracked first, and the view is
    // checked again afterwards because it may have gone meanwhile.
    if (!click.eye && !click.pencil && !click.alt) {
        if (event.clickCount > 1 && sameRow && view->Document().IsAlphaChannel(codes[row]))
            return ChannelOptions(*view, codes[row]);
        if (!TrackRow(row) || !view) return;
    }
    lastClickedRow = row;
    ClickChannel(*view, codes[row], click);
}

void TChannelsPalette::CompleteSetup() {
    TFloatPalette::CompleteSetup();
    list = &Item<TChannelListView>(*this, "list"_cc);
    SetResizeLimits(Size(), {(kMaxRows + 1) * kRowHeight + 1, kMaxPaletteWidth});
}

Point TChannelsPalette::GetContentSize() const {
    const Point least = TFloatPalette::GetContentSize();
    // The palette's size less that of the list's superview is what surrounds the list: 200 wide
    // around 180 adds 20 to a list that wants 230, giving 250.
    const Point wanted = list->ChannelListContentSize() + Size() - list->Superview()->Size();
    return {std::max(wanted.v, least.v), std::max(wanted.h, least.h)};
}

}  // namespace kv
