// The view classes that descriptions may name with class=, and the making of described windows.
#pragma once

#include <string_view>

#include "framework/views/Window.h"

namespace kv {

using ViewCreator = Owned<TView> (*)();

void RegisterViewCreator(std::string_view name, ViewCreator creator);
ViewCreator FindViewCreator(std::string_view name);

// Call it in the constructor of the unit's module.
template <class T>
void RegisterViewClass(std::string_view name) {
    RegisterViewCreator(name, []() -> Owned<TView> { return New<T>(); });
}

// The dialog or palette of a view id, set up and still hidden. An id with no description raises
// kErrNotImplemented.
Owned<TWindow> MakeViewsForId(int viewId);

template <class T>
Owned<T> MakeWindow(int viewId) {
    Owned<TWindow> window = MakeViewsForId(viewId);
    FailIfNullResource(dynamic_cast<T*>(window.get()));
    return OwnedCast<T>(std::move(window));
}

// Null when the view holds no item of that key and class.
template <class T = TView>
T* FindItem(TView& view, FourCC key) {
    return dynamic_cast<T*>(view.FindSubview(key));
}

[[noreturn]] void RaiseMissingItem(FourCC key);

template <class T = TView>
T& Item(TView& view, FourCC key) {
    T* const item = FindItem<T>(view, key);
    if (!item) RaiseMissingItem(key);
    return *item;
}

}  // namespace kv
