/*
 * Checks the arithmetic and validity rules of image documents, the order in which commands run,
 * and how saving replaces a file. The command tests let each pass append a letter and a name to a
 * string that the commands share by reference, then compare the whole string, so a missing, extra
 * or misplaced call shows up. UndoOrRedo toggles the last command between done and undone, and
 * CommitLastCommand ends its life, so the order of these calls decides what the string holds. The
 * file test uses a toy format whose whole content is one byte, which makes an old file, a new one
 * and a damaged one easy to tell apart.
 */
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "framework/core/File.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using DocumentTest = ImageTest;

TEST_F(DocumentTest, OnlyDescriptionsThatFitTheirModeAreValid) {
    // Most of the invalid cases sit next to a limit: a side of 30000 passes and 30001 fails, and
    // 16 multichannel planes pass while 17 or 0 fail. Sixteen bits are accepted for RGB but not
    // for CMYK.
    const std::pair<NewImage, bool> cases[] = {
        {{{1, 30000}, kModeRGB, 16, 3}, true},      {{{1, 30001}, kModeRGB, 8, 3}, false},
        {{{0, 5}, kModeGrayscale, 8, 1}, false},    {{{5, 5}, kModeRGB, 8, 2}, false},
        {{{5, 5}, kModeCMYK, 16, 4}, false},        {{{5, 5}, kModeBitmap, 1, 2}, false},
        {{{5, 5}, kModeMultichannel, 8, 16}, true}, {{{5, 5}, kModeMultichannel, 8, 17}, false},
        {{{5, 5}, kModeMultichannel, 8, 0}, false},
    };
    for (const auto& [image, valid] : cases)
        EXPECT_EQ(!CatchFailure([&] { MakeImageDocument()->InitNewImage(image, kErrBadData); }), valid)
            << "mode " << image.mode << ", " << image.channelCount << " channels";
}

// A row of 17 one-bit pixels needs 3 bytes but is padded to 4, so 10 rows take 40. The second size
// is 30000 x 30000 x 2 bytes x 3 channels, which no longer fits in 32 bits and would come out
// wrong if any step of the product were narrower.
TEST_F(DocumentTest, SizesCountPaddingAndPassFourGigabytes) {
    const Owned<TImageDocument> document = NewFlatImage(kModeBitmap, {10, 17}, {0});
    EXPECT_EQ(document->GetImageByteSize(), 40);
    document->DescribeImage({.mode = kModeBitmap, .depth = 16, .channelCount = 3}, {0, 0, 30000, 30000});
    EXPECT_EQ(document->GetImageByteSize(), 5'400'000'000);
}

TEST_F(DocumentTest, InkLevelsFollowTheRange) {
    constexpr ByteRange kNarrow{20, 220};
    EXPECT_EQ(ScaleByteToHundredths(120, kNarrow), 5000);
    EXPECT_EQ(ScaleByteToHundredths(255, kNarrow), -1750);
    const LookUpTable widened = BuildByteRangeMap(kNarrow, kDefaultByteRange);
    EXPECT_EQ((std::vector<int>{widened[0], widened[120], widened[230]}), (std::vector{0, 128, 255}));

    const Owned<TImageDocument> document = NewFlatImage(kModeCMYK, {5, 5}, {120, 220, 20, 220});
    document->byteRange = kNarrow;
    EXPECT_EQ(document->GetWhiteLevel(3), 220);
    ColorValue expected;
    SetColorValueCMYKHundredths(expected, {5000, 0, 0, 0});
    // Only the first two channels are in the set. The third plane, at 20, would be full ink, so it
    // must count as none for the expected color to hold.
    EXPECT_EQ(document->layer->AverageLayerColor({0, 0, 5, 5}, 0b0011), expected);
}

// The mean of 10 and 13 is 11.5 and rounds up to 12. In the 16-bit samples the first byte is the
// high one; read the other way round, the mean would lie near 255. In the one-bit row, columns 3
// to 6 hold one set bit, which is black, so three white pixels in four give 191.25 and thus 191.
TEST_F(DocumentTest, AveragesAreRoundedMeansAtEveryDepth) {
    const VRect pair{0, 0, 1, 2};
    EXPECT_EQ(AverageChannelLevel(*NewArrayOfBytes(pair, 8, Bytes{10, 13}), pair), 12);
    EXPECT_EQ(AverageChannelLevel(*NewArrayOfBytes(pair, 16, Bytes{10, 255, 13, 255}), pair), 12);
    EXPECT_EQ(AverageChannelLevel(*NewArrayOfBytes({0, 0, 1, 8}, 1, Bytes{0b00010000}), {0, 3, 1, 7}), 191);
}

// Notes each pass it goes through, such as "dX " for the change of X. A pass that is told to fail
// raises before it notes anything, so the failure leaves a gap in the log. Redoing calls DoChange
// and therefore reads as a second "d". The log is held by reference and must outlive the command.
class TLoggingCommand : public TImageCommand {
public:
    TLoggingCommand(TImageView& view, std::string& log, char name, bool fails = false, bool undoFails = false)
        : log(log), name(name), fails(fails), undoFails(undoFails) {
        InitImageCommand(kCmdFill, view);
    }

private:
    void Note(char pass) { log += {pass, name, ' '}; }
    void Prepare() override { Note('p'); }
    void DoChange() override { fails ? RaiseSilentFailure() : Note('d'); }
    void UndoChange() override { undoFails ? RaiseFailure(kErrBadData) : Note('u'); }
    void RedoChange() override { DoChange(); }
    void CommitChange() override { Note('c'); }

    std::string& log;
    char name;
    bool fails;
    bool undoFails;
};

// The owner prepares first, then the chained commands from last to first. The changes run X, Y and
// then the owner, undoing takes exactly the reverse order, and committing follows the order of the
// changes.
TEST_F(DocumentTest, AChainRunsInOrderAndIsTakenBackWhenItsOwnerFails) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {5, 5}, {0}));
    std::string log;
    const auto chain = [&](bool fails) {
        auto owner = New<TLoggingCommand>(view, log, 'A', fails);
        for (const char name : {'X', 'Y'}) owner->ChainImageCommand(New<TLoggingCommand>(view, log, name));
        return owner;
    };
    Perform(chain(false));
    UndoOrRedo();
    UndoOrRedo();
    CommitLastCommand();
    EXPECT_EQ(std::exchange(log, ""), "pA pY pX dX dY dA uA uY uX dX dY dA cX cY cA ");

    EXPECT_TRUE(CatchFailure([&] { Perform(chain(true)); }));
    // A raised before its note, so there is neither "dA" nor "uA": only the commands that were
    // completed are taken back, the latest first.
    EXPECT_EQ(std::exchange(log, ""), "pA pY pX dX dY uY uX ");
    // The one change counted is that of the first chain. The failed one must add nothing.
    EXPECT_EQ(view.Document().ChangeCount(), 1);

    // When taking the chain back fails too, the owner's failure is the one that goes on.
    auto owner = New<TLoggingCommand>(view, log, 'A', true);
    owner->ChainImageCommand(New<TLoggingCommand>(view, log, 'X', false, true));
    const std::optional<Failure> failure = CatchFailure([&] { Perform(std::move(owner)); });
    ASSERT_TRUE(failure);
    // X raises kErrBadData while being undone, which is not silent, so a silent failure here can
    // only be the one A raised.
    EXPECT_TRUE(failure->IsSilent());
}

// Performs another command in the middle of its own change, and may fail after it.
class TNestingCommand : public TImageCommand {
public:
    TNestingCommand(TImageView& view, std::string& log, bool fails) : log(log), fails(fails) {
        InitImageCommand(kCmdFill, view);
    }

private:
    void DoChange() override {
        // Ownership is released because the inner command outlives this call: it is committed, or
        // undone, only after the outer change has ended.
        New<TLoggingCommand>(View(), log, 'I').release()->Process();
        if (fails) RaiseFailure(kErrBadData);
        log += "dA ";
    }
    void UndoChange() override { log += "uA "; }
    void RedoChange() override { log += "rA "; }
    void CommitChange() override { log += "cA "; }

    std::string& log;
    bool fails;
};

// The inner command is committed once the outer one is done, and Undo then takes back the outer one. When the
// outer one fails, its failure comes out as it was raised, and the inner one stays to be taken back.
TEST_F(DocumentTest, ACommandPerformedInsideAnotherLeavesOneToUndo) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {5, 5}, {0}));
    std::string log;
    Perform(New<TNestingCommand>(view, log, false));
    UndoOrRedo();
    UndoOrRedo();
    CommitLastCommand();
    EXPECT_EQ(std::exchange(log, ""), "pI dI dA cI uA rA cA ");

    const std::optional<Failure> failure =
        CatchFailure([&] { Perform(New<TNestingCommand>(view, log, true)); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, kErrBadData);
    ASSERT_NE(GetLastCommand(), nullptr);
    UndoOrRedo();
    CommitLastCommand();
    // There is no "dA", since the outer command failed before noting it. The commit pass also
    // reaches a command that has been undone, hence "cI" after "uI".
    EXPECT_EQ(log, "pI dI uI cI ");
}

// A file of one byte, which is the level of a gray image.
class TOneByteFormat : public TImageFormat {
public:
    // Shared by all objects of the format, so it also reaches one made by NewSameFormat. A test
    // that sets it must clear it again. The count below belongs to a single object.
    static inline bool failWriting = false;
    int finishedWrites = 0;

    std::vector<std::string> Extensions() const override { return {"one"}; }
    bool CanWrite(const TImageDocument&) const override { return true; }
    Owned<TImageFormat> NewSameFormat() const override { return New<TOneByteFormat>(); }
    void MeasureWrite(TImageDocument&) override { writeSize = {1, 1}; }
    void FinishWrite(TImageDocument&) override { ++finishedWrites; }

    void ReadImage(TImageDocument& document, TReadStream& stream) override {
        // The image has to be set up first, as this is what gives the document the plane that is
        // filled next.
        document.InitNewImage({{4, 4}, kModeGrayscale, 8, 1});
        document.GetDocumentPlane(0)->FillPagesWithValue(stream.ReadByte());
    }

    void WriteImage(TImageDocument& document, TWriteStream& stream) override {
        stream.WriteByte(PixelAt(document, {0, 0})[0]);
        stream.Flush();
        // Raised after the byte has been written and flushed, so the failure comes when the new
        // content is already out, the worst moment for the old file.
        if (failWriting) RaiseFailure(kErrInputOutput);
    }
};

TEST_F(DocumentTest, AFileIsReplacedOnlyByAWholeOne) {
    const TemporaryFolder folder;
    const std::string path = folder.Path("gray.one");
    WriteWholeFile(path, "a");
    const Owned<TImageDocument> document = MakeImageDocument(kNoFormat, NewFileObject(path));
    document->format = New<TOneByteFormat>();
    document->RevertFromFile();
    EXPECT_EQ(PixelAt(*document, {3, 3})[0], 'a');
    document->GetDocumentPlane(0)->FillPagesWithValue('b');
    // Filling the plane directly goes past the commands, so the document has to be marked as
    // changed by hand.
    document->SetChangeCount(1);

    TOneByteFormat::failWriting = true;
    EXPECT_TRUE(CatchFailure([&] { document->SaveForCommand(kCmdSave); }));
    EXPECT_EQ(ReadWholeFile(path), "a");
    // The folder must hold nothing but the old file, so a failed save may not leave a partly
    // written one beside it.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"gray.one"});
    EXPECT_EQ(document->ChangeCount(), 1);

    TOneByteFormat::failWriting = false;
    document->SaveForCommand(kCmdSave);
    EXPECT_EQ(ReadWholeFile(path), "b");
    EXPECT_EQ(document->ChangeCount(), 0);
    // One, not two: the save that failed never got as far as FinishWrite on this object.
    EXPECT_EQ(static_cast<TOneByteFormat&>(*document->format).finishedWrites, 1);
}

}  // namespace
}  // namespace kv
