/*
 * Runs the dialog that picks a clipping path, converting popup items to list indexes and Fixed
 * flatness to whole tenths. SetUp copies the list's values into the saved members, and
 * EnableClipControls moves them in and out of the controls as a path is chosen or dropped.
 * ClippingPathDialog reads the controls while the dialog still exists, and posts a command only
 * when something differs.
 */
#include "select/paths/PathDialogs.h"

#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "resources/select.h"
#include "select/paths/PathCommands.h"
#include "select/paths/PathList.h"

namespace kv {
namespace {

constexpr int kNoClippingPath = 1;  // the popup's first item

// Without a path the flatness and the rule mean nothing, so they are cleared, and come back as they were.
class TClippingPathDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        path = &Item<TPopup>(*this, "path"_cc);
        flatness = &Item<TFixedPoint>(*this, "flat"_cc);
        rule = &Item(*this, "clip"_cc);
        evenOdd = &Item(*this, "evnp"_cc);
        winding = &Item(*this, "wndp"_cc);
    }

    void SetUp(const TPathList& list) {
        const Fixed value = list.ClipFlatness();
        savedBlank = value == 0;
        // Rounds to the nearest tenth, since a value made from tenths can fall just short: 0.2 is
        // kept as 13107, which times ten gives 131070, and cutting that off would show 1 instead
        // of 2.
        savedFlatness = (FIXMUL(value, 10 << 16) + 0x8000) >> 16;
        savedRule = list.ClipFillRule();
        for (int index = 0; index < list.Count(); ++index) path->AppendItem(list.At(index).Name());
        // Path items start at 2. IndexOf answers -1 when there is no clipping path, which lands on
        // item 1.
        path->SetCurrentItem(list.IndexOf(list.ClippingPath()) + 2);
        // The controls do not count as enabled yet, so this first call does not read them over the
        // values just saved.
        EnableClipControls(path->GetCurrentItem() == kNoClippingPath);
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticePopup && source == path)
            EnableClipControls(path->GetCurrentItem() == kNoClippingPath);
        // A click on a picture acts as its radio button; the rule values 1 and 2 double as radio
        // indexes.
        if (notice == kNoticePicture && enabled && (source == evenOdd || source == winding))
            SelectRadioByIndex(*rule, source == evenOdd ? kClipEvenOdd : kClipWinding);
        TKVDialog::RespondToNotice(notice, source, event);
    }

    TPopup* path = nullptr;
    TFixedPoint* flatness = nullptr;
    TView* rule = nullptr;

private:
    void EnableClipControls(bool disable) {
        if (enabled) {
            // A bad entry keeps the last flatness, as no OK refuses it once the field is cleared.
            if (flatness->ParseText()) {
                savedBlank = flatness->IsBlank();
                if (!savedBlank) savedFlatness = flatness->GetValue();
            }
            // Index 0 means that no button is chosen, and must not replace the saved rule.
            if (const int chosen = GetSelectedRadioIndex(*rule); chosen > 0) savedRule = chosen;
        }
        if (disable) {
            SelectRadioByIndex(*rule, 0);
            flatness->SetBlank();
        } else {
            SelectRadioByIndex(*rule, savedRule);
            savedBlank ? flatness->SetBlank() : flatness->SetValue(savedFlatness);
        }
        for (TView* item : {static_cast<TView*>(flatness), rule, evenOdd, winding})
            item->SetEnabled(!disable);
        enabled = !disable;
    }

    TView* evenOdd = nullptr;
    TView* winding = nullptr;
    int savedFlatness = 0;  // tenths of a device pixel
    int savedRule = kClipEvenOdd;
    bool savedBlank = true;
    bool enabled = false;
};

}  // namespace

void RegisterClippingPathDialog() {
    RegisterViewClass<TClippingPathDialog>("TClippingPathDialog");
}

void ClippingPathDialog(TImageView& view, CKVDialogPoser& poser) {
    const TPathList& list = PathListOf(view.Document());
    TPath* chosen = nullptr;
    Fixed flatness = kClipFlatnessUnset;
    int rule = kClipRuleUnset;
    {
        const ScopedDialog<TClippingPathDialog> dialog(kViewClippingPath);
        dialog->SetUp(list);
        PoseDialogOrFail(*dialog, poser);
        // Item 1, or an item beyond the paths, leaves both values unset, which SetClippingPath
        // takes as no change.
        if (const int item = dialog->path->GetCurrentItem();
            item > kNoClippingPath && item - 2 < list.Count()) {
            chosen = &list.At(item - 2);
            // A blank field becomes 0; 25 tenths become 2.5, or 0x28000.
            flatness = dialog->flatness->IsBlank() ? 0 : FIXDIV(dialog->flatness->GetValue(), 10);
            rule = GetSelectedRadioIndex(*dialog->rule) == kClipWinding ? kClipWinding : kClipEvenOdd;
        }
    }
    // OK that changes nothing is a Cancel, but for the defaults that a chosen path's values become.
    if (chosen == list.ClippingPath() &&
        (!chosen || (flatness == list.ClipFlatness() && rule == list.ClipFillRule()))) {
        if (chosen) SetClipDefaults(flatness, rule);
        return;
    }
    PostImageCommand(NewSetClippingPathCommand(view, chosen, flatness, rule));
}

}  // namespace kv
