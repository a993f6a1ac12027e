/*
 * Finds an item by its key and describes it in an ItemPlace. LocateItem searches the current modal
 * window first and then the shown floating windows, OperatedPart replaces a compound item by the
 * part that is worked, and PlaceOf reads position, state and text from that part. LocateRadio goes
 * on from the place of a group to one of its buttons.
 */
#include "dialogs/ItemLookup.h"

#include "dialogs/Dialogs.h"
#include "framework/application/Application.h"
#include "framework/views/Modal.h"
#include "host/Windows.h"

namespace kv {
namespace {

TView& OperatedPart(TView& view) {
    if (auto* const editSlider = dynamic_cast<TEditSlider*>(&view)) return editSlider->Field();
    if (dynamic_cast<TUnitsCluster*>(&view)) return *ItemsOfClass<TPopup>(view).at(0);
    return view;
}

ItemPlace PlaceOf(TView& view) {
    ItemPlace place;
    place.view = &view;
    place.screenRect = Rect::At(view.LocalToScreen(view.Origin()), view.Size());
    // An operable item still counts as disabled while its window is, as when a modal dialog has
    // disabled the windows behind it.
    place.enabled = IsViewOperable(view) && host::IsWindowEnabled(view.GetWindow()->FrameHandle());
    if (auto* const control = dynamic_cast<TControl*>(&view)) place.focus = control->ControlWindow();
    if (auto* const control = dynamic_cast<TCtlMgr*>(&view)) {
        place.control = control->ControlWindow();
        // A first value, which the cases below replace for popups, check boxes and radios.
        place.text = control->GetText();
    }

    if (dynamic_cast<TEditText*>(&view)) {
        place.kind = ItemPlace::Kind::field;
    } else if (auto* const popup = dynamic_cast<TPopup*>(&view)) {
        place.kind = ItemPlace::Kind::popup;
        place.text = popup->GetItemText(popup->GetCurrentItem());
    } else if (auto* const box = dynamic_cast<TCheckBox*>(&view)) {
        place.kind = ItemPlace::Kind::checkBox;
        place.text = box->IsChecked() ? "1" : "0";
    } else if (!RadiosInView(view).empty()) {
        place.kind = ItemPlace::Kind::radios;
        // With no radio on, the text stays as it was.
        if (const TRadio* on = GetRadioByIndex(view, GetSelectedRadioIndex(view))) place.text = on->GetText();
    } else if (const auto* const picture = dynamic_cast<TPicture*>(&view); picture && picture->GetPicture()) {
        // The kind remains other; only the text tells which picture is shown.
        place.text = PicturePath(picture->GetPicture());
    }
    return place;
}

std::optional<ItemPlace> LocateInWindow(const TWindow& window, FourCC key) {
    // A hidden view does not end the search, so a visible one with the same key further on is
    // found.
    for (TView* view : ItemsOfClass<TView>(window))
        if (view->identifier == key && IsViewVisible(*view)) return PlaceOf(OperatedPart(*view));
    return std::nullopt;
}

}  // namespace

std::optional<ItemPlace> LocateItem(FourCC key) {
    if (const TWindow* const dialog = CurrentModalWindow())
        if (auto place = LocateInWindow(*dialog, key)) return place;
    // Reached also when a modal dialog is open but lacks the key.
    for (const TWindow* window : Application().Windows())
        if (window && window->floating && window->IsShown())
            if (auto place = LocateInWindow(*window, key)) return place;
    return std::nullopt;
}

std::optional<ItemPlace> LocateRadio(const ItemPlace& radios, int index) {
    // Needs a place whose view is set and still exists, since ItemPlace holds a plain pointer.
    TRadio* const radio = GetRadioByIndex(*radios.view, index);
    return radio ? std::optional(PlaceOf(*radio)) : std::nullopt;
}

}  // namespace kv
