// The Help menu, and the help pages of menu commands.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "host/CommonDialogs.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "platform/base/Upcalls.h"
#include "platform/shell/MenuCommands.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Menus.h"
#include "resources/platform.h"

namespace kv {
namespace {

// A command's page is named by its menu item, `item 1030 "&Image Size..." help=50267`. Items that are added
// at run time (adjustments, filters, plug-ins, recent files, windows) take their menu's, `menu 22 "&Adjust"
// help=50232`.
int HelpOfLine(const ResourceNode& line) {
    for (size_t index = 2; index < line.words.size(); ++index)
        if (line.words[index].starts_with("help=")) {
            const std::optional<int64_t> context =
                ParseInteger(std::string_view(line.words[index]).substr(5));
            if (!context) line.Reject("help= takes a number");
            return int(*context);
        }
    return 0;
}

const std::map<int, int>& PagesOfCommands() {
    static const std::map<int, int> pages = [] {
        std::map<int, int> found;
        for (const ResourceNode* menu : GetResourcesOfType("menu"))
            for (const ResourceNode& line : menu->children)
                if (line.words.size() > 2 && (line.Word(0) == "item" || line.Word(0) == "submenu"))
                    if (const int context = HelpOfLine(line)) found.emplace(line.Integer(1), context);
        return found;
    }();
    return pages;
}

int PageOfMenu(int menuId) {
    const ResourceNode* menu = FindResource("menu", menuId);
    return menu ? HelpOfLine(*menu) : 0;
}

// The groups of the Filter menu are made at run time.
constexpr int kFirstFilterGroupId = 100;
constexpr int kLastFilterGroupId = 109;

// From kCmdHelpKeyboard on.
constexpr std::string_view kHelpKeywords[] = {"Keyboard Shortcuts", "commands", "procedures", "tools",
                                              "screen elements",    "glossary"};

// The keys that do what an item does, and have no item of their own, are told by that item's page: Delete
// clears, Ctrl+Shift+Z redoes, Ctrl+Alt++ asks for a zoom factor and Ctrl+F4 closes the window.
int CommandOfKey(int command) {
    switch (command) {
        case kCmdBackspaceKey: return kCmdClear;
        case kCmdRedoKey: return kCmdUndo;
        case kCmdZoomInFullyKey: return kCmdZoomIn;
        case kCmdCloseWindow: return kCmdClose;
        default: return command;
    }
}

}  // namespace

int HelpContextForCommand(int command) {
    if (command >= kCmdFirstListedWindow && command < kCmdLastListedWindow) return PageOfMenu(kMenuWindow);
    if (command >= kCmdFirstRecentFile && command <= kCmdLastRecentFile) return PageOfMenu(kMenuFile);
    if (command >= 0) {
        const auto page = PagesOfCommands().find(CommandOfKey(command));
        return page == PagesOfCommands().end() ? 0 : page->second;
    }
    const int menuId = FindCommandMenuItem(command).menuId;
    const bool isFilterGroup = menuId >= kFirstFilterGroupId && menuId <= kLastFilterGroupId;
    return PageOfMenu(isFilterGroup ? kMenuFilter : menuId);
}

void ShowCommandHelp(int command) {
    if (command == kCmdContextHelp || command == kCmdHelpContents) return host::WinHelp(host::HELP_CONTENTS);
    if (const int context = HelpContextForCommand(command)) return host::WinHelp(host::HELP_CONTEXT, context);
    SetAlertParam(0, GetCommandName(command));
    RunAlert(kAlertNoHelp);
}

bool HandleHelpCommand(int command) {
    const bool wasAsking = ContextHelpMode();
    SetContextHelpMode(command == kCmdContextHelp);
    if (command == kCmdContextHelp) return true;
    if (command == kCmdEndContextHelp) return wasAsking;

    if (command == kCmdHelpOnHelp)
        host::WinHelp(host::HELP_HELPONHELP);
    else if (command >= kCmdHelpKeyboard && command < kCmdHelpOnHelp)
        host::WinHelp(host::HELP_KEY, kHelpKeywords[command - kCmdHelpKeyboard]);
    else if (wasAsking || command == kCmdHelpContents)
        ShowCommandHelp(command);
    else
        return false;
    return true;
}

}  // namespace kv
