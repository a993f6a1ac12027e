/*
 * Joins the program's own views to the host's controls, in both directions. Changes of place,
 * visibility and enabling go out to the host's window, and its notification codes come back as
 * notices to the views above. A control needs its host window bound before its text, check state
 * or focus can be used. Radio buttons find their group by walking up the views, and setting and
 * counting them both rely on that one rule.
 */
#include "dialogs/Controls.h"

#include "dialogs/Dialog.h"
#include "framework/utilities/Texts.h"
#include "host/Controls.h"
#include "host/Windows.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "platform/toolbox/Shapes.h"
#include "resources/dialogs.h"

namespace kv {
namespace {

// The nearest radio cluster, and without one the superview.
TView* RadioGroupOf(const TRadio& radio) {
    for (TView* view = radio.Superview(); view; view = view->Superview())
        if (dynamic_cast<TRadioCluster*>(view)) return view;
    return radio.Superview();
}

constexpr int kFocusFrameMargin = 2;

// Goes through the superview, because a view that is being hidden no longer draws the area it
// leaves; the margin of its frame is the superview's to repaint.
void InvalidateFrame(TView& view) {
    if (TView* const superview = view.Superview()) superview->InvalidateViewRect(view.GetViewFrame());
}

}  // namespace

void TControl::MouseDownInView(VPoint, TToolboxEvent& event) {
    DeliverNotice(noticeNumber, this, &event);
}

void TControl::SetShown(bool shown, bool redraw) {
    // Done before the state changes, while the old one can still be compared.
    if (shown != IsShown()) InvalidateFrame(*this);
    TView::SetShown(shown, redraw);
    for (TView* companion : companions)
        if (companion) companion->SetShown(shown, redraw);
}

void TControl::SetEnabled(bool enabled) {
    if (enabled != IsEnabled()) InvalidateView();
    TView::SetEnabled(enabled);
    for (TView* companion : companions)
        if (companion) companion->SetEnabled(enabled);
}

bool TControl::IsInactive() const {
    return !IsEnabled();
}

void TControl::AddCompanion(TView& companion) {
    companions.emplace_back(&companion);
}

void TControl::BindControl(host::HWND window) {
    control = window;
    // Taking over the host's id lets a notification that carries it be matched to this control.
    // The window is then placed, enabled and shown to suit the view.
    controlId = host::GetDlgCtrlID(window);
    NativeStateChanged();
}

void TControl::TakeFocus() {
    auto* const dialog = dynamic_cast<TKVDialog*>(GetWindow());
    // A dialog that is not shown yet cannot give the focus, so the wish is noted in it.
    if (dialog && !dialog->IsShown())
        dialog->firstFocus = this;
    else if (host::IsWindowVisible(control))
        host::SetFocus(control);
}

bool TControl::HasFocus() const {
    // The host answers a null window when none has the focus, so without the first test an unbound
    // control would seem to have it.
    return control != host::HWND{} && host::GetFocus() == control;
}

bool TControl::IsTabStop() const {
    return host::GetWindowStyle(control) & host::WS_TABSTOP;
}

// The button that takes the keyboard for a control drawn here stands a little beyond it, so that its frame
// is seen beside the colours that the control shows.
void TControl::NativeStateChanged() {
    const TWindow* const window = GetWindow();
    if (!window || control == host::HWND{}) return;
    // The view's origin is known in the window that holds the views, but the control is placed in
    // the frame's window; screen coordinates link the two.
    const host::POINT onScreen = host::ClientToScreen(window->ViewHandle(), ToHost(LocalToRoot(Origin())));
    const Point place = FromHost(host::ScreenToClient(window->FrameHandle(), onScreen));
    const int margin = dynamic_cast<TCtlMgr*>(this) ? 0 : kFocusFrameMargin;
    host::MoveWindow(control, ToHost(Rect::At(place, Size()).Inset(-margin)));
    // Both tests include the ancestors, so dimming or hiding a cluster reaches the host's controls
    // inside it.
    host::EnableWindow(control, IsViewOperable(*this));
    host::ShowWindow(control, IsViewVisible(*this) ? host::SW_SHOWNOACTIVATE : host::SW_HIDE);
}

// What a drawn control shows may tell where the keyboard is.
void TControl::ControlNotified(int code, TToolboxEvent* event) {
    if (code == host::BN_CLICKED) PressedByKey(event);
    if (code == host::BN_SETFOCUS || code == host::BN_KILLFOCUS) InvalidateView();
}

void TControl::Destroy() {
    // The member is already null while the window is being destroyed, so calls that arrive
    // meanwhile find no control: HasFocus answers false and NativeStateChanged returns at once.
    host::DestroyWindow(std::exchange(control, host::HWND{}));
    TView::Destroy();
}

void TBufferedControl::DrawAll(const VRect& area) {
    if (IsShown() && Focus()) FillRectWithBackColor(area);
    TControl::DrawAll(area);
}

void TBufferedControl::MarkStale() {
    InvalidateView();
}

void TCluster::SetTitle(std::string_view title) {
    // The cast is not checked, so a subview with this key must be a TCtlMgr.
    for (TView* subview : Subviews())
        if (subview->identifier == kGroupBoxKey) static_cast<TCtlMgr*>(subview)->SetText(title);
}

std::string TCluster::GetTitle() {
    for (TView* subview : Subviews())
        if (subview->identifier == kGroupBoxKey) return static_cast<TCtlMgr*>(subview)->GetText();
    return {};
}

void TRadioCluster::SetButtonsEnabled(bool enabled) {
    for (TRadio* radio : RadiosInView(*this)) radio->SetEnabled(enabled);
}

std::string TCtlMgr::GetText() const {
    return host::GetWindowText(ControlWindow());
}

void TCtlMgr::SetText(std::string_view text) {
    // An unchanged text is not set again, which spares a repaint.
    if (text != GetText()) host::SetWindowText(ControlWindow(), text);
}

void TStaticText::SetTextWithinWidth(std::string text) {
    const uint32_t style = host::GetWindowStyle(ControlWindow());
    const int room = host::GetWindowRect(ControlWindow()).Width();
    const auto fits = [&](const std::string& shown) {
        return host::PreferredControlSize("static", style, shown).x <= room;
    };
    if (fits(text)) return SetText(text);
    // Cut from the middle, as a popup shows a long name, so that the end (an extension, a plate) stays.
    std::string head(CutToBytes(text, text.size() / 2)), tail = text.substr(head.size());
    const std::string ellipsis = AppendEllipsis({});
    // Each pass takes one character from the longer half, or from the tail if they are equal, so
    // "abcdefgh" shrinks to "abcd…fgh" and then "abc…fgh". If nothing fits, the ellipsis is left
    // alone.
    while (!(head.empty() && tail.empty()) && !fits(head + ellipsis + tail)) {
        if (head.size() > tail.size()) {
            head.resize(CutToBytes(head, head.size() - 1).size());
        } else {
            size_t first = 1;  // the bytes of its first character
            while (first < tail.size() && (uint8_t(tail[first]) & 0xC0) == 0x80) ++first;
            tail.erase(0, first);
        }
    }
    SetText(head + ellipsis + tail);
}

void TSizeText::SetSize(int64_t bytes) {
    SetText(bytes < 0 ? GetIndexedString(kStrUnknownSize) : FormatByteSize(bytes));
}

void TButton::ControlNotified(int code, TToolboxEvent* event) {
    if (code == host::BN_CLICKED) DeliverNotice(noticeNumber, this, event);
}

bool TCheckBox::IsChecked() const {
    return host::SendMessage(ControlWindow(), host::BM_GETCHECK) != 0;
}

void TCheckBox::SetChecked(bool checked) {
    host::SendMessage(ControlWindow(), host::BM_SETCHECK, checked);
}

void TCheckBox::ControlNotified(int code, TToolboxEvent* event) {
    if (code == host::BN_CLICKED) DeliverNotice(kNoticeCheckBox, this, event);
}

void TRadio::SetOn(bool turnOn) {
    // The others are cleared through ShowState, since SetOn looks after a whole group. Turning one
    // off leaves the rest alone.
    if (TView* const group = turnOn ? RadioGroupOf(*this) : nullptr)
        for (TRadio* other : RadiosInView(*group)) other->ShowState(false);
    ShowState(turnOn);
}

void TRadio::ShowState(bool turnOn) {
    on = turnOn;
    host::SendMessage(ControlWindow(), host::BM_SETCHECK, on);
}

void TRadio::ControlNotified(int code, TToolboxEvent* event) {
    if (code != host::BN_CLICKED) return;
    // Set before the notice, so that its receiver already reads the new choice.
    SetOn(true);
    DeliverNotice(kNoticeRadio, this, event);
}

std::vector<TRadio*> RadiosInView(TView& view) {
    std::vector<TRadio*> radios = ItemsOfClass<TRadio>(view);
    const auto isOwn = [&](const TRadio* radio) { return RadioGroupOf(*radio) == &view; };
    // If the view is itself the group of some radios, only those count. Otherwise, as for a window
    // whose radios all sit in clusters, all that were found below it are kept.
    if (std::ranges::any_of(radios, isOwn)) std::erase_if(radios, std::not_fn(isOwn));
    return radios;
}

void SelectRadioByIndex(TView& view, int index) {
    int number = 0;
    // An index that matches none, such as 0, turns them all off.
    for (TRadio* radio : RadiosInView(view)) radio->SetOn(++number == index);
}

int GetSelectedRadioIndex(TView& view) {
    const std::vector<TRadio*> radios = RadiosInView(view);
    const auto on = std::ranges::find_if(radios, &TRadio::IsOn);
    return on == radios.end() ? 0 : int(on - radios.begin()) + 1;
}

TRadio* GetRadioByIndex(TView& view, int index) {
    const std::vector<TRadio*> radios = RadiosInView(view);
    return index >= 1 && index <= std::ssize(radios) ? radios[index - 1] : nullptr;
}

void SetViewShownAndEnabled(TView& view, bool on) {
    // Must come before SetShown, after which the views would no longer differ from the wanted
    // state.
    if (on != view.IsShown()) InvalidateFrame(view);
    view.SetShown(on, true);
    view.SetEnabled(on);
}

// The window itself does not count: its items are set up while it is hidden.
bool IsViewVisible(const TView& view) {
    return !view.Superview() || (view.IsShown() && IsViewVisible(*view.Superview()));
}

// As with visibility, the topmost view's own state is ignored; any disabled view below it makes
// all that it holds inoperable.
bool IsViewOperable(const TView& view) {
    return !view.Superview() || (view.IsEnabled() && IsViewOperable(*view.Superview()));
}

}  // namespace kv
