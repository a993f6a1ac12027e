/*
 * Runs a drag as an event that owns itself: the application follows the mouse, and the command
 * that the drag settles on is then executed by its own context. The steps of the drag go to the
 * view, if there is one.
 */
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
    if (!Context()) return;
    TCommand* const kept = Application().RunTracker(*this);
    if (kept == this) {
        // Asked again, because the context may have gone during the drag. The tracker is then
        // still held by self, and the guard ends it.
        if (Context()) Context()->ExecuteCommand(std::move(self));
    } else if (kept) {
        // Taken into ownership at once. The guard ends the tracker itself.
        Owned<TCommand> other(kept);
        if (TCommandHandler* performer = other->Context())
            performer->ExecuteCommand(std::move(other));
        else
            DisposeEvent(std::move(other));
    }
}

void TTracker::ConstrainPoint(TrackStep& step) {
    if (view) view->ConstrainTrackedPoint(step);
}

void TTracker::DrawFeedback(const TrackStep& step) {
    if (view) view->DrawTrackingFeedback(step);
}

TCommand* TTracker::FollowMouse(TrackStep& step) {
    if (view) view->TrackMouseMovement(step);
    return this;
}

}  // namespace kv
