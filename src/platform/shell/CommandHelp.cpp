// The Help menu, and the help pages of menu commands.

#include "host/CommonDialogs.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/base/Upcalls.h"
#include "platform/shell/MenuCommands.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

constexpr AlertId kAlertNoHelp{10072};
constexpr int kWindowListPage = 53255;
constexpr int kOpenPage = 50186;

struct Page {
    int subject;
    int context;
};

constexpr Page kPagesOfCommands[] = {
    {kCmdAbout, 53007},
    {kCmdNew, 50185},
    {kCmdOpen, 50186},
    {kCmdOpenAs, 50187},
    {kCmdClose, 50189},
    {kCmdSave, 50190},
    {kCmdSaveAs, 50191},
    {kCmdRevert, 50192},
    {kCmdPageSetup, 50195},
    {kCmdPrint, 50196},
    {kCmdUndo, 50198},
    {kCmdCut, 50199},
    {kCmdCopy, 50200},
    {kCmdPaste, 50201},
    {kCmdPasteInto, 50202},
    {kCmdPasteBehind, 50203},
    {kCmdClear, 50204},
    {kCmdFill, 50205},
    {kCmdStroke, 50206},
    {kCmdCrop, 50207},
    {kCmdDefinePattern, 50208},
    {kCmdTakeSnapshot, 50209},
    {kCmdGeneralPreferences, 50211},
    {kCmdUnitsPreferences, 50213},
    {kCmdMonitorSetup, 50215},
    {kCmdInkSetup, 50216},
    {kCmdPlugInFolder, 56020},
    {kCmdSeparationSetup, 50217},
    {kCmdBitmap, 50219},
    {kCmdGrayscale, 50220},
    {kCmdGray8Bits, 50220},
    {kCmdGray16Bits, 50220},
    {kCmdDuotone, 50221},
    {kCmdIndexedColor, 50222},
    {kCmdRGBColor, 50223},
    {kCmdRGB8Bits, 50223},
    {kCmdRGB16Bits, 50223},
    {kCmdCMYKColor, 50225},
    {kCmdMultichannel, 50226},
    {kCmdColorTable, 50227},
    {kCmdInvert, 50228},
    {kCmdEqualize, 50228},
    {kCmdThreshold, 50228},
    {kCmdPosterize, 50228},
    {kCmdLevels, 50232},
    {kCmdCurves, 50232},
    {kCmdBrightnessContrast, 50232},
    {kCmdColorBalance, 50232},
    {kCmdHueSaturation, 50232},
    {kCmdQuit, 50238},
    {kCmdCompositeControls, 50239},
    {kCmdScratchPreferences, 50240},
    {kCmdSeparationTables, 50241},
    {kCmdLabColor, 50249},
    {kCmdCalculateAdd, 50251},
    {kCmdCalculateSubtract, 50251},
    {kCmdCalculateBlend, 50252},
    {kCmdCalculateComposite, 50253},
    {kCmdCalculateConstant, 50254},
    {kCmdCalculateDuplicate, 50255},
    {kCmdCalculateDifference, 50256},
    {kCmdCalculateDarker, 50257},
    {kCmdCalculateLighter, 50257},
    {kCmdCalculateMultiply, 50258},
    {kCmdCalculateScreen, 50259},
    {kCmdFlipHorizontal, 50260},
    {kCmdFlipVertical, 50260},
    {kCmdRotateHalfTurn, 50261},
    {kCmdRotateClockwise, 50261},
    {kCmdRotateCounterClockwise, 50261},
    {kCmdRotateArbitrary, 50261},
    {kCmdFreeRotate, 50261},
    {kCmdScale, 50262},
    {kCmdSkew, 50262},
    {kCmdPerspective, 50262},
    {kCmdDistort, 50262},
    {kCmdImageSize, 50267},
    {kCmdCanvasSize, 50269},
    {kCmdHistogram, 50270},
    {kCmdTrap, 50271},
    {kCmdLastFilter, 50272},
    {kCmdSelectAll, 50279},
    {kCmdSelectNone, 50280},
    {kCmdSelectInverse, 50281},
    {kCmdFloatOrDefloat, 50282},
    {kCmdGrow, 50283},
    {kCmdSimilar, 50284},
    {kCmdBorder, 50285},
    {kCmdFeather, 50286},
    {kCmdDefringe, 50287},
    {kCmdToggleEdges, 50288},
    {kCmdSaveSelection, 50290},
    {kCmdNewWindow, 50291},
    {kCmdCascade, 50292},
    {kCmdTile, 50293},
    {kCmdArrangeIcons, 50294},
    {kCmdCloseAll, 50295},
    {kCmdZoomIn, 50296},
    {kCmdZoomOut, 50297},
    {kCmdToggleRulers, 50298},
    {kCmdLoadSelection, 50299},
    {kCmdInfoPalette, 50300},
    {kCmdFirstReadoutRGB, 50300},
    {kCmdFirstReadoutHSB, 50300},
    {kCmdFirstReadoutCMYK, 50300},
    {kCmdFirstReadoutLab, 50300},
    {kCmdFirstReadoutGray, 50300},
    {kCmdInfoPixels, 50300},
    {kCmdInfoInches, 50300},
    {kCmdInfoCentimeters, 50300},
    {kCmdInfoPoints, 50300},
    {kCmdInfoPicas, 50300},
    {kCmdNewBrush, 50303},
    {kCmdBrushOptions, 50304},
    {kCmdChannelOptions, 50305},
    {kCmdColorsPalette, 51224},
    {kCmdRGBSliders, 51224},
    {kCmdHSBSliders, 51224},
    {kCmdCMYKSliders, 51224},
    {kCmdLoadSwatches, 51224},
    {kCmdSaveSwatches, 51224},
    {kCmdLabSliders, 51224},
    {kCmdGraySlider, 51224},
    {kCmdAppendSwatches, 51224},
    {kCmdBrushesPalette, 51225},
    {kCmdDeleteBrush, 51225},
    {kCmdDefineBrush, 51225},
    {kCmdLoadBrushes, 51225},
    {kCmdSaveBrushes, 51225},
    {kCmdAppendBrushes, 51225},
    {kCmdChannelsPalette, 51226},
    {kCmdNewChannel, 51226},
    {kCmdDeleteChannel, 51226},
    {kCmdSplitChannels, 51226},
    {kCmdMergeChannels, 51226},
    {kCmdPathsPalette, 51227},
    {kCmdSavePath, 51227},
    {kCmdDeletePath, 51227},
    {kCmdMakePath, 51227},
    {kCmdMakeSelection, 51227},
    {kCmdFillPath, 51227},
    {kCmdStrokePath, 51227},
    {kCmdClippingPath, 51227},
    {kCmdToggleInfoBox, 53254},
    {kCmdTogglePalettes, 53003},
};

// By menu id, for items that are added at run time: adjustments, filters, acquire, export, and the channels
// to load a selection from and save it to.
constexpr Page kPagesOfMenus[] = {{22, 50232}, {6, 50181},  {66, 50193},
                                  {67, 50194}, {25, 50299}, {26, 50290}};
constexpr int kFilterMenuId = 6;
constexpr int kFirstFilterGroupId = 100;
constexpr int kLastFilterGroupId = 109;

// From kCmdHelpKeyboard on.
constexpr std::string_view kHelpKeywords[] = {"Keyboard Shortcuts", "commands", "procedures", "tools",
                                              "screen elements",    "glossary"};

int FindPage(std::span<const Page> pages, int subject) {
    const auto page = std::ranges::find(pages, subject, &Page::subject);
    return page == pages.end() ? 0 : page->context;
}

}  // namespace

int HelpContextForCommand(int command) {
    if (command >= kCmdFirstListedWindow && command < kCmdLastListedWindow) return kWindowListPage;
    if (command >= kCmdFirstRecentFile && command <= kCmdLastRecentFile) return kOpenPage;
    if (command >= 0) return FindPage(kPagesOfCommands, command);
    const int menuId = FindCommandMenuItem(command).menuId;
    const bool isFilterGroup = menuId >= kFirstFilterGroupId && menuId <= kLastFilterGroupId;
    return FindPage(kPagesOfMenus, isFilterGroup ? kFilterMenuId : menuId);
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
