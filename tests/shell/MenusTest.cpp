/*
 * Checks the menus through the program's own calls and, where the result has to show there,
 * through the host's menu handles. The fixture builds the menu list before a test and releases it
 * afterwards, so a test can gray, rename or append items in a list of its own. Several tests turn
 * a command into its place, a menu and an item, and back again. The mnemonic tests walk the host's
 * menus recursively instead, and the shortening of recent file names is tested without the
 * fixture, as it works on strings alone.
 */
#include "platform/toolbox/Menus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "host/Menus.h"
#include "platform/base/Commands.h"
#include "platform/base/Failure.h"
#include "platform/base/Resources.h"
#include "platform/shell/MenuCommands.h"
#include "platform/shell/RecentFiles.h"
#include "resources/document.h"
#include "resources/framework.h"
#include "resources/select.h"

namespace kv {
namespace {

class Menus : public testing::Test {
protected:
    void SetUp() override { BuildMenuList(); }
    void TearDown() override { ReleaseMenus(); }

    // Items count from 1, so the last six of twenty are 15 to 20. A count above the number of
    // items would start the loop at item 0 or below.
    static std::vector<std::string> LastItems(int menuId, int count) {
        const MenuInfoRecord& menu = GetMenuById(menuId);
        std::vector<std::string> texts;
        for (int item = CountItemsInMenu(menu) - count + 1; item <= CountItemsInMenu(menu); ++item)
            texts.push_back(ReadMenuItemText(menu, item));
        return texts;
    }
};

TEST_F(Menus, CommandsLeadToTheirItemsAndBack) {
    for (const int command : {kCmdNew, kCmdQuit, kCmdLevels, kCmdAdjustMenu, kCmdPencil}) {
        const MenuItemPlace place = FindCommandMenuItem(command);
        EXPECT_EQ(GetMenuItemCommand(place.menuId, place.item), command);
    }
    // A negative command holds its place in itself: 7 * 256 + 3 = 1795, so -1795 is item 3 of menu
    // 7. The positive number below is in no menu, and the lookup throws rather than return an
    // empty place.
    EXPECT_EQ(FindCommandMenuItem(-1795), (MenuItemPlace{7, 3}));
    EXPECT_THROW(FindCommandMenuItem(4242), Failure);
}

TEST_F(Menus, ItemsBeyond255KeepTheirMenu) {
    MenuInfoRecord& fonts = NewMenu(2399);
    for (int i = 1; i <= 600; ++i) AppendMenuItem(fonts, "Font " + std::to_string(i));
    // 255 and 256 lie on either side of what one byte holds. Packed as menu * 256 + item, item 256
    // of menu 2399 would read back as item 0 of menu 2400.
    for (const int item : {1, 255, 256, 600}) {
        EXPECT_EQ(FindCommandMenuItem(GetMenuItemCommand(2399, item)), (MenuItemPlace{2399, item}));
    }
}

TEST_F(Menus, SetUpGraysAllButTheStandingCommands) {
    // Levels starts enabled and checked, so that there are both states to clear. The standing
    // commands have to be enabled after the graying, which would take them along.
    EnableAndCheckCommand(kCmdLevels, true, true);
    DisableAllCommands();
    EnableStandingCommands();
    EXPECT_FALSE(IsCommandEnabled(kCmdLevels));
    EXPECT_FALSE(host::GetMenuState(MenuHandleOfId(kMenuBarId), kCmdLevels, host::MF_BYCOMMAND) &
                 host::MF_CHECKED);
    EXPECT_TRUE(IsCommandEnabled(kCmdAdjustMenu));
    EXPECT_TRUE(IsCommandEnabled(kCmdHelpGlossary));

    // Item 0 stands for the menu as a whole: Curves becomes enabled although only the menu of
    // Levels is named.
    EnableCommand(MakeSyntheticCommand(FindCommandMenuItem(kCmdLevels).menuId, 0));
    EXPECT_TRUE(IsCommandEnabled(kCmdCurves));
}

TEST_F(Menus, ANewTextKeepsShortcutAndState) {
    EnableCommand(kCmdUndo, false);
    // The text passed has no tab and no shortcut; the part from the tab on is carried over from
    // the old text.
    SetCommandItemText(kCmdUndo, "&Undo Fill");
    EXPECT_EQ(GetCommandItemText(kCmdUndo), "&Undo Fill\tCtrl+Z");
    EXPECT_FALSE(IsCommandEnabled(kCmdUndo));
    EXPECT_EQ(PlainMenuText("Black && &White...\tCtrl+B"), "Black & White");
}

TEST_F(Menus, AnAddedItemGetsTheFirstMnemonicThatIsFree) {
    MenuInfoRecord& menu = NewMenu(90);
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Blur", "&Blur"}, {"Blur More", "B&lur More"}, {"Black & White", "Bl&ack && White"}, {"Lab", "Lab"},
        {"3-D", "&3-D"},   {"Noise", "&Noise"},
    };
    // B goes to Blur, so Blur More takes l and Black & White, with both gone, takes a. Lab then
    // finds l, a and b all in use, whatever their case, and stays without a mnemonic. An ampersand
    // of the name itself is doubled, and a digit serves as well as a letter.
    for (const auto& c : cases) {
        const std::string text = MenuTextWithMnemonic(menu, c.name);
        EXPECT_EQ(text, c.text) << c.name;
        // The item must be in the menu before the next name is tried, since the letters in use are
        // those of the items already there.
        AppendMenuItem(menu, text);
    }
    DisposeMenuById(90);
}

TEST_F(Menus, AnItemKeepsItsCommandThroughASubmenu) {
    MenuItemPlace place;
    MenuInfoRecord& menu = *GetCommandMenuRecord(kCmdTrap, place);
    AppendMenuItem(NewMenu(90), "One");
    AttachSubmenuToItem(menu, place.item, 90);
    // The host counts positions from 0, the program's items from 1. An item that opens a submenu
    // has no command of its own in the host, so the lookup below can't rely on the host's number.
    EXPECT_EQ(host::GetSubMenu(menu.handle, place.item - 1), MenuHandleOfId(90));
    EXPECT_EQ(FindCommandMenuItem(kCmdTrap), place);

    DisposeMenuById(90);
    EXPECT_EQ(host::GetMenuItemID(menu.handle, place.item - 1), kCmdTrap);
}

TEST_F(Menus, NoTwoCommandsShareAShortcut) {
    std::set<std::pair<unsigned, int>> keys;
    for (const host::ACCEL& accelerator : LoadAccelerators()) {
        // The second of two equal pairs fails to insert. Only Zoom In may be that second one, so
        // its entry has to follow the one it doubles.
        const bool isNew = keys.emplace(accelerator.modifiers, accelerator.key).second;
        // Ctrl++ and Ctrl+= are one key on many keyboards.
        EXPECT_TRUE(isNew || accelerator.command == kCmdZoomIn) << accelerator.command;
    }
    // An empty table would pass the loop, so two known keys are looked for as well, one of them
    // without a modifier.
    EXPECT_TRUE(keys.contains({host::FCONTROL, 'Z'}));
    EXPECT_TRUE(keys.contains({0, host::VK_DELETE}));
}

// Alt with a letter that two items of one open menu share only goes to the first of them, and chooses
// nothing.
void ExpectEachLetterOnce(host::HMENU menu, const std::string& title) {
    const auto mnemonic = [](const std::string& text) {
        // Stepping by two passes over both halves of a doubled ampersand, so "/c&&d.tif" has no
        // mnemonic. For an empty text size() - 1 wraps round to npos, which is also what find
        // returns, and the loop ends at once.
        for (size_t at = text.find('&'); at < text.size() - 1; at = text.find('&', at + 2))
            if (text[at + 1] != '&') return char(std::tolower(text[at + 1]));
        return '\0';
    };
    // Each call has its own map, so a submenu may use the letters of its parent again. The text is
    // kept to name both items when they clash.
    std::map<char, std::string> taken;
    for (int position = 0; position < host::GetMenuItemCount(menu); ++position) {
        const std::string text = host::GetMenuString(menu, position, host::MF_BYPOSITION);
        if (const char letter = mnemonic(text); letter != '\0') {
            const auto [held, isNew] = taken.emplace(letter, text);
            EXPECT_TRUE(isNew) << title << ": " << held->second << " and " << text;
        }
        if (const host::HMENU submenu = host::GetSubMenu(menu, position); submenu != host::HMENU{})
            ExpectEachLetterOnce(submenu, text);
    }
}

TEST_F(Menus, EachMenuOfTheBarUnderlinesALetterOnce) {
    ExpectEachLetterOnce(MenuHandleOfId(kMenuBarId), "the bar");
    // The item of Undo also shows Redo, whose letter may differ, so the bar is walked a second
    // time with that text.
    SetCommandItemText(kCmdUndo, LoadString(kStrRedo) + " Invert");
    ExpectEachLetterOnce(MenuHandleOfId(kMenuBarId), "the bar, with Redo");
}

// The palettes' menus, also with the texts that their items take at run time.
TEST_F(Menus, EachMenuOfAPaletteUnderlinesALetterOnce) {
    const std::pair<CommandNumber, IndexedString> texts[] = {
        {kCmdChannelOptions, kStrMaskOptions},
        {kCmdStrokePath, kStrStrokeSubPaths},
        {kCmdFillPath, kStrFillSubPaths},
        {kCmdReverseSubPaths, kStrReverseSubPaths},
    };
    for (const int menuId : {36, 37, 38, 39, 40}) ExpectEachLetterOnce(MenuHandleOfId(menuId), "a palette's");
    // The texts set in earlier rounds stay, so a later round also checks them together.
    for (const auto& [command, text] : texts) {
        SetCommandItemTextFromList(command, text);
        ExpectEachLetterOnce(MenuHandleOfId(FindCommandMenuItem(command).menuId), GetIndexedString(text));
    }
}

TEST_F(Menus, RecentFilesStandBeforeQuitNewestFirst) {
    const int plainCount = CountItemsInMenu(GetMenuById(kFileMenuId));
    for (const char* path :
         {"/a.tif", "/b.tif", "/c&d.tif", "/home/ann/scans/beach.tif", "/b.tif", "/e.tif"}) {
        AddRecentFile(path);
        RebuildRecentFilesMenu();
    }
    // Four files and a separator are added. The count also shows that a rebuild replaces the
    // earlier items, as six rebuilds have run by now.
    EXPECT_EQ(CountItemsInMenu(GetMenuById(kFileMenuId)), plainCount + 5);
    // Adding /b.tif again leaves it where it stood, behind the two files added after it; /e.tif
    // then pushes /a.tif off the end of the four.
    EXPECT_EQ(LastItems(kFileMenuId, 6),
              (std::vector<std::string>{"&1 /e.tif", "&2 /home/.../beach.tif", "&3 /c&&d.tif", "&4 /b.tif",
                                        "", "&Quit\tCtrl+Q"}));
}

// Twenty characters stand whole, however many bytes a name's letters take.
TEST(RecentFileNames, AreShortenedOnlyBeyondTwentyCharacters) {
    // The first path has exactly 20 characters and stays, the second has 22 and loses its middle
    // folders. The last two have 19 and 17 characters but 23 and 21 bytes in UTF-8, so counting
    // bytes would shorten them wrongly.
    const struct {
        const char *path, *shown;
    } kCases[] = {{"/tmp/scans/beach.tif", "/tmp/scans/beach.tif"},
                  {"/tmp/scans/beaches.tif", "/tmp/.../beaches.tif"},
                  {"/tmp/été/sable/plage.tif", "/tmp/.../plage.tif"},
                  {"/tmp/été/été/pl.tif", "/tmp/été/été/pl.tif"},
                  {"/tmp/ünï/cödé.tif", "/tmp/ünï/cödé.tif"}};
    for (const auto& [path, shown] : kCases) EXPECT_EQ(ShortenPathForMenu(path), shown) << path;
}

TEST_F(Menus, RunTimeItemsHaveTheHelpOfTheirMenu) {
    // Such items exist only at run time, so the help is found by their menu, not by the item. Menu
    // 90 has none, and gives 0 instead of a failure.
    EXPECT_EQ(HelpContextForCommand(MakeSyntheticCommand(103, 2)), 50181);
    EXPECT_EQ(HelpContextForCommand(kCmdFirstListedWindow + 3), 53255);
    EXPECT_EQ(HelpContextForCommand(MakeSyntheticCommand(90, 1)), 0);
}

}  // namespace
}  // namespace kv
