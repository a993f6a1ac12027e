// While an interactive operation owns an image view (a crop in progress, an effect), these keep the rest of
// the program from changing the document under it, without a modal loop: the user can still scroll, zoom and
// pick tools.
#pragma once

#include "framework/events/Behavior.h"

namespace kv {

class TImageView;
class TWindow;

// On the view. Narrows its menus to zooming, Hide Edges and Quit, takes Enter and Return for commit and
// Escape and "." for cancel, and swallows Backspace and the arrow keys. Quit cancels first.
class TModalViewBehavior : public TBehavior {
public:
    void InitModalViewBehavior(TImageView& view);

    // Either may end the operation and so this behaviour: nothing of it is touched after them.
    virtual void Commit() {}
    virtual void Cancel() {}

    void HandleKey(TToolboxEvent& event) override;
    void HandleMenuCommand(int command) override;
    void HandleMenuSetup() override;
    bool FilterKey(TToolboxEvent& event) override;

protected:
    TImageView& View() const { return *view; }

private:
    Ref<TImageView> view;
};

// On the application. Refuses, with a beep, presses in other image windows and on the palettes, but for the
// tools palette's buttons.
class TFilterClicksBehavior : public TBehavior {
public:
    void InitFilterClicksBehavior(TImageView& view);

    bool FilterEvent(TToolboxEvent& event) override;

private:
    Ref<TWindow> window;
};

// Printing is not offered over an operation that no command holds yet. Answers whether the view offered it,
// for giving it back when the operation ends.
bool WithholdPrinting(TImageView& view);
void RestorePrinting(TImageView& view, bool wasEnabled);

}  // namespace kv
