// The command of a run of strokes with one tool. It changes the pixels while the pointer moves, so it is
// performed after its first stroke; later strokes go on with it, and Undo takes back the last.
//
// It paints into the floating selection if that has the target channels, and else into the image, through
// the selection if there is one. The tiles that a stroke touches are kept as they were. Paint that cannot
// go straight in is collected in planes of its own, which are composited over those kept tiles again and
// again, so that crossing a stroke does not add to its opacity.
#pragma once

#include "document/ImageCommand.h"
#include "paint/stroke/PaintMethod.h"

namespace kv {

class TPaintCommand : public TImageCommand {
public:
    void InitPaintCommand(int number, Owned<TPaintMethod> paintMethod);

    TPaintMethod& Method() const { return *method; }
    // Until it has been performed.
    bool IsFirstStroke() const { return !WasDoneOnce(); }

    void BeginStroke();
    // Shows what has been painted.
    void UpdateScreen();
    void FinishStroke();
    // Puts back the pixels that the finished stroke changed, for one that failed or was stopped. No stroke
    // can follow, and the command has nothing left to undo.
    void TakeBackStroke();

    // For the method: paints its present dab within the area.
    void AddChangedArea(const VRect& area);
    // Brings the image up to date in the area, before the method reads it.
    void FlushOverlap(const VRect& area);
    // Gives the image's pixels in the area to ModifySource.
    void ModifyArea(const VRect& area);

protected:
    virtual void SetUpPainting() {}
    virtual void ResetPaint() {}
    virtual void PaintArea(const VRect& area) = 0;
    // Brings the painted layer up to date in the area.
    virtual void WriteThrough(const VRect& /*area*/) {}

    PlaneRefs PaintedPlanes() const;
    // An empty plane for each target channel, over the painted layer.
    ChannelPlanes NewWorkPlanes() const;
    Owned<TVMArray> NewCoveragePlane() const;
    void BackUp(const VRect& area);
    void Recomposite(const VRect& area, const ChannelPlanes& paint, const TVMArray* coverage);
    void StampCoverage(TVMArray& coverage, const VRect& area);
    void StampPixels(const PlaneRefs& planes, const VRect& area);

    void DoChange() override;
    void Destroy() override;

    ChannelSet channels = 0;

private:
    void Exchange() override;

    friend TPaintCommand* ContinuePaintCommand(const MethodSetup& setup, int number);
    friend void EndPaintContinuation();

    TLayer& PaintedLayer() const;
    void FlushChanges();

    Owned<TPaintMethod> method;  // null once no stroke can follow
    ChannelPlanes backups;       // the tiles that the image does not hold now
    bool onFloat = false;
    bool dropsFloat = false;
    PasteControls controls;

    VRect paintableArea;
    VRect pendingFlush;   // painted, but not yet in the image
    VRect pendingScreen;  // or not yet on the screen
    VRect changedArea;
    int64_t flushLimit = 0;
    int64_t updateLimit = 0;
    uint32_t lastUpdate = 0;
};

// Commits the last command.
Owned<TPaintCommand> MakePaintCommand(int number, Owned<TPaintMethod> method);

// The last command, if it is a paint command that such a stroke can go on with. It then takes the number of
// that stroke, because Undo takes back the last stroke only and is named after it.
TPaintCommand* ContinuePaintCommand(const MethodSetup& setup, int number);

}  // namespace kv
