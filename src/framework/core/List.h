// Lists of objects are standard vectors. These are the few things done to them again and again.
#pragma once

#include <algorithm>
#include <vector>

#include "framework/core/Object.h"

namespace kv {

template <class T>
using TList = std::vector<Ref<T>>;

template <class T>
using TOwningList = std::vector<Owned<T>>;

// The live objects of a list, for a walk that calls out: the list may change under it, and an object that
// ends meanwhile turns null.
template <class T, template <class> class Pointer>
TList<T> Snapshot(const std::vector<Pointer<T>>& list) {
    TList<T> snapshot;
    for (const Pointer<T>& element : list)
        if (element) snapshot.emplace_back(element.get());
    return snapshot;
}

template <class T, template <class> class Pointer, class Visit>
void ForEachElement(const std::vector<Pointer<T>>& list, Visit&& visit) {
    for (const Ref<T>& element : Snapshot(list))
        if (element) visit(*element);
}

// Takes an object out of a list without ending it. Null when it is not there.
template <class T>
Owned<T> TakeFromList(TOwningList<T>& list, const std::type_identity_t<T>* object) {
    const auto found = std::find(list.begin(), list.end(), object);
    if (found == list.end()) return nullptr;
    Owned<T> taken = std::move(*found);
    list.erase(found);
    return taken;
}

// Ends the objects first to last. They may take themselves or each other out of the list as they go.
template <class T>
void ReleaseListObjects(TOwningList<T>& list) {
    ForEachElement(list, [](T& object) { ReleaseObject(&object); });
    list.clear();
}

}  // namespace kv
