// The small image in the colours palette, in which the user mixes colours with the ordinary tools.
#pragma once

#include "document/ImageDocument.h"
#include "document/ImageView.h"

namespace kv {

class TScroller;

// Never the current view, and yet it shows its selection.
class TScratchView : public TImageView {
public:
    int MinMagnification() const override { return 1; }
    void StepSelectionEdges(bool step) override;
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint point, TToolboxEvent& event) override;
};

// It is not among the open documents, so its palette gives it idle time.
class TScratchDocument : public TImageDocument {
public:
    // White, and as large as the scroller, which gets the view.
    void InitScratchDocument(TScroller& scroller);

    TImageView* CurrentView() const override { return view; }
    void IdleWork(IdlePhase phase) override;

    void Deselect();

    void ReadPixels(TReadStream& stream);
    void WritePixels(TWriteStream& stream) const;

private:
    Ref<TImageView> view;
};

}  // namespace kv
