// A save that does not get to its end must cost nothing.
#include <sys/resource.h>

#include "formats/FormatFixture.h"
#include "formats/tiff/TIFFFormat.h"
#include "framework/core/File.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// Stands in for a user who presses Escape at one of the moments when the program looks for it.
class TEscapeAtPoll : public TMoveHandsBehavior {
public:
    explicit TEscapeAtPoll(int poll) : pollsLeft(poll) {}
    void ShowBusy(bool cancellable) override {
        // Calls that cannot be cancelled are not counted. With poll 2 the third cancellable call
        // raises; after that the count is negative and later calls pass.
        if (cancellable && pollsLeft-- == 0) RaiseSilentFailure();
    }

private:
    int pollsLeft;
};

enum class Kind { native, plainTIFF, packedTIFF };

// Starts each test with a file on disk and a document read from it that has one unsaved change,
// once for each kind of file.
class Saving : public ImageTest, public testing::WithParamInterface<Kind> {
protected:
    Saving() {
        const Owned<TImageDocument> old = NewNoiseImage(kModeRGB, {400, 500}, 0, 1);
        const int format = GetParam() == Kind::native ? kNativeFormat : kTIFFFormat;
        const Bytes file =
            GetParam() != Kind::packedTIFF
                ? WriteAs(format, *old)
                : WriteToBlock([&](TWriteStream& stream) { WriteTIFFCore({.lzw = true}, stream, *old); });
        oldFile.assign(file.begin(), file.end());
        WriteWholeFile(path, oldFile);
        // The document is read back from the file, not reused, so that it is tied to that path
        // when it is saved.
        document = MakeImageDocument(format, NewFileObject(path));
        document->RevertFromFile();
        document->GetDocumentPlane(1)->InvertPages();
        document->SetChangeCount(1);
    }

    // False when the save succeeded.
    bool SaveFailsHarmlessly(ErrorCode expected) {
        const ImageState before(*document);
        const ErrorCode failure = FailureOf([&] { document->SaveForCommand(kCmdSave); });
        // A temporary file left behind by the save would show up here as a second name.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"image"});
        EXPECT_EQ(ImageState(*document), before);
        const std::string file = ReadWholeFile(path);
        if (failure == kDidNotFail) {
            // After a successful save the countdown may still be running; it must not go off while
            // the file is read back for the check.
            ClearBusyBehavior();
            EXPECT_EQ(ImageState(*ReadAs(document->format->index, Bytes(file.begin(), file.end()))), before);
            EXPECT_EQ(document->ChangeCount(), 0);
            return false;
        }
        EXPECT_EQ(failure, expected);
        EXPECT_TRUE(file == oldFile);
        EXPECT_EQ(document->ChangeCount(), 1);
        // Also false when an expectation above has failed, so the loops that call this stop
        // instead of going on.
        return !HasFailure();
    }

    // Members are initialized in this order, and the path needs the folder.
    const TemporaryFolder folder;
    const std::string path = folder.Path("image");
    std::string oldFile;
    Owned<TImageDocument> document;
};

// The disk ends at places all through the file, and at last one byte before its end.
TEST_P(Saving, AFullDiskLeavesTheOldFileAndTheChanges) {
    // A first save without a limit shows how long the new file is; the limits below are fractions
    // of that length.
    document->SaveForCommand(kCmdSave);
    oldFile = ReadWholeFile(path);
    document->SetChangeCount(1);

    rlimit usual;
    getrlimit(RLIMIT_FSIZE, &usual);
    // The limit holds for the whole process, so it has to be put back however the test ends.
    const OnExit restore([&] { setrlimit(RLIMIT_FSIZE, &usual); });
    const auto limitTo = [&](rlim_t bytes) {
        // Just the soft limit moves. Lowering the hard one could not be undone by an ordinary
        // user.
        const rlimit limit{bytes, usual.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    constexpr int kSteps = 24;
    for (int step = 0; step <= kSteps; ++step) {
        // For a file of 1000 bytes the limits are 0, 41, 83 and so on up to 999.
        limitTo((oldFile.size() - 1) * step / kSteps);
        ASSERT_TRUE(SaveFailsHarmlessly(kErrDiskFull)) << step;
    }
    // With room for exactly the whole file the save must succeed, so it may not write past its
    // final length.
    limitTo(oldFile.size());
    EXPECT_FALSE(SaveFailsHarmlessly(kErrDiskFull));
}

TEST_P(Saving, EscapeAtAnyMomentLeavesTheOldFileAndTheChanges) {
    int poll = 0;
    for (;; ++poll) {
        const Owned<TEscapeAtPoll> escape = New<TEscapeAtPoll>(poll);
        SetBusyBehavior(escape.get());
        // Declared after the behavior, so it runs first and the program is not left pointing at a
        // deleted object.
        const OnExit clear(ClearBusyBehavior);
        if (!SaveFailsHarmlessly(kErrSilent)) break;
    }
    // The loop ends at the first count that the save outlasts, so this is the number of times it
    // looked for Escape. Fewer than three would leave little tested.
    EXPECT_GE(poll, 3);
}

INSTANTIATE_TEST_SUITE_P(EachFormat, Saving,
                         testing::Values(Kind::native, Kind::plainTIFF, Kind::packedTIFF));

using SavingOptions = ImageTest;

TEST_F(SavingOptions, CancellingThemLeavesTheOldFile) {
    Scenario scenario;
    const Owned<TImageDocument> old = NewNoiseImage(kModeRGB, {40, 50});
    WriteStreamFile(scenario.Path("old.tif"), [&](TWriteStream& stream) { WriteTIFFCore({}, stream, *old); });
    const std::string before = ReadWholeFile(scenario.Path("old.tif"));
    // The options are changed and then cancelled after the existing file was chosen as the target,
    // so neither its bytes nor the folder may change.
    ASSERT_TRUE(scenario.Run(R"(
        open old.tif
        menu Invert
        menu "Save As"
        file old.tif
        set lzw 1
        press cncl
    )"));
    EXPECT_EQ(scenario.Names(), std::vector<std::string>{"old.tif"});
    EXPECT_TRUE(ReadWholeFile(scenario.Path("old.tif")) == before);
}

}  // namespace
}  // namespace kv
