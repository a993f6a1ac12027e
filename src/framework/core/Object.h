// The root class, and the two kinds of pointer that keep track of its life.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/base/Failure.h"
#include "platform/base/FourCC.h"

namespace kv {

class TObject;
template <class T>
class Owned;

// Outlives its object for as long as a Ref or an Owned looks at it.
struct Lifeline {
    TObject* object = nullptr;  // null once destroyed
    int holders = 1;
};

// An object is made by New, set up by its class's initialise operation, and ended by its owner or by
// ReleaseObject. Its memory stays until the outermost entry guard exits, so it may end itself from one of
// its own handlers.
class TObject {
public:
    TObject();
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    // For the defaults that a member initialiser cannot give. New runs it, once.
    virtual void SetDefaults() {}
    void EnsureDefaults();

    // Tells everything that depends on this object, directly or not, once each.
    virtual void NotifyDependents(int change, void* data = nullptr);
    virtual void DependencyNotice(int /*change*/, TObject* /*changed*/, void* /*data*/) {}
    virtual void RemoveAllDependencies();

    virtual FourCC KindCode() const { return 0; }
    virtual Owned<TObject> Duplicate() const;

    // True from the moment Destroy starts.
    bool IsDestroyed() const { return destroyed; }
    // Rises with every object made.
    uint64_t Serial() const { return serial; }

protected:
    // Releases what the object owns, and ends by calling the base's. It copes with an object that was
    // never fully initialised, and raises nothing.
    virtual void Destroy();
    virtual ~TObject();

private:
    friend void ReleaseObject(TObject* object) noexcept;
    friend class DeferredDeletion;
    friend class RefBase;

    Lifeline* lifeline;
    uint64_t serial;
    bool defaultsSet = false;
    bool destroyed = false;
};

// Ends an object, whoever owns it: its Owned and its Refs become null. Harmless for null and for an object
// that is ending already.
void ReleaseObject(TObject* object) noexcept;

constexpr int kNoChange = -1;  // a change that nobody is told of

// The dependency lasts until either object ends.
void DependOn(TObject& dependent, TObject& object);
void StopDependingOn(TObject& dependent, TObject& object);

// While one of these exists, ended objects keep their memory. Every entry guard holds one.
class [[nodiscard]] DeferredDeletion {
public:
    DeferredDeletion();
    DeferredDeletion(const DeferredDeletion&) = delete;
    ~DeferredDeletion();
};

class RefBase {
protected:
    RefBase() = default;
    explicit RefBase(const TObject* object) : line(object ? object->lifeline : nullptr) { Hold(); }
    RefBase(const RefBase& other) : line(other.line) { Hold(); }
    RefBase& operator=(const RefBase& other) noexcept {
        RefBase copy(other);
        std::swap(line, copy.line);
        return *this;
    }
    ~RefBase() {
        if (line) Drop(line);
    }

    TObject* Object() const { return line ? line->object : nullptr; }

private:
    friend class TObject;
    template <class T>
    friend class Owned;

    void Hold() {
        if (line) ++line->holders;
    }
    static void Drop(Lifeline* line) noexcept;

    Lifeline* line = nullptr;
};

// A pointer that owns nothing and is null once its object has ended.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(object), pointer(object) {}

    T* get() const { return Object() ? pointer : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    T* pointer = nullptr;
};

// The one owner of an object: ends it on reset, on assignment and when it goes itself.
template <class T>
class Owned {
public:
    Owned() = default;
    Owned(std::nullptr_t) {}
    explicit Owned(T* object) : ref(object) {}
    Owned(Owned&& other) noexcept : ref(std::exchange(other.ref, nullptr)) {}
    template <std::derived_from<T> Derived>
    Owned(Owned<Derived>&& other) noexcept : ref(other.release()) {}
    Owned& operator=(Owned&& other) noexcept {
        ReleaseObject(std::exchange(ref, std::exchange(other.ref, nullptr)).Object());
        return *this;
    }
    ~Owned() { reset(); }

    T* get() const { return ref.get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    void reset() noexcept { ReleaseObject(std::exchange(ref, nullptr).Object()); }
    [[nodiscard]] T* release() noexcept { return std::exchange(ref, nullptr).get(); }

private:
    Ref<T> ref;
};

template <class T, class... Arguments>
Owned<T> New(Arguments&&... arguments) {
    Owned<T> object(new T(std::forward<Arguments>(arguments)...));
    object->EnsureDefaults();
    return object;
}

// For an object that is known to be of the derived class.
template <class Derived, class Base>
Owned<Derived> OwnedCast(Owned<Base> object) {
    return Owned<Derived>(static_cast<Derived*>(object.release()));
}

}  // namespace kv
