// Every error code of the program. What the user reads for each is in resources/platform/errors.res.
#pragma once

namespace kv {

using ErrorCode = int;

constexpr ErrorCode kNoError = 0;    // as an answer
constexpr ErrorCode kErrSilent = 0;  // raised: stops the work without an alert
constexpr ErrorCode kErrGeneral = -1;
constexpr ErrorCode kErrMemoryFull = -108;
constexpr ErrorCode kErrUserCancelled = -128;  // from a plug-in; silent too
constexpr ErrorCode kErrResourceNotFound = -192;
constexpr ErrorCode kErrNotImplemented = -32767;

// Files
constexpr ErrorCode kErrDiskFull = -34;
constexpr ErrorCode kErrPathNotFound = -35;
constexpr ErrorCode kErrInputOutput = -36;
constexpr ErrorCode kErrBadRequest = -37;
constexpr ErrorCode kErrEndOfFile = -39;
constexpr ErrorCode kErrFileMemory = -41;
constexpr ErrorCode kErrTooManyOpen = -42;
constexpr ErrorCode kErrFileNotFound = -43;
constexpr ErrorCode kErrWriteProtected = -44;
constexpr ErrorCode kErrFileBusy = -45;
constexpr ErrorCode kErrBadFileHandle = -51;
constexpr ErrorCode kErrAccessDenied = -5000;
constexpr ErrorCode kErrFileChanged = -20002;
constexpr ErrorCode kErrFilesDiffer = -20003;
constexpr ErrorCode kErrBadData = -25050;
constexpr ErrorCode kErrDamagedPreferences = -25330;
constexpr ErrorCode kErrNoFormat = -25600;

// The engine
constexpr ErrorCode kErrScratchFull = -25010;
constexpr ErrorCode kErrSecondScratchFull = -25020;
constexpr ErrorCode kErrRegionTooLarge = -25430;
constexpr ErrorCode kErrCannotTransform = -25670;
constexpr ErrorCode kErrBadPackedRow = -25700;

// Documents
constexpr ErrorCode kErrNothingToMerge = 1;

// Formats and plug-ins
constexpr ErrorCode kErrImageRefused = -25380;  // by an extension
constexpr ErrorCode kErrNewerFile = -26010;
constexpr ErrorCode kErrImageTooLarge = -26011;
constexpr ErrorCode kErrTooManyChannelsInFile = -26012;
constexpr ErrorCode kErrBigTIFF = -26020;
constexpr ErrorCode kErrTIFFCompression = -26021;
constexpr ErrorCode kErrTIFFJPEG = -26022;
constexpr ErrorCode kErrTIFFDeflate = -26023;
constexpr ErrorCode kErrTIFFFax = -26024;
constexpr ErrorCode kErrTIFFColors = -26025;
constexpr ErrorCode kErrTIFFSamples = -26026;
constexpr ErrorCode kErrTIFFDeepColors = -26027;
constexpr ErrorCode kErrTooLargeForTIFF = -26028;
constexpr ErrorCode kErrPlugInDoesNotLoad = -26030;
constexpr ErrorCode kErrNotAPlugIn = -26031;
constexpr ErrorCode kErrNothingSelectedToCopy = -26040;

// Painting
constexpr ErrorCode kErrBitmapImage = -25110;
constexpr ErrorCode kErrIndexedImage = -25120;
constexpr ErrorCode kErrNoCloneSource = -25130;
constexpr ErrorCode kErrNoPattern = -25140;
constexpr ErrorCode kErrCloneColorTable = -25150;
constexpr ErrorCode kErrCloneMode = -25160;
constexpr ErrorCode kErrPatternColorTable = -25170;
constexpr ErrorCode kErrPatternMode = -25180;
constexpr ErrorCode kErrNoSnapshot = -25190;
constexpr ErrorCode kErrChannelNotInSnapshot = -25200;
constexpr ErrorCode kErrChannelsNotInSnapshot = -25210;
constexpr ErrorCode kErrNothingToRevert = -25220;
constexpr ErrorCode kErrNeverSaved = -25230;
constexpr ErrorCode kErrSavedModeDiffers = -25240;
constexpr ErrorCode kErrSavedSizeDiffers = -25250;
constexpr ErrorCode kErrChannelNotSaved = -25260;
constexpr ErrorCode kErrBrushTooLarge = -25490;
constexpr ErrorCode kErrNothingToSample = -25570;
constexpr ErrorCode kErrRotatedTooLarge = -25580;
constexpr ErrorCode kErrSixteenBitGray = -25710;
constexpr ErrorCode kErrSixteenBitColor = -25720;

// Selections
constexpr ErrorCode kErrNoRoomForChannel = -25520;
constexpr ErrorCode kErrGradientTooFar = -25585;  // -25580 already tells of a rotation too large
constexpr ErrorCode kErrNothingToDefringe = -25650;
constexpr ErrorCode kErrPathListFull = -25660;

// Adjustments and transforms

// Colour
constexpr ErrorCode kErrBadColorSpace = -25070;
constexpr ErrorCode kErrColorNotInBook = -25080;
constexpr ErrorCode kErrBadMonitorValues = -25270;
constexpr ErrorCode kErrValueOutOfRange = -25620;  // in a settings record

// Printing
constexpr ErrorCode kErrNoPageToPrint = -20000;
constexpr ErrorCode kErrNoPrinter = -20005;
constexpr ErrorCode kErrForeignPostScript = -25510;
constexpr ErrorCode kErrCannotPrintImage = -25640;

}  // namespace kv
