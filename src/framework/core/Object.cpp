/*
 * Ends objects in two steps and carries change notices between them. ReleaseObject runs Destroy,
 * which drops the object's dependencies, then clears the lifeline so that pointers read null, and
 * queues the memory. The queue is emptied when the outermost DeferredDeletion goes. Dependencies
 * are kept by serial number in one shared table, which NotifyDependents walks.
 */
#include "framework/core/Object.h"

#include <map>
#include <vector>

namespace kv {
namespace {

uint64_t nextSerial = 1;
int deferrals = 0;

std::vector<TObject*>& EndedObjects() {
    static auto& objects = *new std::vector<TObject*>;  // never freed: statics may end objects at exit
    return objects;
}

// Who depends on whom. Objects are told in the order in which they were made.
class TDependencySpace {
public:
    void AddDependency(const TObject& object, TObject& dependent) {
        dependents[object.Serial()][dependent.Serial()] = &dependent;
    }

    void RemoveDependency(const TObject& object, const TObject& dependent) {
        if (auto found = dependents.find(object.Serial()); found != dependents.end())
            found->second.erase(dependent.Serial());
    }

    void RemoveObject(const TObject& object) {
        dependents.erase(object.Serial());
        for (auto& entry : dependents) entry.second.erase(object.Serial());
    }

    // Marks everything reachable first, then tells it. With B (serial 2) and C (3) depending on A,
    // and C also on B, the walk starts at 2, tells C, then B, and finds 3 already gone from the
    // marked set.
    void ObjectChanged(TObject& object, int change, void* data) {
        Dependents marked;
        MarkDependents(object, marked);
        // A handler may end the object; later dependents then get null instead of a stale pointer.
        const Ref<TObject> changed = &object;
        while (!marked.empty()) NotifyDependent(marked.begin()->first, marked, change, changed, data);
    }

private:
    using Dependents = std::map<uint64_t, Ref<TObject>>;

    // Returns a copy, because handlers may add or remove dependencies while the caller loops over
    // it.
    Dependents DependentsOf(uint64_t serial) const {
        const auto found = dependents.find(serial);
        return found == dependents.end() ? Dependents{} : found->second;
    }

    void MarkDependents(const TObject& object, Dependents& marked) const {
        // An object already marked is not entered again, so a cycle of dependencies ends.
        for (const auto& [serial, dependent] : DependentsOf(object.Serial()))
            if (dependent && marked.emplace(serial, dependent).second) MarkDependents(*dependent, marked);
    }

    // A dependent hears after its own dependents.
    void NotifyDependent(uint64_t serial, Dependents& marked, int change, const Ref<TObject>& changed,
                         void* data) const {
        // Taken out before the recursion, so that a cycle cannot come back to it and nobody is
        // told twice.
        const auto entry = marked.extract(serial);
        if (!entry) return;
        for (const auto& next : DependentsOf(serial))
            NotifyDependent(next.first, marked, change, changed, data);
        if (entry.mapped()) entry.mapped()->DependencyNotice(change, changed, data);
    }

    std::map<uint64_t, Dependents> dependents;
};

TDependencySpace& DependencySpace() {
    static auto& space = *new TDependencySpace;
    return space;
}

}  // namespace

// The lifeline's first holder is the object itself; the destructor gives that hold up.
TObject::TObject() : lifeline(new Lifeline{this}), serial(nextSerial++) {}

TObject::~TObject() {
    lifeline->object = nullptr;
    RefBase::Drop(lifeline);
}

void TObject::EnsureDefaults() {
    if (!std::exchange(defaultsSet, true)) SetDefaults();
}

void TObject::NotifyDependents(int change, void* data) {
    if (change != kNoChange) DependencySpace().ObjectChanged(*this, change, data);
}

void TObject::RemoveAllDependencies() {
    DependencySpace().RemoveObject(*this);
}

Owned<TObject> TObject::Duplicate() const {
    RaiseNotImplemented();
}

void TObject::Destroy() {
    RemoveAllDependencies();
}

void ReleaseObject(TObject* object) noexcept {
    if (!object || std::exchange(object->destroyed, true)) return;
    // Without an outer guard, this one deletes the object on return, after it has been queued
    // below.
    const DeferredDeletion deferred;
    CatchFailure([&] { object->Destroy(); });
    // Cleared only after Destroy, during which Refs to the object still work.
    object->lifeline->object = nullptr;
    EndedObjects().push_back(object);
}

void DependOn(TObject& dependent, TObject& object) {
    DependencySpace().AddDependency(object, dependent);
}

void StopDependingOn(TObject& dependent, TObject& object) {
    DependencySpace().RemoveDependency(object, dependent);
}

DeferredDeletion::DeferredDeletion() {
    ++deferrals;
}

// The count stays at 1 during the deletes, so a nested ReleaseObject raises it to 2 and only
// queues; the loop then takes the new batch.
DeferredDeletion::~DeferredDeletion() {
    // Deleting an object ends whatever its members still own, and so adds to the list.
    while (deferrals == 1 && !EndedObjects().empty())
        for (TObject* object : std::exchange(EndedObjects(), {})) delete object;
    --deferrals;
}

void RefBase::Drop(Lifeline* line) noexcept {
    if (--line->holders == 0) delete line;
}

}  // namespace kv
