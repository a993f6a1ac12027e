/*
 * Replaces a view's draw adorner with one that clips to the area, clears it and then calls Draw.
 */
#include "framework/views/BufferedView.h"

#include "platform/toolbox/DrawPort.h"

namespace kv {
namespace {

class TBufferedAdorner : public TAdorner {
public:
    explicit TBufferedAdorner(int depth) : TAdorner("buff"_cc), depth(depth) {}

    void DrawAdornment(TView& view, const VRect& area) override {
        const ScopedClip clip(area);
        if (depth == 1 || ScreenDepth() == 1) {
            SetPortForeColor(kBlackColor);
            SetPortBackColor(kWhiteColor);
        }
        FillRectWithBackColor(area);
        view.Draw(area);
    }

private:
    int depth;
};

}  // namespace

void TBufferedView::CompleteSetup() {
    TView::CompleteSetup();
    // The depth is copied here, so a later change of bufferDepth does not reach the adorner.
    AddAdorner(New<TBufferedAdorner>(bufferDepth));
    // Left in place, it would call Draw a second time.
    RemoveAdornersByCode(kDrawAdornerCode);
}

}  // namespace kv
