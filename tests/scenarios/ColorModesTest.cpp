// The Mode menu and the colour set-ups, as a user meets them.
#include <fstream>

#include "support/Scenario.h"

namespace kv {
namespace {

// An uncompressed TIFF.
void WriteTIFF(const std::string& path, int bits, int channels, const std::vector<uint8_t>& samples,
               int rows = 1) {
    const int size = int(samples.size());
    const std::pair<int, int> tags[] = {{256, size * 8 / bits / channels / rows},
                                        {257, rows},
                                        {258, bits},
                                        {259, 1},
                                        {262, channels == 3 ? 2 : 1},
                                        {273, 8},
                                        {277, channels},
                                        {279, size}};
    std::ofstream file(path, std::ios::binary);
    const auto words = [&](std::initializer_list<int> values) {
        for (const int value : values) file.put(char(value >> 8)).put(char(value));
    };
    words({0x4D4D, 42, 0, 8 + size});
    file.write(reinterpret_cast<const char*>(samples.data()), size);
    words({int(std::size(tags))});
    for (const auto& [tag, value] : tags) words({tag, 3, 0, 1, value, 0});
    words({0, 0});
}

struct ColorScenario : Scenario {
    ColorScenario() { WriteTIFF(Path("rgb.tif"), 8, 3, {128, 128, 128, 224, 172, 140}); }
};

TEST(ColorModes, TheMenuOffersWhatTheImageAllows) {
    ColorScenario s;
    WriteTIFF(s.Path("deep.tif"), 16, 1, {0x12, 0xFF});
    WriteTIFF(s.Path("bits.tif"), 1, 1, {0x80, 0xC1}, 2);
    ASSERT_TRUE(s.Run(R"(
        open deep.tif
        menu "8 Bits per Channel"
        expect pixel 0 0 18
        menu "RGB Color"
        expect pixel 0 0 18 18 18
        open bits.tif
        menu Grayscale
        set size 2
        press ok
        expect pixel 0 0 191
        expect pixel 1 0 0
        menu 101
        expect pixel 7 1 255
        open rgb.tif
        menu Grayscale
        expect alert color
        answer cancel
        expect title RGB
        menu Grayscale
        answer ok
        expect pixel 0 0 128
        menu 101
        menu 1021
        key 2 ctrl
        menu "Delete Channel"
        expect pixel 1 0 224 140
        menu Grayscale
        expect title Black
        expect pixel 1 0 224 140
        menu 101
        key 2 ctrl
        menu Grayscale
        expect alert "other channel"
        answer ok
        expect pixel 1 0 140
    )"));
    EXPECT_FALSE(s.Run("open deep.tif \n menu 'CMYK Color'"));
    EXPECT_FALSE(s.Run("open rgb.tif \n menu 'Multichannel' \n menu 'CMYK Color'"));
}

// A 16-bit grayscale image offers its depths under Grayscale; a 16-bit RGB image after it must not find
// Grayscale left enabled as a plain item, which converted only half of each row and left the rest black.
TEST(ColorModes, ADepthMenuThatGoesTakesItsItemWithIt) {
    ColorScenario s;
    WriteTIFF(s.Path("deep.tif"), 16, 1, {0x12, 0xFF});
    WriteTIFF(s.Path("deeprgb.tif"), 16, 3,
              {0xEA, 0x60, 0x75, 0x30, 0x03, 0xE8, 0xEA, 0x60, 0x75, 0x30, 0x03, 0xE8});
    EXPECT_FALSE(s.Run("open deep.tif \n open deeprgb.tif \n menu Grayscale"));
    EXPECT_NE(s.errors.find("grayed"), std::string::npos) << s.errors;
    EXPECT_TRUE(s.Run(
        "open deep.tif \n open deeprgb.tif \n menu '8 Bits per Channel' \n expect pixel 1 0 234 117 3"));
}

TEST(ColorModes, InksAreChangedSavedLoadedAndRemembered) {
    ColorScenario s;
    const std::string separate = "open rgb.tif \n menu 1011 \n";
    ASSERT_TRUE(s.Run(separate + R"(
        dump coated.pam
        menu Printing Inks Setup
        set inks 6
        expect item gain 30
        set inks 1
        set "  Y0" 30
        press ok
        expect item inks Other
        press save
        file press.kpi
        expect item inks press.kpi
        press ok
        menu 101
        menu 1010
        dump back.pam
    )"));
    EXPECT_NEAR(s.Dump("back.pam").At(1, 0), 224, 2) << "undo brings the old inks back";

    const std::vector<std::string> config{"--config", s.Path("settings")};
    ASSERT_TRUE(
        s.Run("menu Printing Inks Setup \n press load \n file press.kpi \n press ok \n menu Quit", config));
    ASSERT_TRUE(s.Run("menu Printing Inks Setup \n expect item inks press.kpi \n press cncl \n" + separate +
                          "dump news.pam",
                      config));
    EXPECT_GT(s.Dump("news.pam").At(1, 0, 1), s.Dump("coated.pam").At(1, 0, 1) + 5)
        << "more gain, less magenta";
}

// An ink whose x and y add up to more than 1 would be no color at all, and would spoil every separation: it
// is refused as typed, and as loaded from a file.
TEST(ColorModes, AnImpossibleInkColorIsRefused) {
    ColorScenario s;
    EXPECT_TRUE(s.Run(R"(
        menu Printing Inks Setup
        set inks 1
        set "  x5" 0.8
        set "  y5" 0.5
        press ok
        expect alert "add up"
        answer ok
        expect focus "  x5"
        set "  x5" 0.15
        press ok
        expect item inks Other
        press save
        file inks.kpi
        press cncl
    )"));
    std::string inks = ReadWholeFile(s.Path("inks.kpi"));
    ASSERT_EQ(inks.size(), 66u);
    inks.replace(2 + 5 * 6, 2, "\x1f\x40");  // the x of cyan plus magenta, 0.8
    WriteWholeFile(s.Path("impossible.kpi"), inks);
    EXPECT_TRUE(s.Run(R"(
        menu Printing Inks Setup
        press load
        file impossible.kpi
        expect alert "out of range"
        answer ok
        expect item inks "Coated Paper"
        set inks 1
        expect item "  x5" 0.2007
        press cncl
        press cncl
    )"));
}

// Once the selection is no longer edited as a channel, the channels of the new mode are the ones edited; undo
// gives back those targeted before.
TEST(ColorModes, AConversionWhileTheSelectionIsEditedAsAChannelTargetsTheNewChannelsAfterwards) {
    ColorScenario s;
    ASSERT_TRUE(s.Run(R"(
        open rgb.tif
        press mask
        menu "CMYK Color"
        press sele
        menu All
        menu Clear
        expect pixel 1 0 255 255 255 255
    )"));
    ASSERT_TRUE(s.Run(R"(
        open rgb.tif
        menu 1021
        key 2 ctrl
        press mask
        menu "Lab Color"
        menu 101
        press sele
        menu All
        menu Clear
        expect pixel 1 0 224 255 140
    )"));
}

// The snapshot of a channel stays with it when an earlier channel is deleted, and the deleted one's is never
// taken for that of the channel that moves into its place.
TEST(ColorModes, TheSnapshotFollowsTheChannelsWhenOneIsDeletedAndUndone) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    // The second mask goes to the item of Save Selection's submenu that makes a new channel.
    const std::string twoMasks = R"(
        open gray.tif
        menu 1021
        drag 0 0 7 7
        menu "Save Selection"
        drag 8 8 15 15
        menu -6658
        menu None
    )";
    const std::string clearAndFillFromSnapshot = R"(
        menu All
        menu Clear
        menu All
        menu Fill
        set src 4
        press ok
    )";
    ASSERT_TRUE(s.Run(twoMasks + "key 3 ctrl \n menu 'Take Snapshot' \n key 2 ctrl \n menu 'Delete Channel'" +
                      "\n key 2 ctrl" + clearAndFillFromSnapshot +
                      "expect pixel 2 2 90 0 \n expect pixel 12 12 90 255"));
    ASSERT_TRUE(s.Run(twoMasks + "key 2 ctrl \n menu 'Take Snapshot' \n menu 'Delete Channel' \n menu 101" +
                      "\n key 2 ctrl" + clearAndFillFromSnapshot + "expect pixel 2 2 90 255 0"));
    EXPECT_FALSE(s.Run(twoMasks +
                       "key 2 ctrl \n menu 'Take Snapshot' \n menu 'Delete Channel' \n key 2 ctrl" +
                       clearAndFillFromSnapshot));
    EXPECT_NE(s.errors.find("grayed"), std::string::npos) << s.errors;
}

// The snapshot of a new channel goes with it when it is undone, and comes back with Redo; another channel
// made in its place has none.
TEST(ColorModes, AnUndoneChannelsSnapshotIsNotTheNextOnes) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string snapshotThenUndo = R"(
        open gray.tif
        menu 1021
        menu "New Channel"
        press ok
        menu "Take Snapshot"
        menu 101
    )";
    EXPECT_TRUE(
        s.Run(snapshotThenUndo + "menu 101 \n key 2 ctrl \n menu All \n menu Fill \n set src 4 \n press ok"));
    EXPECT_FALSE(s.Run(snapshotThenUndo +
                       "menu 'New Channel' \n press ok \n key 2 ctrl \n menu All \n menu Fill \n set src 4"));
    EXPECT_NE(s.errors.find("grayed"), std::string::npos) << s.errors;
}

// A new channel made while the selection is edited as a mask goes before the mask, and the mask's snapshot
// stays with the mask.
TEST(ColorModes, TheMasksSnapshotStaysWithItWhenANewChannelGoesBeforeIt) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string snapshotThenNewChannel = R"(
        open gray.tif
        menu 1021
        drag 0 0 7 7
        press mask
        menu "Take Snapshot"
        menu "New Channel"
        press ok
    )";
    ASSERT_TRUE(s.Run(snapshotThenNewChannel + R"(
        key 3 ctrl
        menu Invert
        expect pixel 2 2 90 255 0
        menu All
        menu Fill
        set src 4
        press ok
        expect pixel 2 2 90 255 255
        expect pixel 12 12 90 255 0
    )"));
    EXPECT_FALSE(s.Run(snapshotThenNewChannel + "key 2 ctrl \n menu All \n menu Fill \n set src 4"));
    EXPECT_NE(s.errors.find("grayed"), std::string::npos) << s.errors;
}

// A mask's snapshot turns with the mask when what its colour indicates changes, and back with Undo, so that
// it still brings back the selection it was taken of.
TEST(ColorModes, TheSnapshotOfAMaskKeepsItsMeaningWhenItsColourIndicatesTheOther) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string turned = R"(
        open gray.tif
        menu 1021
        drag 0 0 7 7
        menu "Save Selection"
        menu None
        key 2 ctrl
        menu "Take Snapshot"
        menu "Channel Options"
        set kind 2
        press ok
        expect pixel 2 2 90 0
    )";
    const std::string fillFromSnapshot = R"(
        menu All
        menu Fill
        set src 4
        press ok
    )";
    EXPECT_TRUE(s.Run(turned + "menu All \n menu Clear" + fillFromSnapshot +
                      "expect pixel 2 2 90 0 \n expect pixel 12 12 90 255"));
    EXPECT_TRUE(
        s.Run(turned + "menu 101" + fillFromSnapshot + "expect pixel 2 2 90 255 \n expect pixel 12 12 90 0"));
}

// Revert keeps the snapshot of an image of the same kind, and lets go of one taken after a conversion, which
// would fill only the first channel, with gray.
TEST(ColorModes, RevertKeepsOnlyASnapshotOfTheImageThatComesBack) {
    ColorScenario s;
    const std::string fillFromSnapshot = R"(
        menu All
        menu Fill
        set src 4
        press ok
    )";
    ASSERT_TRUE(s.Run(R"(
        open rgb.tif
        menu "Take Snapshot"
        menu Invert
        menu Revert
        answer ok
        menu Invert)" +
                      fillFromSnapshot + "expect pixel 1 0 224 172 140"));
    EXPECT_FALSE(s.Run(R"(
        open rgb.tif
        menu 1007
        answer ok
        menu "Take Snapshot"
        menu Revert
        answer ok)" + fillFromSnapshot));
    EXPECT_NE(s.errors.find("grayed"), std::string::npos) << s.errors;
}

// A gray image saved with two masks, the first one made of the top left quarter, the second of the bottom
// right one.
std::string SavedWithTwoMasks() {
    return R"(
        open gray.tif
        menu 1021
        drag 0 0 7 7
        menu "Save Selection"
        drag 8 8 15 15
        menu -6658
        menu None
        menu "Save As"
        file two.kvd
    )";
}

// Revert brings the file's channels back by number, so a snapshot taken of a mask that has since moved down
// into the place of a deleted one is not laid into the mask that comes back there.
TEST(ColorModes, RevertLetsGoOfTheSnapshotOfAMaskThatHasMoved) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string revertAndFillTheFirstMaskFromSnapshot = R"(
        menu Revert
        answer ok
        key 2 ctrl
        menu Invert
        menu All
        menu Fill
        set src 4
        press ok
    )";
    ASSERT_TRUE(s.Run(SavedWithTwoMasks() + "key 2 ctrl \n menu 'Take Snapshot' \n menu Invert" +
                      revertAndFillTheFirstMaskFromSnapshot + "expect pixel 2 2 90 255 0"));
    EXPECT_FALSE(s.Run(SavedWithTwoMasks() + "key 3 ctrl \n menu 'Take Snapshot' \n key 2 ctrl" +
                       "\n menu 'Delete Channel'" + revertAndFillTheFirstMaskFromSnapshot));
    EXPECT_NE(s.errors.find("grayed"), std::string::npos) << s.errors;
}

// A mask's snapshot turns back when Revert brings the mask back with its colour indicating the other areas
// again, so that it still brings back the selection it was taken of.
TEST(ColorModes, RevertTurnsTheSnapshotOfAMaskWhoseColourIndicatesTheOtherAgain) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    ASSERT_TRUE(s.Run(SavedWithTwoMasks() + R"(
        key 2 ctrl
        menu "Channel Options"
        set kind 2
        press ok
        menu "Take Snapshot"
        menu Revert
        answer ok
        key 2 ctrl
        menu All
        menu Clear
        menu Fill
        set src 4
        press ok
        expect pixel 2 2 90 255 0
        expect pixel 12 12 90 0 255
    )"));
}

// Read after a mask has moved down into the place of a deleted one, the saved image has nothing for it; its
// gray channel is still the image's own.
TEST(ColorModes, TheSavedImageHasNoPixelsForAMaskThatHasMoved) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string deleteTheFirstMask = "key 2 ctrl \n menu 'Delete Channel' \n";
    const std::string fillFromSaved = "menu All \n menu Fill \n set src 3 \n press ok \n";
    ASSERT_TRUE(s.Run(SavedWithTwoMasks() + deleteTheFirstMask + "key 1 ctrl \n menu Invert \n" +
                      fillFromSaved + "expect pixel 2 2 90 0 \n expect pixel 12 12 90 255"));
    EXPECT_FALSE(s.Run(SavedWithTwoMasks() + deleteTheFirstMask + "key 2 ctrl \n" + fillFromSaved));
    EXPECT_NE(s.errors.find("lacks a channel"), std::string::npos) << s.errors;
}

// A conversion that leaves the masks out leaves the places of the file's masks to new channels, which have
// nothing in the saved image, as after deleting them.
TEST(ColorModes, TheSavedImageHasNoPixelsForANewChannelAfterAConversionLeftTheMasksOut) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    for (const std::string leaveOut :
         {"menu Bitmap \n answer ok \n press ok \n menu Grayscale \n press ok \n",
          "menu Multichannel \n key 3 ctrl \n menu Grayscale \n answer ok \n"}) {
        SCOPED_TRACE(leaveOut);
        EXPECT_FALSE(
            s.Run(SavedWithTwoMasks() + leaveOut +
                  "menu 'New Channel' \n press ok \n menu All \n menu Fill \n set src 3 \n press ok \n"));
        EXPECT_NE(s.errors.find("lacks a channel"), std::string::npos) << s.errors;
    }
}

// A deletion or a new channel that is undone leaves the masks where the file has them, so that the saved
// image serves them again.
TEST(ColorModes, TheSavedImageServesTheMasksAgainOnceAMoveIsUndone) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string blackThenSaved =
        "menu All \n menu Fill \n set src 1 \n press ok \n menu Fill \n set src 3 \n press ok \n";
    for (const std::string undone :
         {"key 2 ctrl \n menu 'Delete Channel' \n", "key 3 ctrl \n menu 'Delete Channel' \n",
          "press mask \n menu Save \n menu 'New Channel' \n press ok \n"}) {
        SCOPED_TRACE(undone);
        EXPECT_TRUE(s.Run(SavedWithTwoMasks() + undone + "menu 101 \n key 2 ctrl \n" + blackThenSaved +
                          "expect pixel 2 2 90 255 \n expect pixel 12 12 90 0"));
    }
}

// The saved image read while a deletion had moved the masks, and so without them, serves them again once the
// deletion is undone.
TEST(ColorModes, TheSavedImageReadWhileAMaskWasDeletedServesItOnceThatIsUndone) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    EXPECT_TRUE(s.Run(SavedWithTwoMasks() + R"(
        key 2 ctrl
        menu Invert
        menu "Delete Channel"
        key 2 ctrl
        tool 11
        drag 2 2 4 4 6 6 alt
        expect alert "lacks a channel"
        answer ok
        menu 101
        key 2 ctrl
        drag 2 2 4 4 6 6 alt
        expect pixel 4 4 90 255 0
    )"));
}

// A new channel made while the selection is edited as one of the file's masks goes in before it, moving it,
// and its undo puts the mask back: the saved version read before, whose planes moved with the channels, is
// still the one the image has, and not let go as one read while the mask was away would be.
TEST(ColorModes, UndoingANewChannelBeforeTheEditedMaskKeepsTheSavedVersion) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90));
    ASSERT_TRUE(s.Run(R"(
        open gray.tif
        press mask
        menu "Save As"
        file mask.kvd
        menu All
        menu Invert
        menu Fill
        set src 3
        press ok
        state before
        menu "Show Channels"
        menu "New Channel"
        press ok
        menu 101
        state undone
    )"));
    const auto savedVersion = [&](const std::string& name) {
        const size_t line = s.output.find(name + " ");
        const size_t part = s.output.find("saved version=", line);
        return line == std::string::npos || part == std::string::npos
                   ? std::string()
                   : s.output.substr(part, s.output.find_first_of(" \n", part + 14) - part);
    };
    EXPECT_NE(savedVersion("before"), "saved version=0");
    EXPECT_EQ(savedVersion("undone"), savedVersion("before"));
}

// A new channel that takes the number of a deleted last mask has nothing in the saved image either, while one
// that never was in the file goes without taking anything from the masks that were.
TEST(ColorModes, TheSavedImageHasNoPixelsForANewChannelInTheLastMasksPlace) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string fillFromSaved = "menu All \n menu Fill \n set src 3 \n press ok \n";
    ASSERT_TRUE(s.Run(SavedWithTwoMasks() + "menu 'New Channel' \n press ok \n menu 'Delete Channel' \n" +
                      "key 2 ctrl \n menu Invert \n" + fillFromSaved + "expect pixel 2 2 90 255 0"));
    EXPECT_FALSE(s.Run(SavedWithTwoMasks() + "key 3 ctrl \n menu 'Delete Channel' \n menu 'New Channel' \n" +
                       "press ok \n" + fillFromSaved));
    EXPECT_NE(s.errors.find("lacks a channel"), std::string::npos) << s.errors;
}

// Deleting the last mask moves none of the others: the saved image still serves them and Revert keeps their
// snapshot. A new channel in its place has no snapshot once Revert brings the file's mask back there.
TEST(ColorModes, DeletingTheLastMaskLeavesTheOthersTheirSavedImageAndSnapshot) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string deleteTheLast = "key 3 ctrl \n menu 'Delete Channel' \n";
    const auto revertAndFillFromSnapshot = [](const std::string& target) {
        return "menu Revert \n answer ok \n" + target + "menu All \n menu Fill \n set src 4 \n press ok \n";
    };
    EXPECT_TRUE(
        s.Run(SavedWithTwoMasks() + deleteTheLast +
              "key 2 ctrl \n menu All \n menu Fill \n set src 1 \n press ok \n menu Fill \n set src 3 \n" +
              "press ok \n expect pixel 2 2 90 255"));
    EXPECT_TRUE(s.Run(SavedWithTwoMasks() + "key 2 ctrl \n menu Invert \n menu 'Take Snapshot' \n" +
                      deleteTheLast + revertAndFillFromSnapshot("key 2 ctrl \n") +
                      "expect pixel 2 2 90 0 0"));
    EXPECT_FALSE(s.Run(SavedWithTwoMasks() + deleteTheLast + "menu 'New Channel' \n press ok \n" +
                       "menu 'Take Snapshot' \n" + revertAndFillFromSnapshot("key 3 ctrl \n")));
    EXPECT_NE(s.errors.find("grayed"), std::string::npos) << s.errors;
}

// A snapshot taken while a channel is deleted, or while its making is undone, does not hold it when Undo or
// Redo brings the channel back, and the snapshot that was let go for it stays gone.
TEST(ColorModes, AChannelThatComesBackHasNoPartInALaterSnapshot) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string snapshotOfGray = "key 1 ctrl \n menu 'Take Snapshot' \n menu 101 \n";
    const std::string fillFromSnapshot = "menu All \n menu Fill \n set src 4 \n press ok \n";
    for (const std::string& away :
         {"key 3 ctrl \n menu 'Take Snapshot' \n menu Invert \n menu 'Delete Channel' \n" + snapshotOfGray +
              "key 3 ctrl \n",
          "menu 'New Channel' \n press ok \n menu 'Take Snapshot' \n menu 101 \n" + snapshotOfGray}) {
        SCOPED_TRACE(away);
        EXPECT_FALSE(s.Run(SavedWithTwoMasks() + away + fillFromSnapshot));
        EXPECT_NE(s.errors.find("grayed"), std::string::npos) << s.errors;
    }
}

// A mode conversion moves the file's masks to the places that follow the new colour channels, and the last
// one deleted in another mode takes its place with it: a new channel made there when the image is back in the
// saved mode has nothing in the saved image, and a mask of the file that is left is still served by it.
TEST(ColorModes, TheSavedImageKnowsTheMasksDeletedInAnotherMode) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string fillFromSaved = "menu All \n menu Fill \n set src 3 \n press ok \n";
    EXPECT_FALSE(s.Run(SavedWithTwoMasks() + "menu 'RGB Color' \n key 5 ctrl \n menu 'Delete Channel' \n" +
                       "menu Grayscale \n answer ok \n menu 'New Channel' \n press ok \n" + fillFromSaved));
    EXPECT_NE(s.errors.find("lacks a channel"), std::string::npos) << s.errors;
    EXPECT_TRUE(s.Run(SavedWithTwoMasks() +
                      "menu 'RGB Color' \n menu Save \n menu Grayscale \n answer ok \n" +
                      "key 3 ctrl \n menu 'Delete Channel' \n menu 'RGB Color' \n key 4 ctrl \n" +
                      "menu All \n menu Fill \n set src 1 \n press ok \n" + fillFromSaved +
                      "expect pixel 2 2 90 90 90 255 \n expect pixel 12 12 90 90 90 0"));
}

// A new channel made while the selection is edited as the last one takes that channel's place, which the file
// never had: the masks that were saved are still the file's by number. Once the edited selection has been
// saved with the image, its place was the file's, and the new channel has nothing there.
TEST(ColorModes, TheSavedImageStillServesTheMasksAfterANewChannelBeforeTheEditedSelection) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string newChannel = "menu 'New Channel' \n press ok \n";
    const std::string blackThenSaved =
        "menu All \n menu Fill \n set src 1 \n press ok \n menu Fill \n set src 3 \n press ok \n";
    ASSERT_TRUE(s.Run(SavedWithTwoMasks() + "press mask \n" + newChannel + "press sele \n key 2 ctrl \n" +
                      blackThenSaved + "expect pixel 2 2 90 255 0 255 \n expect pixel 12 12 90 0 255 255"));
    EXPECT_FALSE(s.Run(SavedWithTwoMasks() + "press mask \n menu Save \n" + newChannel + blackThenSaved));
    EXPECT_NE(s.errors.find("lacks a channel"), std::string::npos) << s.errors;
}

// A mask's saved pixels turn with the mask when what its colour indicates changes, whether they were read
// before the change or after it, and back with Undo, so that Fill from the saved image brings back the
// selection that was saved.
TEST(ColorModes, TheSavedImageOfAMaskKeepsItsMeaningWhenItsColourIndicatesTheOther) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    const std::string readSaved = "menu All \n menu Fill \n set src 3 \n press ok \n menu None \n";
    const std::string turn = "menu 'Channel Options' \n set kind 2 \n press ok \n";
    const std::string clearAndFillFromSaved =
        "menu All \n menu Clear \n menu Fill \n set src 3 \n press ok \n";
    const struct {
        std::string before, after, pixels;
    } cases[] = {
        {"", "", "expect pixel 2 2 90 0 0 \n expect pixel 12 12 90 255 255"},
        {readSaved, "", "expect pixel 2 2 90 0 0 \n expect pixel 12 12 90 255 255"},
        {readSaved, "menu 101 \n", "expect pixel 2 2 90 255 0 \n expect pixel 12 12 90 0 255"},
    };
    for (const auto& [before, after, pixels] : cases) {
        SCOPED_TRACE(before + after);
        EXPECT_TRUE(s.Run(SavedWithTwoMasks() + "key 2 ctrl \n" + before + turn + after +
                          clearAndFillFromSaved + pixels));
    }
    // A mask edited from no selection stays clear when its colour comes to indicate the other areas, and so
    // does what was saved of it.
    EXPECT_TRUE(s.Run(R"(
        open gray.tif
        menu 1021
        press mask
        menu "Save As"
        file mask.kvd
        press mask alt
        menu All
        menu Fill
        set src 3
        press ok
        expect pixel 2 2 90 255
    )"));
}

// A mask that has come to indicate the other areas in another mode is still known as turned once the image is
// back in the saved mode, where its alpha channels sit elsewhere.
TEST(ColorModes, AMaskTurnedInAnotherModeKeepsItsMeaningAgainstTheSavedImage) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 8, 1, std::vector<uint8_t>(16 * 16, 90), 16);
    EXPECT_TRUE(s.Run(SavedWithTwoMasks() + R"(
        menu "RGB Color"
        key 4 ctrl
        menu "Channel Options"
        set kind 2
        press ok
        key 0 ctrl
        menu Grayscale
        answer ok
        key 2 ctrl
        menu All
        menu Clear
        menu Fill
        set src 3
        press ok
        expect pixel 2 2 90 0 0
        expect pixel 12 12 90 255 255
    )"));
}

TEST(ColorModes, ImagesFollowTheMonitorAndImpossibleOnesAreRefused) {
    ColorScenario s;
    ASSERT_TRUE(s.Run(R"(
        open rgb.tif
        expect screen 0 0 128 128 128
        menu Monitor Setup
        set whit 1
        set wx 0.9
        press ok
        expect alert "add up"
        answer ok
        set wy 0.05
        press ok
        press ok
        expect alert triangle
        answer ok
        set whit 3
        press save
        file screen.kms
        set name 1
        press load
        file screen.kms
        expect item whit '5000 K (print viewing)'
        set name 1
        set gama 1.1
        press ok
        expect screen 0 0 181 181 181
        menu 101
        expect screen 0 0 128 128 128
    )"));
}

// The calibration shows at once, only when it is kept, and again at the next start. A dithered screen has no
// grays to match.
TEST(ColorModes, TheCalibrationChangesTheScreenWhenKept) {
    ColorScenario s;
    const std::vector<std::string> kept = {"--config", "settings"};
    ASSERT_TRUE(s.Run(R"(
        open rgb.tif
        menu Monitor Setup
        press cali
        set gray 50
        press appl
        key escape
        press ok
        expect screen 0 0 128 128 128
        menu Monitor Setup
        press cali
        set gray 50
        press ok
        expect alert
        answer ok
        press ok
        expect screen 0 0 161 161 161
        menu 36
    )",
                      kept));
    EXPECT_TRUE(s.Run("open rgb.tif \n expect screen 0 0 161 161 161", kept));
    for (const char* depth : {"1", "4"}) {
        EXPECT_FALSE(s.Run("menu Monitor Setup \n press cali", {"--depth", depth}));
        EXPECT_NE(s.errors.find("grayed"), std::string::npos) << depth;
    }
}

// Calibrate and a monitor preset's own gamma change the calibration while Monitor Setup is open. Its undo
// takes them back, on the screen and in the settings, even when the dialog was cancelled.
TEST(ColorModes, UndoOfMonitorSetupTakesBackTheCalibration) {
    ColorScenario s;
    const std::vector<std::string> kept = {"--config", "settings"};
    ASSERT_TRUE(s.Run(R"(
        open rgb.tif
        menu Monitor Setup
        press cali
        set gray 50
        press ok
        expect alert
        answer ok
        key escape
        expect screen 0 0 161 161 161
        menu 101
        expect screen 0 0 128 128 128
        menu 101
        expect screen 0 0 161 161 161
        menu 101
        menu Monitor Setup
        set name 8
        key escape
        expect screen 0 0 136 136 136
        menu 101
        expect screen 0 0 128 128 128
        menu 36
    )",
                      kept));
    EXPECT_TRUE(s.Run("open rgb.tif \n expect screen 0 0 128 128 128", kept));
}

// A calibration that is kept for a new monitor takes the monitor's chromaticities, and with a white balanced
// by the calibration the colours of the model follow them at once, as they do at the next start; Undo and
// Redo show what each side showed.
TEST(ColorModes, AKeptCalibrationShowsTheNewMonitorAsTheNextStartDoes) {
    ColorScenario s;
    const std::vector<std::string> kept = {"--config", "settings"};
    ASSERT_TRUE(s.Run(R"(
        open rgb.tif
        menu 'Lab Color'
        menu 'Save As'
        file lab.kvd
        menu Monitor Setup
        press cali
        set what 3
        set red 200
        press ok
        expect alert
        answer ok
        press ok
        expect screen 1 0 181 173 141
        menu Monitor Setup
        set phos 4
        press ok
        expect alert
        answer ok
        expect screen 1 0 174 174 145
        menu 101
        expect screen 1 0 181 173 141
        menu 101
        expect screen 1 0 174 174 145
        menu 36
    )",
                      kept));
    EXPECT_TRUE(s.Run("open lab.kvd \n expect screen 1 0 174 174 145", kept));
}

}  // namespace
}  // namespace kv
