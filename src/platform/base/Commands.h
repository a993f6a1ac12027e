// The numbers that menu items, accelerators and command handlers share. Each has an item in a menu
// resource, whose text also names it in Undo, in progress and in alerts. Items added at run time are
// numbered -(menu id * 256 + item).
#pragma once

namespace kv {

using CommandNumber = int;

// Zero is reserved for the absence of a command. FailureMessage::ForCommand(0) equals a
// default-made message and answers true to IsEmpty, so RaiseFailureWithDefault would replace it. A
// real command must therefore not get this number.
constexpr CommandNumber kCmdNone = 0;

// File
constexpr CommandNumber kCmdNew = 10;
constexpr CommandNumber kCmdOpen = 20;
constexpr CommandNumber kCmdOpenAs = 21;
constexpr CommandNumber kCmdSave = 30;
constexpr CommandNumber kCmdClose = 31;
constexpr CommandNumber kCmdSaveAs = 32;
constexpr CommandNumber kCmdSaveCopy = 33;
constexpr CommandNumber kCmdRevert = 34;
constexpr CommandNumber kCmdQuit = 36;
constexpr CommandNumber kCmdPageSetup = 176;
constexpr CommandNumber kCmdPrint = 178;
constexpr CommandNumber kCmdPrintOne = 179;
// The constants here are zero or more, so the negative numbers of items added at run time cannot
// meet them. In a menu with the id 1500, for instance, item 3 becomes -(1500 * 256 + 3) = -384003.
// The formula keeps menus apart only for items below 256: item 256 of one menu and item 0 of the
// next give the same number.
constexpr CommandNumber kCmdAcquireMenu = 1500;
constexpr CommandNumber kCmdExportMenu = 1600;
// First of a block of four, 9856 to 9859 with both ends counted. The distance from this number is
// the place in the block, so 9858 is at place 2. A new command must not take a number inside the
// block.
constexpr CommandNumber kCmdFirstRecentFile = 9856;
constexpr CommandNumber kCmdLastRecentFile = 9859;
// Well outside the block of recent files, so a test against its first and last number catches
// neither this command nor the next.
constexpr CommandNumber kCmdOpenRecentFile = 31567;
constexpr CommandNumber kCmdOpenNamedFile = 31568;

// File > Preferences
constexpr CommandNumber kCmdPreferencesMenu = 1100;
// Entries follow the number of their menu, 1100. There is a gap at 1102, so the distance from the
// menu number is not a dense index.
constexpr CommandNumber kCmdGeneralPreferences = 1101;
constexpr CommandNumber kCmdUnitsPreferences = 1103;
constexpr CommandNumber kCmdScratchPreferences = 1104;
constexpr CommandNumber kCmdMonitorSetup = 1105;
constexpr CommandNumber kCmdInkSetup = 1106;
constexpr CommandNumber kCmdSeparationSetup = 1107;
constexpr CommandNumber kCmdSeparationTables = 1108;
constexpr CommandNumber kCmdPlugInFolder = 1109;

// Edit
constexpr CommandNumber kCmdUndo = 101;
constexpr CommandNumber kCmdCut = 103;
constexpr CommandNumber kCmdCopy = 104;
constexpr CommandNumber kCmdPaste = 105;
constexpr CommandNumber kCmdClear = 106;
constexpr CommandNumber kCmdCompositeControls = 1020;
// Starts a run of seven that ends with kCmdCrop = 1044. The next number, 1045, is already a mode
// command, so a range test over this run must stop there.
constexpr CommandNumber kCmdDefinePattern = 1038;
constexpr CommandNumber kCmdTakeSnapshot = 1039;
constexpr CommandNumber kCmdPasteInto = 1040;
constexpr CommandNumber kCmdPasteBehind = 1041;
constexpr CommandNumber kCmdFill = 1042;
constexpr CommandNumber kCmdStroke = 1043;
constexpr CommandNumber kCmdCrop = 1044;

// Mode
constexpr CommandNumber kCmdBitmap = 1006;
constexpr CommandNumber kCmdGrayscale = 1007;
constexpr CommandNumber kCmdDuotone = 1008;
constexpr CommandNumber kCmdIndexedColor = 1009;
constexpr CommandNumber kCmdRGBColor = 1010;
constexpr CommandNumber kCmdCMYKColor = 1011;
constexpr CommandNumber kCmdMultichannel = 1014;
constexpr CommandNumber kCmdColorTable = 1045;
// Lies between two numbers of the colours palette, kCmdSaveSwatches = 1051 and kCmdLabSliders =
// 1053. The mode commands cannot be recognised by a range and have to be compared one by one.
constexpr CommandNumber kCmdLabColor = 1052;
// The four depth commands go in pairs: 1094 and 1095 for gray, 1096 and 1097 for RGB. In each pair
// the 8-bit command is even and the 16-bit one is one higher.
constexpr CommandNumber kCmdGray8Bits = 1094;
constexpr CommandNumber kCmdGray16Bits = 1095;
constexpr CommandNumber kCmdRGB8Bits = 1096;
constexpr CommandNumber kCmdRGB16Bits = 1097;

// Image
constexpr CommandNumber kCmdImageSize = 1030;
constexpr CommandNumber kCmdCanvasSize = 1031;
constexpr CommandNumber kCmdHistogram = 1064;
constexpr CommandNumber kCmdTrap = 1093;
constexpr CommandNumber kCmdMapMenu = 1700;
// Entries count up from the round number of their menu: 1701 is the first under 1700, just as 1801
// is under 1800 and 2101 under 2100. A new entry has to stay below the next menu's number.
constexpr CommandNumber kCmdInvert = 1701;
constexpr CommandNumber kCmdEqualize = 1702;
constexpr CommandNumber kCmdThreshold = 1703;
constexpr CommandNumber kCmdPosterize = 1704;
constexpr CommandNumber kCmdAdjustMenu = 1800;
constexpr CommandNumber kCmdLevels = 1801;
constexpr CommandNumber kCmdCurves = 1802;
constexpr CommandNumber kCmdBrightnessContrast = 1803;
constexpr CommandNumber kCmdColorBalance = 1804;
constexpr CommandNumber kCmdHueSaturation = 1805;
constexpr CommandNumber kCmdCalculateMenu = 1900;
// The eleven calculations are numbered in the alphabetical order of their names, from Add to
// Subtract. Inserting one by name would shift the numbers after it, which the menu items share;
// 1912 is free.
constexpr CommandNumber kCmdCalculateAdd = 1901;
constexpr CommandNumber kCmdCalculateBlend = 1902;
constexpr CommandNumber kCmdCalculateComposite = 1903;
constexpr CommandNumber kCmdCalculateConstant = 1904;
constexpr CommandNumber kCmdCalculateDarker = 1905;
constexpr CommandNumber kCmdCalculateDifference = 1906;
constexpr CommandNumber kCmdCalculateDuplicate = 1907;
constexpr CommandNumber kCmdCalculateLighter = 1908;
constexpr CommandNumber kCmdCalculateMultiply = 1909;
constexpr CommandNumber kCmdCalculateScreen = 1910;
constexpr CommandNumber kCmdCalculateSubtract = 1911;
constexpr CommandNumber kCmdFlipMenu = 2000;
constexpr CommandNumber kCmdFlipHorizontal = 2001;
constexpr CommandNumber kCmdFlipVertical = 2002;
constexpr CommandNumber kCmdRotateMenu = 2100;
constexpr CommandNumber kCmdRotateHalfTurn = 2101;
constexpr CommandNumber kCmdRotateClockwise = 2102;
constexpr CommandNumber kCmdRotateCounterClockwise = 2103;
constexpr CommandNumber kCmdRotateArbitrary = 2104;
constexpr CommandNumber kCmdFreeRotate = 2105;
constexpr CommandNumber kCmdEffectsMenu = 2200;
constexpr CommandNumber kCmdScale = 2201;
constexpr CommandNumber kCmdSkew = 2202;
constexpr CommandNumber kCmdPerspective = 2203;
constexpr CommandNumber kCmdDistort = 2204;

// Filter
constexpr CommandNumber kCmdLastFilter = 1019;

// Select
constexpr CommandNumber kCmdFloatOrDefloat = 1003;
constexpr CommandNumber kCmdToggleEdges = 1015;
constexpr CommandNumber kCmdSelectNone = 1016;
constexpr CommandNumber kCmdSelectAll = 1017;
constexpr CommandNumber kCmdSelectInverse = 1018;
constexpr CommandNumber kCmdGrow = 1033;
constexpr CommandNumber kCmdSimilar = 1034;
constexpr CommandNumber kCmdBorder = 1035;
constexpr CommandNumber kCmdFeather = 1036;
constexpr CommandNumber kCmdDefringe = 1037;
constexpr CommandNumber kCmdLoadSelection = 1200;
constexpr CommandNumber kCmdSaveSelection = 1300;

// Window
constexpr CommandNumber kCmdNewWindow = 1001;
constexpr CommandNumber kCmdToggleRulers = 1002;
constexpr CommandNumber kCmdZoomIn = 1004;
constexpr CommandNumber kCmdZoomOut = 1005;
constexpr CommandNumber kCmdChannelsPalette = 1021;
constexpr CommandNumber kCmdBrushesPalette = 1025;
constexpr CommandNumber kCmdColorsPalette = 1046;
constexpr CommandNumber kCmdInfoPalette = 1055;
constexpr CommandNumber kCmdPathsPalette = 1065;
// The 0x matters. This is 8193, while a plain 2001 is kCmdFlipHorizontal. In the same way 0x2100
// and 0x2200 below would turn into kCmdRotateMenu and kCmdEffectsMenu without it.
constexpr CommandNumber kCmdCloseWindow = 0x2001;
constexpr CommandNumber kCmdCascade = 0x2003;
constexpr CommandNumber kCmdTile = 0x2004;
constexpr CommandNumber kCmdArrangeIcons = 0x2005;
constexpr CommandNumber kCmdCloseAll = 0x2006;
// Starts the block for listed windows at 8448, well above kCmdCloseAll = 8198. As with the recent
// files, the distance from this number is the place in the block: 0x2103 is at place 3.
constexpr CommandNumber kCmdFirstListedWindow = 0x2100;
// With both ends counted the block holds 257 numbers, 8448 to 8704. It must end before
// kCmdHelpKeyboard = 8960, or a listed window would be taken for a help command.
constexpr CommandNumber kCmdLastListedWindow = 0x2200;
constexpr CommandNumber kCmdTogglePalettes = 9984;
constexpr CommandNumber kCmdToggleInfoBox = 9986;

// Help
constexpr CommandNumber kCmdAbout = 1;
constexpr CommandNumber kCmdAboutPlugInMenu = 1400;
// The help topics run without a gap from 0x2300 to 0x2306, which is 8960 to 8966.
constexpr CommandNumber kCmdHelpKeyboard = 0x2300;
constexpr CommandNumber kCmdHelpCommands = 0x2301;
constexpr CommandNumber kCmdHelpProcedures = 0x2302;
constexpr CommandNumber kCmdHelpTools = 0x2303;
constexpr CommandNumber kCmdHelpScreenElements = 0x2304;
constexpr CommandNumber kCmdHelpGlossary = 0x2305;
constexpr CommandNumber kCmdHelpOnHelp = 0x2306;
constexpr CommandNumber kCmdContextHelp = 0x2810;
constexpr CommandNumber kCmdEndContextHelp = 0x2811;
// Written in decimal, but it directly follows the two context help commands: 0x2810 is 10256,
// 0x2811 is 10257, and this is 0x2812. A new command after 0x2811 must skip it.
constexpr CommandNumber kCmdHelpContents = 10258;

// Commands that stand for key strokes
constexpr CommandNumber kCmdBackspaceKey = 10021;
// Redoes what Undo took back, and does nothing while the last command is done.
constexpr CommandNumber kCmdRedoKey = 10022;
constexpr CommandNumber kCmdZoomInFullyKey = 10500;

// The channels palette
constexpr CommandNumber kCmdNewChannel = 1022;
constexpr CommandNumber kCmdDeleteChannel = 1023;
constexpr CommandNumber kCmdChannelOptions = 1024;
// The palette's numbers come in two runs, 1022 to 1024 and 1061 to 1063. Those between belong to
// other palettes and menus, so one range from first to last would take in foreign commands.
constexpr CommandNumber kCmdVideoAlpha = 1061;
constexpr CommandNumber kCmdSplitChannels = 1062;
constexpr CommandNumber kCmdMergeChannels = 1063;

// The brushes palette
constexpr CommandNumber kCmdNewBrush = 1026;
constexpr CommandNumber kCmdDeleteBrush = 1027;
constexpr CommandNumber kCmdBrushOptions = 1028;
constexpr CommandNumber kCmdDefineBrush = 1029;
// A second run, 1073 to 1075, apart from 1026 to 1029 above. It ends just before
// kCmdAppendSwatches = 1076, which is for another palette.
constexpr CommandNumber kCmdLoadBrushes = 1073;
constexpr CommandNumber kCmdSaveBrushes = 1074;
constexpr CommandNumber kCmdAppendBrushes = 1075;

// The colours palette
constexpr CommandNumber kCmdRGBSliders = 1047;
constexpr CommandNumber kCmdHSBSliders = 1048;
constexpr CommandNumber kCmdCMYKSliders = 1049;
constexpr CommandNumber kCmdLoadSwatches = 1050;
constexpr CommandNumber kCmdSaveSwatches = 1051;
constexpr CommandNumber kCmdLabSliders = 1053;
constexpr CommandNumber kCmdGraySlider = 1054;
constexpr CommandNumber kCmdAppendSwatches = 1076;

// The info palette
constexpr CommandNumber kCmdFirstReadoutRGB = 1056;
constexpr CommandNumber kCmdFirstReadoutHSB = 1057;
constexpr CommandNumber kCmdFirstReadoutCMYK = 1058;
constexpr CommandNumber kCmdFirstReadoutLab = 1059;
constexpr CommandNumber kCmdFirstReadoutGray = 1060;
// Each of the five second readouts is its first readout plus 23: 1056 becomes 1079, and 1060
// becomes 1083. Code that relies on this distance needs both runs kept in the same order.
constexpr CommandNumber kCmdSecondReadoutRGB = 1079;
constexpr CommandNumber kCmdSecondReadoutHSB = 1080;
constexpr CommandNumber kCmdSecondReadoutCMYK = 1081;
constexpr CommandNumber kCmdSecondReadoutLab = 1082;
constexpr CommandNumber kCmdSecondReadoutGray = 1083;
// The distance of 23 does not hold for this pair. The two numbers are neighbours, 1085 and 1086,
// and need a case of their own.
constexpr CommandNumber kCmdFirstReadoutActual = 1085;
constexpr CommandNumber kCmdSecondReadoutActual = 1086;
constexpr CommandNumber kCmdInfoOptions = 1087;
// The five units are consecutive, 1088 to 1092, so the distance from this number tells them apart:
// inches 1, centimeters 2, points 3, picas 4.
constexpr CommandNumber kCmdInfoPixels = 1088;
constexpr CommandNumber kCmdInfoInches = 1089;
constexpr CommandNumber kCmdInfoCentimeters = 1090;
constexpr CommandNumber kCmdInfoPoints = 1091;
constexpr CommandNumber kCmdInfoPicas = 1092;

// The paths palette
constexpr CommandNumber kCmdSavePath = 1066;
constexpr CommandNumber kCmdDeletePath = 1067;
constexpr CommandNumber kCmdMakePath = 1068;
constexpr CommandNumber kCmdMakeSelection = 1069;
constexpr CommandNumber kCmdFillPath = 1070;
constexpr CommandNumber kCmdStrokePath = 1071;
constexpr CommandNumber kCmdReverseSubPaths = 1072;
// Stands outside the run from 1066 to 1072, since 1073 to 1076 are taken by the brushes and
// colours palettes.
constexpr CommandNumber kCmdClippingPath = 1077;

// Trackers
constexpr CommandNumber kCmdTrackScrolling = 121;
constexpr CommandNumber kCmdTrackView = 400;

// Commands that only name what Undo takes back
constexpr CommandNumber kCmdRulerOrigin = 5000;
constexpr CommandNumber kCmdDeselect = 5001;
constexpr CommandNumber kCmdMove = 5002;
constexpr CommandNumber kCmdMoveCopy = 5003;
constexpr CommandNumber kCmdMoveOutline = 5005;
// The Select commands have one number for both directions, kCmdFloatOrDefloat. Floating and
// defloating have separate numbers here, so that Undo can name the one that was done.
constexpr CommandNumber kCmdFloat = 5007;
constexpr CommandNumber kCmdDefloat = 5008;
constexpr CommandNumber kCmdPencil = 5009;
constexpr CommandNumber kCmdPaintbrush = 5010;
constexpr CommandNumber kCmdAirbrush = 5011;
constexpr CommandNumber kCmdBlur = 5012;
constexpr CommandNumber kCmdSharpen = 5013;
constexpr CommandNumber kCmdSmudge = 5014;
constexpr CommandNumber kCmdDodge = 5015;
constexpr CommandNumber kCmdBurn = 5016;
constexpr CommandNumber kCmdRubberStamp = 5017;
constexpr CommandNumber kCmdMarquee = 5018;
constexpr CommandNumber kCmdLasso = 5019;
constexpr CommandNumber kCmdMagicWand = 5020;
constexpr CommandNumber kCmdEraser = 5021;
constexpr CommandNumber kCmdMagicEraser = 5022;
constexpr CommandNumber kCmdEraseAll = 5023;
constexpr CommandNumber kCmdModeChange = 5024;
constexpr CommandNumber kCmdBuildColorTables = 5025;
constexpr CommandNumber kCmdDuotoneOptions = 5026;
constexpr CommandNumber kCmdPaintBucket = 5027;
constexpr CommandNumber kCmdPathSelection = 5028;
constexpr CommandNumber kCmdEditPath = 5030;
constexpr CommandNumber kCmdLine = 5031;
constexpr CommandNumber kCmdType = 5032;
constexpr CommandNumber kCmdGradient = 5033;
constexpr CommandNumber kCmdStartMaskEditing = 5034;
constexpr CommandNumber kCmdStopMaskEditing = 5035;
constexpr CommandNumber kCmdConvertInteract = 5036;
constexpr CommandNumber kCmdSetPath = 5037;
constexpr CommandNumber kCmdToolComposite = 5038;
constexpr CommandNumber kCmdSetChannelOptions = 5039;
// Stroke and fill use the same order of three: whole path, one subpath, several subpaths. Each
// fill number is its stroke number plus 3, so 5042 corresponds to 5045.
constexpr CommandNumber kCmdStrokeWholePath = 5041;
constexpr CommandNumber kCmdStrokeSubPath = 5042;
constexpr CommandNumber kCmdStrokeSubPaths = 5043;
constexpr CommandNumber kCmdFillWholePath = 5044;
constexpr CommandNumber kCmdFillSubPath = 5045;
constexpr CommandNumber kCmdFillSubPaths = 5046;
// Reversing has only two forms, one subpath and several, so the order of three above does not
// carry on. The palette's own command is kCmdReverseSubPaths = 1072.
constexpr CommandNumber kCmdReverseSubPath = 5047;
constexpr CommandNumber kCmdReverseSubPathsSeveral = 5048;

}  // namespace kv
