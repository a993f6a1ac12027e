#include "framework/events/Tracker.h"

#include "framework/application/Application.h"
#include "framework/views/Scroller.h"
#include "platform/base/ScopeGuard.h"

namespace kv {

void TTracker::InitTracker(int commandNumber, TCommandHandler* performer, bool undoable, bool changes,
                           TObject* toNotify, TView* trackedView, TScroller* viewScroller, VPoint pressed) {
    InitCommand(commandNumber, performer, undoable, changes, toNotify);
    view = trackedView;
    scroller = viewScroller;
    firstPoint = pressed;
}

void TTracker::Process() {
    const DeferredDeletion deferred;
    Owned<TCommand> self(this);
    const OnExit dispose([&] { DisposeEvent(std::move(self)); });
    if (Context() && Application().RunTracker(*this) && Context()) Context()->ExecuteCommand(std::move(self));
}

void TTracker::ConstrainPoint(TrackStep& step) {
    if (view) view->ConstrainTrackedPoint(step);
}

void TTracker::DrawFeedback(const TrackStep& step) {
    if (view) view->DrawTrackingFeedback(step);
}

void TTracker::FollowMouse(TrackStep& step) {
    if (view) view->TrackMouseMovement(step);
}

}  // namespace kv
