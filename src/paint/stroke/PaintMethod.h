// How one tool lays down paint: where its dabs fall, and what they write.
//
// A stroke takes three objects. The tracker gives the method the pointer's places. The method tells its
// command the area of each dab, and the command, which owns the pixels and the method, calls back tile by
// tile with the planes that the dab is to go into.
#pragma once

#include "document/ImageTracker.h"
#include "document/Layer.h"

namespace kv {

class TPaintCommand;
class TPaintingTool;

constexpr int kFullPressure = 255;

// A press waits on the button and holds keys; a stroke along a path has neither.
enum class StrokeStart { press, path };

struct MethodSetup {
    TImageView& view;
    const TPaintingTool& tool;
    bool pressureActive = false;  // the stroke is a pen's
};

class TPaintMethod : public TObject {
public:
    explicit TPaintMethod(const MethodSetup& setup);

    // These choose the kind of command.

    // It paints one colour throughout, so that a coverage plane says it all.
    virtual bool PaintsSolid() const { return !VariesColor() && GetFade() >= 0; }
    // The colours alone cannot say how much of them is to show.
    virtual bool NeedsCoverage() const;
    // Its planes must be filled through FetchSource before dabs go into them.
    virtual bool StartsFromImage() const;
    BlendMode GetPaintMode() const;
    uint8_t GetOpacity() const;
    uint8_t GetPaintLevel(int channel) const;

    // Without one, it paints a dab wherever the pointer is seen, and none on the way there.
    virtual bool HasBrush() const { return true; }
    // From one dab to the next along a path, in 1/32 pixel.
    virtual int GetDabStep() const { return 32; }

    // At the start of each stroke, in this order. A path has no press: its point is the path's first.
    virtual void PrepareStroke(const TrackingPoint& /*press*/, StrokeStart /*start*/) {}
    virtual void SetUpChannels() {}
    // How many pixels of paint may wait before they go into the image, and onto the screen.
    virtual int64_t GetFlushArea() const { return 0; }
    virtual int64_t GetUpdateArea() const { return 0; }
    virtual VRect ClipToSource(const VRect& area) const { return area; }

    // Points are in 1/32 pixel of the image.
    virtual void DabAtPoint(VPoint point, int pressure, bool scatter) = 0;
    virtual void StepAlongPath(VPoint point, int pressure) = 0;

    // The command's calls, each for a piece of one tile.
    virtual void FetchSource(const PlaneRefs& source, const PlaneRefs& destination, const VRect& tile);
    virtual void ModifySource(const PlaneRefs& /*image*/, const VRect& /*piece*/) {}
    virtual void PaintDabRows(TVMArray& /*coverage*/, const VRect& /*piece*/) {}
    virtual void ApplyDab(const PlaneRefs& /*planes*/, const VRect& /*piece*/) {}

    // A mark on the screen while the stroke goes on. Hiding it where it meets a rectangle of the view, or
    // for an empty one anywhere, answers whether it was there.
    virtual void DrawFeedback() {}
    virtual bool HideFeedback(const VRect& /*viewRect*/) { return false; }

    TImageView& view;
    TImageDocument& document;
    const TPaintingTool& tool;
    const bool pressureActive;
    const ChannelSet channels;
    TPaintCommand* command = nullptr;

protected:
    // The tool's percentage is a pressure or an exposure, which builds up from dab to dab.
    virtual bool UsesPressure() const;
    virtual int GetStrength() const;

    int GetFade() const;
    bool VariesSize() const;
    bool VariesColor() const;
    bool VariesOpacity() const;
    bool VariesPressure() const;
    // Levels of the channel cannot be mixed: they are bits or indexes.
    bool IsUnmixable(int channel) const;

    bool useBackground = false;
};

// The area that paint may reach before it is dealt with: about `limit` screen pixels beyond a dab that
// overlaps the last one by so many pixels.
int64_t BatchArea(int limit, int overlap, int magnification);

// The step of `steps` from one value to another, rounded.
int Interpolate(int from, int to, int step, int steps);

}  // namespace kv
