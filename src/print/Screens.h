// Halftone screens: their defaults, their stored forms, their files, their dialogs, and the threshold arrays
// that render them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "document/PageSetup.h"
#include "framework/core/Object.h"

namespace kv {

class TImageDocument;
class TVMArray;
struct ScreenRequest;

ScreenRecord DefaultScreenRecord(Fixed deviceResolution);
InkScreenSet DefaultInkScreenSet(bool duotone);

// Gives the set frequencies and angles that the device can render exactly.
void FitScreens(InkScreenSet& set, const ScreenRequest& request);

bool SameScreenShape(const ScreenRecord& a, const ScreenRecord& b);
void CopyScreenShape(const ScreenRecord& source, ScreenRecord& destination);

// What new images start with.
struct DefaultScreenSets {
    GrayScreenSet gray;
    InkScreenSet color = DefaultInkScreenSet(false);
    InkScreenSet duotone = DefaultInkScreenSet(true);
};
DefaultScreenSets& DefaultScreens();

// In a stream the custom texts follow the fixed parts of all the records. The readers raise kErrBadData.
ScreenRecord ReadScreenRecord(TReadStream& stream);
void WriteScreenRecord(TWriteStream& stream, const ScreenRecord& record);
GrayScreenSet ReadGrayScreenSet(TReadStream& stream);
void WriteGrayScreenSet(TWriteStream& stream, const GrayScreenSet& set);
InkScreenSet ReadScreenSet(TReadStream& stream);
void WriteScreenSet(TWriteStream& stream, const InkScreenSet& set);
InkScreenSet ReadScreensFile(TReadStream& stream);
void WriteScreensFile(TWriteStream& stream, const InkScreenSet& set);

// A spot function that came from a file goes to printers as it stands, so it is kept only when it is one
// procedure in braces, perhaps followed by `bind`, that holds numbers and the operators of arithmetic, of the
// stack and of bounded control, and nothing that reaches files, devices, dictionaries, strings or names.
// Gives the first part that is refused, or nothing when the text is such a procedure.
std::optional<std::string> RefusedPartOfSpotFunction(std::string_view text);

// The readers above leave out a custom text that is refused and use the default shape in its place. This runs
// a reader of screens from a file, and tells the user once when it left something out.
void ReadScreensTellingOfRefusals(const std::function<void()>& read);

// These ask for a file and report their own failures.
std::optional<InkScreenSet> LoadScreens(FailureMessage message);
void SaveScreens(const InkScreenSet& set, IndexedString defaultName, FailureMessage message);

// Cancel raises the silent failure.
void EditGrayScreens(GrayScreenSet& set);
void EditColorScreens(InkScreenSet& set);
void EditDuotoneScreens(const TImageDocument& document, InkScreenSet& set);
void EditBitmapScreen(ScreenRecord& screen);

// A square tile of at most 256 pixels a side that repeats over the page. A pixel is black when its gray level
// and its threshold, 1 to 255, add up to at most 255.
Owned<TVMArray> MakeBitmapScreen(const ScreenRecord& screen, Fixed deviceResolution);

}  // namespace kv
