// The plain items of dialogs and palettes: texts, buttons, check boxes, radio buttons and clusters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/Notices.h"
#include "framework/views/View.h"
#include "host/Types.h"

namespace kv {

enum HiliteState { kControlActive, kControlInactive };

// A view that the user operates. A click on a plain one sends its notice number.
class TControl : public TView {
public:
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;
    void SetShown(bool shown, bool redraw) override;
    void SetEnabled(bool enabled) override;

    // Dimming and disabling are one thing; a cluster dims all that it holds.
    void SetHiliteState(int state) { SetEnabled(state == kControlActive); }
    bool IsInactive() const;

    // A label or unit text that is shown, hidden and dimmed with this control.
    void AddCompanion(TView& companion);

    // A control that the program draws and that answers this gets a button of the host's over it when the
    // builder makes it, so that Tab reaches it in the order of the description and shows a frame around it,
    // and the space bar presses it.
    virtual bool TakesKeyboard() const { return false; }
    // The space bar pressed it, as a click would.
    virtual void PressedByKey(TToolboxEvent* /*event*/) {}
    // An arrow or another key that the dialog does not take, while it has the focus. Answers whether it was
    // used.
    virtual bool KeyPressed(TToolboxEvent& /*event*/) { return false; }

    // The host's control that stands for this one, or that takes the keyboard for it.
    void BindControl(host::HWND window);
    host::HWND ControlWindow() const { return control; }

    void TakeFocus();
    bool HasFocus() const;
    bool IsTabStop() const;

    void NativeStateChanged() override;
    // The host's control reported this notification code.
    virtual void ControlNotified(int code, TToolboxEvent* event);

    int noticeNumber = kNoticeControlHit;

protected:
    void Destroy() override;

private:
    std::vector<Ref<TView>> companions;
    host::HWND control{};
};

class TSmallIcon : public TControl {
public:
    TSmallIcon() { noticeNumber = kNoticeIcon; }
};

// A control that draws all of its extent, which is erased before each Draw.
class TBufferedControl : public TControl {
public:
    void DrawAll(const VRect& area) override;
    // What the control shows has changed.
    virtual void MarkStale();
};

class TDeepBufferedControl : public TBufferedControl {};

// Holds other items.
class TCluster : public TControl {
public:
    void MouseDownInView(VPoint, TToolboxEvent&) override {}

    // Of a group, which is a cluster in a frame.
    void SetTitle(std::string_view title);
    std::string GetTitle();

    static constexpr FourCC kGroupBoxKey = "<gb>"_cc;
};

class TRadioCluster : public TCluster {
public:
    void SetButtonsEnabled(bool enabled);
};

// A control that the host draws and operates. It has a window from the moment the builder binds it.
class TCtlMgr : public TControl {
public:
    std::string GetText() const;
    virtual void SetText(std::string_view text);

    void MouseDownInView(VPoint, TToolboxEvent&) override {}
    void ControlNotified(int /*code*/, TToolboxEvent* /*event*/) override {}
};

class TStaticText : public TCtlMgr {
public:
    // For a text that holds a name of the user's, which may be wider than the room the layout gave it: as
    // much of its start and its end as fits, with an ellipsis between them.
    void SetTextWithinWidth(std::string text);
};

// Shows a number of bytes, as in "1.25M".
class TSizeText : public TStaticText {
public:
    // A negative size is an unknown one.
    void SetSize(int64_t bytes);
    void ClearSize() { SetSize(-1); }
};

class TButton : public TCtlMgr {
public:
    TButton() { noticeNumber = kNoticeButton; }
    void ControlNotified(int code, TToolboxEvent* event) override;
};

class TCheckBox : public TCtlMgr {
public:
    bool IsChecked() const;
    void SetChecked(bool checked);
    void ControlNotified(int code, TToolboxEvent* event) override;
};

class TRadio : public TCtlMgr {
public:
    bool IsOn() const { return on; }
    // Turning one on turns the others of its cluster off.
    void SetOn(bool turnOn);
    void ControlNotified(int code, TToolboxEvent* event) override;

private:
    void ShowState(bool turnOn);

    bool on = false;
};

// The views of a class below this one, in the order of the description.
template <class T>
std::vector<T*> ItemsOfClass(const TView& view) {
    std::vector<T*> found;
    for (TView* subview : view.Subviews()) {
        if (T* const item = dynamic_cast<T*>(subview)) found.push_back(item);
        std::ranges::copy(ItemsOfClass<T>(*subview), std::back_inserter(found));
    }
    return found;
}

// Radio buttons count from 1; 0 is none. Those of a radio cluster inside the view's own are passed over.
std::vector<TRadio*> RadiosInView(TView& view);
void SelectRadioByIndex(TView& view, int index);
int GetSelectedRadioIndex(TView& view);
TRadio* GetRadioByIndex(TView& view, int index);

void SetViewShownAndEnabled(TView& view, bool on);

// These take the view's ancestors into account.
bool IsViewVisible(const TView& view);
bool IsViewOperable(const TView& view);

}  // namespace kv
