#include "framework/views/FloatPalette.h"

#include "FrameworkFixture.h"
#include "framework/application/Preferences.h"
#include "framework/core/Streams.h"
#include "framework/printing/StdPrintHandler.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

class Palettes : public FrameworkTest {
protected:
    static Owned<TFloatPalette> MakePalette() {
        Owned<TFloatPalette> palette = MakeWindow<TFloatPalette>({.kind = DocWindowOptions::palette});
        palette->CompleteSetup();
        return palette;
    }

    Owned<TFloatPalette> palette = MakePalette();
};

TEST_F(Palettes, ShowingAllBringsBackOnlyThoseThatAreWanted) {
    const Owned<TFloatPalette> closed = MakePalette();
    ToggleFloatPalette(*palette);
    ToggleFloatPalette(*closed);
    closed->CommitAndClose();
    EXPECT_TRUE(TogglePalettesHidden());
    EXPECT_FALSE(palette->IsShown());
    EXPECT_FALSE(TogglePalettesHidden());
    EXPECT_TRUE(palette->IsShown());
    EXPECT_FALSE(closed->IsShown());
}

TEST_F(Palettes, MakeWayForThePrintDialogAndComeBackAfterIt) {
    struct TAskingHandler : TStdPrintHandler {
        bool PoseJobDialog() override {
            palettesShownThen = palette->IsShown();
            return false;  // as if the user cancelled
        }
        Ref<TFloatPalette> palette;
        std::optional<bool> palettesShownThen;
    };
    const Owned<TFloatPalette> closed = MakePalette();
    ToggleFloatPalette(*palette);
    const Owned<TWindow> window = MakeWindow({});
    Owned<TAskingHandler> owned = New<TAskingHandler>();
    const Ref<TAskingHandler> handler = owned.get();
    handler->InitPrintHandler(*window);
    handler->palette = palette.get();
    window->AttachPrintHandler(std::move(owned));

    EXPECT_TRUE(handler->DoPrintCommand(kCmdPrint));
    EXPECT_EQ(handler->palettesShownThen, false);
    EXPECT_TRUE(palette->IsShown());
    EXPECT_FALSE(closed->IsShown());
    EXPECT_FALSE(ArePalettesHidden());

    // Palettes that the user has hidden stay hidden.
    TogglePalettesHidden();
    EXPECT_TRUE(handler->DoPrintCommand(kCmdPrint));
    EXPECT_FALSE(palette->IsShown());
    EXPECT_TRUE(ArePalettesHidden());
    TogglePalettesHidden();
}

TEST_F(Palettes, ZoomGoesToTheShrunkFrameAndBack) {
    const VRect standard = palette->GetViewFrame();
    palette->ZoomPalette(false);
    EXPECT_EQ(palette->Size(), (VPoint{kPaletteTitleHeight, standard.Width()}));
    palette->ZoomPalette(false);
    EXPECT_EQ(palette->GetViewFrame(), standard);
}

TEST_F(Palettes, PlaceAndFoldSurviveARestartIfTheUserWantsThat) {
    ToggleFloatPalette(*palette);
    palette->SetFrame(palette->GetViewFrame() + VPoint{40, 70}, true);
    palette->PlatformWindow()->ToggleFolded();
    Bytes state;
    const Owned<TWriteStream> out = MakeHandleWriteStream(state);
    palette->WriteState(*out);
    out->Flush();
    EXPECT_EQ(state.size(), 26u);

    for (const bool keep : {false, true}) {
        const ScopedValue preference(keepPositions, keep);
        const Owned<TFloatPalette> restored = MakePalette();
        restored->ReadState(MakeHandleReadStream(state).get());
        EXPECT_EQ(restored->IsShown(), keep);
        EXPECT_EQ(restored->PlatformWindow()->IsFolded(), keep);
        EXPECT_EQ(restored->GetViewFrame() == palette->GetViewFrame(), keep);
    }
}

}  // namespace
}  // namespace kv
