/*
 * Builds documents with known pixels, runs commands on them and compares what undo and redo leave.
 * The first ImageTest starts the application, which the later ones share, and googletest's
 * environment ends it after the last test. A document belongs to the test until OpenImage hands it
 * to its window; from then on the fixture's destructor releases it. Commands are posted to a queue
 * and take effect when the events are processed, so a state is captured before posting and again
 * after processing.
 */
#include "support/TestImages.h"

#include "document/KelvandorApplication.h"
#include "platform/base/Commands.h"
#include "platform/shell/MainWindow.h"
#include "platform/shell/MessageLoop.h"

namespace kv {
namespace {

class RunningProgram : public testing::Environment {
public:
    void Start() {
        if (application) return;
        CreateMainWindow();
        InitFramework();
        application = New<TKelvandorApplication>();
        application->InitKelvandorApplication();
        application->ImportClipboard();
        application->ReadyToRun();
    }

    void TearDown() override {
        if (!application) return;
        application->RunCleanUp();
        DestroyMainWindow();
    }

private:
    Owned<TKelvandorApplication> application;
};

// Registered before main runs, so that RUN_ALL_TESTS calls TearDown at the end. Googletest owns
// the object and deletes it. A run that never makes an ImageTest never starts the application, and
// TearDown then returns at once.
auto* const program = static_cast<RunningProgram*>(testing::AddGlobalTestEnvironment(new RunningProgram));

Owned<TImageDocument> NewWhiteImage(ImageMode mode, Point size, int channelCount) {
    Owned<TImageDocument> document = MakeImageDocument();
    document->InitNewImage(
        {.size = size, .mode = mode, .depth = mode == kModeBitmap ? 1 : 8, .channelCount = channelCount},
        kErrBadData);
    document->SetTitle(TDocument::MakeDefaultTitle());
    return document;
}

// A number of at most five digits, short enough to tell channels apart in a failure message.
// Equality is decided on the bytes themselves, never on this.
size_t HashOf(const Bytes& bytes) {
    return std::hash<std::string_view>()({reinterpret_cast<const char*>(bytes.data()), bytes.size()}) %
           100000;
}

}  // namespace

ImageTest::ImageTest() {
    program->Start();
}

ImageTest::~ImageTest() {
    const DeferredDeletion deferred;
    CommitLastCommand();
    ForEachElement(OpenImageDocuments(), [](TImageDocument& document) {
        // Documents with a window were let go by OpenImage, so they are released here. One without
        // a window still has an owner in the test, and releasing it too would delete it twice.
        if (!document.Windows().empty()) ReleaseObject(&document);
    });
}

Owned<TImageDocument> NewFlatImage(ImageMode mode, Point size, const std::vector<int>& levels) {
    Owned<TImageDocument> document = NewWhiteImage(mode, size, int(levels.size()));
    for (int channel = 0; channel < document->ChannelCount(); ++channel)
        document->GetDocumentPlane(channel)->FillPagesWithValue(levels[channel]);
    return document;
}

Owned<TImageDocument> NewNoiseImage(ImageMode mode, Point size, int alphaChannels, unsigned seed) {
    Owned<TImageDocument> document = NewWhiteImage(mode, size, ColorChannelCount(mode) + alphaChannels);
    // Each channel gets a seed of its own, so no two planes are alike by construction. Multiplying
    // by kMaxChannels keeps the seeds of one image apart from those of the next: seed 1 starts at
    // kMaxChannels, seed 2 at twice that.
    for (int channel = 0; channel < document->ChannelCount(); ++channel)
        document->layer->planes[channel] =
            NewNoiseArray(document->GetImageBounds(), document->Depth(), seed * kMaxChannels + channel);
    return document;
}

TImageView& OpenImage(Owned<TImageDocument> document) {
    document->MakeViews(false);
    document->ShowWindows();
    TImageView& view = *document.release()->imageViews.back();
    SetCurrentView(&view);
    return view;
}

void SelectRectangle(TImageDocument& document, const VRect& bounds) {
    document.SetSelectionMask(NewConstantVMArray(bounds, 8, 255), false, true);
}

void SelectNoise(TImageDocument& document, const VRect& bounds, unsigned seed) {
    document.SetSelectionMask(NewNoiseArray(bounds, 8, seed), false, true);
}

std::vector<int> PixelAt(const TImageDocument& document, VPoint point) {
    std::vector<int> levels;
    for (int channel = 0; channel < document.ChannelCount(); ++channel)
        levels.push_back(document.GetDocumentPlane(channel)->GetArrayPixel(point));
    return levels;
}

// Copies the pixels out as bytes, so that later changes to the document don't reach a state
// already taken. Without a selection mask the selection stays empty.
ImageState::ImageState(const TImageDocument& document)
    : mode(document.Mode()), bounds(document.GetImageBounds()), floating(document.GetFloat()) {
    for (int channel = 0; channel < document.ChannelCount(); ++channel) {
        channels.push_back(BytesOfArray(*document.GetDocumentPlane(channel)));
        records.push_back(document.channelRecords[channel]);
    }
    const Selection selected = document.GetSelection();
    selectionBounds = selected.bounds;
    if (selected.mask) selection = BytesOfArray(*selected.mask);
}

// Googletest finds this by its name and argument type when an EXPECT_EQ on two states fails. The
// channel records are compared but not printed, so two states that print alike may differ there.
void PrintTo(const ImageState& state, std::ostream* stream) {
    *stream << "mode " << state.mode << ", " << state.bounds.Width() << " x " << state.bounds.Height()
            << ", channels";
    for (const Bytes& channel : state.channels) *stream << " #" << HashOf(channel);
    const VRect& selected = state.selectionBounds;
    *stream << (state.floating ? ", float " : ", selection ") << selected.Width() << " x "
            << selected.Height() << " at " << selected.left << ", " << selected.top << " #"
            << HashOf(state.selection);
}

void Perform(Owned<TImageCommand> command) {
    PostImageCommand(std::move(command));
    ProcessQueuedEvents();
}

void PerformMenuCommand(TImageView& view, int command) {
    const DeferredDeletion deferred;
    view.HandleMenuCommand(command);
    ProcessQueuedEvents();
}

void UndoOrRedo() {
    Application().HandleMenuCommand(kCmdUndo);
}

void ExpectUndoable(const TImageDocument& document, Owned<TImageCommand> command) {
    const ImageState before(document);
    Perform(std::move(command));
    const ImageState after(document);
    // One menu command serves for both directions, so the calls must alternate, beginning with an
    // undo. The second round shows that a redone command can be undone again, and ends on a redo.
    for (int round = 0; round < 2; ++round) {
        UndoOrRedo();
        EXPECT_EQ(ImageState(document), before) << "after undo";
        UndoOrRedo();
        EXPECT_EQ(ImageState(document), after) << "after redo";
    }
}

}  // namespace kv
