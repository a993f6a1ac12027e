// The tools that add, delete and convert knots, and the tool that adds or deletes by what it points at.
// Where they have nothing to do, they hand the pointer to the path arrow, so that a press there drags.
#include "document/ImageView.h"
#include "framework/events/Event.h"
#include "platform/base/Commands.h"
#include "resources/select.h"
#include "select/PathTools.h"
#include "select/paths/PathCommands.h"
#include "select/paths/tools/PathTool.h"
#include "select/paths/tools/SegmentTrackers.h"

namespace kv {
namespace {

// The identity ties a tool to its code, number and cursor; each tool class below passes its own to
// the base constructor.
constexpr ToolIdentity kAddKnot{
    .code = "aknt"_cc, .number = kFirstPathToolNumber + 2, .cursor = kCursorAddKnot};
constexpr ToolIdentity kDeleteKnot{
    .code = "dknt"_cc, .number = kFirstPathToolNumber + 3, .cursor = kCursorDeleteKnot};
constexpr ToolIdentity kConvertKnot{
    .code = "cknt"_cc, .number = kFirstPathToolNumber + 4, .cursor = kCursorConvertKnot};
constexpr ToolIdentity kAddDeleteKnot{.code = kBlankCode, .number = kNoToolNumber, .cursor = 0};

// What the path arrow stands for with these keys: itself, or with Alt as well the add/delete knot tool.
TTool& PathArrowAnswer(const ModifierState& modifiers) {
    // Asking the arrow with the full key state, rather than returning it directly, lets Control
    // with Alt reach the add/delete knot tool, which the arrow picks when both are held.
    return GetPathArrowTool().ToolForModifiers(modifiers);
}

void AddKnot(TImageView& view, TToolboxEvent& event, const PathHit& hit) {
    TPath& path = *hit.path;
    // The list is carried out from its last entry: the selection is dropped first, then the
    // handles of the hit subpath are shown. Both come before the tracker is set up from the hit.
    ShowPathChanges(view, {NewShowHandles(path, hit.subPath), NewDropPathSelection(path)});
    Owned<TAddKnotTracker> tracker = New<TAddKnotTracker>();
    tracker->InitAddKnotTracker(view, event, hit);
    view.PostCommand(std::move(tracker));
}

// Deletes in one of three ways. In an open subpath of four knots, 0 and 3 go at once by a command,
// while 1 and 2 start a tracker. A closed subpath has no ends, so its knots take the tracker
// unless just one is left.
void DeleteKnot(TImageView& view, TToolboxEvent& event, const PathHit& hit) {
    TSubPath& subPath = *hit.subPath;
    // Tested before the ends, since the single knot of an open subpath could pass that test too.
    // Here the subpath itself is removed, so that none is left without knots.
    if (subPath.Count() == 1) {
        Owned<TSubPathListCommand> command = NewSubPathListCommand(kCmdEditPath, view, *hit.path);
        command->AddToRemoveList(subPath);
        return PostImageCommand(std::move(command));
    }
    if (!subPath.closed && (hit.isFirst || hit.isLast))
        return PostImageCommand(NewDeleteEndKnotCommand(view, hit));
    Owned<TDeleteKnotTracker> tracker = New<TDeleteKnotTracker>();
    tracker->InitDeleteKnotTracker(view, event, hit);
    view.PostCommand(std::move(tracker));
}

class TAddKnotTool : public TPathTool {
public:
    TAddKnotTool() : TPathTool(kAddKnot) {}

    // The base class answers first, and if it names another tool, that stands. Control is tested
    // before Alt, so both together go to the path arrow's answer, and Alt without Control swaps to
    // the delete tool.
    TTool& ToolForModifiers(const ModifierState& modifiers) override {
        TTool& tool = TPathTool::ToolForModifiers(modifiers);
        if (&tool != this) return tool;
        if (modifiers.control) return PathArrowAnswer(modifiers);
        return modifiers.alt ? GetDeleteKnotTool() : *this;
    }

    TTool& ToolOverSegment(TImageView&, VPoint, const PathHit&) override { return *this; }
    void PressOnSegment(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        AddKnot(view, event, hit);
    }
};

class TDeleteKnotTool : public TPathTool {
public:
    TDeleteKnotTool() : TPathTool(kDeleteKnot) {}

    // Mirrors the add tool: Alt without Control swaps to its opposite, and Control is again tested
    // first.
    TTool& ToolForModifiers(const ModifierState& modifiers) override {
        TTool& tool = TPathTool::ToolForModifiers(modifiers);
        if (&tool != this) return tool;
        if (modifiers.control) return PathArrowAnswer(modifiers);
        return modifiers.alt ? GetAddKnotTool() : *this;
    }

    TTool& ToolOverAnchor(TImageView&, VPoint, const PathHit&) override { return *this; }
    void PressOnAnchor(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        DeleteKnot(view, event, hit);
    }
};

class TConvertKnotTool : public TPathTool {
public:
    TConvertKnotTool() : TPathTool(kConvertKnot) {}

    // Answers with the path arrow itself, not with the arrow's own choice for the keys, so Control
    // with Alt still gives the plain arrow here.
    TTool& ToolForModifiers(const ModifierState& modifiers) override {
        TTool& tool = TPathTool::ToolForModifiers(modifiers);
        if (&tool != this) return tool;
        return modifiers.control ? GetPathArrowTool() : *this;
    }

    TTool& ToolOverAnchor(TImageView&, VPoint, const PathHit&) override { return *this; }
    TTool& ToolOverHandle(TImageView&, VPoint, const PathHit&) override { return *this; }

    void PressOnAnchor(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        TPath& path = *hit.path;
        // Read before the changes below, which select this knot and would make the test true for
        // every press.
        const bool keep = ModifierStateFromEvent(event).shift || hit.subPath->KnotSelected(hit.knotIndex);
        // Carried out from the last entry: drop or keep the selection, show the handles, select
        // the knot. Selecting comes after the drop, which would otherwise clear it again. The
        // empty change fills the slot when the selection is kept.
        ShowPathChanges(view, {NewSelectKnotAtHit(hit, true), NewShowHandles(path, hit.subPath),
                               keep ? CShapeChange{&path, {}, [] {}, false} : NewDropPathSelection(path)});
        Owned<TConvertAnchorTracker> tracker = New<TConvertAnchorTracker>();
        tracker->InitConvertAnchorTracker(view, event, hit);
        view.PostCommand(std::move(tracker));
    }

    // A smooth knot breaks into a corner; a corner's handles become mirrored and smooth.
    void PressOnHandle(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        // Both flags are the opposite of the present state. A linked knot gets false twice, so its
        // other handle stays put; a corner gets true twice, so the other handle mirrors the
        // dragged one. As the linked state then differs from that at the press, even a click is
        // posted.
        const bool linked = hit.subPath->At(hit.knotIndex).Has(kKnotLinked);
        Owned<TControlDragTracker> tracker = New<TControlDragTracker>();
        tracker->InitControlDragTracker(view, event, hit, !linked, !linked);
        view.PostCommand(std::move(tracker));
    }
};

// Never current: the path arrow hands over to it while Control and Alt are held.
class TAddDeleteKnotTool : public TPathTool {
public:
    TAddDeleteKnotTool() : TPathTool(kAddDeleteKnot) {}

    TTool& ToolOverAnchor(TImageView&, VPoint, const PathHit&) override { return GetDeleteKnotTool(); }
    TTool& ToolOverSegment(TImageView&, VPoint, const PathHit&) override { return GetAddKnotTool(); }
};

}  // namespace

std::unique_ptr<TPathTool> NewAddKnotTool() {
    return std::make_unique<TAddKnotTool>();
}

std::unique_ptr<TPathTool> NewDeleteKnotTool() {
    return std::make_unique<TDeleteKnotTool>();
}

std::unique_ptr<TPathTool> NewConvertKnotTool() {
    return std::make_unique<TConvertKnotTool>();
}

std::unique_ptr<TPathTool> NewAddDeleteKnotTool() {
    return std::make_unique<TAddDeleteKnotTool>();
}

}  // namespace kv
