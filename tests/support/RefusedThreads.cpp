/*
 * Stands in for pthread_create in the whole process and, while one of the objects below lives,
 * refuses new threads, limits how many live at once, or holds them back before their start
 * function. A call is checked against the refusal first, then the limit, then the hold, and
 * otherwise goes straight to the next definition. The objects switch state that the process
 * shares, so two of one kind must not overlap. Limit and Hold have a lock each, which is kept
 * while a thread is made so that the counts stay true.
 */
#include "support/RefusedThreads.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

std::atomic<bool> refusing = false;
std::atomic<int> refused = 0;

// Long enough for anything that does not wait for a held thread to have finished.
constexpr auto kLongestHold = std::chrono::seconds(5);

struct Hold {
    std::mutex lock;
    std::condition_variable released;
    bool holding = false, desktopOnly = false, ranOut = false;
    int held = 0, releaseAt = 0;
    std::chrono::steady_clock::time_point until;
};

Hold& TheHold() {
    static Hold& hold = *new Hold;  // held threads may outlive the test's statics
    return hold;
}

struct HeldStart {
    void* (*start)(void*);
    void* argument;
};

// Runs on the new thread in place of its own start function. It takes over the HeldStart, frees
// it, and waits for the hold to end before going on.
void* StartWhenReleased(void* argument) {
    const HeldStart held = *static_cast<HeldStart*>(argument);
    delete static_cast<HeldStart*>(argument);
    Hold& hold = TheHold();
    {
        std::unique_lock lock(hold.lock);
        // The wait gives false when the deadline passes with the hold still on. The first thread
        // to see that ends the hold for the rest, whose waits then give true.
        if (!hold.released.wait_until(lock, hold.until, [&] { return !hold.holding; })) {
            hold.ranOut = true;
            hold.holding = false;
            hold.released.notify_all();
        }
    }
    // Called with the lock let go, so that released threads run side by side and may start threads
    // themselves.
    return held.start(held.argument);
}

// A new thread runs at once on a machine with processors to spare: the one that asked for it waits this long
// at most for it to end, so that one that only looks in ends before the next is asked for.
constexpr auto kLongestRun = std::chrono::milliseconds(20);

struct Limit {
    std::mutex lock;
    std::condition_variable ended;
    bool limiting = false;
    int most = 0, live = 0, refused = 0, refusedToTheDesktop = 0;
    int round = 0;  // which limit the live threads were counted under
};

Limit& TheLimit() {
    static Limit& limit = *new Limit;  // counted threads may outlive the test's statics
    return limit;
}

struct CountedStart {
    void* (*start)(void*);
    void* argument;
    int round;
    // Shared because the asking thread may give up waiting before the new one ends, and either may
    // be the last to use it.
    std::shared_ptr<bool> ended;  // under the limit's lock
};

void* StartCounted(void* argument) {
    const std::unique_ptr<CountedStart> counted(static_cast<CountedStart*>(argument));
    void* const result = counted->start(counted->argument);
    Limit& limit = TheLimit();
    {
        const std::lock_guard lock(limit.lock);
        // A thread from an earlier limit may end under a later one, which began again with live at
        // 0. Its round, say 1 against 2, then differs, and live is not taken down to -1.
        if (limit.round == counted->round) --limit.live;
        *counted->ended = true;
    }
    limit.ended.notify_all();
    return result;
}

}  // namespace

// Stands in front of the system's, and of a sanitizer's, for every test program.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    using Create = int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    // The next definition in the search order after this one; calling pthread_create by name would
    // come back here.
    static Create* const next = reinterpret_cast<Create*>(dlsym(RTLD_NEXT, "pthread_create"));
    if (refusing) return ++refused, EAGAIN;
    Limit& limit = TheLimit();
    // The lock lasts for the whole if statement, and is let go before the hold is looked at.
    if (std::unique_lock lock(limit.lock); limit.limiting) {
        // With most at 2, a third thread is refused while two live; with 0, the first already is.
        if (limit.live == limit.most) {
            ++limit.refused;
            if (attributes) ++limit.refusedToTheDesktop;
            return EAGAIN;
        }
        auto* const counted = new CountedStart{start, argument, limit.round, std::make_shared<bool>(false)};
        // StartCounted frees counted when the thread ends, which may be during the wait below, so
        // the flag is kept separately.
        const std::shared_ptr<bool> ended = counted->ended;
        if (const int error = next(thread, attributes, StartCounted, counted); error != 0) {
            delete counted;
            return error;
        }
        // The new thread needs the same lock to lower live, so it cannot do so before this line
        // has raised it.
        ++limit.live;
        // Waiting lets go of the lock, which the ending thread needs. After a timeout the thread
        // simply stays counted as live.
        limit.ended.wait_for(lock, kLongestRun, [&] { return *ended; });
        return 0;
    }
    Hold& hold = TheHold();
    {
        const std::lock_guard lock(hold.lock);
        if (hold.holding && (attributes || !hold.desktopOnly)) {
            auto* const held = new HeldStart{start, argument};
            const int error = next(thread, attributes, StartWhenReleased, held);
            if (error != 0) {
                delete held;
                return error;
            }
            // held is at least 1 here, so a releaseAt of 0 never matches. With 3, the third thread
            // made lets all three go.
            if (++hold.held == hold.releaseAt) {
                hold.holding = false;
                hold.released.notify_all();
            }
            return 0;
        }
    }
    return next(thread, attributes, start, argument);
}

namespace kv {

ThreadRefusal::ThreadRefusal() {
    // Cleared before refusing begins, so that no refusal is lost from the count.
    refused = 0;
    refusing = true;
}

ThreadRefusal::~ThreadRefusal() {
    refusing = false;
}

int ThreadRefusal::Refused() const {
    return refused;
}

ThreadLimit::ThreadLimit(int most) {
    Limit& limit = TheLimit();
    const std::lock_guard lock(limit.lock);
    limit.limiting = true;
    limit.most = most;
    limit.live = limit.refused = limit.refusedToTheDesktop = 0;
    ++limit.round;
}

ThreadLimit::~ThreadLimit() {
    const std::lock_guard lock(TheLimit().lock);
    TheLimit().limiting = false;
}

int ThreadLimit::Refused() const {
    const std::lock_guard lock(TheLimit().lock);
    return TheLimit().refused;
}

int ThreadLimit::RefusedToTheDesktop() const {
    const std::lock_guard lock(TheLimit().lock);
    return TheLimit().refusedToTheDesktop;
}

ThreadHold::ThreadHold(bool desktopOnly, int releaseAt) {
    Hold& hold = TheHold();
    const std::lock_guard lock(hold.lock);
    hold.holding = true;
    hold.desktopOnly = desktopOnly;
    hold.ranOut = false;
    hold.held = 0;
    hold.releaseAt = releaseAt;
    // One deadline for the whole hold: a thread made four seconds in waits one second at most.
    hold.until = std::chrono::steady_clock::now() + kLongestHold;
}

ThreadHold::~ThreadHold() {
    Hold& hold = TheHold();
    {
        const std::lock_guard lock(hold.lock);
        hold.holding = false;
    }
    hold.released.notify_all();
}

int ThreadHold::Held() const {
    const std::lock_guard lock(TheHold().lock);
    return TheHold().held;
}

bool ThreadHold::RanOut() const {
    const std::lock_guard lock(TheHold().lock);
    return TheHold().ranOut;
}

}  // namespace kv
