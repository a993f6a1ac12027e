#pragma once

#include "framework/events/Command.h"
#include "platform/base/Commands.h"

namespace kv {

class TScroller;

constexpr Point kDragThreshold{4, 4};  // a press that moves less than this is still a click

enum class TrackPhase { press, move, release };

// One step of a drag, in the coordinates of the tracked view.
struct TrackStep {
    TrackPhase phase = TrackPhase::press;
    VPoint anchor;
    VPoint previous;
    VPoint next;
    bool moved = true;
};

// A command that follows the mouse until the button is released, and is then performed like any other.
// Unless they are overridden, its three steps go to the view.
class TTracker : public TCommand {
public:
    void InitTracker(int number, TCommandHandler* context, bool canUndo, bool causesChange,
                     TObject* objectToNotify, TView* view, TScroller* scroller, VPoint firstPoint);

    void Process() override;

    virtual void ConstrainPoint(TrackStep& step);
    // Draws by inverting: the same step is drawn again to erase it.
    virtual void DrawFeedback(const TrackStep& step);
    // A tracker that scrolls its view moves the step's points along. Answers the command to keep when the
    // button comes up: this tracker, another command to be performed in its place (released from its Owned,
    // and then owned by the drag), or null when the drag came to nothing. The last step's answer counts.
    virtual TCommand* FollowMouse(TrackStep& step);

    TView* View() const { return view; }
    TScroller* Scroller() const { return scroller; }
    VPoint FirstPoint() const { return firstPoint; }

    bool constrain = false;    // ConstrainPoint is wanted
    bool trackAlways = false;  // steps are wanted while the mouse rests, too

private:
    Ref<TView> view;
    Ref<TScroller> scroller;
    VPoint firstPoint;
};

}  // namespace kv
