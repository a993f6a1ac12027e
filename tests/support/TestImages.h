// Images with known pixels, and commands performed on them, inside the real program.
//
//     TEST_F(ImageTest, InvertsAndUndoes) {
//         TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {300, 400}));
//         ExpectUndoable(view.Document(), MakeSomeCommand(view));
//         EXPECT_EQ(PixelAt(view.Document(), {10, 20}), (std::vector{1, 2, 3}));
//     }
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "support/TileStore.h"

namespace kv {

// Starts the program with all its units, once in a process, and ends the documents of each test. No message
// loop runs, so dialogs and alerts belong in the scenario tests.
class ImageTest : public testing::Test {
protected:
    ImageTest();
    ~ImageTest() override;
};

// Documents without a window. The first has a channel of one level for each level given.
Owned<TImageDocument> NewFlatImage(ImageMode mode, Point size, const std::vector<int>& levels);
// The same noise for the same seed.
Owned<TImageDocument> NewNoiseImage(ImageMode mode, Point size, int alphaChannels = 0, unsigned seed = 1);

// Shows the document in a window, and makes its view the current one.
TImageView& OpenImage(Owned<TImageDocument> document);

void SelectRectangle(TImageDocument& document, const VRect& bounds);
// A mask with every level in it.
void SelectNoise(TImageDocument& document, const VRect& bounds, unsigned seed = 100);

// The level in each channel.
std::vector<int> PixelAt(const TImageDocument& document, VPoint point);

// What undo has to bring back.
struct ImageState {
    explicit ImageState(const TImageDocument& document);
    bool operator==(const ImageState&) const = default;

    ImageMode mode;
    VRect bounds;
    std::vector<Bytes> channels;
    std::vector<ChannelRecord> records;
    VRect selectionBounds;
    Bytes selection;
    bool floating;
};
void PrintTo(const ImageState& state, std::ostream* stream);

// These two run the posted commands too.
void Perform(Owned<TImageCommand> command);
void PerformMenuCommand(TImageView& view, int command);
void UndoOrRedo();

// Performs the command, and checks that undo and redo lead to exactly the states before and after it. The
// command is left done.
void ExpectUndoable(const TImageDocument& document, Owned<TImageCommand> command);

}  // namespace kv
