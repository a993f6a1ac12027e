// Paints in the real program, with the host's own input.
#pragma once

#include "color/model/ActiveColors.h"
#include "framework/core/Streams.h"
#include "framework/views/Window.h"
#include "host/Automation.h"
#include "host/Messages.h"
#include "paint/Painting.h"
#include "paint/PaintingTools.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/PointerRing.h"
#include "platform/toolbox/Input.h"
#include "support/TestImages.h"

namespace kv {

// The foreground colour is (200, 40, 10) and the background (0, 90, 255). Tools get their settings back.
class PaintTest : public ImageTest {
protected:
    PaintTest() {
        SetForeAndBackColors(RGBColorValue(200, 40, 10), RGBColorValue(0, 90, 255));
        for (TPaintingTool* tool : {&PencilTool(), &PaintbrushTool(), &AirbrushTool(), &StampTool(),
                                    &SmudgeTool(), &BlurTool(), &SharpenTool(), &DodgeTool(), &BurnInTool()})
            settings.emplace_back(tool, SettingsOf(*tool));
    }

    ~PaintTest() override {
        for (const auto& [tool, bytes] : settings) tool->ReadSettings(MakeHandleReadStream(bytes).get());
        ResetDefaultColors();
    }

    static Bytes SettingsOf(TTool& tool) {
        return WriteToBlock([&](TWriteStream& stream) { tool.WriteSettings(stream); });
    }

    // The option of the pencil, the smudge tool or the rubber stamp, which ends its record.
    static void SetOwnOption(TTool& tool, uint8_t option) {
        Bytes bytes = SettingsOf(tool);
        bytes.back() = option;
        tool.ReadSettings(MakeHandleReadStream(bytes).get());
        EndPaintContinuation();
    }

    static void Stroke(TImageView& view, TTool& tool, const std::vector<VPoint>& pixels,
                       unsigned modifiers = 0, int pressure = -1) {
        const DeferredDeletion deferred;
        host::automation::Gesture gesture{{}, modifiers, view.GetWindow()->ViewHandle(), 1, pressure};
        for (const VPoint pixel : pixels)
            gesture.path.push_back(ToHost(view.LocalToScreen(view.MapImagePointToView(pixel))));
        host::automation::Drag(gesture);

        ToolboxEventRecord record;
        while (!TakeMouseEvent(kMouseDownMask, record)) {
        }
        const OnExit letGo([] {
            while (IsLeftButtonDown()) {
            }
            FlushInputMessages();
            // The release that a failed stroke left is dropped with the rest, and with it would go the end
            // of that stroke's samples, which a stroke pressed in the same tick would then take as its own.
            ForgetPointerSamples(GetTicks());
        });
        tool.MouseDownInImage(view, view.ScreenToLocal(record.where), *MakeToolboxEventFromRecord(record));
        ProcessQueuedEvents();
    }

    // The change is not nothing, and undo and redo lead to exactly the states before and after it.
    static void ExpectUndoableChange(const TImageDocument& image, const std::function<void()>& change) {
        const ImageState before(image);
        change();
        const ImageState after(image);
        EXPECT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            UndoOrRedo();
            EXPECT_EQ(ImageState(image), before) << "after undo";
            UndoOrRedo();
            EXPECT_EQ(ImageState(image), after) << "after redo";
        }
    }

    static ErrorCode CodeOf(const std::function<void()>& work) {
        return CatchFailure(work).value_or(Failure{1}).code;
    }

    const std::vector<int> foreground{200, 40, 10};
    const std::vector<int> background{0, 90, 255};

private:
    std::vector<std::pair<TTool*, Bytes>> settings;
};

}  // namespace kv
