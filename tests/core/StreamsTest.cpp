/*
 * Checks the byte streams over memory blocks and files, then how files are replaced, deleted and
 * measured through symbolic links. Work on disk happens in a temporary folder that belongs to the
 * test. Expected failures are caught with FailureOf and compared by error code, so a test can go
 * on afterwards and look at what the failure left behind.
 */
#include "framework/core/Streams.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <filesystem>

#include "framework/core/File.h"
#include "support/Failures.h"
#include "support/TemporaryFolder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

TEST(Streams, WritesBothByteOrdersAndPatches) {
    const Bytes block = WriteToBlock([](TWriteStream& stream) {
        stream.WriteShort(0);
        // The limit counts bytes, and the accented letter takes two in UTF-8, so only "a" fits in
        // two. It goes out as count 1, the letter and a zero, which keeps the field at three bytes
        // and the block at 2 + 3 + 3000 + 4 = 3009.
        stream.WriteCountedString("aé", 2);
        stream.WriteZeros(3000);
        stream.SetByteOrder(ByteOrder::littleEndian);
        stream.WriteLong(-2);
        stream.SetByteOrder(ByteOrder::bigEndian);
        // Going back overwrites in place: the two bytes at the start change, and what follows them
        // stays in the block.
        stream.SetPosition(0);
        stream.WriteShort(0x1234);
    });
    ASSERT_EQ(block.size(), 3009u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 5), (Bytes{0x12, 0x34, 1, 'a', 0}));

    const Owned<TReadStream> stream = MakeHandleReadStream(block);
    EXPECT_EQ(stream->ReadShort(), 0x1234);
    EXPECT_EQ(stream->ReadCountedString(2), "a");
    stream->Skip(3000);
    stream->SetByteOrder(ByteOrder::littleEndian);
    EXPECT_EQ(stream->ReadLong(), -2);
}

TEST(Streams, NeverReadsPastTheData) {
    const Bytes block{'4', 'a', ' ', '\n', 'F', 'f', '1'};
    const Owned<TReadStream> stream = MakeHandleReadStream(block);
    // One byte too many, a negative count, and a count that would overflow if it were added to a
    // position. A refused read consumes nothing, since the hex reading below still starts at the
    // first character.
    for (int64_t count : {int64_t{8}, int64_t{-1}, INT64_MAX})
        EXPECT_EQ(FailureOf([&] { stream->ReadBlock(count); }), kErrEndOfFile) << count;
    stream->SetHexMode(true);
    // Blanks between digits are skipped and either case counts, giving 4A and FF. The single 1
    // that is left is half a byte, so the next read fails.
    EXPECT_EQ(stream->ReadUShort(), 0x4AFF);
    EXPECT_EQ(FailureOf([&] { stream->ReadByte(); }), kErrEndOfFile);
}

TEST(Streams, AFileThatShrinksGivesAFailureAndNoStaleBytes) {
    const TemporaryFolder folder;
    WriteWholeFile(folder.Path("a"), std::string(200000, 'x'));
    ReadStreamFile(folder.Path("a"), [&](TReadStream& stream) {
        stream.ReadByte();
        fs::resize_file(folder.Path("a"), 100);
        // This position lies within the old length but beyond the new one. The second attempt
        // matters because a failed refill must not leave the buffer looking full.
        stream.SetPosition(100000);
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_EQ(FailureOf([&] { stream.ReadByte(); }), kErrEndOfFile);
    });
}

TEST(Files, ReplacingFollowsALinkAndKeepsThePermissions) {
    const TemporaryFolder folder;
    const auto permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    WriteWholeFile(folder.Path("file"), "old");
    fs::permissions(folder.Path("file"), permissions);
    // The target is relative, so it has to be resolved from the link's own folder and not from the
    // current directory.
    fs::create_symlink("file", folder.Path("link"));

    WriteStreamFile(folder.Path("link"), [](TWriteStream& stream) { stream.WriteText("new"); });
    EXPECT_EQ(ReadWholeFile(folder.Path("file")), "new");
    EXPECT_EQ(fs::status(folder.Path("file")).permissions(), permissions);
    EXPECT_TRUE(fs::is_symlink(folder.Path("link")));
    EXPECT_TRUE(IsSamePath(folder.Path("link"), folder.Path("file")));
}

// A save written in place through a link that fails takes away what it wrote, not the user's link.
TEST(Files, DeletingThroughALinkRemovesTheFileItPointsTo) {
    const TemporaryFolder folder;
    WriteWholeFile(folder.Path("file"), "half");
    fs::create_symlink("file", folder.Path("link"));
    EXPECT_EQ(NewFileObject(folder.Path("link"))->DeleteFile(), kNoError);
    EXPECT_TRUE(fs::is_symlink(folder.Path("link")));
    EXPECT_FALSE(fs::exists(folder.Path("file")));
    // The link now points to nothing, and deleting a file that is already gone still counts as
    // success.
    EXPECT_EQ(NewFileObject(folder.Path("link"))->DeleteFile(), kNoError);
}

// The room that counts is on the disk of the file that the link points to: here one that tells no size.
TEST(Files, TheFreeSpaceForALinkIsWhereItPoints) {
    const TemporaryFolder folder;
    fs::create_symlink("/proc/version", folder.Path("link"));
    int64_t beside = 0, pointed = -1;
    EXPECT_EQ(NewFileObject(folder.Path("file"))->GetFreeSpace(beside), kNoError);
    EXPECT_EQ(NewFileObject(folder.Path("link"))->GetFreeSpace(pointed), kNoError);
    EXPECT_GT(beside, 0);
    EXPECT_EQ(pointed, host::kUnknownFreeBytes);
}

TEST(Files, AShortWriteIsAFullDiskAndLeavesTheOldFileAlone) {
    const TemporaryFolder folder;
    WriteWholeFile(folder.Path("file"), "old");
    rlimit before;
    getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit is lowered; with the hard limit kept, the old value can be set again. It
    // holds for the whole process, so it is restored before anything is checked.
    const rlimit small{1000, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    const ErrorCode error = FailureOf(
        [&] { WriteStreamFile(folder.Path("file"), [](TWriteStream& stream) { stream.WriteZeros(1001); }); });
    setrlimit(RLIMIT_FSIZE, &before);

    EXPECT_EQ(error, kErrDiskFull);
    EXPECT_EQ(ReadWholeFile(folder.Path("file")), "old");
    // No partly written file may remain beside the old one.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace kv
