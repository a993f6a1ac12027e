#include "driver/RandomUser.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <set>
#include <utility>

#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Tool.h"
#include "driver/CurrentImage.h"
#include "driver/Items.h"
#include "formats/FormatList.h"
#include "formats/ImageResources.h"
#include "framework/application/Application.h"
#include "framework/core/File.h"
#include "framework/documents/FileHandler.h"
#include "framework/events/Command.h"
#include "framework/views/Modal.h"
#include "host/Automation.h"
#include "host/Controls.h"
#include "host/Messages.h"
#include "host/Printers.h"
#include "host/Windows.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/base/MemoryBudget.h"
#include "print/eps/EPSFormat.h"
#include "resources/color.h"
#include "resources/document.h"
#include "resources/print.h"
#include "select/paths/PathCommands.h"
#include "select/paths/PathRecords.h"

namespace kv::driver {
namespace {

namespace automation = host::automation;
using std::to_string;

// Files are opened up to the first count; new images, duplicates and splits may go on to the second, as a
// split of CMYK with its three more would.
constexpr size_t kMostOpened = 4, kMostImages = kMostOpened + 3;
constexpr int64_t kMostPixels = 400'000;
constexpr int kLastToolNumber = 26;  // of the paths palette
constexpr int kEffectCommands[] = {kCmdScale, kCmdSkew, kCmdPerspective, kCmdDistort, kCmdRotateMenu};
// In these a large number would make a huge image.
constexpr int kSizeDialogs[] = {1250, 1460, 1470};
// Items that lead on to a dialog that comes up only through them, which a user who came to the first dialog
// for them takes more often than the rest: with a duotone in front, Page Setup's screens and transfer
// functions are the duotone's; a screen's custom shape is a spot function typed in; the overprints are the
// duotone's; and after a split, Merge Channels proposes the mode that the split came from.
constexpr std::pair<int, const char*> kLeadingOn[] = {
    {kViewPageSetup, "press 'scrn'"},      {kViewPageSetup, "press 'tran'"},
    {kViewGrayScreen, "set 'shap' 1"},     {kViewColorScreens, "set 'shap' 1"},
    {kViewDuotoneScreens, "set 'shap' 1"}, {kViewDuotone, "press 'over'"},
    {kViewDuotone, "set 'type' 2"},        {kViewMergeMode, "press ok"}};

// Printing stays inside the session while every printer writes a file.
bool PrintsOnlyToFiles() {
    static const bool onlyFiles = std::ranges::none_of(
        host::EnumPrinters(),
        [](const host::Printer& printer) { return printer.kind == host::PrinterKind::system; });
    return onlyFiles;
}

// They would end the session, or reach outside it.
bool IsOutOfBounds(int command) {
    return command == kCmdQuit || (command == kCmdPrint && !PrintsOnlyToFiles()) ||
           command == kCmdPlugInFolder || command == kCmdHelpContents || command == kCmdContextHelp ||
           (command >= kCmdHelpKeyboard && command <= kCmdHelpOnHelp);
}

std::map<uint64_t, DocumentState> PixelsOfAllImages() {
    std::map<uint64_t, DocumentState> pixels;
    for (const TImageDocument* document : OpenImageDocuments())
        if (!document->imageViews.empty()) pixels[document->Serial()] = StateOf(*document);
    return pixels;
}

// The parts of the images that differ from what was expected, or none. The snapshot and the saved version are
// kept beside the image rather than part of it: a command that let go of them, as a change of size or mode
// does, does not bring them back when it is undone, and a saved version that was read meanwhile stays. `done`
// is what the command left. A path command shows its path when it is undone too, so after one a work path
// that was hidden may be shown.
std::vector<std::string> Departures(const std::map<uint64_t, DocumentState>& expected,
                                    const std::map<uint64_t, DocumentState>& now,
                                    const std::map<uint64_t, DocumentState>* done = nullptr,
                                    bool pathCommand = false) {
    if (expected.size() != now.size()) return {"the set of images"};
    std::vector<std::string> parts;
    for (const auto& [image, state] : now) {
        if (!expected.contains(image)) return {"the set of images"};
        const DocumentState& wanted = expected.at(image);
        const auto mayStand = [&](const std::string& part) {
            if (pathCommand && part.starts_with("work path ") && wanted.at(part) == kHiddenPath) return true;
            if (part != kSnapshotPart && part != kSavedVersionPart) return false;
            if (!done || !done->contains(image) || !done->at(image).contains(part)) return false;
            const uint64_t left = done->at(image).at(part);
            return (state.at(part) == 0 && left == 0) || (wanted.at(part) == 0 && state.at(part) == left);
        };
        for (const auto& [part, value] : wanted)
            if (!state.contains(part) || (state.at(part) != value && !mayStand(part))) parts.push_back(part);
        for (const auto& [part, value] : state)
            if (!wanted.contains(part)) parts.push_back(part);
    }
    return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::vector<TWindow*> ShownPalettes() {
    std::vector<TWindow*> palettes;
    for (TWindow* window : Application().Windows())
        if (window && window->floating && window->IsShown() && window != CurrentModalWindow())
            palettes.push_back(window);
    return palettes;
}

uint64_t SerialOf(const TCommand* command) {
    return command ? command->Serial() : 0;
}

std::string LastFilterText() {
    for (const automation::MenuEntry& entry : automation::ListMenuItems())
        if (entry.owner == host::GetFrameWindow() && entry.id == kCmdLastFilter) return entry.text;
    return "";
}

// Cancel, without the Alt key that makes it Reset.
bool Cancels(const std::string& line) {
    return line == "key escape" || (line.starts_with("press cncl") && line.find("alt") == line.npos);
}

// Paths are kept in resources 2000 to 2997, and the clipping path's choice in 2999.
bool IsPathResource(int id) {
    return id >= 2000 && id <= 2997;
}

// The paths' resources, with the subpaths of each in an order of their own: a path read from a file has its
// subpaths in the reverse order of their records, as each goes in front of those read before it.
std::map<int, std::pair<std::string, std::vector<Bytes>>> PathsOf(const TImageDocument& document) {
    constexpr size_t kRecordSize = kPathRecordSize;
    constexpr int kClosedSubpathLength = 0, kOpenSubpathLength = 3;  // the selectors that start a subpath
    std::map<int, std::pair<std::string, std::vector<Bytes>>> paths;
    for (const ImageResourceBlock& block : CollectImageResources(document)) {
        if (!IsPathResource(block.id)) continue;
        std::vector<Bytes> pieces{{}};  // what comes before the first subpath, then each subpath
        for (size_t at = 0; at < block.data.size(); at += kRecordSize) {
            const size_t end = std::min(at + kRecordSize, block.data.size());
            const int selector = end - at >= 2 ? block.data[at] << 8 | block.data[at + 1] : -1;
            if (selector == kClosedSubpathLength || selector == kOpenSubpathLength) pieces.emplace_back();
            pieces.back().insert(pieces.back().end(), block.data.begin() + at, block.data.begin() + end);
        }
        std::sort(pieces.begin() + 1, pieces.end());
        paths[block.id] = {block.name, std::move(pieces)};
    }
    return paths;
}

std::string Quoted(FourCC key) {
    return "'" + CountedStringFromCode(key) + "'";
}

}  // namespace

RandomUser::RandomUser(unsigned seed, int actions, bool interrupts)
    : random(seed), actionsLeft(actions), interrupts(interrupts) {
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().extension() == ".kvd") images.push_back(entry.path().filename());
    std::ranges::sort(images);
}

std::optional<std::string> RandomUser::NextLine() {
    std::optional<std::string> line = MakeUpLine();
    lastLine = line.value_or("");
    // Escape is looked for about every half second, so a press within that time may stop the work at once,
    // at the first look, or not at all.
    constexpr int kLatestInterrupt = 800;
    // Answering a file dialog starts a save, an open or a print.
    const bool startsWork = lastLine.starts_with("menu ") || lastLine.starts_with("press ok") ||
                            lastLine == "key enter" || lastLine.starts_with("file ");
    if (interrupts && startsWork && OneIn(8)) interruptAfter = Below(kLatestInterrupt);
    return line;
}

void RandomUser::NoteBusyDialogs() {
    for (TWindow* window : Application().Windows())
        if (window && !window->floating && window->IsShown() && dynamic_cast<TKVDialog*>(window) &&
            dialogsReached.insert(window->viewId).second)
            std::printf("# dialog %d\n", window->viewId);
}

std::optional<std::string> RandomUser::MakeUpLine() {
    --actionsLeft;
    switch (automation::FrontBox()) {
        case automation::Box::kMessage: return AnswerMessage();
        case automation::Box::kFile: return AnswerFileDialog();
        case automation::Box::kOther: return "answer cancel";
        case automation::Box::kNone: break;
    }
    if (automation::IsMenuOpen()) return OneIn(2) ? "key escape" : ChooseFromMenus();
    TWindow* const dialog = CurrentModalWindow();
    // Page Setup makes a command each time the Print dialog opens it, and Undo takes back the last alone. The
    // last of them may come as the dialog goes, when Escape ends the Print dialog before it is seen again.
    if (dialog || (dialogStart && madeInDialog > 0)) NoteCommandMadeInDialog();
    if (dialogStart && (!dialog || (ModalDepth() == 1 && dialog != dialogStart->window))) {
        CheckCancelledDialog();
        dialogStart.reset();
    }
    if (dialog) {
        if (dialogsReached.insert(dialog->viewId).second) std::printf("# dialog %d\n", dialog->viewId);
        const bool outermost = ModalDepth() == 1;
        if (outermost && !dialogStart) NoteDialog(*dialog);
        if (outermost) {
            const std::optional<ItemPlace> preview = LocateItem("prev"_cc);
            dialogStart->previewShown |= dialogStart->hasPreview && preview && preview->text == "1";
        } else if (dialogStart) {
            dialogStart->nested = true;
        }
        std::string line = WorkDialog(*dialog);
        if (dialogStart && outermost) dialogStart->cancelled = Cancels(line);
        return line;
    }
    if (ModalDepth() > 0) return "key escape";
    CheckClosedImages();
    CheckSavedFiles();
    if (std::optional<std::string> line = CheckUndo()) return line;
    lastFilterSeen = LastFilterText();
    if (const TCommand* command = GetLastCommand())
        lastCommandSeen = {command->Serial(), command->done, command->CommandNumber()};
    else
        lastCommandSeen = {};
    if (actionsLeft < 0) return std::nullopt;

    const TImageView* view = CurrentImageView();
    // The images of a split stay for the merge that often follows it, also where more were open before.
    const bool awaitingMerge = followUp == kCmdMergeChannels;
    if ((seen.size() > kMostImages && !awaitingMerge) ||
        (view && view->Document().GetImageBounds().Area() > kMostPixels)) {
        // A crop or an effect under way grays Close: it goes on, or is ended, first.
        const std::vector<automation::MenuEntry> items = automation::ListMenuItems();
        if (std::ranges::any_of(items, [](const auto& item) { return item.id == kCmdClose && item.enabled; }))
            return "menu Close";
        if (OneIn(2)) return "key escape";
    }
    if (!images.empty() && seen.size() < kMostOpened && OneIn(view ? 60 : 2)) return "open " + ChooseFile();
    return view ? WorkImage() : ChooseFromMenus();
}

// One of the files that were opened the fewest times yet, so that each kind of image, and what only it
// offers, as the inks of a duotone, comes up in every session.
std::string RandomUser::ChooseFile() {
    int fewest = std::numeric_limits<int>::max();
    for (const std::string& image : images) fewest = std::min(fewest, timesOpened[image]);
    std::vector<std::string> choices;
    for (const std::string& image : images)
        if (timesOpened[image] == fewest) choices.push_back(image);
    const std::string image = OneOf(choices);
    ++timesOpened[image];
    return image;
}

std::string RandomUser::AnswerMessage() {
    answeredSinceLook = true;
    const std::string text = automation::MessageBoxText();
    // A budget below some tens of megabytes is set low to be filled, and then a large brush or a new image
    // may find no room.
    constexpr int64_t kShortBudgetKilobytes = 64 * 1024;
    const MemoryBudgetFigures budget = GetMemoryBudgetFigures();
    const bool memoryIsShort = budget.netKilobytes / 100 * budget.percent < kShortBudgetKilobytes;
    for (ErrorCode code : {kErrGeneral, kErrNotImplemented, kErrResourceNotFound, kErrMemoryFull})
        if (text.find(GetErrorExplanation(code, Explanation::reason)) != text.npos &&
            !(code == kErrMemoryFull && memoryIsShort))
            throw Finding{"alert: " + text};
    if (text.find('^') != text.npos || text.find("“”") != text.npos)
        throw Finding{"an alert with a gap in it: " + text};
    // Only the box's own buttons are there to press: a box of OK alone takes only OK.
    const std::vector<int> buttons = automation::MessageBoxAnswers();
    std::vector<std::string> answers;
    constexpr std::pair<const char*, int> kAnswers[] = {{"ok", host::IDOK},   {"ok", host::IDOK},
                                                        {"no", host::IDNO},   {"no", host::IDNO},
                                                        {"yes", host::IDYES}, {"cancel", host::IDCANCEL}};
    for (const auto& [word, id] : kAnswers)
        if (std::ranges::find(buttons, id) != buttons.end()) answers.push_back(word);
    return answers.empty() ? "key escape" : "answer " + OneOf(answers);
}

// The images and the last command as the dialog comes up, since the line that brought it up may have done
// something first: closing or saving commits the last command before it asks, and the first click of a
// double click does what a click does. A dialog that can show a preview may have shown it by now, and takes
// them from before that line.
void RandomUser::NoteDialog(TWindow& dialog) {
    const std::optional<ItemPlace> preview = LocateItem("prev"_cc);
    dialogStart = DialogStart{.window = &dialog,
                              .lastFilter = lastFilterSeen,
                              .pixels = PixelsOfAllImages(),
                              .viewId = dialog.viewId,
                              .menuCommand = lastMenuCommand,
                              .hasPreview = preview && preview->kind == ItemPlace::Kind::checkBox};
    if (dialogStart->hasPreview) {
        dialogStart->pixels = seen;
        dialogStart->lastCommand = lastCommandSeen.serial;
        dialogStart->lastCommandDone = lastCommandSeen.done;
        dialogStart->lastCommandNumber = lastCommandSeen.number;
    } else if (const TCommand* command = GetLastCommand()) {
        dialogStart->lastCommand = command->Serial();
        dialogStart->lastCommandDone = command->done;
        dialogStart->lastCommandNumber = command->CommandNumber();
    }
}

// A dialog that showed no preview leaves the last command as it was, for Undo; one that did has committed
// it. Either way the images are as before, and Last Filter repeats the filter it did before.
void RandomUser::CheckCancelledDialog() {
    const DialogStart& start = *dialogStart;
    // What a dialog of its own confirmed may stand, as a calibration does in the monitor's set-up.
    if (!start.cancelled || start.nested) return;
    const std::string name = "cancelling dialog " + to_string(start.viewId);
    const TCommand* command = GetLastCommand();
    if (start.previewShown) {
        if (command && SerialOf(command) == start.lastCommand)
            throw Finding{name + ", which showed a preview, left the last command uncommitted"};
    } else if (command && command->Serial() != start.lastCommand && start.menuCommand == kCmdMonitorSetup &&
               command->CommandNumber() == kCmdMonitorSetup) {
        // What the monitor's set-up applied at once to the screen, as a gamma, is posted as its command so
        // that it can be undone. Any other dialog that posts its command as it is cancelled did what its
        // Cancel took back.
    } else if (SerialOf(command) != start.lastCommand ||
               (command && command->done != start.lastCommandDone)) {
        throw Finding{name + ", which showed no preview, changed the last command from " +
                      to_string(start.lastCommandNumber) + (start.lastCommandDone ? " done" : " undone") +
                      " to " + (command ? to_string(command->CommandNumber()) : "none")};
    }
    for (const auto& [image, state] : PixelsOfAllImages())
        if (start.pixels.contains(image) && start.pixels.at(image).at("pixels") != state.at("pixels"))
            throw Finding{name + " left other pixels"};
    if (LastFilterText() != start.lastFilter) throw Finding{name + " changed Last Filter"};
}

// Whatever was saved, of any kind, may be offered to any dialog that loads.
std::string RandomUser::AnswerFileDialog() {
    answeredSinceLook = true;
    if (OneIn(4)) return "answer cancel";
    std::vector<std::string> names{"saved.kvd", "saved.tif", "saved.eps", "saved"};
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().stem() == "saved") names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return "file " + OneOf(names);
}

std::string RandomUser::WorkDialog(TWindow& dialog) {
    // A user sets several items before leaving, and may go on into the dialogs that a button brings up.
    for (const auto& [view, line] : kLeadingOn)
        if (dialog.viewId == view && OneIn(8)) return line;
    const int choice = Below(30);
    if (choice < 3) return choice == 0 ? "key enter" : "press ok";
    if (choice == 3) return OneIn(2) ? "key escape" : "press cncl" + Modifiers();
    if (choice == 4 && CurrentImageView())
        return "click " + Points(CurrentImageView()->Document().GetImageBounds().Size(), 1, 0) + Modifiers();
    // Some palettes stay at hand while a dialog is up.
    if (const std::vector<TWindow*> palettes = ShownPalettes(); choice == 5 && !palettes.empty())
        if (std::optional<std::string> line = WorkFrameOf(*OneOf(palettes))) return *line;
    return WorkItemOf(dialog);
}

// Mostly an item that is shown and not grayed.
std::string RandomUser::WorkItemOf(TWindow& window) {
    std::vector<FourCC> keys;
    const bool grayedToo = OneIn(10);
    for (const TView* view : ItemsOfClass<TView>(window))
        if (view->identifier != 0 && view->identifier != kBlankCode && view->identifier != "help"_cc &&
            (grayedToo || LocateItem(view->identifier).value_or(ItemPlace{}).enabled))
            keys.push_back(view->identifier);
    const FourCC key = keys.empty() ? kBlankCode : OneOf(keys);
    const ItemPlace item = LocateItem(key).value_or(ItemPlace{});
    const std::string set = "set " + Quoted(key) + " ";
    switch (item.kind) {
        case ItemPlace::Kind::field:
            if (std::ranges::count(kSizeDialogs, window.viewId))
                return set + OneOf(std::array{"''", "x", "0", "0.3", "1", "1.5"});
            return set + OneOf(std::array{"''", "x", "-100", "-1", "0", "0.5", "1", "2", "3", "10", "25",
                                          "60", "100", "255", "999999"});
        case ItemPlace::Kind::popup: return set + to_string(1 + Below(OneIn(2) ? 4 : 20));
        case ItemPlace::Kind::radios: return set + to_string(1 + Below(4));
        case ItemPlace::Kind::checkBox: return set + to_string(Below(2));
        case ItemPlace::Kind::other: break;
    }
    const Point size = item.screenRect.IsEmpty() ? Point{1, 1} : item.screenRect.Size();
    if (OneIn(8)) return "doublepress " + Quoted(key) + " " + Points(size, 1, 0);
    return "press " + Quoted(key) + " " + Points(size, 1 + Below(3), 30) + Modifiers();
}

// An image with changes closes only after the user has answered the question whether to save them. Split
// Channels and Merge Channels close their sources without one.
void RandomUser::CheckClosedImages() {
    std::set<uint64_t> open, changed;
    for (const TImageDocument* document : OpenImageDocuments()) {
        open.insert(document->Serial());
        if (document->ChangeCount() != 0) changed.insert(document->Serial());
    }
    const bool asked = std::exchange(answeredSinceLook, false) || lastMenuCommand == kCmdSplitChannels ||
                       lastMenuCommand == kCmdMergeChannels;
    for (const uint64_t image : std::exchange(changedImages, changed))
        if (!open.contains(image) && !asked)
            throw Finding{"an image with changes closed without a question, at \"" + lastLine + "\""};
}

// An image that has just come to have no changes, by a save, an open, a revert or an undo, is what its file
// holds: its pixels and kind, the paths and the colours, and outside EPS the other resources and the
// channels' options too. A file that something else wrote since the image last matched it, as another
// image's save or a palette's may, is no longer the image's.
void RandomUser::CheckSavedFiles() {
    const bool effectShown = CurrentTool() && CurrentTool()->IsEffectTool();
    std::map<uint64_t, SavedFile> clean;
    std::map<std::string, std::filesystem::file_time_type> written;
    for (TImageDocument* document : OpenImageDocuments()) {
        if (document->imageViews.empty() || !document->HasFile()) continue;
        const TFile& file = document->GetFileHandler()->GetFile();
        const std::string path = file.GetSpecification();
        std::error_code error;
        const SavedFile now{path, std::filesystem::last_write_time(path, error)};
        if (error) continue;
        written[path] = now.written;
        if (document->ChangeCount() != 0) continue;
        // An effect under way shows its preview in the image's pixels, and has made no command yet.
        if (effectShown && CurrentImageView() && &CurrentImageView()->Document() == document) continue;
        clean[document->Serial()] = now;

        const uint64_t image = document->Serial();
        if (savedAs.contains(image) && savedAs.at(image).path == path) continue;
        const bool writtenNow = !fileTimes.contains(path) || fileTimes.at(path) != now.written;
        if (!writtenNow && matched.contains(image) && matched.at(image) != now) continue;
        if (!document->format) continue;
        // The only other format is EPS. It writes indexed colour as RGB, and leaves out the alpha channels
        // once its alert has said so. PostScript that it rasterized, as a print to a file is, became the
        // size and mode that the Rasterize dialog asked for, which the file does not hold.
        const bool eps = document->format->index != kNativeFormat && document->format->index != kTIFFFormat;
        if (eps && (document->Mode() == kModeIndexed ||
                    document->ChannelCount() != document->GetColorChannelCount()))
            continue;
        if (const auto* postScript = dynamic_cast<const TEPSFormat*>(document->format.get());
            postScript && postScript->artBox)
            continue;

        const Owned<TImageDocument> saved =
            MakeImageDocument(kNoFormat, NewFileObject(path, file.GetFileType()));
        saved->format = document->format->CopyFormat();
        if (const std::optional<Failure> failure =
                CatchFailure([&] { saved->GetFileHandler()->ReadFromFile(); })) {
            // Where memory or the scratch disk is short, so is it for the copy read back.
            if (failure->code == kErrMemoryFull || failure->code == kErrScratchFull) continue;
            throw Finding{"an image without changes, from " + StripPathDirectory(path) +
                          ", could not be read back: error " + to_string(failure->code)};
        }
        const DocumentState held = StateOf(*saved);
        std::vector<std::string> parts;
        for (const auto& [part, value] : StateOf(*document)) {
            const bool resource = part.starts_with("resource ");
            if (resource && IsPathResource(std::stoi(part.substr(9)))) continue;
            if (eps && (resource || part.ends_with(" record"))) continue;
            const bool kept = resource || part == "pixels" || part == "kind" || part.ends_with(" record") ||
                              part == "colour table" || part == "duotone" || part == "ink range";
            if (kept && (!held.contains(part) || held.at(part) != value)) parts.push_back(part);
        }
        if (PathsOf(*document) != PathsOf(*saved)) parts.push_back("paths");
        if (!parts.empty())
            throw Finding{"an image without changes differs from its file " + StripPathDirectory(path) +
                          " in " + Joined(parts)};
        matched[image] = now;
    }
    savedAs = std::move(clean);
    fileTimes = std::move(written);
}

void RandomUser::NoteCommandMadeInDialog() {
    if (const TCommand* command = GetLastCommand();
        command && command->Serial() != lastCommand && command->Serial() != lastMadeInDialog) {
        lastMadeInDialog = command->Serial();
        ++madeInDialog;
    }
}

// Undoes and redoes a third of the new commands, and compares the images with those it saw: their pixels and
// the rest of what the documents keep.
std::optional<std::string> RandomUser::CheckUndo() {
    const Pixels now = PixelsOfAllImages();
    const TCommand* command = GetLastCommand();
    const std::string name = "command " + to_string(lastCommandNumber);
    const bool pathCommand = dynamic_cast<const TPathCommand*>(command) != nullptr;
    switch (std::exchange(check, UndoCheck::none)) {
        case UndoCheck::undone:
            if (!command || command->done) throw Finding{name + " could not be undone"};
            if (std::ranges::none_of(undoneTo, [&](const Pixels& to) {
                    return Departures(to, now, &seen, pathCommand).empty();
                })) {
                // Of what Undo may bring back with these pixels, the nearest.
                std::optional<std::vector<std::string>> least;
                for (const Pixels& to : undoneTo) {
                    std::vector<std::string> parts = Departures(to, now, &seen, pathCommand);
                    if (std::ranges::count(parts, "pixels") || std::ranges::count(parts, "the set of images"))
                        continue;
                    if (!least || parts.size() < least->size()) least = std::move(parts);
                }
                if (!least) throw Finding{"undoing " + name + " did not bring the pixels back"};
                throw Finding{"undoing " + name + " did not bring back " + Joined(*least)};
            }
            check = UndoCheck::redone;
            return "menu 101";
        case UndoCheck::redone:
            if (const std::vector<std::string> parts = Departures(seen, now); !parts.empty())
                throw Finding{"redoing " + name + " did not give its result: " + Joined(parts)};
            return std::nullopt;
        case UndoCheck::none: break;
    }

    const Pixels before = std::exchange(seen, now);
    const int commandsInDialog = std::exchange(madeInDialog, 0);
    const bool effectShown = CurrentTool() && CurrentTool()->IsEffectTool();
    const bool effectEnded = std::exchange(effectWasShown, effectShown) && !effectShown;
    if (!command || command->Serial() == lastCommand) {
        if (!effectShown) beforeEffect = now;
        return std::nullopt;
    }
    lastCommand = command->Serial();
    // A move or a stroke may carry on the one before it, and is then undone with it.
    if (std::exchange(lastCommandNumber, command->CommandNumber()) != command->CommandNumber())
        undoneTo.clear();
    undoneTo.push_back(before);
    // While an effect is under way its preview shows on the image, and the command that ends it takes the
    // preview away first. A command that comes meanwhile, as a page set-up does, leaves the effect under way,
    // and the pixels before it are still those that its command will undo to.
    undoneTo.push_back(beforeEffect);
    if (!effectShown) beforeEffect = now;
    // A command that changes the picture while an effect is under way, as a duplicating drag does, changes it
    // under the preview, where it is never seen: the effect's command undoes to a picture that was never
    // shown.
    if (effectShown && before != now) changedUnderEffect = true;
    if (!effectShown && std::exchange(changedUnderEffect, false)) return std::nullopt;
    // A line that ends an effect, as choosing another tool does, may give a command of its own after the
    // effect's. That one undoes to what the effect's command left, which was never seen.
    if (effectEnded && !std::ranges::count(kEffectCommands, command->CommandNumber())) return std::nullopt;
    // Alt on a button of a palette may also change what no command undoes, as it turns the colours of the
    // mask about before it leaves the mask.
    if (lastLine.starts_with("press") && lastLine.find(" alt") != lastLine.npos) return std::nullopt;
    if (commandsInDialog > 1) return std::nullopt;
    if (!command->canUndo || !command->done || before.size() != now.size() || !OneIn(3)) return std::nullopt;
    check = UndoCheck::undone;
    return "menu 101";
}

std::string RandomUser::WorkImage() {
    const Point size = CurrentImageView()->Document().GetImageBounds().Size();
    const int choice = Below(100);
    if (choice < 40) return ChooseFromMenus();
    if (choice < 52) return ChooseTool();
    if (choice < 70) return "drag " + Points(size, 2 + Below(4), 20) + Modifiers();
    if (choice < 77) return "click " + Points(size, 1, 0) + Modifiers();
    if (choice < 80) return "menu 101";
    if (choice < 81) return "pressure " + to_string(OneIn(2) ? -1 : Below(256));
    if (choice < 84) return "screen " + Points({500, 700}, 1 + Below(2), 0);
    if (choice < 90)
        return std::string("key ") +
               OneOf(std::array{"left", "right", "up", "down", "backspace", "enter", "escape", "tab",
                                "pageup", "pagedown", "home", "end", "0", "1", "2", "3", "5", "+", "-"}) +
               Modifiers();

    const std::vector<TWindow*> palettes = ShownPalettes();
    if (palettes.empty()) return "key tab";
    TWindow& palette = *OneOf(palettes);
    if (OneIn(3))
        if (std::optional<std::string> line = WorkFrameOf(palette)) return *line;
    return WorkItemOf(palette);
}

// What lies around a palette's contents: a double click on the caption zooms it, with Alt to the caption
// alone; the boxes fold and close it or open its menu; the caption moves it and the edges size it.
std::optional<std::string> RandomUser::WorkFrameOf(const TWindow& palette) {
    const host::HWND handle = palette.FrameHandle();
    if (handle == host::HWND{}) return std::nullopt;
    const host::RECT bounds = host::GetWindowRect(handle);
    std::map<int, std::vector<host::POINT>> parts;
    const auto note = [&](int x, int y) {
        const int part = int(host::SendMessage(handle, host::WM_NCHITTEST, 0, host::MAKELPARAM(x, y)));
        if (part != host::HTCLIENT && part != host::HTNOWHERE) parts[part].push_back({x, y});
    };
    // Along the caption, and round the edges.
    for (int y = bounds.top; y < std::min(bounds.bottom, bounds.top + 24); y += 3)
        for (int x = bounds.left; x < bounds.right; x += 2) note(x, y);
    for (int y = bounds.top; y < bounds.bottom; y += 7) note(bounds.left, y), note(bounds.right - 1, y);
    for (int x = bounds.left; x < bounds.right; x += 7) note(x, bounds.bottom - 1);
    if (parts.empty()) return std::nullopt;

    const auto& [part, points] = *std::next(parts.begin(), Below(int(parts.size())));
    const host::POINT at = OneOf(points);
    const std::string place = to_string(at.x) + " " + to_string(at.y);
    const std::string away = " " + to_string(at.x + Below(81) - 40) + " " + to_string(at.y + Below(81) - 40);
    if (part == host::HTCAPTION && !OneIn(4))
        return "doublescreen " + place + (OneIn(3) ? " alt" : OneIn(4) ? Modifiers() : "");
    if (part == host::HTCAPTION || (part >= host::HTLEFT && part <= host::HTBOTTOMRIGHT) ||
        part == host::HTBORDER)
        return "screen " + place + away + Modifiers();
    return (OneIn(6) ? "doublescreen " : "screen ") + place;
}

// Mostly what can be chosen now, from the menu bar and the palettes' menus; sometimes what is grayed.
std::string RandomUser::ChooseFromMenus() {
    std::vector<int> commands{kCmdNew};
    if (automation::IsMenuOpen()) {
        automation::ChooseMenuItem([&](int command, const std::string&) {
            if (!IsOutOfBounds(command)) commands.push_back(command);
            return false;
        });
    } else {
        const bool grayedToo = OneIn(10);
        for (const automation::MenuEntry& entry : automation::ListMenuItems())
            if ((entry.enabled || grayedToo) && !IsOutOfBounds(entry.id)) commands.push_back(entry.id);
    }
    // Some commands are seldom possible but after one other: split channels are often merged again, and a
    // path just saved is often deleted. The page of a duotone just made or set up is often set up, and an
    // image just made CMYK is often split into its inks.
    static constexpr std::array<std::pair<int, int>, 4> kFollowUps{{{kCmdSplitChannels, kCmdMergeChannels},
                                                                    {kCmdSavePath, kCmdDeletePath},
                                                                    {kCmdDuotone, kCmdPageSetup},
                                                                    {kCmdCMYKColor, kCmdSplitChannels}}};
    // What only one kind of image offers leads on to dialogs of its own, as the screens, transfer functions
    // and overprints of a duotone's inks, or the images of a split that CMYK merges again.
    static constexpr std::array<std::pair<ImageMode, int>, 3> kModeCommands{
        {{kModeDuotone, kCmdPageSetup}, {kModeDuotone, kCmdDuotone}, {kModeCMYK, kCmdSplitChannels}}};
    std::vector<int> ofMode;
    if (const TImageView* view = CurrentImageView())
        for (const auto& [mode, command] : kModeCommands)
            if (view->Document().Mode() == mode && std::ranges::count(commands, command))
                ofMode.push_back(command);
    if (const int next = std::exchange(followUp, 0); next && std::ranges::count(commands, next) && OneIn(3))
        lastMenuCommand = next;
    else if (!ofMode.empty() && OneIn(8))
        lastMenuCommand = OneOf(ofMode);
    else
        lastMenuCommand = OneOf(commands);
    for (const auto& [command, next] : kFollowUps)
        if (lastMenuCommand == command) followUp = next;
    return "menu " + to_string(lastMenuCommand);
}

// Mostly a tool whose button is shown and not dimmed.
std::string RandomUser::ChooseTool() {
    std::vector<int> numbers;
    for (const ToolChoice& tool : ShownTools())
        if (tool.enabled) numbers.push_back(tool.number);
    const int number = numbers.empty() || OneIn(10) ? Below(kLastToolNumber + 1) : OneOf(numbers);
    return "tool " + to_string(number) + (OneIn(6) ? " options" : "");
}

// The first lies inside; the others may lie so far beyond.
std::string RandomUser::Points(Point size, int count, int overshoot) {
    std::string text;
    for (int index = 0, margin = 0; index < count; ++index, margin = overshoot) {
        const int x = Below(size.h + 2 * margin) - margin, y = Below(size.v + 2 * margin) - margin;
        text += (index ? " " : "") + to_string(x) + " " + to_string(y);
    }
    return text;
}

std::string RandomUser::Modifiers() {
    return OneIn(3) ? OneOf(std::array{" shift", " ctrl", " alt", " shift ctrl", " shift alt", " ctrl alt"})
                    : "";
}

}  // namespace kv::driver
