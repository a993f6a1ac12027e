/*
 * Checks how objects end and how they notify their dependents, by letting probes write into a
 * shared string and comparing its order. A '-' marks the end of an object, a '~' its destructor,
 * and a bare name a notice.
 */
#include "framework/core/Object.h"

#include <gtest/gtest.h>

#include "framework/core/List.h"

namespace kv {
namespace {

// Writes what happens to it into a log.
class TProbe : public TObject {
public:
    TProbe(std::string& log, char name) : log(log), name(name) {}
    ~TProbe() override { log += {'~', name}; }

    void DependencyNotice(int, TObject*, void*) override { log += name; }

    std::function<void()> onDestroy;

private:
    void Destroy() override {
        log += {'-', name};
        if (onDestroy) onDestroy();
        TObject::Destroy();
    }

    std::string& log;
    char name;
};

TEST(Object, EndsAtOnceButKeepsItsMemoryUntilTheOutermostGuardExits) {
    std::string log;
    Owned<TProbe> owner = New<TProbe>(log, 'a');
    const Ref<TProbe> watcher = owner.get();
    {
        const DeferredDeletion outer;
        {
            const DeferredDeletion inner;
            ReleaseObject(watcher);
        }
        EXPECT_EQ(log, "-a");
        EXPECT_FALSE(watcher);
        EXPECT_FALSE(owner);
    }
    // The object has already ended, so the owner must not end it a second time.
    owner.reset();
    EXPECT_EQ(log, "-a~a");
}

TEST(Object, ListSurvivesElementsThatEndEachOther) {
    std::string log;
    TOwningList<TProbe> list;
    for (char name : {'a', 'b', 'c'}) list.push_back(New<TProbe>(log, name));
    // Ending the first element takes the second out of the list while the list is being released,
    // so the release cannot rely on positions it read earlier.
    list[0]->onDestroy = [&, b = list[1].get()] { TakeFromList(list, b); };
    const DeferredDeletion deferred;
    ReleaseListObjects(list);
    EXPECT_EQ(log, "-a-b-c");
}

TEST(Object, DependentsHearOnceEachAfterTheirOwnDependents) {
    std::string log;
    Owned<TProbe> a = New<TProbe>(log, 'a'), b = New<TProbe>(log, 'b'), c = New<TProbe>(log, 'c');
    DependOn(*a, *b);
    // The repeated link must not lead to a second notice.
    DependOn(*a, *b);
    DependOn(*c, *a);
    DependOn(*c, *b);
    b->NotifyDependents(1);
    b->NotifyDependents(kNoChange);
    EXPECT_EQ(log, "ca");

    c.reset();
    StopDependingOn(*a, *b);
    // Ending c has written to the log too.
    log.clear();
    b->NotifyDependents(1);
    EXPECT_EQ(log, "");
}

}  // namespace
}  // namespace kv
